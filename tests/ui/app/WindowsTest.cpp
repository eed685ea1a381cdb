// The About box, the Little Help window and the main window that owns it: texts,
// centring, the three endings with one notification each, F1, and input to the
// Little Help window while a window-modal dialog runs. Also the message boxes of
// the engine's host and the gray face.
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/DesktopHost.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/UsageClosedEvent.h"
#include "app/UsageDlg.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceArt.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogFace.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/frames/ControlBars.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace
{

// Gathers the label texts in the order of Controls().Items(), passing over widgets that are not
// labels and labels with empty text. Callers index into the result or compare it whole, so that
// order is part of what they check, while an empty label goes unnoticed.
QStringList LabelTexts(const CDialog& dlg)
{
    QStringList texts;
    for (QWidget* pWidget : dlg.Controls().Items())
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget); pLabel && !pLabel->text().isEmpty())
            texts << pLabel->text();
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data fills the table of rows for
// the test of the same name. The tests work on m_pFrame, the main window that comes with the base
// class. DoModal does not return until the dialog has ended, so checks on a running dialog sit in
// the second function given to WhileModal. What that function finds is mostly stored in locals and
// compared after the dialog has ended.
class CWindowsTest : public CMainFrameTest
{
    Q_OBJECT

private slots:
    void AboutBoxShowsTheVersionCentredOverTheMainWindow_data()
    {
        // The keys are cast to int because a streamed value must have the column's declared type,
        // and QFETCH must name that same type again.
        QTest::addColumn<int>("nKey");
        QTest::addColumn<int>("nResult");
        QTest::newRow("enter") << int(Qt::Key_Return) << IDOK;
        QTest::newRow("escape") << int(Qt::Key_Escape) << IDCANCEL;
    }
    void AboutBoxShowsTheVersionCentredOverTheMainWindow()
    {
        QFETCH(int, nKey);
        QFETCH(int, nResult);
        CAboutDlg dlg(m_pFrame);
        // The version is still empty after construction. The comparison after the run shows that
        // it is filled in while the box is being brought up, not by the constructor.
        QCOMPARE(dlg.m_strVersion, std::string());
        QStringList texts;
        QPoint center;
        // Texts and position are read before the key is sent, because the key ends the box. The
        // key goes to the widget that has the focus, as a real key press would.
        WhileModal([&] { QCOMPARE(dlg.DoModal(), nResult); },
                   [&](QWidget& modal)
                   {
                       texts = LabelTexts(dlg);
                       center = FrameCenter(modal);
                       QTest::keyClick(modal.focusWidget(), static_cast<Qt::Key>(nKey));
                   });
        QCOMPARE(texts.value(0), QStringLiteral("C++ Halvern Version"));
        QCOMPARE(texts.value(1), QStringLiteral("1.3.002"));
        QCOMPARE(dlg.m_strVersion, std::string("1.3.002"));
        // manhattanLength adds the horizontal and vertical distances: an offset of (1, 1) gives 2
        // and passes, (2, 1) gives 3 and fails. Halving an odd size can shift a centre by a pixel.
        QVERIFY((center - FrameCenter(*m_pFrame)).manhattanLength() <= 2);
    }

