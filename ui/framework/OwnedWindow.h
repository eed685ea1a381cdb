#pragma once

class QWidget;

// Makes the top-level window pWindow owned by pOwner's window as the window system
// sees it: the window manager keeps it stacked above its owner and minimises it
// with it. Qt is not told: for Qt the window keeps no transient parent, so that
// window-modal dialogs over the owner leave it usable. On X11 it sets
// WM_TRANSIENT_FOR; elsewhere it does nothing. Call it once the window is shown.
void SetWindowOwner(QWidget* pWindow, QWidget* pOwner);
