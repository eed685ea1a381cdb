#pragma once

#include "WindowSystem.h"

#include <memory>

// The Wayland window system (Qt's platforms "wayland" and "wayland-egl"), through
// Qt's own interface alone: owners as Qt's transient parents at the moment a window
// is mapped, the lock keys from the modifiers Qt's key events carry, and no
// placing of windows (the compositor places them).
std::unique_ptr<CWindowSystem> MakeWaylandWindowSystem();
