// The check list by the keyboard: typing goes by each item's search text, Space ticks
// only outside a search.
#include "framework/widgets/CheckList.h"

#include <QApplication>
#include <QTest>

// Sends simulated key strokes to a shown list of four checkable items, then compares the current
// row and the ticked rows with what the data row expects. Each run starts on row 0 with only that
// row ticked, so a move of the current item and a changed tick both show. The search text sits in
// Qt::UserRole and differs from the displayed text: "d" has to reach "draw" in row 1, although row
// 0 displays "double area() const = 0".
class CCheckListTest : public QObject
{
    Q_OBJECT

private slots:
    // Items that begin with their result types, searched by their names.
    void TypingGoesByTheSearchTextAndSpaceTicksOnlyOutsideASearch_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<int>("nCurrent");
        QTest::addColumn<QList<int>>("ticked");
        QTest::newRow("a letter: the first name it begins") << "d" << 1 << QList<int>{0};
        // "mouse" fits rows 2 and 3 alike; the sixth letter decides for row 3.
        QTest::newRow("more letters: the name they begin") << "mouseM" << 3 << QList<int>{0};
        QTest::newRow("case does not count") << "MOUSEP" << 2 << QList<int>{0};
        QTest::newRow("a Space within the search ticks nothing")
            << "mouse Press" << 2 << QList<int>{0};
        QTest::newRow("no name begins so: the current item stays") << "x" << 0 << QList<int>{0};
        // Row 0 starts ticked, so one toggle leaves no row ticked.
        QTest::newRow("Space outside a search ticks the current item") << " " << 0 << QList<int>{};
    }
    void TypingGoesByTheSearchTextAndSpaceTicksOnlyOutsideASearch()
    {
        QFETCH(QString, strTyped);
        QFETCH(int, nCurrent);
        QFETCH(QList<int>, ticked);
        CCheckList list;
        const std::pair<const char*, const char*> items[] = {
            {"double area() const = 0", "area"},
            {"void draw() const = 0", "draw"},
            {"void mousePressEvent(QMouseEvent* event)", "mousePressEvent"},
            {"void mouseMoveEvent(QMouseEvent* event)", "mouseMoveEvent"},
        };
        for (const auto& [szText, szName] : items)
        {
            auto* pItem = new QListWidgetItem(QString::fromUtf8(szText), &list);
            pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            pItem->setData(Qt::UserRole, QString::fromUtf8(szName));
            // The item's constructor has already added it to the list, so count() is 1 for the
            // first item and only row 0 starts ticked.
            pItem->setCheckState(list.count() == 1 ? Qt::Checked : Qt::Unchecked);
        }
        list.setCurrentRow(0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTest::keyClicks(&list, strTyped);
        QCOMPARE(list.currentRow(), nCurrent);
        QList<int> now;
        for (int n = 0; n < list.count(); ++n)
            if (list.item(n)->checkState() == Qt::Checked)
                now << n;
        QCOMPARE(now, ticked);
    }
};

QTEST_MAIN(CCheckListTest)
#include "CheckListTest.moc"
