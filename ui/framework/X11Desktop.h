#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// What the X11 window system knows beyond Qt's own interface. On another platform
// the queries answer nothing and the requests do nothing.

struct CLockKeys
{
    bool bCapsLock = false;
    bool bNumLock = false;
};

// The keyboard's Caps Lock and Num Lock indicators as the X server has them now
// (its keyboard extension, by the indicators' names); nullopt off X11 or when the
// server does not tell.
std::optional<CLockKeys> QueryLockKeys();

// What the window manager has set on a top-level window now: the states it shows it
// in and the widths of the frame it draws around it.
struct CWindowManagerState
{
    bool bMaximised = false; // in either direction
    bool bMinimised = false;
    bool bFullScreen = false;
    std::optional<QMargins> frameExtents;
};

// Read afresh from the server, so that it is what the window manager decided even
// when Qt has not yet delivered the events that tell it; nullopt off X11.
std::optional<CWindowManagerState> QueryWindowManagerState(const QWidget* pWindow);
