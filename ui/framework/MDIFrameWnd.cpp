/*
 * Runs the main window of a multi-document program around one QAction for each command number,
 * shared by menus and toolbar. OnCmdMsg offers a command to the active document window, then the
 * frame, then the application object, and the same route serves both to ask for a command's state
 * and to run it. Events that may change the answers call RequestCommandUIUpdate, which gathers
 * them into one later UpdateCommandUI for menu bar, actions and title. LoadFrame has to fill both
 * menu sets before the first such update, since SwitchMenuBar rebuilds the bar only when the
 * wanted set changes.
 */
#include "MDIFrameWnd.h"

#include "ControlBars.h"
#include "DocTemplate.h"
#include "Document.h"
#include "KeyTable.h"
#include "MDIChildWnd.h"
#include "ResourceArt.h"
#include "ResourceText.h"
#include "View.h"
#include "resources/MenuTemplate.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QTimer>

namespace
{
// The order counts: entry i shows text i of RecentFileMenuTexts(), and the first number marks the
// place of the whole group in a menu.
constexpr unsigned kRecentFileIds[] = {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3,
                                       ID_FILE_MRU_FILE4};

// X11's modifier bits for Caps Lock and, on nearly every keyboard map, Num Lock.
constexpr unsigned kX11LockMask = 0x02;
constexpr unsigned kX11NumLockMask = 0x10;

// Separators have no text, so they are passed over whatever their command number is.
bool Contains(const CMenuPopup& popup, unsigned nId)
{
    for (const CMenuItem& item : popup.items)
        if (item.pszText && item.nCommand == nId)
            return true;
    return false;
}

// An '&' of a window title shows as itself in a menu item.
QString MenuEscaped(QString str)
{
    // "R&D" becomes "R&&D", which the menu draws as "R&D"; a single ampersand would make the D a
    // mnemonic.
    return str.replace(u'&', QStringLiteral("&&"));
}
} // namespace

CMDIFrameWnd::CMDIFrameWnd()
    : m_pMdiArea(new QMdiArea(this)), m_strIdle(ResString(IDS_IDLE_MESSAGE))
{
    setCentralWidget(m_pMdiArea);
    // Without this, a right click on the toolbar would open QMainWindow's built-in menu for hiding
    // bars.
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this,
            [this]
            {
                // Document windows are picked up here, when activation changes. The property marks
                // those already connected; without it each activation would add the same
                // connections again.
                for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList())
                    if (!pWindow->property("cmdUiWatched").toBool())
                    {
                        pWindow->setProperty("cmdUiWatched", true);
                        connect(pWindow, &QMdiSubWindow::windowStateChanged, this,
                                &CMDIFrameWnd::RequestCommandUIUpdate);
                        connect(pWindow, &QWidget::windowTitleChanged, this,
                                &CMDIFrameWnd::RequestCommandUIUpdate);
                    }
                RequestCommandUIUpdate();
            });
    connect(qApp, &QApplication::focusChanged, this, &CMDIFrameWnd::RequestCommandUIUpdate);
    m_nStateCookie = AddCommandStateListener([this] { RequestCommandUIUpdate(); });
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    // The document windows go with this window's widgets, after this object has
    // become a plain widget: nothing of theirs may call back into it.
    RemoveCommandStateListener(m_nStateCookie);
    for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList())
        pWindow->disconnect(this);
    m_pMdiArea->disconnect(this);
    qApp->disconnect(this);
    qApp->removeEventFilter(this);
}

bool CMDIFrameWnd::LoadFrame(unsigned nIdMain, unsigned nIdDocument)
{
    const CMenuBar* pMain = FindMenuBar(nIdMain);
    const CMenuBar* pDocument = FindMenuBar(nIdDocument);
    // Both templates are looked up before anything is changed, so a failed load leaves the window
    // as it was.
    if (!pMain || !pDocument)
        return false;
    m_strBaseTitle = ResString(nIdMain);
    setWindowTitle(m_strBaseTitle);
    setWindowIcon(ResIcon(nIdMain));
    // Set 0 serves while there are no document windows, set 1 while there is at least one. Both
    // are built before SwitchMenuBar chooses.
    m_menus[0] = BuildMenus(*pMain);
    m_menus[1] = BuildMenus(*pDocument);
    SwitchMenuBar();
    return true;
}

