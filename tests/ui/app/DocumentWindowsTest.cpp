// The document windows inside the main window as a user handles them: where new
// windows open, Cascade, Tile, the Window menu's list, the keys between windows and
// each window's own window menu with its prompts in the status bar.
#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "framework/core/FormView.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/View.h"
#include "framework/frames/ControlBars.h"
#include "framework/frames/MDIChildWnd.h"
#include "framework/frames/SelectWindowDlg.h"
#include "resources/ResourceIds.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace
{

std::vector<CMDIChildWnd*> Windows()
{
    return Frame().DocumentWindows();
}

QRect ClientArea()
{
    return Frame().MdiArea()->viewport()->rect();
}

QRect TitleBar(const CMDIChildWnd* pWindow)
{
    return QRect(pWindow->geometry().topLeft(), QSize(pWindow->width(), pWindow->TitleBarHeight()));
}

// No scroll bar shows: the window is as large as its form.
bool ShowsWholeForm(const CMDIChildWnd* pWindow)
{
    const CView* pView = pWindow->GetActiveView();
    return !pView->horizontalScrollBar()->isVisible() && !pView->verticalScrollBar()->isVisible();
}

// The item of the Window menu whose text starts with strStart.
QAction* WindowMenuItem(const QString& strStart)
{
    for (QMenu* pMenu : Frame().CurrentMenus())
        if (pMenu->title() == QLatin1String("&Window"))
        {
            emit pMenu->aboutToShow();
            for (QAction* pAction : pMenu->actions())
                if (pAction->text().startsWith(strStart))
                    return pAction;
        }
    return nullptr;
}

QPlainTextEdit* ActiveEdit()
{
    auto* pEdit = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    return pEdit;
}

// The control nId of the form in pWindow.
template <class T = QWidget> T* FormControl(const CMDIChildWnd* pWindow, int nId)
{
    return static_cast<const CFormView*>(pWindow->GetActiveView())->GetDlgItem<T>(nId);
}

// How the user goes from one document window to another.
enum class Switch
{
    NextKey,
    PreviousKey,
    Cascade,
    WindowMenu,
    FileClose,
};

} // namespace

class CDocumentWindowsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDir;

    // Starts the program with its one maximised new document, restores that window
    // and makes nCount - 1 more with File New.
    void StartWithRestoredWindows(int nCount, QSize frameSize = QSize(900, 700))
    {
        QVERIFY(StartAcceptingAboutBox());
        Frame().resize(frameSize);
        QCoreApplication::processEvents();
        Windows().front()->showNormal();
        QCoreApplication::processEvents();
        for (int i = 1; i < nCount; ++i)
            Frame().RunIfEnabled(ID_FILE_NEW);
        QCoreApplication::processEvents();
        QCOMPARE(Windows().size(), std::size_t(nCount));
    }

    void Key(int nKey, Qt::KeyboardModifiers modifiers)
    {
        QWidget* pFocus = QApplication::focusWidget();
        QVERIFY(pFocus);
        QTest::keyClick(pFocus, Qt::Key(nKey), modifiers);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_pDir = FreshFolder();
        App().SetCommandLine(QString());
    }

    void cleanup() { EndApplication(); }

    // Each new restored window opens wholly inside the client area, cascaded below
    // the title bars of those before it, whether made by New or New Window.
    void NewWindowsCascadeInsideTheClientArea()
    {
        StartWithRestoredWindows(4);
        Frame().RunIfEnabled(ID_WINDOW_NEW);
        QCoreApplication::processEvents();
        const std::vector<CMDIChildWnd*> windows = Windows();
        QCOMPARE(windows.size(), std::size_t(5));
        for (std::size_t i = 0; i < windows.size(); ++i)
        {
            QVERIFY2(ClientArea().contains(windows[i]->geometry()),
                     qPrintable(QStringLiteral("window %1 leaves the client area").arg(i + 1)));
            QVERIFY(ShowsWholeForm(windows[i]));
            for (std::size_t j = i + 1; j < windows.size(); ++j)
                QVERIFY2(!windows[j]->geometry().intersects(TitleBar(windows[i])),
                         qPrintable(QStringLiteral("window %1 covers the title bar of %2")
                                        .arg(j + 1)
                                        .arg(i + 1)));
        }
        QCOMPARE(windows.front()->pos(), QPoint(0, 0));
    }

    // A client area with room for two steps only: the third window starts again at
    // the top-left corner, and even there the window stays inside.
    void NewWindowsWrapToTheTopLeft()
    {
        StartWithRestoredWindows(1);
        const int nStep = Windows().front()->TitleBarHeight();
        const QSize form = Windows().front()->FittingSize();
        const QSize extra = Frame().size() - ClientArea().size();
        Frame().resize(form + extra + QSize(nStep + nStep / 2, nStep + nStep / 2));
        QCoreApplication::processEvents();
        Windows().front()->move(0, 0);
        Frame().RunIfEnabled(ID_FILE_NEW);
        Frame().RunIfEnabled(ID_FILE_NEW);
        QCoreApplication::processEvents();
        const std::vector<CMDIChildWnd*> windows = Windows();
        QCOMPARE(windows[1]->pos(), QPoint(nStep, nStep));
        QCOMPARE(windows[2]->pos(), QPoint(0, 0));
        QVERIFY(ClientArea().contains(windows[2]->geometry()));
    }

    // Cascade gives each window the size its form needs (no scroll bars) and keeps
    // every title bar in view; the active window ends on top. Windows that were
    // only ever maximised (as the first one at start-up) are cascaded alike.
    void CascadeKeepsTheFormSize_data()
    {
        QTest::addColumn<bool>("bAllMaximized");
        QTest::newRow("restored, shrunk and one maximised") << false;
        QTest::newRow("only ever maximised") << true;
    }
    void CascadeKeepsTheFormSize()
    {
        QFETCH(bool, bAllMaximized);
        if (bAllMaximized)
        {
            StartWithRestoredWindows(1);
            Windows().front()->showMaximized();
            Frame().RunIfEnabled(ID_FILE_NEW);
            Frame().RunIfEnabled(ID_FILE_NEW);
            QVERIFY(Frame().MDIGetActive()->isMaximized());
        }
        else
        {
            StartWithRestoredWindows(3);
            for (CMDIChildWnd* pWindow : Windows())
                pWindow->resize(200, 120);
            Windows().back()->showMaximized();
        }
        Frame().RunIfEnabled(ID_WINDOW_CASCADE);
        QCoreApplication::processEvents();
        const std::vector<CMDIChildWnd*> windows = Windows();
        for (CMDIChildWnd* pWindow : windows)
        {
            QVERIFY(!pWindow->isMaximized());
            QCOMPARE(pWindow->size(), pWindow->FittingSize());
            QVERIFY(ShowsWholeForm(pWindow));
            QVERIFY(ClientArea().contains(pWindow->geometry()));
        }
        const QList<QMdiSubWindow*> stack =
            Frame().MdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.back(), Frame().MdiArea()->activeSubWindow());
        for (qsizetype i = 1; i < stack.size(); ++i)
            QCOMPARE(stack[i]->pos() - stack[i - 1]->pos(),
                     QPoint(windows[0]->TitleBarHeight(), windows[0]->TitleBarHeight()));
    }

    // Tile and Cascade leave the minimised windows' icons uncovered.
    void ArrangingLeavesTheIconsUncovered_data()
    {
        QTest::addColumn<unsigned>("nCommand");
        QTest::newRow("Tile") << unsigned(ID_WINDOW_TILE_HORZ);
        QTest::newRow("Cascade") << unsigned(ID_WINDOW_CASCADE);
    }
    void ArrangingLeavesTheIconsUncovered()
    {
        QFETCH(unsigned, nCommand);
        StartWithRestoredWindows(4);
        CMDIChildWnd* pIcon = Windows()[1];
        pIcon->showMinimized();
        QCoreApplication::processEvents();
        Frame().RunIfEnabled(nCommand);
        QCoreApplication::processEvents();
        QVERIFY(pIcon->isMinimized());
        QCOMPARE(pIcon->geometry().bottom(), ClientArea().bottom());
        QCOMPARE(pIcon->geometry().left(), 0);
        for (CMDIChildWnd* pWindow : Windows())
            if (pWindow != pIcon)
            {
                QVERIFY(!pWindow->geometry().intersects(pIcon->geometry()));
                QVERIFY(ClientArea().contains(pWindow->geometry()));
            }
    }

    // Choosing a minimised window from the Window menu's list restores it.
    void WindowListRestoresAMinimisedWindow()
    {
        StartWithRestoredWindows(2);
        CMDIChildWnd* pFirst = Windows().front();
        pFirst->showMinimized();
        QAction* pItem = WindowMenuItem(QStringLiteral("&1 "));
        QVERIFY(pItem);
        pItem->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!pFirst->isMinimized());
        QCOMPARE(Frame().MDIGetActive(), pFirst);
    }

    // Thirteen windows: the Window menu lists nine, each with its digit, and then More
    // Windows, whose list (named by its label) holds all thirteen and makes the one
    // chosen active.
    void MoreWindowsListsThemAll()
    {
        StartWithRestoredWindows(13);
        QStringList items;
        for (QMenu* pMenu : Frame().CurrentMenus())
            if (pMenu->title() == QLatin1String("&Window"))
            {
                emit pMenu->aboutToShow();
                for (QAction* pAction : pMenu->actions())
                    if (!pAction->isSeparator())
                        items << pAction->text().section(u' ', 0, 0);
            }
        QCOMPARE(items, (QStringList{"&New", "&Cascade", "&Tile", "&Arrange", "&1", "&2", "&3",
                                     "&4", "&5", "&6", "&7", "&8", "&9", "&More"}));
        QAction* pMore = WindowMenuItem(QStringLiteral("&More Windows..."));
        QVERIFY(pMore);
        CMDIChildWnd* pTwelfth = Windows()[11];
        pTwelfth->showMinimized();
        QStringList listed;
        QString strListName;
        WhileModal([&] { pMore->trigger(); },
                   [&](QWidget& modal)
                   {
                       CEndIfOpen guard{modal};
                       auto& dlg = static_cast<CSelectWindowDlg&>(modal);
                       strListName = dlg.List()->accessibleName();
                       for (int i = 0; i < dlg.List()->count(); ++i)
                           listed << dlg.List()->item(i)->text();
                       dlg.List()->setCurrentRow(11);
                       QTest::keyClick(dlg.List(), Qt::Key_Return);
                   });
        QCOMPARE(listed.size(), 13);
        QCOMPARE(strListName, QStringLiteral("Select Window:"));
        QCOMPARE(listed[11], pTwelfth->windowTitle());
        QCOMPARE(Frame().MDIGetActive(), pTwelfth);
        QVERIFY(!pTwelfth->isMinimized());
    }

    // The Window menu always shows the active window among its nine, checked: in its
    // place among the first nine, else in the ninth's.
    void WindowMenuShowsTheActiveWindow_data()
    {
        QTest::addColumn<int>("nWindows");
        QTest::addColumn<int>("nActive");
        QTest::addColumn<int>("nItem");
        QTest::newRow("ten, the tenth active") << 10 << 9 << 9;
        QTest::newRow("thirteen, the twelfth active") << 13 << 11 << 9;
        QTest::newRow("thirteen, the third active") << 13 << 2 << 3;
        QTest::newRow("nine, the ninth active") << 9 << 8 << 9;
    }
    void WindowMenuShowsTheActiveWindow()
    {
        QFETCH(int, nWindows);
        QFETCH(int, nActive);
        QFETCH(int, nItem);
        StartWithRestoredWindows(nWindows);
        CMDIChildWnd* pActive = Windows()[static_cast<std::size_t>(nActive)];
        Frame().MdiArea()->setActiveSubWindow(pActive);
        QCoreApplication::processEvents();
        QStringList checked;
        QStringList numbered;
        for (QMenu* pMenu : Frame().CurrentMenus())
            if (pMenu->title() == QLatin1String("&Window"))
            {
                emit pMenu->aboutToShow();
                for (QAction* pAction : pMenu->actions())
                {
                    if (pAction->text().startsWith(u'&') && pAction->text()[1].isDigit())
                        numbered << pAction->text();
                    if (pAction->isChecked())
                        checked << pAction->text();
                }
            }
        QCOMPARE(numbered.size(), std::min(nWindows, 9));
        QCOMPARE(checked,
                 QStringList{QStringLiteral("&%1 %2").arg(nItem).arg(pActive->windowTitle())});
        QCOMPARE(bool(WindowMenuItem(QStringLiteral("&More Windows..."))), nWindows > 9);
    }

    // File > Close makes the window used before active, not the next one made:
    // closing one after another goes back through the windows as they were used.
    void FileCloseGoesBackToTheWindowUsedBefore()
    {
        StartWithRestoredWindows(5);
        const std::vector<CMDIChildWnd*> windows = Windows();
        for (std::size_t n : {3, 1})
        {
            Frame().MdiArea()->setActiveSubWindow(windows[n]);
            QCoreApplication::processEvents();
        }
        // Used last to first: 2, 4, 5, 3, 1.
        for (std::size_t n : {3, 4, 2, 0})
        {
            Frame().RunIfEnabled(ID_FILE_CLOSE);
            QCoreApplication::processEvents();
            QCOMPARE(Frame().MDIGetActive(), windows[n]);
        }
    }

    // A screen reader finds each document window's window menu among its children, and
    // is told which windows are icons.
    void ScreenReadersFindTheWindowMenuAndTheIcons()
    {
        StartWithRestoredWindows(2);
        CMDIChildWnd* pWindow = Windows().front();
        QAccessibleInterface* pNode = QAccessible::queryAccessibleInterface(pWindow);
        QVERIFY(pNode);
        QCOMPARE(pNode->text(QAccessible::Name), pWindow->windowTitle());
        bool bFound = false;
        for (int i = 0; i < pNode->childCount(); ++i)
            if (QAccessibleInterface* pChild = pNode->child(i);
                pChild && pChild->object() == pWindow->systemMenu())
            {
                bFound = pNode->indexOfChild(pChild) == i;
                QStringList items;
                for (int j = 0; j < pChild->childCount(); ++j)
                    items << pChild->child(j)->text(QAccessible::Name);
                QVERIFY2(items.contains(QStringLiteral("Minimize")), qPrintable(items.join(u',')));
            }
        QVERIFY(bFound);
        QCOMPARE(pNode->text(QAccessible::Description), QString());
        pWindow->showMinimized();
        QCOMPARE(pNode->text(QAccessible::Description), QStringLiteral("Minimized"));
    }

    // Both keys go to the next window, round to the first; Ctrl+Shift+F6 goes back.
    void KeysGoToTheNextWindow_data()
    {
        QTest::addColumn<int>("nKey");
        QTest::addColumn<int>("nModifiers");
        QTest::addColumn<int>("nStep");
        QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+Shift+Tab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
        QTest::newRow("Ctrl+Shift+F6")
            << int(Qt::Key_F6) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    }
    void KeysGoToTheNextWindow()
    {
        QFETCH(int, nKey);
        QFETCH(int, nModifiers);
        QFETCH(int, nStep);
        StartWithRestoredWindows(3);
        const QList<QMdiSubWindow*> order = Frame().MdiArea()->subWindowList();
        qsizetype nActive = order.indexOf(Frame().MdiArea()->activeSubWindow());
        for (int i = 0; i < 3; ++i)
        {
            Key(nKey, Qt::KeyboardModifiers(nModifiers));
            nActive = (nActive + nStep + order.size()) % order.size();
            QCOMPARE(Frame().MdiArea()->activeSubWindow(), order[nActive]);
            QVERIFY(QApplication::focusWidget() &&
                    order[nActive]->isAncestorOf(QApplication::focusWidget()));
        }
    }

    // Two maximised windows, the caret left in the CPP box of the first and in the H
    // box of the second: whichever way the user goes between them, what is typed next
    // goes into the box last focused in the window that is active then. (Qt hands the
    // focus on to the next control while it hides a maximised window, and would give
    // that one back.)
    void EachWindowGivesBackTheBoxLastFocused_data()
    {
        QTest::addColumn<Switch>("nSwitch");
        QTest::newRow("Ctrl+F6") << Switch::NextKey;
        QTest::newRow("Ctrl+Shift+F6") << Switch::PreviousKey;
        QTest::newRow("Cascade") << Switch::Cascade;
        QTest::newRow("Window menu") << Switch::WindowMenu;
        QTest::newRow("File Close") << Switch::FileClose;
    }
    void EachWindowGivesBackTheBoxLastFocused()
    {
        QFETCH(Switch, nSwitch);
        QVERIFY(StartAcceptingAboutBox());
        Frame().RunIfEnabled(ID_FILE_NEW);
        QCoreApplication::processEvents();
        QCOMPARE(Windows().size(), std::size_t(2));
        CMDIChildWnd* pFirst = Windows()[0];
        CMDIChildWnd* pSecond = Windows()[1];
        QVERIFY(pFirst->isMaximized() || pSecond->isMaximized());
        // The user's choice in each: the first window's CPP box, the second's H box.
        Frame().MdiArea()->setActiveSubWindow(pFirst);
        QCoreApplication::processEvents();
        FormControl(pFirst, IDC_CPP_HEADER)->setFocus(Qt::MouseFocusReason);
        Frame().MdiArea()->setActiveSubWindow(pSecond);
        QCoreApplication::processEvents();
        FormControl(pSecond, IDC_H_HEADER)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();

        // Typed into whatever has the focus, as the keyboard does.
        const auto typeAndCheck = [](CMDIChildWnd* pWindow, int nBox, const QString& strText)
        {
            QWidget* pFocus = QApplication::focusWidget();
            QVERIFY(pFocus);
            QTest::keyClicks(pFocus, strText);
            QVERIFY2(FormControl<QPlainTextEdit>(pWindow, nBox)->toPlainText().startsWith(strText),
                     qPrintable(pWindow->windowTitle()));
        };
        CMDIChildWnd* pExpected = pFirst;
        switch (nSwitch)
        {
        case Switch::NextKey:
            Key(Qt::Key_F6, Qt::ControlModifier);
            break;
        case Switch::PreviousKey:
            Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Switch::Cascade:
            Frame().RunIfEnabled(ID_WINDOW_CASCADE);
            pExpected = pSecond;
            break;
        case Switch::WindowMenu:
            QVERIFY(WindowMenuItem(QStringLiteral("&1 ")));
            WindowMenuItem(QStringLiteral("&1 "))->trigger();
            break;
        case Switch::FileClose:
            Frame().RunIfEnabled(ID_FILE_CLOSE);
            break;
        }
        QCoreApplication::processEvents();
        QCOMPARE(Frame().MDIGetActive(), pExpected);
        typeAndCheck(pExpected, pExpected == pFirst ? IDC_CPP_HEADER : IDC_H_HEADER, "x");
        if (nSwitch == Switch::FileClose)
            return;
        // And back again, the other way round for Cascade.
        Key(Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(Frame().MDIGetActive(), pExpected == pFirst ? pSecond : pFirst);
        typeAndCheck(Frame().MDIGetActive(),
                     Frame().MDIGetActive() == pFirst ? IDC_CPP_HEADER : IDC_H_HEADER, "y");
    }

    // While the focus is in the form, Alt+H goes to the "&H-file Header:" box every
    // time, not by turns to the Help menu, which claims the same key; it types
    // nothing.
    void AltHGoesToTheHBoxEveryTime_data()
    {
        QTest::addColumn<int>("nStart");
        QTest::newRow("from the H box") << IDC_H_HEADER;
        QTest::newRow("from the CPP box") << IDC_CPP_HEADER;
        QTest::newRow("from a button") << IDC_NEW_CLASS;
    }
    void AltHGoesToTheHBoxEveryTime()
    {
        QFETCH(int, nStart);
        StartWithRestoredWindows(1);
        CMDIChildWnd* pWindow = Frame().MDIGetActive();
        auto* pHBox = FormControl<QPlainTextEdit>(pWindow, IDC_H_HEADER);
        const QString strBefore = pHBox->toPlainText();
        FormControl(pWindow, nStart)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        for (int i = 0; i < 2; ++i)
        {
            Key(Qt::Key_H, Qt::AltModifier);
            QVERIFY2(!QApplication::activePopupWidget(), "a menu opened");
            QCOMPARE(QApplication::focusWidget(), pHBox);
        }
        QCOMPARE(pHBox->toPlainText(), strBefore);
    }

    // Alt+- opens the active window's window menu, restored or maximised, and types
    // nothing into the edit box that has the focus.
    void AltMinusOpensTheWindowMenu_data()
    {
        QTest::addColumn<bool>("bMaximized");
        QTest::newRow("restored") << false;
        QTest::newRow("maximised") << true;
    }
    void AltMinusOpensTheWindowMenu()
    {
        QFETCH(bool, bMaximized);
        StartWithRestoredWindows(2);
        CMDIChildWnd* pActive = Frame().MDIGetActive();
        if (bMaximized)
            pActive->showMaximized();
        QPlainTextEdit* pEdit = ActiveEdit();
        QVERIFY(pEdit);
        const QString strBefore = pEdit->toPlainText();
        QTest::keyClick(pEdit, Qt::Key_Minus, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), pActive->systemMenu());
        QCOMPARE(pEdit->toPlainText(), strBefore);
        QTest::keyClick(pActive->systemMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // The window menu: an empty pane as it opens, its items and, highlighted one
    // after another, the prompt of each enabled one in the status bar; "Ready" again
    // when it closes. Restored and maximised windows between them enable every item.
    void WindowMenuPromptsReachTheStatusBar_data()
    {
        QTest::addColumn<bool>("bMaximized");
        QTest::newRow("restored") << false;
        QTest::newRow("maximised") << true;
    }
    void WindowMenuPromptsReachTheStatusBar()
    {
        QFETCH(bool, bMaximized);
        const std::map<QString, QString> prompts = {
            {"&Restore", "Restore the window to normal size"},
            {"&Move", "Change the window position"},
            {"&Size", "Change the window size"},
            {"Mi&nimize", "Reduce the window to an icon"},
            {"Ma&ximize", "Enlarge the window to full size"},
            {"&Close", "Close the active window and prompts to save the documents"},
            {"Nex&t", "Switch to the next document window"},
        };
        StartWithRestoredWindows(2);
        CMDIChildWnd* pActive = Frame().MDIGetActive();
        if (bMaximized)
            pActive->showMaximized();
        pActive->showSystemMenu();
        QMenu* pMenu = pActive->systemMenu();
        QTRY_COMPARE(QApplication::activePopupWidget(), pMenu);
        // Nothing is highlighted yet: the pane is empty, as while a menu of the bar opens.
        QTRY_COMPARE(Frame().StatusBar()->MessageText(), QString());
        QStringList items;
        for (QAction* pAction : pMenu->actions())
        {
            if (pAction->isSeparator())
                continue;
            items << pAction->text();
            if (!pAction->isEnabled())
                continue;
            pMenu->setActiveAction(pAction);
            QCOMPARE(Frame().StatusBar()->MessageText(), prompts.at(pAction->text()));
        }
        QCOMPARE(items, (QStringList{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize",
                                     "&Close", "Nex&t"}));
        pMenu->close();
        QTRY_COMPARE(Frame().StatusBar()->MessageText(), QStringLiteral("Ready"));

        // Next goes to the next window.
        QMdiSubWindow* pBefore = Frame().MdiArea()->activeSubWindow();
        pMenu->actions().back()->trigger();
        QVERIFY(Frame().MdiArea()->activeSubWindow() != pBefore);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CTolvaneApp app(argc, argv);
    CDocumentWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DocumentWindowsTest.moc"
