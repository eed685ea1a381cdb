/*
 * Shows warnings and questions as modal message boxes and turns the button pressed into a plain
 * answer. The public functions choose icon, buttons and defaults; RunBox does the rest and returns
 * once the box is closed.
 */
#include "MessageBox.h"

#include "ModalFocus.h"
#include "ResourceText.h"

#include <QMessageBox>

namespace
{

QMessageBox::StandardButton RunBox(QWidget* pOwner, QMessageBox::Icon nIcon, const QString& strText,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton nDefault,
                                   QMessageBox::StandardButton nEscape)
{
    QMessageBox box(nIcon, AppTitle(), strText, buttons, pOwner);
    // Otherwise Qt guesses the format, and a text that looks like HTML would be drawn as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(nDefault);
    box.setEscapeButton(nEscape);
    // With an owner the box blocks that window and its parents; without one exec() blocks the
    // whole application.
    if (pOwner)
        box.setWindowModality(Qt::WindowModal);
    InstallModalFocus();
    box.exec();
    auto* pClicked = box.clickedButton();
    // With no button recorded, the answer is the escape button's.
    return pClicked ? box.standardButton(pClicked) : nEscape;
}

} // namespace

void ShowMessage(QWidget* pOwner, const QString& strText)
{
    RunBox(pOwner, QMessageBox::Warning, strText, QMessageBox::Ok, QMessageBox::Ok,
           QMessageBox::Ok);
}

bool AskYesNo(QWidget* pOwner, const QString& strText)
{
    return RunBox(pOwner, QMessageBox::Question, strText, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes, QMessageBox::No) == QMessageBox::Yes;
}

bool AskYesNoWarning(QWidget* pOwner, const QString& strText)
{
    // No is the default here, so pressing Enter out of habit does not confirm.
    return RunBox(pOwner, QMessageBox::Warning, strText, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

SaveAnswer AskYesNoCancel(QWidget* pOwner, const QString& strText)
{
    switch (RunBox(pOwner, QMessageBox::Question, strText,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                   QMessageBox::Cancel))
    {
    case QMessageBox::Yes:
        return SaveAnswer::Yes;
    case QMessageBox::No:
        return SaveAnswer::No;
    // Escape also ends here, as Cancel.
    default:
        return SaveAnswer::Cancel;
    }
}
