#include "MDIFrameWnd.h"

#include "MDIChildWnd.h"

#include <QAction>
#include <QTimer>

// The route of a command and the enabling of its action, and the title that
// follows the active document window.

void CMDIFrameWnd::UpdateAction(unsigned nId, QAction* pAction)
{
    CCmdUI state(nId);
    const bool bAnswered = OnCmdMsg(nId, CN_COMMAND, &state);
    pAction->setEnabled(bAnswered && state.IsEnabled());
    if (state.IsCheckable())
    {
        pAction->setCheckable(true);
        pAction->setChecked(bAnswered && state.IsChecked());
    }
}

void CMDIFrameWnd::UpdateCommandUI()
{
    SwitchMenuBar();
    for (const auto& [nId, pAction] : m_actions)
        UpdateAction(nId, pAction);
    UpdateTitle();
    UpdateWindowListIfChanged();
}

void CMDIFrameWnd::RequestCommandUIUpdate()
{
    if (m_bUpdatePending)
        return;
    m_bUpdatePending = true;
    QTimer::singleShot(0, this,
                       [this]
                       {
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
    setWindowTitle(m_strBaseTitle);
    if (windowTitle() != strTitle)
        setWindowTitle(strTitle);
}

void CMDIFrameWnd::RunIfEnabled(unsigned nId)
{
    CCmdUI state(nId);
    if (OnCmdMsg(nId, CN_COMMAND, &state) && state.IsEnabled())
        OnCmdMsg(nId, CN_COMMAND, nullptr);
    RequestCommandUIUpdate();
}

bool CMDIFrameWnd::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    if (CMDIChildWnd* pActive = MDIGetActive(); pActive && !pActive->isHidden())
        if (pActive->OnCmdMsg(nId, nCode, pUpdate))
            return true;
    if (OnFrameCmdMsg(nId, nCode, pUpdate))
        return true;
    CCmdTarget* pApp = AppCmdTarget();
    return pApp && pApp->OnCmdMsg(nId, nCode, pUpdate);
}
