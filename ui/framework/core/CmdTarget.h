#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <variant>

class QWidget;

// Commands by id (menu items, keys, toolbar buttons, dialog buttons) and control
// notifications, answered by targets that each declare one table of handlers.
//
// A target's OnCmdMsg either runs a command (no CCmdUI) or asks whether it is
// offered (a CCmdUI to fill in). Both go through the same table entry, so that
// what runs and what is offered cannot disagree: an entry with an update handler
// decides enabling and the check mark; an entry with only a command handler is
// enabled. A target passes what its table does not answer on to the next target
// of its route; a command no target answers is disabled and dropped.

// Notification codes: a push button's, check box's or radio button's click is the
// command itself; an edit box's change is a notification of its own.
enum : unsigned
{
    CN_COMMAND = 0,
    EN_CHANGE = 0x0300,
};

// The state a command's update handler reports.
class CCmdUI
{
public:
    explicit CCmdUI(unsigned nId) : m_nID(nId) {}

    const unsigned m_nID;

    void Enable(bool bOn = true) { m_bEnabled = bOn; }
    void SetCheck(bool bCheck = true)
    {
        m_bChecked = bCheck;
        m_bCheckable = true;
    }

    bool IsEnabled() const { return m_bEnabled; }
    bool IsChecked() const { return m_bChecked; }
    // Whether the update handler spoke of a check mark at all.
    bool IsCheckable() const { return m_bCheckable; }

private:
    bool m_bEnabled = true;
    bool m_bChecked = false;
    bool m_bCheckable = false;
};

class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    // Runs command or notification nId with code nCode (pUpdate null), or fills in
    // the command's state (pUpdate set, nCode CN_COMMAND). True when this target or
    // one further along its route has an entry for it. Notifications stay with the
    // window whose control sent them.
    virtual bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) = 0;
};

// One entry of a target's table: a command or notification id, or a range of
// ids, with its handlers. A range handler is given the id.
template <class T> struct CCommandEntry
{
    using Plain = void (T::*)();
    using WithId = void (T::*)(unsigned);
    using Update = void (T::*)(CCmdUI*);

    unsigned nFirst;
    unsigned nLast;
    unsigned nCode = CN_COMMAND;
    std::variant<std::monostate, Plain, WithId> handler;
    Update pfnUpdate = nullptr;
};

namespace cmd
{
// A command and its handler, enabled whenever the target is on the route; a button
// sends the command of its id when clicked.
template <class T> CCommandEntry<T> Command(unsigned nId, void (T::*pfn)())
{
    return {nId, nId, CN_COMMAND, pfn, nullptr};
}
// A command with the update handler that decides whether it is offered.
template <class T>
CCommandEntry<T> Command(unsigned nId, void (T::*pfn)(), void (T::*pfnUpdate)(CCmdUI*))
{
    return {nId, nId, CN_COMMAND, pfn, pfnUpdate};
}
// Commands nFirst to nLast, one handler given the id, one update handler.
template <class T>
CCommandEntry<T> CommandRange(unsigned nFirst, unsigned nLast, void (T::*pfn)(unsigned),
                              void (T::*pfnUpdate)(CCmdUI*) = nullptr)
{
    return {nFirst, nLast, CN_COMMAND, pfn, pfnUpdate};
}
// Only an update handler: the command itself is answered further along the route.
template <class T> CCommandEntry<T> Update(unsigned nId, void (T::*pfnUpdate)(CCmdUI*))
{
    return {nId, nId, CN_COMMAND, std::monostate{}, pfnUpdate};
}
// An edit box's text changed.
template <class T> CCommandEntry<T> Changed(unsigned nId, void (T::*pfn)())
{
    return {nId, nId, EN_CHANGE, pfn, nullptr};
}
} // namespace cmd

// Looks nId and nCode up in table and runs or asks the entry on target. True when
// the table has an entry that answers it.
template <class T>
bool DispatchCmdMsg(T& target, std::span<const CCommandEntry<T>> table, unsigned nId,
                    unsigned nCode, CCmdUI* pUpdate)
{
    for (const CCommandEntry<T>& entry : table)
    {
        if (entry.nCode != nCode || nId < entry.nFirst || nId > entry.nLast)
            continue;
        if (pUpdate)
        {
            if (entry.pfnUpdate)
            {
                (target.*entry.pfnUpdate)(pUpdate);
                return true;
            }
            if (entry.handler.index() != 0)
            {
                pUpdate->Enable(true);
                return true;
            }
            continue;
        }
        if (auto* ppfn = std::get_if<typename CCommandEntry<T>::Plain>(&entry.handler))
        {
            (target.**ppfn)();
            return true;
        }
        if (auto* ppfn = std::get_if<typename CCommandEntry<T>::WithId>(&entry.handler))
        {
            (target.**ppfn)(nId);
            return true;
        }
    }
    return false;
}

template <class T, std::size_t N>
bool DispatchCmdMsg(T& target, const CCommandEntry<T> (&table)[N], unsigned nId, unsigned nCode,
                    CCmdUI* pUpdate)
{
    return DispatchCmdMsg(target, std::span<const CCommandEntry<T>>(table), nId, nCode, pUpdate);
}

// The application's target, the end of every route; null when the application
// object is no target.
CCmdTarget* AppCmdTarget();

// The whole route that starts at pFrom's window: the window's own when it is a
// target (a main window's passes the active document window, its view and its
// document first, and the application last; a dialog's passes its owner's), else
// the application's.
bool RouteCmdMsgFrom(QWidget* pFrom, unsigned nId, unsigned nCode, CCmdUI* pUpdate);

// Commands from 0x8000 to 0xEFFF are the ones a dialog passes on to its owner.
constexpr bool IsRoutedCommandId(unsigned nId)
{
    return nId >= 0x8000 && nId <= 0xEFFF;
}

// Something that decides what commands offer has changed: a document's modified
// flag or title, the active window. The listeners (the windows that show commands)
// are called at once and coalesce their own refreshing.
void NotifyCommandStateChanged();
int AddCommandStateListener(std::function<void()> fnListener);
void RemoveCommandStateListener(int nCookie);
