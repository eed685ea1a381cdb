#pragma once

class QWidget;

// Makes pWindow, a top-level widget that is neither a main window nor a dialog, a
// frame for screen readers (role frame, named by its title) instead of a filler
// without a role of its own. Call it before the window is first shown.
void ShowAsAccessibleFrame(QWidget* pWindow);
