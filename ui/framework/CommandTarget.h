#pragma once

class QWidget;

// A window or the application that answers commands by id (menu items, keys,
// toolbar buttons, and dialog buttons that their dialog leaves to its owner).
class CCommandTarget
{
public:
    virtual ~CCommandTarget() = default;

    // True when this target has a handler for nId at this moment.
    virtual bool HandlesCommand(unsigned nId) const = 0;
    // Runs the handler of nId; false when there is none.
    virtual bool OnCmdMsg(unsigned nId) = 0;
};

// Sends command nId along the route of pFrom's window: the window, then the windows
// that own it, then the application. True when one of them took it.
bool RouteCommand(QWidget* pFrom, unsigned nId);

// Whether any target on that route has a handler for nId.
bool CommandHasHandler(QWidget* pFrom, unsigned nId);
