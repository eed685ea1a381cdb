/*
 * Walks from a widget's window up through its owners to the application and stops at the first
 * target for which the given function returns true. Sending a command and looking for its handler
 * share this walk.
 */
#include "CommandTarget.h"

#include <QCoreApplication>
#include <QWidget>

namespace
{

// The next window on the route after pWindow: the window its parent belongs to.
QWidget* OwnerWindow(QWidget* pWindow)
{
    QWidget* pParent = pWindow->parentWidget();
    return pParent ? pParent->window() : nullptr;
}

template <class F> bool AlongRoute(QWidget* pFrom, F fn)
{
    for (QWidget* pWindow = pFrom ? pFrom->window() : nullptr; pWindow;
         pWindow = OwnerWindow(pWindow))
        if (auto* pTarget = dynamic_cast<CCommandTarget*>(pWindow); pTarget && fn(*pTarget))
            return true;
    // A null pFrom skips the loop, so the application alone is asked.
    if (auto* pApp = dynamic_cast<CCommandTarget*>(QCoreApplication::instance()))
        return fn(*pApp);
    return false;
}

} // namespace

bool RouteCommand(QWidget* pFrom, unsigned nId)
{
    return AlongRoute(pFrom, [nId](CCommandTarget& target) { return target.OnCmdMsg(nId); });
}

bool CommandHasHandler(QWidget* pFrom, unsigned nId)
{
    return AlongRoute(pFrom, [nId](CCommandTarget& target) { return target.HandlesCommand(nId); });
}
