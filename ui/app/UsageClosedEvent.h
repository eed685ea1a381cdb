#pragma once

#include "resources/ResourceIds.h"

#include <QEvent>

// The note the Little Help window posts to the main window when it ends, the
// private message WM_USAGE_CLOSED as a Qt event type: the user event base plus the
// same offset.
inline const QEvent::Type kUsageClosedEvent =
    static_cast<QEvent::Type>(QEvent::User + (WM_USAGE_CLOSED - 0x0400));
