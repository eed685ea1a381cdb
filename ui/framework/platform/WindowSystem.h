#pragma once

#include <QMargins>

#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

// What the desktop needs of the window system beyond Qt's own interface: which
// window owns another, the keyboard's lock keys, the window manager's state of a
// window, and whether a program places its own windows. Each window system answers
// in one file of this folder (X11WindowSystem.cpp, WaylandWindowSystem.cpp); on any
// other platform (offscreen, for one) the queries answer nothing, the requests do
// nothing and windows are placed as Qt places them.

struct CLockKeys
{
    bool bCapsLock = false;
    bool bNumLock = false;
};

// What the window manager has set on a top-level window now: the states it shows it
// in and the widths of the frame it draws around it.
struct CWindowManagerState
{
    bool bMaximised = false; // in either direction
    bool bMinimised = false;
    bool bFullScreen = false;
    std::optional<QMargins> frameExtents;
};

class CWindowSystem
{
public:
    virtual ~CWindowSystem() = default;

    // Makes the top-level window pWindow owned by pOwner's window as the window
    // system sees it: kept stacked above its owner and minimised with it. Qt's
    // modality is not changed by it: window-modal dialogs over the owner leave
    // pWindow usable. Call it before the window is first shown or from its show
    // event, and again once it is shown: a Wayland compositor learns a window's owner
    // when the window is mapped (and then at each later showing), while on X11 Qt's
    // showing rewrites what the window manager reads. A call where it does not apply
    // does nothing.
    virtual void SetWindowOwner(QWidget* pWindow, QWidget* pOwner) = 0;

    // The keyboard's Caps Lock and Num Lock as they are after pKey, a key event that
    // has just arrived, or now when pKey is null; nullopt when the window system
    // does not tell.
    virtual std::optional<CLockKeys> LockKeys(const QKeyEvent* pKey) = 0;

    // The window manager's state of pWindow's top-level window, read afresh, so that
    // it is what the window manager decided even when Qt has not yet delivered the
    // events that tell it; nullopt when the window system does not tell.
    virtual std::optional<CWindowManagerState> WindowManagerState(const QWidget* pWindow) = 0;

    // Whether a program's top-level windows go where it moves them. Where they do
    // not (Wayland: the compositor places every window), a stored position cannot be
    // applied, and what the program reads back is not where the window is.
    virtual bool PlacesWindows() const = 0;
};

// The window system of the platform the application runs on (Qt's platform name),
// or the one that does nothing before there is an application.
CWindowSystem& CurrentWindowSystem();

// The current window system's answers, for short.
void SetWindowOwner(QWidget* pWindow, QWidget* pOwner);
std::optional<CLockKeys> QueryLockKeys(const QKeyEvent* pKey = nullptr);
std::optional<CWindowManagerState> QueryWindowManagerState(const QWidget* pWindow);
bool CanPlaceWindows();
