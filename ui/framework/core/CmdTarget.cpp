/*
 * Finds the first target for a command, the window of the asking widget or else the application
 * object, and keeps the listeners told of changed command states, keyed by the cookie that adding
 * returns and removing needs.
 */
#include "CmdTarget.h"

#include <QCoreApplication>
#include <QWidget>

#include <map>

CCmdTarget* AppCmdTarget()
{
    return dynamic_cast<CCmdTarget*>(QCoreApplication::instance());
}

bool RouteCmdMsgFrom(QWidget* pFrom, unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    // A window that is a target has the last word here: its false is returned without asking the
    // application.
    if (pFrom)
        if (auto* pTarget = dynamic_cast<CCmdTarget*>(pFrom->window()))
            return pTarget->OnCmdMsg(nId, nCode, pUpdate);
    if (CCmdTarget* pApp = AppCmdTarget())
        return pApp->OnCmdMsg(nId, nCode, pUpdate);
    return false;
}

namespace
{
std::map<int, std::function<void()>>& Listeners()
{
    static std::map<int, std::function<void()>> s_listeners;
    return s_listeners;
}
} // namespace

void NotifyCommandStateChanged()
{
    // A listener may remove itself: call a copy.
    const auto listeners = Listeners();
    for (const auto& [nCookie, fn] : listeners)
        fn();
}

int AddCommandStateListener(std::function<void()> fnListener)
{
    static int s_nNext = 0;
    // Cookies count up from 1, so the map calls the listeners in the order they were added.
    Listeners().emplace(++s_nNext, std::move(fnListener));
    return s_nNext;
}

void RemoveCommandStateListener(int nCookie)
{
    Listeners().erase(nCookie);
}
