#include "MDIFrameWnd.h"

#include "ControlBars.h"
#include "MDIChildWnd.h"
#include "SelectWindowDlg.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceArt.h"
#include "framework/core/ResourceText.h"
#include "resources/MenuTemplate.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

#include <algorithm>

// The menu bars of the main window, the File menu's recent-file items and the
// Window menu's list of document windows.

namespace
{
bool Contains(const CMenuPopup& popup, unsigned nId)
{
    for (const CMenuItem& item : popup.items)
        if (item.pszText && item.nCommand == nId)
            return true;
    return false;
}

// The Window menu lists this many document windows; More Windows offers them all.
constexpr int kListedWindows = 9;

// An '&' of a window title shows as itself in a menu item.
QString MenuEscaped(QString str)
{
    return str.replace(u'&', QStringLiteral("&&"));
}
} // namespace

bool CMDIFrameWnd::LoadFrame(unsigned nIdMain, unsigned nIdDocument, unsigned nFirstRecentFile,
                             unsigned nLastRecentFile)
{
    const CMenuBar* pMain = FindMenuBar(nIdMain);
    const CMenuBar* pDocument = FindMenuBar(nIdDocument);
    if (!pMain || !pDocument || nLastRecentFile < nFirstRecentFile)
        return false;
    m_nFirstRecentFile = nFirstRecentFile;
    m_nLastRecentFile = nLastRecentFile;
    m_strBaseTitle = ResString(nIdMain);
    setWindowTitle(m_strBaseTitle);
    setWindowIcon(ResIcon(nIdMain));
    m_menus[0] = BuildMenus(*pMain);
    m_menus[1] = BuildMenus(*pDocument);
    SwitchMenuBar();
    // F10 opens the menu bar, as on every desktop: the keyboard's way to the menus
    // while a form's access keys take Alt with their letters.
    auto* pMenuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    pMenuKey->setContext(Qt::WindowShortcut);
    connect(pMenuKey, &QShortcut::activated, this, &CMDIFrameWnd::OpenMenuBar);
    return true;
}

void CMDIFrameWnd::OpenMenuBar()
{
    const QList<QAction*> titles = menuBar()->actions();
    if (!titles.isEmpty())
        menuBar()->setActiveAction(titles.front());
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
            // The text without the key after its tab: the menu shows the key that the
            // action has as its shortcut (BindKeys).
            QAction* pAction = Action(item.nCommand);
            if (pAction->text().isEmpty())
                pAction->setText(FromCp1252(item.pszText).section(u'\t', 0, 0));
            pMenu->addAction(pAction);
            if (item.nCommand == m_nFirstRecentFile)
                for (unsigned nId = m_nFirstRecentFile + 1; nId <= m_nLastRecentFile; ++nId)
                {
                    QAction* pEntry = Action(nId);
                    pEntry->setVisible(false);
                    pMenu->addAction(pEntry);
                }
        }
        const bool bRecentFiles = Contains(popup, m_nFirstRecentFile);
        const bool bWindowList = Contains(popup, ID_WINDOW_CASCADE);
        if (bWindowList)
            m_pWindowListMenu = pMenu;
        connect(pMenu, &QMenu::aboutToShow, this,
                [this, pMenu, bRecentFiles, bWindowList]
                {
                    if (bRecentFiles)
                        UpdateRecentFileItems();
                    if (bWindowList)
                        UpdateWindowList(pMenu);
                    UpdateCommandUI();
                    // Nothing is highlighted yet: the pane is empty, as over a
                    // separator.
                    if (m_pStatusBar)
                        m_pStatusBar->SetMessageText(QString());
                });
        connect(pMenu, &QMenu::aboutToHide, this, [this] { SetMessageText(m_strIdle); });
        menus.push_back(pMenu);
    }
    return menus;
}

std::vector<QMenu*> CMDIFrameWnd::CurrentMenus() const
{
    return m_nMenuBar < 0 ? std::vector<QMenu*>{} : m_menus[m_nMenuBar];
}

void CMDIFrameWnd::SwitchMenuBar()
{
    const int nWanted = DocumentWindows().empty() ? 0 : 1;
    if (nWanted == m_nMenuBar)
        return;
    m_nMenuBar = nWanted;
    menuBar()->clear();
    for (QMenu* pMenu : m_menus[nWanted])
        menuBar()->addMenu(pMenu);
}

