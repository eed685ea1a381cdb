#pragma once

class QString;
class QWidget;

// The program's message boxes, all captioned with the application title. pOwner is
// the window the box belongs to: the box blocks that window only, so that a
// parentless modeless window (a help window, say) stays usable. With no owner the
// box blocks the application.

// A message with OK and the exclamation icon.
void ShowMessage(QWidget* pOwner, const QString& strText);

// A question with Yes (the default) and No and the question-mark icon; true for Yes.
bool AskYesNo(QWidget* pOwner, const QString& strText);

// A warning with Yes and No (the default) and the exclamation icon; Escape and the
// close box answer No. True for Yes.
bool AskYesNoWarning(QWidget* pOwner, const QString& strText);

enum class SaveAnswer
{
    Yes,
    No,
    Cancel,
};

// The save prompt: Yes (the default), No and Cancel with the question-mark icon;
// Escape and the close box answer Cancel.
SaveAnswer AskYesNoCancel(QWidget* pOwner, const QString& strText);

// The width a message box takes at least, so that its title bar shows strCaption
// whole.
int MessageBoxWidthForCaption(const QString& strCaption, const QWidget& box);
