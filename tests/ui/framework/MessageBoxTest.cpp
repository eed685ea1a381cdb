// The program's message boxes are wide enough for their caption: Qt sizes a box for
// its text and buttons, and a short message left the title bar room for a letter.
#include "framework/dialogs/MessageBox.h"
#include "UiTestSupport.h"
#include "framework/core/ResourceText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>

class CMessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetAppTitle(QStringLiteral("C++ Halvern")); }

    void BoxIsAtLeastAsWideAsItsCaption_data()
    {
        QTest::addColumn<bool>("bQuestion");
        QTest::addColumn<QString>("strText");
        QTest::newRow("I/O Error") << false << "I/O Error";
        QTest::newRow("one letter") << false << "x";
        QTest::newRow("question") << true << "?";
    }
    void BoxIsAtLeastAsWideAsItsCaption()
    {
        QFETCH(bool, bQuestion);
        QFETCH(QString, strText);
        int nWidth = 0;
        int nNeeded = 0;
        QString strCaption;
        AnswerNextMessageBox(
            [&](QMessageBox& box)
            {
                QVERIFY(QTest::qWaitForWindowExposed(&box));
                nWidth = box.width();
                strCaption = box.windowTitle();
                nNeeded = MessageBoxWidthForCaption(strCaption, box);
                box.buttons().front()->click();
            });
        if (bQuestion)
            AskYesNo(nullptr, strText);
        else
            ShowMessage(nullptr, strText);
        QCOMPARE(strCaption, QStringLiteral("C++ Halvern"));
        QVERIFY2(nWidth >= nNeeded, qPrintable(QStringLiteral("%1 < %2").arg(nWidth).arg(nNeeded)));
        // Whatever the estimate of the title bar, the caption's own text fits with room
        // for the window manager's icon and buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY(nWidth >= QFontMetrics(bold).horizontalAdvance(strCaption) + 60);
    }
};

QTEST_MAIN(CMessageBoxTest)
#include "MessageBoxTest.moc"
