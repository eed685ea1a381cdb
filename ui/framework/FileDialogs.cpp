/*
 * Runs Qt's file dialogs for opening and saving and returns the chosen path, or an empty string.
 * Both set up a dialog, pass through SetFilter and end in Run.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace
{
void ApplyEveryFile(QFileDialog& dlg, const QString& strFilter)
{
    // Only the patterns in the dialog's file model change, not the filter text shown. "*" also
    // matches a name such as README.
    if (strFilter.contains(QLatin1String("(*.*)")))
        if (auto* pModel = dlg.findChild<QFileSystemModel*>())
            pModel->setNameFilters({QStringLiteral("*")});
}

void SetFilter(QFileDialog& dlg, const QString& strFilter)
{
    dlg.setNameFilter(strFilter);
    // Comes after setNameFilter, because it starts from the filter selected now.
    ListEveryFileForStarDotStar(dlg);
}

QString Run(QFileDialog& dlg)
{
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}
} // namespace

void ListEveryFileForStarDotStar(QFileDialog& dlg)
{
    ApplyEveryFile(dlg, dlg.selectedNameFilter());
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&dlg](const QString& strFilter) { ApplyEveryFile(dlg, strFilter); });
}

QString AskOpenFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter)
{
    QFileDialog dlg(pOwner, strTitle);
    // Set before SetFilter, since the file model searched for there belongs to Qt's own dialog.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    SetFilter(dlg, strFilter);
    return Run(dlg);
}

QString AskSaveFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter,
                        const QString& strProposed)
{
    QFileDialog dlg(pOwner, strTitle);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    SetFilter(dlg, strFilter);
    if (!strProposed.isEmpty())
        dlg.selectFile(strProposed);
    return Run(dlg);
}
