#pragma once

class CDialogControls;

// Gives the access keys of a form's controls precedence over the other claims of
// the same keys in its window (the menu bar's titles take Alt with their letters
// too, and Qt would take turns between the two): while the focus is on one of the
// controls, Alt with a letter that a control's caption marks goes to that control
// every time. A text's key gives the focus to the control it names, a button's
// presses the button. Keys that no enabled control of the form marks go on as
// before; Alt alone and then the letter, or F10, still open the menus.
void GiveFormAccessKeysPrecedence(const CDialogControls& controls);