std::vector<QMenu*> CMDIFrameWnd::BuildMenus(const CMenuBar& bar)
{
    std::vector<QMenu*> menus;
    for (const CMenuPopup& popup : bar.popups)
    {
        auto* pMenu = new QMenu(FromCp1252(popup.pszTitle), this);
        for (const CMenuItem& item : popup.items)
        {
            if (!item.pszText)
            {
                pMenu->addSeparator();
                continue;
            }
            // A command that occurs in both menu sets gets the same action in each, so one update
            // reaches all its places. The first template that names the command gives the text;
            // later ones leave it alone.
            QAction* pAction = Action(item.nCommand);
            if (pAction->text().isEmpty())
                pAction->setText(FromCp1252(item.pszText));
            pMenu->addAction(pAction);
            // The template holds a single recent file item. The other three are put right after it
            // and stay hidden until UpdateRecentFileItems has texts for them.
            if (item.nCommand == ID_FILE_MRU_FILE1)
                for (std::size_t i = 1; i < std::size(kRecentFileIds); ++i)
                {
                    QAction* pEntry = Action(kRecentFileIds[i]);
                    pEntry->setVisible(false);
                    pMenu->addAction(pEntry);
                }
        }
        // Both flags are worked out now and copied into the lambda, which runs each time the menu
        // opens, when the loop's popup is long out of scope.
        const bool bRecentFiles = Contains(popup, ID_FILE_MRU_FILE1);
        const bool bWindowList = Contains(popup, ID_WINDOW_CASCADE);
        connect(pMenu, &QMenu::aboutToShow, this,
                [this, pMenu, bRecentFiles, bWindowList]
                {
                    if (bRecentFiles)
                        UpdateRecentFileItems();
                    if (bWindowList)
                        UpdateWindowList(pMenu);
                    // This runs at once, not through the delayed request, so that the items are
                    // right when the menu is drawn.
                    UpdateCommandUI();
                });
        // The idle text is passed itself, because SetMessageText would show an empty text as blank
        // if the popup still counts as active.
        connect(pMenu, &QMenu::aboutToHide, this, [this] { SetMessageText(m_strIdle); });
        menus.push_back(pMenu);
    }
    return menus;
}

bool CMDIFrameWnd::CreateToolBar(std::span<const unsigned> buttons, const QPixmap& bitmap)
{
    m_pToolBar = new CToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("toolbar"));
    // The buttons take their actions from Action() as the menus do, so UpdateCommandUI covers them
    // as well. An empty prompt brings back the idle text.
    if (!m_pToolBar->SetButtons(
            buttons, bitmap, [this](unsigned nId) { return Action(nId); },
            [this](const QString& strPrompt)
            { SetMessageText(strPrompt.isEmpty() ? m_strIdle : strPrompt); },
            [this](unsigned nId) { RunIfEnabled(nId); }))
        return false;
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

bool CMDIFrameWnd::CreateStatusBar(const QStringList& strIndicators)
{
    m_pStatusBar = new CStatusBar(this);
    m_pStatusBar->SetIndicators(strIndicators);
    m_pStatusBar->SetMessageText(m_strIdle);
    setStatusBar(m_pStatusBar);
    // Key events go to the widget with the focus, not to this window, so the filter has to sit on
    // the application. The destructor removes it.
    qApp->installEventFilter(this);
    return true;
}

void CMDIFrameWnd::BindKeys(std::span<const CKeyEntry> keys,
                            const std::function<bool(unsigned)>& fnWanted)
{
    for (const CKeyEntry& entry : keys)
    {
        const unsigned nId = entry.nCommand;
        if (!fnWanted(nId))
            continue;
        auto* pShortcut = new QShortcut(KeySequenceOf(entry), this);
        pShortcut->setContext(Qt::WindowShortcut);
        // The command's state is asked for when the key is pressed, so the shortcut needs no
        // enabled state of its own.
        connect(pShortcut, &QShortcut::activated, this, [this, nId] { RunIfEnabled(nId); });
    }
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    return qobject_cast<CMDIChildWnd*>(m_pMdiArea->currentSubWindow());
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::DocumentWindows() const
{
    std::vector<CMDIChildWnd*> windows;
    // The area lists its windows in creation order by default, which makes that the order of the
    // Window menu's numbers and of the tiles from top to bottom.
    for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList())
        if (auto* pChild = qobject_cast<CMDIChildWnd*>(pWindow); pChild && !pChild->isHidden())
            windows.push_back(pChild);
    return windows;
}

QAction* CMDIFrameWnd::Action(unsigned nId)
{
    auto it = m_actions.find(nId);
    if (it != m_actions.end())
        return it->second;
    // The action starts without a text, which BuildMenus takes as the sign that it may set one.
    auto* pAction = new QAction(this);
    pAction->setStatusTip(ResString(nId));
    connect(pAction, &QAction::triggered, this, [this, nId] { RunIfEnabled(nId); });
    m_actions.emplace(nId, pAction);
    return pAction;
}