    // A box shown ahead of its run, as the start shows the About box at the main
    // window's exposure: DoModal runs it without showing it again, and returns at
    // once with the result of one that was ended meanwhile.
    void AboutBoxShownAheadOfItsRun_data()
    {
        QTest::addColumn<bool>("bEndedAhead");
        QTest::newRow("ended in its run") << false;
        QTest::newRow("ended before its run") << true;
    }
    void AboutBoxShownAheadOfItsRun()
    {
        QFETCH(bool, bEndedAhead);
        CAboutDlg dlg(m_pFrame);
        // Installed before the box is first shown, so that this show is counted too. A final count
        // of 1 then means that DoModal added no second one.
        CEventCounter shows(QEvent::Show, &dlg);
        dlg.ShowModalOnExposure(*m_pFrame);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.windowModality(), Qt::WindowModal);
        QCOMPARE(dlg.m_strVersion, std::string("1.3.002"));
        // In the first row the box is rejected before DoModal is entered. In the other, the zero
        // timer cannot fire until an event loop runs, so the Return key arrives inside DoModal.
        // With dlg as the timer's context object, the call is dropped if the dialog is gone.
        if (bEndedAhead)
            dlg.reject();
        else
            QTimer::singleShot(0, &dlg,
                               [&dlg] { QTest::keyClick(dlg.focusWidget(), Qt::Key_Return); });
        // The earlier reject has to survive until here: DoModal must return IDCANCEL at once. If
        // it started a fresh run instead, nothing in this row would end it.
        QCOMPARE(dlg.DoModal(), bEndedAhead ? IDCANCEL : IDOK);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(shows.m_nCount, 1);
    }

    void AboutCommandOfTheHelpMenuRunsTheAboutBox()
    {
        QAction* pAbout = m_pFrame->Action(ID_APP_ABOUT);
        QVERIFY(pAbout);
        QCOMPARE(pAbout->text(), QStringLiteral("&About Tolvane..."));
        QString strTitle;
        // trigger() calls the command's handler directly and comes back after the box has ended,
        // so strTitle is set by the time it is compared.
        WhileModal([&] { pAbout->trigger(); },
                   [&](QWidget& modal)
                   {
                       strTitle = modal.windowTitle();
                       static_cast<QDialog&>(modal).reject();
                   });
        QCOMPARE(strTitle, QStringLiteral("About Halvern"));
    }

    void LittleHelpShowsItsTwentyLinesExactly()
    {
        m_pFrame->OnHelpUsage();
        CUsageDlg* pDlg = m_pFrame->UsageDlg();
        QVERIFY(pDlg && pDlg->isVisible());
        QCOMPARE(pDlg->windowTitle(), QStringLiteral("The Little Help"));
        // The comparison is exact, character by character and in order, including the blank after
        // "SERIAL," and the spelling as it stands. A label added, dropped or moved makes it fail
        // as well.
        const QStringList expected = {
            "Hey, brother!",
            "The best way to know how to use this very complicated",
            "program is to try it!",
            "The \"Document\" is only header for .H and .CPP files.",
            "Change them and save in your private place for future",
            "use. The literal strings are passed \"as is\", except",
            "some \"variables\", which are:",
            "- <ClassName>, replaced with the class name;",
            "- <FileName>, replaced with the file name;",
            "- <ParentClassName>, replaced with the name",
            "of the base class;",
            "- <Today>, replaced with the current date and time.",
            "If you use MFC and want to import the created classes",
            "to ClassWizard, you have to turn on the \"Message Map\"",
            "checkbox. If you want your class to be SERIAL, ",
            "you have to define the Serial Sceme - number or name.",
            "Naturally, the MFC class must be derived from some",
            "MFC class.",
            "I hope you will like to work with my program.",
            "Have a ++nice C++ day!",
        };
        QCOMPARE(LabelTexts(*pDlg), expected);
        // Angle brackets are text, not markup.
        for (QWidget* pWidget : pDlg->Controls().Items())
            if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
                QCOMPARE(pLabel->textFormat(), Qt::PlainText);
        auto* pButton = pDlg->GetDlgItem<QPushButton>(IDOK);
        QCOMPARE(pButton->text(), QStringLiteral("Thank You"));
        // With the focus on the button, Enter and Escape work as soon as the window is active,
        // without a click first.
        QCOMPARE(pDlg->focusWidget(), pButton);
        // Every line shows whole, inside the window's fixed size.
        for (QWidget* pWidget : pDlg->Controls().Items())
        {
            auto* pLabel = qobject_cast<QLabel*>(pWidget);
            if (!pLabel)
                continue;
            // Checks the text's own width, not just the label's. A text of 180 pixels in a label
            // 200 wide at x = 10 passes if the window is at least 190 wide.
            const int nText = pLabel->fontMetrics().horizontalAdvance(pLabel->text());
            QVERIFY2(nText <= pLabel->width(), qPrintable(pLabel->text()));
            QVERIFY2(pLabel->x() + nText <= pDlg->width(), qPrintable(pLabel->text()));
            // QRect::bottom() is the last row inside the rectangle, hence the strict comparison: a
            // label at y = 280 with height 20 has bottom 299 and just fits a window 300 high.
            QVERIFY(pLabel->geometry().bottom() < pDlg->height());
        }
    }

    void LittleHelpIsCentredOverTheMainWindowAndHasNoParent()
    {
        m_pFrame->move(40, 30);
        m_pFrame->OnHelpUsage();
        CUsageDlg* pDlg = m_pFrame->UsageDlg();
        // The position is compared once the window is on the screen, since the frame around it is
        // not settled before that.
        QVERIFY(QTest::qWaitForWindowExposed(pDlg));
        QVERIFY((FrameCenter(*pDlg) - FrameCenter(*m_pFrame)).manhattanLength() <= 2);
        // A window-modal dialog blocks its parent windows and what belongs to them. With neither a
        // widget parent nor a transient parent, the Little Help stays out of that chain and keeps
        // taking input. Giving it either one would break
        // LittleHelpTakesClicksWhileAModalDialogRuns.
        QCOMPARE(pDlg->parentWidget(), nullptr);
        QCOMPARE(pDlg->windowHandle()->transientParent(), nullptr);
    }

    // The windows without a parent (the Little Help, the More dialog before it runs,
    // a message box without owner) show the program's icon, not the window system's.
    void EveryWindowShowsTheProgramsIcon()
    {
        const QImage expected = ResIcon(IDR_MAINFRAME).pixmap(16, 16).toImage();
        // Two null images compare equal, so without this check a missing icon resource would let
        // the comparisons below pass.
        QVERIFY(!expected.isNull());
        m_pFrame->OnHelpUsage();
        QCOMPARE(m_pFrame->UsageDlg()->windowIcon().pixmap(16, 16).toImage(), expected);
        // This dialog is never created or run: the icon has to be there from construction on.
        CDialog more(IDD_MORE, nullptr);
        QCOMPARE(more.windowIcon().pixmap(16, 16).toImage(), expected);
        QImage boxIcon;
        // The answer is arranged before ShowMessage is called, because that call does not return
        // until the box is closed. The icon is copied out before the click for the same reason.
        AnswerNextMessageBox(
            [&](QMessageBox& box)
            {
                boxIcon = box.windowIcon().pixmap(16, 16).toImage();
                box.buttons().front()->click();
            });
        ShowMessage(nullptr, QStringLiteral("x"));
        QCOMPARE(boxIcon, expected);
    }

    void EachEndingTellsTheMainWindowOnce_data()
    {
        QTest::addColumn<QString>("strHow");
        QTest::newRow("thank you") << "click";
        QTest::newRow("enter") << "enter";
        QTest::newRow("escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void EachEndingTellsTheMainWindowOnce()
    {
        QFETCH(QString, strHow);
        // The Little Help window's notes to the main window.
        CEventCounter notes(kUsageClosedEvent, m_pFrame);
        m_pFrame->OnHelpUsage();
        // A QPointer turns null when the window is deleted. The window destroys itself after its
        // ending, so a plain pointer would dangle in the checks below.
        QPointer<CUsageDlg> pDlg = m_pFrame->UsageDlg();
        QVERIFY(QTest::qWaitForWindowExposed(pDlg));
        auto* pButton = pDlg->GetDlgItem<QPushButton>(IDOK);
        if (strHow == "click")
            ClickThroughWindow(pButton);
        else if (strHow == "enter")
            QTest::keyClick(pButton, Qt::Key_Return);
        else if (strHow == "escape")
            QTest::keyClick(pButton, Qt::Key_Escape);
        else
            pDlg->close();

        // Ended at once; the note is posted, so it arrives only once the window's own
        // handler has returned. (A click through the window system is followed by
        // event processing, which may already have delivered it.)
        QVERIFY(pDlg.isNull() || !pDlg->isVisible());
        if (strHow != "click")
        {
            // Until the posted note is delivered, the main window still holds the pointer to the
            // hidden window, and the window must still exist.
            QCOMPARE(m_pFrame->UsageDlg(), pDlg.data());
            QCOMPARE(notes.m_nCount, 0);
        }
        // Runs the event loop until the window is deleted. The extra processEvents() afterwards
        // gives a second, unwanted note the chance to arrive, which would make the count 2.
        QTRY_VERIFY(pDlg.isNull());
        QCoreApplication::processEvents();
        QCOMPARE(notes.m_nCount, 1);
        QCOMPARE(m_pFrame->UsageDlg(), nullptr);

        // The next Usage command opens a fresh window.
        m_pFrame->OnHelpUsage();
        QVERIFY(m_pFrame->UsageDlg() && m_pFrame->UsageDlg()->isVisible());
    }

    void F1OpensTheLittleHelpAndThenOnlyRaisesIt()
    {
        // A shortcut with Qt's default context fires only while its window is active, so the test
        // waits for activation before sending F1. It does so again below because the Little Help
        // may have become the active window.
        m_pFrame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame));
        QTest::keyClick(m_pFrame, Qt::Key_F1);
        CUsageDlg* pFirst = m_pFrame->UsageDlg();
        QVERIFY(pFirst && pFirst->isVisible());

        m_pFrame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame));
        QTest::keyClick(m_pFrame, Qt::Key_F1);
        // The same pointer as before means that the second F1 reused the open window.
        QCOMPARE(m_pFrame->UsageDlg(), pFirst);
    }

    // The keys of the menus are their actions' shortcuts, each bound once: the menu
    // shows it, a screen reader reads it, and nothing else takes the key.
    void EachKeyIsItsActionsShortcutOnce_data()
    {
        QTest::addColumn<unsigned>("nId");
        QTest::addColumn<QString>("strText");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("New") << unsigned(ID_FILE_NEW) << "&New"
                             << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Open") << unsigned(ID_FILE_OPEN) << "&Open..."
                              << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Save") << unsigned(ID_FILE_SAVE) << "&Save"
                              << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Usage") << unsigned(ID_HELP_USAGE) << "&Usage" << QKeySequence(Qt::Key_F1);
        // This action has no text and no menu to hold it. Its key works because the action is
        // added to the main window itself, which the actions() check below confirms.
        QTest::newRow("Print, in no menu")
            << unsigned(ID_FILE_PRINT) << "" << QKeySequence(Qt::CTRL | Qt::Key_P);
    }
    void EachKeyIsItsActionsShortcutOnce()
    {
        QFETCH(unsigned, nId);
        QFETCH(QString, strText);
        QFETCH(QKeySequence, key);
        QAction* pAction = m_pFrame->Action(nId);
        QCOMPARE(pAction->text(), strText);
        // Comparing the whole list also catches a second key on the same action, which shortcut()
        // alone would not show.
        QCOMPARE(pAction->shortcuts(), QList<QKeySequence>{key});
        QVERIFY(m_pFrame->actions().contains(pAction));
        // Counts the key over the actions and the free-standing QShortcut objects below the main
        // window. If a QShortcut also held Ctrl+S, the sum would be 2, and Qt would treat the key
        // as ambiguous instead of triggering the action.
        int nBindings = 0;
        for (const QAction* pOther : m_pFrame->findChildren<QAction*>())
            nBindings += pOther->shortcuts().count(key);
        for (const QShortcut* pShortcut : m_pFrame->findChildren<QShortcut*>())
            nBindings += pShortcut->keys().count(key);
        QCOMPARE(nBindings, 1);
    }

    // A minimised Little Help window comes back on F1: restored, in front, active.
    void UsageRestoresAMinimisedLittleHelp()
    {
        m_pFrame->OnHelpUsage();
        CUsageDlg* pDlg = m_pFrame->UsageDlg();
        QVERIFY(QTest::qWaitForWindowExposed(pDlg));
        pDlg->showMinimized();
        // The window system may report the new state later, so the test waits for it. Otherwise F1
        // could be sent while the window still counts as normal, and the restore would go
        // untested.
        QTRY_VERIFY(pDlg->isMinimized());
        m_pFrame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame));

        QTest::keyClick(m_pFrame, Qt::Key_F1);
        QCOMPARE(m_pFrame->UsageDlg(), pDlg);
        QTRY_VERIFY(!pDlg->isMinimized());
        QVERIFY(pDlg->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), pDlg);
    }

    // The Create Class dialog runs window-modally over the main window; its "&Help"
    // button reaches the main window, and the Little Help window it opens takes
    // clicks from the window system and outlives the dialog.
    void LittleHelpTakesClicksWhileAModalDialogRuns()
    {
        // The Little Help window's notes to the main window.
        CEventCounter notes(kUsageClosedEvent, m_pFrame);
        CDialog dlg(IDD_NEWCLASS, m_pFrame);

        // A window that the modal dialog blocks drops the same kind of click: the
        // test's click does go through modal blocking.
        auto* pBlocked = new QPushButton(QStringLiteral("blocked"), m_pFrame);
        // The flag makes the button a window of its own while the main window remains its parent,
        // which puts it in the chain the dialog blocks. setWindowFlag hides a widget, so show()
        // has to come after it.
        pBlocked->setWindowFlag(Qt::Window);
        pBlocked->show();
        QVERIFY(QTest::qWaitForWindowExposed(pBlocked));
        bool bBlockedClicked = false;
        connect(pBlocked, &QPushButton::clicked, this, [&] { bBlockedClicked = true; });

        bool bHelpOpened = false;
        bool bHelpEnded = false;
        WhileModal([&] { dlg.DoModal(); },
                   [&](QWidget& modal)
                   {
                       QCOMPARE(&modal, &dlg);
                       // Must have no effect; bBlockedClicked is checked after the dialog has
                       // ended. Without this counter-test, the click on the Little Help below
                       // would prove nothing about modality.
                       ClickThroughWindow(pBlocked);

                       ClickThroughWindow(dlg.GetDlgItem(ID_HELP_USAGE));
                       QPointer<CUsageDlg> pHelp = m_pFrame->UsageDlg();
                       bHelpOpened = pHelp && pHelp->isVisible();
                       // If the window did not open, the steps inside are skipped and the dialog
                       // is still rejected, so that DoModal returns and bHelpOpened reports the
                       // failure.
                       if (bHelpOpened)
                       {
                           QVERIFY(QTest::qWaitForWindowExposed(pHelp));
                           ClickThroughWindow(pHelp->GetDlgItem(IDOK));
                           bHelpEnded = pHelp.isNull() || !pHelp->isVisible();
                           // Waits until the main window has dealt with the note and dropped its
                           // pointer. Only then does OnHelpUsage open a new window rather than
                           // find the old one.
                           QTRY_COMPARE(m_pFrame->UsageDlg(), nullptr);
                           m_pFrame->OnHelpUsage();
                       }
                       dlg.reject();
                   });
        QVERIFY(!bBlockedClicked);
        QVERIFY(bHelpOpened);
        QVERIFY(bHelpEnded);
        // Two windows were opened but just the first was ended, so one note is due.
        QCOMPARE(notes.m_nCount, 1);
        // The window opened again inside the dialog stays open after it.
        QVERIFY(m_pFrame->UsageDlg() && m_pFrame->UsageDlg()->isVisible());
    }

    // A status text wider than the window is cut, whole in the tooltip and for
    // screen readers: the window keeps the width it has and can still be made
    // narrower, and the lock panes stay in it.
    void ALongStatusTextNeverWidensTheWindow()
    {
        m_pFrame->resize(800, 500);
        QCoreApplication::processEvents();
        // The trailing run of 200 letters alone needs 800 pixels at 4 pixels a letter, so with the
        // words before it the text cannot fit the window.
        const QString strLong =
            QStringLiteral("Wrote mymodel.hpp and mymodel.cpp (style: /home/user/projects/"
                           "models/.halvern-style); QAbstractItemModel is a QObject class: ") +
            QString(200, u'x');
        m_pFrame->SetMessageText(strLong);
        QCoreApplication::processEvents();
        QCOMPARE(m_pFrame->width(), 800);
        // Keeping the width is not enough: a label that asks for its full text width would raise
        // the window's minimum size and stop it from shrinking to 500.
        m_pFrame->resize(500, 500);
        QCoreApplication::processEvents();
        QCOMPARE(m_pFrame->width(), 500);
        CStatusBar* pBar = m_pFrame->StatusBar();
        QCOMPARE(pBar->MessageText(), strLong);
        const QList<QLabel*> panes = pBar->findChildren<QLabel*>();
        // The pane is found by its full text, so the label must keep the whole string and cut it
        // only in what it displays. A label holding a shortened text would not be found.
        const auto it = std::find_if(panes.begin(), panes.end(),
                                     [&](const QLabel* pPane) { return pPane->text() == strLong; });
        QVERIFY(it != panes.end());
        QCOMPARE((*it)->toolTip(), strLong);
        QVERIFY(pBar->rect().contains((*it)->geometry()));
        for (const QLabel* pPane : panes)
            QVERIFY(pBar->rect().contains(pPane->geometry()));
        // The short text fits, so the tooltip has to be cleared; a stale one would still show the
        // long message. The iterator stays valid because it points into the local list, and the
        // pane is the same label with a new text.
        m_pFrame->SetMessageText(QStringLiteral("Ready"));
        QCOMPARE((*it)->toolTip(), QString());
    }

    void ClosingTheMainWindowTakesTheLittleHelpWithIt()
    {
        m_pFrame->OnHelpUsage();
        QPointer<CUsageDlg> pDlg = m_pFrame->UsageDlg();
        // close() returns true when the window accepted it. No events are processed before the
        // next check, so the Little Help must be destroyed by the time close() returns, not by a
        // deletion still waiting in the queue.
        QVERIFY(m_pFrame->close());
        QVERIFY(pDlg.isNull());
    }

    void HostMessageBoxesAreCaptionedAndIconed()
    {
        CDialog owner(IDD_NEWCLASS, m_pFrame);
        owner.Create();
        CDesktopHost host(&owner);
        // Copies of what a box showed, since the box itself cannot be relied on once the call that
        // opened it has returned.
        struct CSeen
        {
            QString strTitle, strText;
            QMessageBox::Icon nIcon;
            QMessageBox::StandardButtons buttons;
            QMessageBox::StandardButton nDefault;
        } seen{};
        // Reads all the properties first and presses the button last, because the click ends the
        // box. The default button is turned into its standard value, so that it can be compared
        // without the box.
        auto record = [&seen](QMessageBox& box, QMessageBox::StandardButton nPress)
        {
            seen = {box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                    box.standardButton(box.defaultButton())};
            box.button(nPress)->click();
        };

        AnswerNextMessageBox([&](QMessageBox& box) { record(box, QMessageBox::Ok); });
        host.ShowMessage("I/O Error");
        QCOMPARE(seen.strTitle, QStringLiteral("C++ Halvern"));
        QCOMPARE(seen.strText, QStringLiteral("I/O Error"));
        QCOMPARE(seen.nIcon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        AnswerNextMessageBox([&](QMessageBox& box) { record(box, QMessageBox::No); });
        // Pressing No must give false. The default is still seen as Yes, because it was recorded
        // before the press and does not depend on the answer.
        QVERIFY(!host.AskYesNo("c:\\x.h\nThis file exist.\nReplace it?"));
        QCOMPARE(seen.strTitle, QStringLiteral("C++ Halvern"));
        QCOMPARE(seen.nIcon, QMessageBox::Question);
        QCOMPARE(seen.nDefault, QMessageBox::Yes);
        AnswerNextMessageBox([&](QMessageBox& box) { record(box, QMessageBox::Yes); });
        QVERIFY(host.AskYesNo("Replace it?"));

        AnswerNextMessageBox([&](QMessageBox& box) { record(box, QMessageBox::Cancel); });
        // Cancel has to come back as an answer of its own, distinct from No, so that a caller can
        // tell "do not save" from "do not go on".
        QCOMPARE(AskYesNoCancel(m_pFrame, QStringLiteral("Save Changes to Untitled?")),
                 SaveAnswer::Cancel);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(seen.nDefault, QMessageBox::Yes);
    }

    void HostClockHonoursSourceDateEpoch()
    {
        // The variable holds seconds since 1970 and replaces the real clock: Now() must return
        // exactly 1000000000. It is removed afterwards because the environment is shared by the
        // whole process, including the tests that follow.
        qputenv("SOURCE_DATE_EPOCH", "1000000000");
        CDesktopHost host(nullptr);
        QCOMPARE(host.Now(), std::time_t(1000000000));
        qunsetenv("SOURCE_DATE_EPOCH");
    }

    void DialogsShowTheGrayFaceAndEditsStayWhite()
    {
        CDialog dlg(IDD_NEWCLASS, m_pFrame);
        dlg.Create();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Renders the dialog into an image, so the checks see the colours really painted. Widget
        // positions serve directly as pixel positions, which needs a device pixel ratio of 1.
        const QImage image = dlg.grab().toImage();
        // A spot between the controls, and one inside an edit box.
        QCOMPARE(image.pixel(2, 2), kDialogFace);
        const QRect edit = dlg.GetDlgItem(IDC_CLASS_NAME)->geometry();
        QCOMPARE(image.pixel(edit.center()), QColor(Qt::white).rgb());
        // Text colours are read from the palette, under two different roles: WindowText here and
        // ButtonText for the button below. Setting one role does not change the other, so both are
        // checked.
        QCOMPARE(
            dlg.GetDlgItem(IDC_VIRTUAL_DESTRUCTOR)->palette().color(QPalette::WindowText).rgb(),
            kDialogText);
        QCOMPARE(dlg.GetDlgItem(IDOK)->palette().color(QPalette::ButtonText).rgb(), kDialogText);
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before any widget is created and outlive them all. The
    // face is applied before the tests open their windows. qExec returns the number of failed
    // tests, so the exit code is 0 when they all pass.
    CTolvaneApp app(argc, argv);
    ApplyDialogFace(app);
    CWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowsTest.moc"
