#pragma once

#include <QColor>

class QApplication;
class QPalette;

// The light gray face of every dialog window of the process: the dialogs built from
// templates, the forms of form views, message boxes and file dialogs. Statics,
// buttons, check boxes, radio buttons and group boxes show black text on gray; edit
// boxes keep white with black text.
inline constexpr QRgb kDialogFace = 0xFFC0C0C0;
inline constexpr QRgb kDialogText = 0xFF000000;

// The face as a palette, for a form that shows a dialog template inside another
// window.
QPalette DialogFacePalette();

// Gives the application the face: the palette, a style that follows the palette on
// every desktop, and Qt's own file dialogs instead of the desktop's native ones,
// so that they take the same face and the same titles.
void ApplyDialogFace(QApplication& app);
