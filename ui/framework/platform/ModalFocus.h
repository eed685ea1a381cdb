#pragma once

class QWidget;

// Keeps the keyboard with the modal window, as on every desktop: when a window that
// a modal dialog or message box blocks is activated or given the focus (the user
// clicked it, or the window manager chose it), the modal window comes back to the
// front with the focus, so that Enter and Escape reach it. A window the modal one
// does not block keeps what it got: a window-modal dialog blocks the windows of its
// owner chain, an application-modal one every other top-level window; a parentless
// window (a modeless help window, say) stays usable beside window-modal dialogs.
//
// Installs one application-wide event filter; calling it again does nothing. The
// dialogs' DoModal and the message boxes call it before they run, so every modal
// loop of the program has it. Needs a QApplication.
void InstallModalFocus();

// The modal window that pWindow's activation hands on to: the visible modal window
// that blocks pWindow, or, when that one is itself blocked by another, the last of
// that chain. Null when no modal window blocks pWindow.
QWidget* ModalWindowBlocking(const QWidget* pWindow);