std::vector<QMenu*> CMDIFrameWnd::CurrentMenus() const
{
    // A negative m_nMenuBar stands for no menu set and must not be used as an index.
    return m_nMenuBar < 0 ? std::vector<QMenu*>{} : m_menus[m_nMenuBar];
}

void CMDIFrameWnd::SwitchMenuBar()
{
    const int nWanted = DocumentWindows().empty() ? 0 : 1;
    // UpdateCommandUI comes through here each time, even while a menu is opening, so the bar is
    // rebuilt only when the first document window appears or the last one goes.
    if (nWanted == m_nMenuBar)
        return;
    m_nMenuBar = nWanted;
    // clear() takes the menus off the bar without deleting them; this window is their parent, so a
    // set can come back later.
    menuBar()->clear();
    for (QMenu* pMenu : m_menus[nWanted])
        menuBar()->addMenu(pMenu);
}

void CMDIFrameWnd::UpdateRecentFileItems()
{
    const QStringList texts = RecentFileMenuTexts();
    for (std::size_t i = 0; i < std::size(kRecentFileIds); ++i)
    {
        QAction* pAction = Action(kRecentFileIds[i]);
        // The first entry's template text is saved once, before a file's text replaces it.
        if (i == 0 && !pAction->property("recentFilePlaceholder").isValid())
            pAction->setProperty("recentFilePlaceholder", pAction->text());
        const auto n = static_cast<qsizetype>(i);
        // With two recent files entries 0 and 1 show them and 2 and 3 are hidden. With none, entry
        // 0 gets its template text back and the others are hidden.
        if (n < texts.size())
        {
            pAction->setText(texts[n]);
            pAction->setVisible(true);
        }
        else if (i == 0)
        {
            pAction->setText(pAction->property("recentFilePlaceholder").toString());
            pAction->setVisible(true);
        }
        else
            pAction->setVisible(false);
    }
}

void CMDIFrameWnd::UpdateWindowList(QMenu* pMenu)
{
    // The items of the previous opening go first, or the list would grow each time. They may sit
    // in the other menu set's popup, where removeAction() on pMenu does nothing; deleting them
    // takes them out there too.
    for (QAction* pAction : m_windowListActions)
    {
        pMenu->removeAction(pAction);
        pAction->deleteLater();
    }
    m_windowListActions.clear();
    const std::vector<CMDIChildWnd*> windows = DocumentWindows();
    if (windows.empty())
        return;
    m_windowListActions.push_back(pMenu->addSeparator());
    CMDIChildWnd* pActive = MDIGetActive();
    const QString strPrompt = ResString(IDS_PROMPT_MDI_CHILD);
    int nNumber = 0;
    for (CMDIChildWnd* pWindow : windows)
    {
        // The first window, titled Report, becomes "&1 Report", so the key 1 chooses it while the
        // menu is open.
        QAction* pAction = pMenu->addAction(
            QStringLiteral("&%1 %2").arg(++nNumber).arg(MenuEscaped(pWindow->windowTitle())));
        // Only the active window's item carries a mark, as a check.
        pAction->setCheckable(pWindow == pActive);
        pAction->setChecked(pWindow == pActive);
        pAction->setStatusTip(strPrompt);
        // The guarded pointer turns null when the window is destroyed, and choosing the item then
        // does nothing.
        QPointer<CMDIChildWnd> pTarget(pWindow);
        connect(pAction, &QAction::triggered, this,
                [this, pTarget]
                {
                    if (pTarget)
                        m_pMdiArea->setActiveSubWindow(pTarget);
                });
        m_windowListActions.push_back(pAction);
    }
}

void CMDIFrameWnd::UpdateAction(unsigned nId, QAction* pAction)
{
    // Passing a state object asks the command's target for its state instead of running it. A
    // command that no target answers is disabled, whatever the object says.
    CCmdUI state(nId);
    const bool bAnswered = OnCmdMsg(nId, CN_COMMAND, &state);
    pAction->setEnabled(bAnswered && state.IsEnabled());
    // Only a command that reports a check gets a checkable action, so plain commands show no empty
    // check mark.
    if (state.IsCheckable())
    {
        pAction->setCheckable(true);
        pAction->setChecked(bAnswered && state.IsChecked());
    }
}

void CMDIFrameWnd::UpdateCommandUI()
{
    SwitchMenuBar();
    // The actions of the menu set not on the bar are updated too, as are those used only by the
    // toolbar.
    for (const auto& [nId, pAction] : m_actions)
        UpdateAction(nId, pAction);
    UpdateTitle();
}

