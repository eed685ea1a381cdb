#pragma once

class QWidget;

// Keeps Alt+letter from typing into an edit box. A dialog's access keys arrive with
// Alt held; a key that no enabled control owns (a letter nobody has, the mnemonic of
// a greyed control, or one of a window that a modal dialog blocks) would otherwise
// reach the focused edit box as the plain letter and write over its text. Such a
// key only sounds the bell, as dialog boxes answer a key they have no use for.
// Alt with Ctrl (AltGr on some keyboards) and keys that type nothing pass on.
void GuardFromAltKeys(QWidget* pEdit);
