// Where document windows go in a client area, as geometry: new windows, cascade and
// the icon rows.
#include "framework/frames/MDIPlacement.h"

#include <QTest>

#include <vector>

// Makes the vector of rectangles known to Qt's meta-type system, through which addColumn and
// QFETCH store and fetch a table's columns.
Q_DECLARE_METATYPE(std::vector<QRect>)

class CMDIPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    // A 200 x 100 window with 20-pixel title bars in a 300 x 200 area.
    void NewWindowGoesBelowEveryTitleBar_data()
    {
        QTest::addColumn<std::vector<QRect>>("others");
        QTest::addColumn<QPoint>("expected");
        const QSize size(200, 100);
        QTest::newRow("empty area") << std::vector<QRect>{} << QPoint(0, 0);
        // The corner at 0, 0 is taken, so the next place is one title bar further down and right.
        QTest::newRow("after one")
            << std::vector<QRect>{QRect(QPoint(0, 0), size)} << QPoint(20, 20);
        // The lowest window sits at 40, so the new one goes to 40 + 20 = 60, although 20, 20 is
        // free.
        QTest::newRow("below the lowest, not in a gap")
            << std::vector<QRect>{QRect(QPoint(0, 0), size), QRect(QPoint(40, 40), size)}
            << QPoint(60, 60);
        // One step below 100 would be 120, where 200 x 100 no longer fits in 300 x 200, so the
        // search starts over at the top-left.
        QTest::newRow("a window moved away leaves the top-left free")
            << std::vector<QRect>{QRect(QPoint(100, 100), size)} << QPoint(0, 0);
        // Positions 0, 20, ..., 100 fit; all taken: back to the top-left, to the
        // first corner where no window sits.
        std::vector<QRect> full;
        // The last corner is 100, where the window ends exactly at 300 and 200. The top-left is
        // left out here and added for the later rows.
        for (int n = 20; n <= 100; n += 20)
            full.emplace_back(QPoint(n, n), size);
        QTest::newRow("full, top-left free") << full << QPoint(0, 0);
        full.emplace_back(QPoint(0, 0), size);
        QTest::newRow("full, every corner taken") << full << QPoint(0, 0);
        // The top-left now holds two windows and each other corner one, so the expected place
        // moves on to 20, 20.
        full.emplace_back(QPoint(0, 0), size);
        QTest::newRow("full, wrapped once") << full << QPoint(20, 20);
        // Takes the second top-left window away again; erasing index 1 then removes the one at 40,
        // 40, which leaves that corner as the only free one.
        full.pop_back();
        full.erase(full.begin() + 1);
        QTest::newRow("full, one corner free") << full << QPoint(40, 40);
    }
    void NewWindowGoesBelowEveryTitleBar()
    {
        QFETCH(std::vector<QRect>, others);
        QFETCH(QPoint, expected);
        const QRect area(0, 0, 300, 200);
        const QRect rect = mdi::NewWindowRect(area, QSize(200, 100), 20, others);
        QCOMPARE(rect, QRect(expected, QSize(200, 100)));
    }

    void NewWindowLargerThanTheAreaFillsIt()
    {
        const QRect area(0, 0, 300, 200);
        // Each side is limited by itself: the width is cut from 500 to 300, while the height of
        // 150 fits and stays.
        QCOMPARE(mdi::NewWindowRect(area, QSize(500, 150), 20, {}), QRect(0, 0, 300, 150));
    }

    void CascadeKeepsSizesWhileTheyFitAndShrinksOrWrapsWhenNot_data()
    {
        QTest::addColumn<int>("nCount");
        QTest::addColumn<std::vector<QRect>>("expected");
        // 200 x 100 windows, 20-pixel steps, a 300 x 200 area, at least 100 x 50.
        QTest::newRow("two at their size")
            << 2 << std::vector<QRect>{QRect(0, 0, 200, 100), QRect(20, 20, 200, 100)};
        // The sixth window starts at 5 * 20 = 100, where 200 x 100 just fits, so all six are
        // expected at full size.
        QTest::newRow("six shrunk to leave room for every step")
            << 6 << std::vector<QRect>{QRect(0, 0, 200, 100),   QRect(20, 20, 200, 100),
                                       QRect(40, 40, 200, 100), QRect(60, 60, 200, 100),
                                       QRect(80, 80, 200, 100), QRect(100, 100, 200, 100)};
        // Eight steps leave 160 x 60: still above the least size.
        QTest::newRow("eight shrunk") << 8 << std::vector<QRect>{};
        // Ten steps would leave 120 x 20: the cascade starts again after eight.
        QTest::newRow("ten wrap") << 10 << std::vector<QRect>{};
    }
    void CascadeKeepsSizesWhileTheyFitAndShrinksOrWrapsWhenNot()
    {
        QFETCH(int, nCount);
        QFETCH(std::vector<QRect>, expected);
        const QRect area(0, 0, 300, 200);
        const std::vector<QSize> wanted(static_cast<std::size_t>(nCount), QSize(200, 100));
        const std::vector<QRect> rects = mdi::CascadeRects(area, wanted, 20, QSize(100, 50));
        // A failed QCOMPARE leaves the test function, so the indexing further down is reached only
        // with one rectangle per wanted size.
        QCOMPARE(rects.size(), wanted.size());
        // An empty list means the row gives no exact rectangles; it is held to the general rules
        // and the checks by count below.
        if (!expected.empty())
            QCOMPARE(rects, expected);
        for (const QRect& rect : rects)
        {
            QVERIFY(area.contains(rect));
            QVERIFY(rect.width() >= 100 && rect.height() >= 50);
        }
        // The eighth window starts at 7 * 20 = 140, which leaves 300 - 140 = 160 by 200 - 140 =
        // 60.
        if (nCount == 8)
            QCOMPARE(rects.back(), QRect(140, 140, 160, 60));
        // A ninth step would start at 160 and leave a height of 40, under the least 50, so index 8
        // is back at the top-left.
        if (nCount == 10)
        {
            QCOMPARE(rects[8].topLeft(), QPoint(0, 0));
            QCOMPARE(rects[9].topLeft(), QPoint(20, 20));
        }
    }

    void IconsFillRowsFromTheBottomUp()
    {
        const QRect area(0, 0, 250, 200);
        const std::vector<QSize> sizes(4, QSize(100, 30));
        const std::vector<QRect> rects = mdi::IconRects(area, sizes);
        // Two icons of 100 fit in a width of 250. The bottom row starts at 200 - 30 = 170 and the
        // next at 140. The parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(rects, (std::vector<QRect>{QRect(0, 170, 100, 30), QRect(100, 170, 100, 30),
                                            QRect(0, 140, 100, 30), QRect(100, 140, 100, 30)}));
    }

    void TilesFillTheAreaOneAboveTheOther()
    {
        const std::vector<QRect> rects = mdi::TileRects(QRect(0, 0, 300, 100), 3);
        // 100 / 3 gives 33 with 1 left over, which the last tile takes, so the tiles end exactly
        // at 100.
        QCOMPARE(rects, (std::vector<QRect>{QRect(0, 0, 300, 33), QRect(0, 33, 300, 33),
                                            QRect(0, 66, 300, 34)}));
    }
};

// No application object is made: the tests work on plain geometry values and open no window.
QTEST_APPLESS_MAIN(CMDIPlacementTest)

#include "MDIPlacementTest.moc"