void CMDIFrameWnd::RequestCommandUIUpdate()
{
    // Ten requests in a row give one update. The zero timer runs it from the event loop, after the
    // code that made the request has returned.
    if (m_bUpdatePending)
        return;
    m_bUpdatePending = true;
    QTimer::singleShot(0, this,
                       [this]
                       {
                           // The flag is cleared first, so a request made during the update starts
                           // another round instead of being dropped.
                           m_bUpdatePending = false;
                           UpdateCommandUI();
                       });
}

void CMDIFrameWnd::UpdateTitle()
{
    CMDIChildWnd* pActive = MDIGetActive();
    if (!pActive || pActive->isHidden())
    {
        if (windowTitle() != m_strBaseTitle)
            setWindowTitle(m_strBaseTitle);
        return;
    }
    if (!pActive->isMaximized())
    {
        // With the base title Editor and a window titled Notes this gives "Editor - Notes";
        // maximised, the form below is "Editor - [Notes]".
        const QString strTitle = m_strBaseTitle + QStringLiteral(" - ") + pActive->windowTitle();
        if (windowTitle() != strTitle)
            setWindowTitle(strTitle);
        return;
    }
    // A maximised document window adds its title in brackets to the main window's
    // own: the MDI area does that itself when it can, from the title it is given.
    const QString strTitle =
        m_strBaseTitle + QStringLiteral(" - [") + pActive->windowTitle() + u']';
    if (windowTitle() == strTitle)
        return;
    // Setting the plain title first lets the MDI area add the brackets. The full title is written
    // only if the result still differs, so the window's title is not added twice.
    setWindowTitle(m_strBaseTitle);
    if (windowTitle() != strTitle)
        setWindowTitle(strTitle);
}

void CMDIFrameWnd::RunIfEnabled(unsigned nId)
{
    CCmdUI state(nId);
    // The route is walked twice, first to ask and then, with a null state, to run. Asking afresh
    // matters because an action's look may lag behind the real state until the pending update.
    if (OnCmdMsg(nId, CN_COMMAND, &state) && state.IsEnabled())
        OnCmdMsg(nId, CN_COMMAND, nullptr);
    // The update is requested even when the command was refused, so an item that wrongly looked
    // enabled is corrected.
    RequestCommandUIUpdate();
}

bool CMDIFrameWnd::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    // The first target to return true ends the search, so a document window can take a command
    // before the frame sees it. A hidden window is skipped even if it is still the current one.
    if (CMDIChildWnd* pActive = MDIGetActive(); pActive && !pActive->isHidden())
        if (pActive->OnCmdMsg(nId, nCode, pUpdate))
            return true;
    if (OnFrameCmdMsg(nId, nCode, pUpdate))
        return true;
    CCmdTarget* pApp = AppCmdTarget();
    // Without an application object the command counts as unanswered, which disables its action.
    return pApp && pApp->OnCmdMsg(nId, nCode, pUpdate);
}

bool CMDIFrameWnd::OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    // The table is built on the first call and kept. Both bar handlers take any number in the
    // range other than ID_VIEW_TOOLBAR for the status bar, so no other command may be numbered
    // between the two.
    static const CCommandEntry<CMDIFrameWnd> table[] = {
        cmd::Command(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew,
                     &CMDIFrameWnd::OnUpdateMDIWindowCmd),
        cmd::Command(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnWindowCascade,
                     &CMDIFrameWnd::OnUpdateMDIWindowCmd),
        cmd::Command(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnWindowTileHorz,
                     &CMDIFrameWnd::OnUpdateMDIWindowCmd),
        cmd::Command(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnWindowArrange,
                     &CMDIFrameWnd::OnUpdateMDIWindowCmd),
        cmd::CommandRange(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CMDIFrameWnd::OnBarCheck,
                          &CMDIFrameWnd::OnUpdateControlBarMenu),
    };
    return DispatchCmdMsg(*this, table, nId, nCode, pUpdate);
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    // Hidden windows do not count: with nothing but hidden ones the window commands are disabled.
    pCmdUI->Enable(!DocumentWindows().empty());
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDocument = pActive ? pActive->GetActiveView()->GetDocument() : nullptr;
    // The new frame is made for the same document, so both windows show the same data. Without an
    // active window, a document or a template the command does nothing.
    if (pDocument && pDocument->GetDocTemplate())
        pDocument->GetDocTemplate()->CreateNewFrame(pDocument);
}

