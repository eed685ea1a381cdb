#include "TolvaneMainFrame.h"

#include "Artwork.h"
#include "KeyTable.h"
#include "MenuTemplate.h"
#include "ResourceArt.h"
#include "ResourceIds.h"
#include "ResourceText.h"
#include "UsageClosedEvent.h"
#include "UsageDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>

#include <cstring>

CTolvaneMainFrame::CTolvaneMainFrame() : m_pMdiArea(new QMdiArea(this))
{
    setWindowTitle(ResString(IDR_MAINFRAME));
    RegisterArtwork();
    setWindowIcon(ResIcon(IDR_MAINFRAME));
    setCentralWidget(m_pMdiArea);

    CreateMenus();
    CreateKeyTable();

    // The size the system would choose for a new window: most of the screen.
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
    {
        const QRect screen = pScreen->availableGeometry();
        resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
        move(screen.topLeft() + QPoint(screen.width() / 8, screen.height() / 8));
    }
}

CTolvaneMainFrame::~CTolvaneMainFrame()
{
    DestroyUsageDlg();
}

void CTolvaneMainFrame::CreateMenus()
{
    // Without a document window only the Help menu's commands have handlers so far;
    // the menu bar grows with the windows that answer the other commands.
    const CMenuBar* pBar = FindMenuBar(IDR_MAINFRAME);
    for (const CMenuPopup& popup : pBar->popups)
        if (std::strcmp(popup.pszTitle, "&Help") == 0)
            AddMenu(popup);
}

void CTolvaneMainFrame::AddMenu(const CMenuPopup& popup)
{
    QMenu* pMenu = menuBar()->addMenu(FromCp1252(popup.pszTitle));
    for (const CMenuItem& item : popup.items)
    {
        if (!item.pszText)
        {
            pMenu->addSeparator();
            continue;
        }
        QAction* pAction = pMenu->addAction(FromCp1252(item.pszText));
        pAction->setStatusTip(ResString(item.nCommand));
        pAction->setEnabled(!item.bGrayed);
        const unsigned nId = item.nCommand;
        connect(pAction, &QAction::triggered, this, [this, nId] { RunCommand(nId); });
        m_actions[nId] = pAction;
    }
    connect(pMenu, &QMenu::aboutToShow, this, &CTolvaneMainFrame::UpdateActions);
}

void CTolvaneMainFrame::UpdateActions()
{
    for (auto& [nId, pAction] : m_actions)
        pAction->setEnabled(QueryCommand(nId));
}

void CTolvaneMainFrame::CreateKeyTable()
{
    // Keys whose commands have no handler anywhere are left to the focused control,
    // so that edit boxes keep their own clipboard and undo keys.
    for (const CKeyEntry& entry : MainFrameKeyTable())
    {
        const unsigned nId = entry.nCommand;
        if (!QueryCommand(nId))
            continue;
        auto* pShortcut = new QShortcut(KeySequenceOf(entry), this);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, [this, nId] { RunCommand(nId); });
    }
}

QAction* CTolvaneMainFrame::Action(unsigned nId) const
{
    auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CTolvaneMainFrame::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CTolvaneMainFrame> table[] = {
        cmd::Command(ID_HELP_USAGE, &CTolvaneMainFrame::OnHelpUsage),
    };
    if (DispatchCmdMsg(*this, table, nId, nCode, pUpdate))
        return true;
    CCmdTarget* pApp = AppCmdTarget();
    return pApp && pApp->OnCmdMsg(nId, nCode, pUpdate);
}

void CTolvaneMainFrame::OnHelpUsage()
{
    if (m_pUsageDlg)
    {
        if (m_pUsageDlg->isMinimized())
            m_pUsageDlg->showNormal();
        m_pUsageDlg->raise();
        m_pUsageDlg->activateWindow();
        return;
    }
    m_pUsageDlg = new CUsageDlg(this);
}

int CTolvaneMainFrame::OnUsageClosed(unsigned, long)
{
    DestroyUsageDlg();
    return 0;
}

void CTolvaneMainFrame::DestroyUsageDlg()
{
    delete m_pUsageDlg;
    m_pUsageDlg = nullptr;
}

bool CTolvaneMainFrame::event(QEvent* pEvent)
{
    if (pEvent->type() == kUsageClosedEvent)
    {
        OnUsageClosed(0, 0);
        return true;
    }
    return QMainWindow::event(pEvent);
}

void CTolvaneMainFrame::closeEvent(QCloseEvent* pEvent)
{
    QMainWindow::closeEvent(pEvent);
    // The Little Help window goes with the main window.
    if (pEvent->isAccepted())
        DestroyUsageDlg();
}
