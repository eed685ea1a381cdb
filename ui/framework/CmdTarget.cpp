/*
 * Asks a command's state by sending it with a CCmdUI to fill in, and routes command messages to a
 * widget's window or, when that is no command target, to the application object.
 */
#include "CmdTarget.h"

#include <QCoreApplication>
#include <QWidget>

bool CCmdTarget::QueryCommand(unsigned nId, bool* pbChecked)
{
    CCmdUI state(nId);
    const bool bAnswered = OnCmdMsg(nId, CN_COMMAND, &state);
    if (pbChecked)
        *pbChecked = bAnswered && state.IsChecked();
    return bAnswered && state.IsEnabled();
}

CCmdTarget* AppCmdTarget()
{
    return dynamic_cast<CCmdTarget*>(QCoreApplication::instance());
}

bool RouteCmdMsgFrom(QWidget* pFrom, unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    // The window's answer is final, even when it is false.
    if (pFrom)
        if (auto* pTarget = dynamic_cast<CCmdTarget*>(pFrom->window()))
            return pTarget->OnCmdMsg(nId, nCode, pUpdate);
    if (CCmdTarget* pApp = AppCmdTarget())
        return pApp->OnCmdMsg(nId, nCode, pUpdate);
    return false;
}