void CMDIFrameWnd::OnWindowCascade()
{
    m_pMdiArea->cascadeSubWindows();
}

void CMDIFrameWnd::OnWindowTileHorz()
{
    // One above the other, each as wide as the client area.
    std::vector<CMDIChildWnd*> windows;
    for (CMDIChildWnd* pWindow : DocumentWindows())
        if (!pWindow->isMinimized())
            windows.push_back(pWindow);
    // This also guards the division below, since all document windows may be minimised.
    if (windows.empty())
        return;
    const QRect area = m_pMdiArea->viewport()->rect();
    const int nCount = static_cast<int>(windows.size());
    // Heights are whole pixels: 601 for two windows gives 300 and, for the last one, 301.
    const int nHeight = area.height() / nCount;
    for (int i = 0; i < nCount; ++i)
    {
        CMDIChildWnd* pWindow = windows[static_cast<std::size_t>(i)];
        // Restoring comes before setGeometry, which is meant for the normal state.
        if (pWindow->isMaximized())
            pWindow->showNormal();
        const int nTop = i * nHeight;
        pWindow->setGeometry(0, nTop, area.width(),
                             i + 1 == nCount ? area.height() - nTop : nHeight);
    }
}

void CMDIFrameWnd::OnWindowArrange()
{
    // The minimised windows side by side along the bottom of the client area.
    const QRect area = m_pMdiArea->viewport()->rect();
    int nLeft = 0;
    for (CMDIChildWnd* pWindow : DocumentWindows())
    {
        if (!pWindow->isMinimized())
            continue;
        // In an area 400 high a window 30 high goes to y 370; the next one starts where this one
        // ends.
        pWindow->move(nLeft, area.height() - pWindow->height());
        nLeft += pWindow->width();
    }
}

void CMDIFrameWnd::OnBarCheck(unsigned nId)
{
    QWidget* pBar = nId == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_pToolBar)
                                           : static_cast<QWidget*>(m_pStatusBar);
    // The bar's own hidden flag is toggled, so this works even while the main window is not shown.
    if (pBar)
        pBar->setVisible(pBar->isHidden());
    RequestCommandUIUpdate();
}

void CMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    QWidget* pBar = pCmdUI->m_nID == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_pToolBar)
                                                     : static_cast<QWidget*>(m_pStatusBar);
    // A null bar gives a disabled item without a check mark, and OnBarCheck ignores it too.
    pCmdUI->Enable(pBar != nullptr);
    pCmdUI->SetCheck(pBar && !pBar->isHidden());
}

bool CMDIFrameWnd::OnClose()
{
    if (!m_pDocTemplate)
        return true;
    // All documents are dealt with before any is closed, so a refusal here leaves every one open
    // and closeEvent keeps the window.
    if (!m_pDocTemplate->SaveAllModified())
        return false;
    m_pDocTemplate->CloseAllDocuments();
    return true;
}

QStringList CMDIFrameWnd::RecentFileMenuTexts() const
{
    return {};
}

void CMDIFrameWnd::closeEvent(QCloseEvent* pEvent)
{
    if (OnClose())
        pEvent->accept();
    else
        pEvent->ignore();
}

void CMDIFrameWnd::SetMessageText(const QString& strText)
{
    if (!m_pStatusBar)
        return;
    // An empty text means the idle message, except while a popup is open, when the pane goes blank
    // for an item without a prompt.
    if (strText.isEmpty() && !QApplication::activePopupWidget())
        m_pStatusBar->SetMessageText(m_strIdle);
    else
        m_pStatusBar->SetMessageText(strText);
}

bool CMDIFrameWnd::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::StatusTip)
    {
        SetMessageText(static_cast<QStatusTipEvent*>(pEvent)->tip());
        // The base class would show the tip again as a temporary message over the panes.
        return true;
    }
    return QMainWindow::event(pEvent);
}

bool CMDIFrameWnd::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Releases count because X11 reports the modifiers from before the event: the press of Caps
    // Lock still shows the old state.
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)
        UpdateLockIndicators(static_cast<QKeyEvent*>(pEvent)->nativeModifiers());
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMDIFrameWnd::UpdateLockIndicators(unsigned nNativeModifiers)
{
    // Only X11 tells the lock state with every key; elsewhere the panes stay empty.
    if (!m_pStatusBar || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The indices follow the order of the texts given to CreateStatusBar: Caps Lock first, then
    // Num Lock.
    m_pStatusBar->SetIndicator(0, (nNativeModifiers & kX11LockMask) != 0);
    m_pStatusBar->SetIndicator(1, (nNativeModifiers & kX11NumLockMask) != 0);
}
