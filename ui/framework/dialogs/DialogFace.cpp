/*
 * Defines the gray dialog colours as a palette and installs them for the whole process.
 * ApplyDialogFace sets the style first and then registers DialogFacePalette for dialog windows; a
 * form inside another window can take the same palette directly.
 */
#include "DialogFace.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

QPalette DialogFacePalette()
{
    const QColor face(kDialogFace);
    const QColor text(kDialogText);
    const QColor white(Qt::white);
    const QColor shadow(0x80, 0x80, 0x80);

    QPalette palette;
    // All three groups are filled, so a dialog keeps its colours when its window loses activation.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::AlternateBase, face);
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
        palette.setColor(group, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
        palette.setColor(group, QPalette::Dark, shadow);
        palette.setColor(group, QPalette::Shadow, text);
        palette.setColor(group, QPalette::Highlight, QColor(0x00, 0x00, 0x80));
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, shadow);
        // Only the three text roles differ by state: disabled text is drawn in the shadow gray,
        // while backgrounds stay the same.
        const bool bDisabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::WindowText, bDisabled ? shadow : text);
        palette.setColor(group, QPalette::ButtonText, bDisabled ? shadow : text);
        palette.setColor(group, QPalette::Text, bDisabled ? shadow : text);
    }
    return palette;
}

// When the style factory has no Fusion it returns null and the current style stays. The class name
// given to setPalette also matches derived classes, such as CDialog and QFileDialog.
void ApplyDialogFace(QApplication& app)
{
    // Fusion draws with the palette alone; a desktop theme's style might not.
    if (QStyle* pStyle = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(pStyle);

    // Dialog windows only: the main window, its bars and its menus keep the style's
    // own colours. Every dialog's controls take the face from their dialog.
    QApplication::setPalette(DialogFacePalette(), "QDialog");

    // This also reaches dialogs whose callers do not set DontUseNativeDialog themselves.
    app.setAttribute(Qt::AA_DontUseNativeDialogs);
}