void CMDIFrameWnd::UpdateRecentFileItems()
{
    const QStringList texts = RecentFileMenuTexts();
    for (unsigned nId = m_nFirstRecentFile; nId <= m_nLastRecentFile; ++nId)
    {
        const bool bFirst = nId == m_nFirstRecentFile;
        QAction* pAction = Action(nId);
        if (bFirst && !pAction->property("recentFilePlaceholder").isValid())
            pAction->setProperty("recentFilePlaceholder", pAction->text());
        const auto n = static_cast<qsizetype>(nId - m_nFirstRecentFile);
        if (n < texts.size())
        {
            pAction->setText(texts[n]);
            pAction->setVisible(true);
        }
        else if (bFirst)
        {
            pAction->setText(pAction->property("recentFilePlaceholder").toString());
            pAction->setVisible(true);
        }
        else
            pAction->setVisible(false);
    }
}

void CMDIFrameWnd::UpdateWindowListIfChanged()
{
    // Kept up to date while closed too, so that a screen reader finds the windows
    // in the menu without opening it.
    if (!m_pWindowListMenu)
        return;
    if (WindowListKey() != m_strWindowListKey)
        UpdateWindowList(m_pWindowListMenu);
}

QString CMDIFrameWnd::WindowListKey() const
{
    QString strKey;
    CMDIChildWnd* pActive = MDIGetActive();
    for (CMDIChildWnd* pWindow : DocumentWindows())
        strKey += (pWindow == pActive ? u'*' : u' ') + pWindow->windowTitle() + u'\n';
    return strKey;
}

void CMDIFrameWnd::UpdateWindowList(QMenu* pMenu)
{
    for (QAction* pAction : m_windowListActions)
    {
        pMenu->removeAction(pAction);
        pAction->deleteLater();
    }
    m_windowListActions.clear();
    m_strWindowListKey = WindowListKey();
    const std::vector<CMDIChildWnd*> windows = DocumentWindows();
    if (windows.empty())
        return;
    m_windowListActions.push_back(pMenu->addSeparator());
    CMDIChildWnd* pActive = MDIGetActive();
    const QString strPrompt = ResString(IDS_PROMPT_MDI_CHILD);
    // Nine with their digit as access key; the others through More Windows. The active
    // window is always one of the nine: past the ninth, it takes the ninth's place.
    std::vector<CMDIChildWnd*> listed = windows;
    if (listed.size() > static_cast<std::size_t>(kListedWindows))
    {
        const bool bActiveListed = std::find(listed.begin(), listed.begin() + kListedWindows,
                                             pActive) != listed.begin() + kListedWindows;
        listed.resize(kListedWindows);
        if (pActive && !bActiveListed)
            listed.back() = pActive;
    }
    int nNumber = 0;
    for (CMDIChildWnd* pWindow : listed)
    {
        QAction* pAction = pMenu->addAction(
            QStringLiteral("&%1 %2").arg(++nNumber).arg(MenuEscaped(pWindow->windowTitle())));
        // Only the active window's item carries a mark, as a check.
        pAction->setCheckable(pWindow == pActive);
        pAction->setChecked(pWindow == pActive);
        pAction->setStatusTip(strPrompt);
        QPointer<CMDIChildWnd> pTarget(pWindow);
        connect(pAction, &QAction::triggered, this,
                [this, pTarget]
                {
                    if (pTarget)
                        ActivateFromList(pTarget);
                });
        m_windowListActions.push_back(pAction);
    }
    if (windows.size() > listed.size())
    {
        QAction* pMore = pMenu->addAction(ResString(IDS_MORE_WINDOWS));
        pMore->setStatusTip(ResString(IDS_PROMPT_MORE_WINDOWS));
        connect(pMore, &QAction::triggered, this, &CMDIFrameWnd::OnMoreWindows);
        m_windowListActions.push_back(pMore);
    }
}

void CMDIFrameWnd::ActivateFromList(CMDIChildWnd* pWindow)
{
    if (pWindow->isMinimized())
        pWindow->showNormal();
    m_pMdiArea->setActiveSubWindow(pWindow);
}

void CMDIFrameWnd::OnMoreWindows()
{
    std::vector<QPointer<CMDIChildWnd>> windows;
    QStringList titles;
    int nActive = -1;
    for (CMDIChildWnd* pWindow : DocumentWindows())
    {
        if (pWindow == MDIGetActive())
            nActive = static_cast<int>(windows.size());
        windows.emplace_back(pWindow);
        titles << pWindow->windowTitle();
    }
    CSelectWindowDlg dlg(titles, nActive, this);
    if (dlg.exec() != QDialog::Accepted || dlg.Chosen() < 0)
        return;
    if (CMDIChildWnd* pChosen = windows[static_cast<std::size_t>(dlg.Chosen())])
        ActivateFromList(pChosen);
}

QStringList CMDIFrameWnd::RecentFileMenuTexts() const
{
    return {};
}
