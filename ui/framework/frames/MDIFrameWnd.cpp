#include "MDIFrameWnd.h"

#include "MDIChildWnd.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

CMDIFrameWnd::CMDIFrameWnd()
    : m_pMdiArea(new QMdiArea(this)), m_strIdle(ResString(IDS_IDLE_MESSAGE))
{
    setCentralWidget(m_pMdiArea);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* pActivated)
            {
                // The control the user left in it, not the one Qt remembers.
                if (auto* pChild = qobject_cast<CMDIChildWnd*>(pActivated))
                    pChild->RestoreFocus();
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
    BindWindowKeys(this);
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

QAction* CMDIFrameWnd::Action(unsigned nId)
{
    auto it = m_actions.find(nId);
    if (it != m_actions.end())
        return it->second;
    auto* pAction = new QAction(this);
    pAction->setStatusTip(ResString(nId));
    connect(pAction, &QAction::triggered, this,
            [this, nId]
            {
                // A key pressed in a window that shares this window's keys: that
                // window has the keyboard again once the command (and the dialogs it
                // opened over this window) is done.
                QPointer<QWidget> pFrom = QApplication::activeWindow();
                RunIfEnabled(nId);
                if (pFrom && pFrom != this && pFrom->property(kSharesKeysProperty).toBool())
                    GiveKeyboardBack(pFrom);
            });
    m_actions.emplace(nId, pAction);
    return pAction;
}

bool CMDIFrameWnd::OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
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

bool CMDIFrameWnd::OnClose()
{
    if (!m_pDocTemplate)
        return true;
    if (!m_pDocTemplate->SaveAllModified())
        return false;
    m_pDocTemplate->CloseAllDocuments();
    return true;
}

void CMDIFrameWnd::closeEvent(QCloseEvent* pEvent)
{
    if (OnClose())
        pEvent->accept();
    else
        pEvent->ignore();
}

void CMDIFrameWnd::GiveKeyboardBack(QWidget* pWindow)
{
    if (!pWindow->isVisible() || QApplication::activeModalWidget())
        return;
    pWindow->activateWindow();
    // The window manager may hand the focus to this window, the owner of the dialog
    // that has just closed, after this: once more when that has happened.
    QTimer::singleShot(kFocusBackDelayMs, pWindow,
                       [this, pWindow]
                       {
                           if (pWindow->isVisible() && !QApplication::activeModalWidget() &&
                               QApplication::activeWindow() == this)
                               pWindow->activateWindow();
                       });
}
