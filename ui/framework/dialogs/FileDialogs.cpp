/*
 * Runs Qt's own file dialogs for opening and saving and returns the chosen path, or an empty
 * string when cancelled. The two Ask functions set up a CFileDialog and its filter and hand it to
 * Run. On OK, accept leaves ordinary names to QFileDialog, but checks names with quotes or with
 * bytes that are not UTF-8 itself. It keeps the result in m_strChosen, which ChosenFile reads
 * first.
 */
#include "FileDialogs.h"

#include "framework/platform/AltKeyGuard.h"
#include "framework/platform/PathBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>

#include <sys/stat.h>

namespace
{
// As a pattern *.* matches only names with a dot, so a file called README would be missing from
// the list; * shows it too. Other filters are left as Qt set them.
void ApplyEveryFile(QFileDialog& dlg, const QString& strFilter)
{
    if (strFilter.contains(QLatin1String("(*.*)")))
        if (auto* pModel = dlg.findChild<QFileSystemModel*>())
            pModel->setNameFilters({QStringLiteral("*")});
}

void SetFilter(QFileDialog& dlg, const QString& strFilter)
{
    // The filter has to be set first, because the next call reads the selected one.
    dlg.setNameFilter(strFilter);
    ListEveryFileForStarDotStar(dlg);
}

// What is at strPath, looked up by its own bytes (PathBytes.h): 0 when nothing is.
mode_t FileTypeOf(const QString& strPath)
{
    struct stat st;
    // stat follows symbolic links, so a link to a directory counts as a directory. Any failure
    // gives 0, not only a missing file.
    return stat(PathToBytes(strPath).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

QString Run(CFileDialog& dlg)
{
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.ChosenFile();
}
} // namespace

// Returns the typed text as one path with its quotes kept, or an empty string when it holds none.
// With the default suffix txt, a"b typed in /tmp gives /tmp/a"b.txt; the suffix is left off for an
// existing directory or a name with a dot.
QString CFileDialog::QuotedName() const
{
    // The object name is the one Qt gives the name box of its own dialog; if it is not found, the
    // text counts as empty and accept takes the ordinary way.
    const auto* pName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString strTyped = pName ? pName->text() : QString();
    if (!strTyped.contains(u'"'))
        return {};
    QString strPath = QDir(directory().absolutePath()).absoluteFilePath(strTyped);
    const QFileInfo info(strPath);
    if (!defaultSuffix().isEmpty() && !info.isDir() && !info.fileName().contains(u'.'))
        strPath += u'.' + defaultSuffix();
    return strPath;
}

QString CFileDialog::ChosenFile() const
{
    if (!m_strChosen.isEmpty())
        return m_strChosen;
    const QString strQuoted = QuotedName();
    if (!strQuoted.isEmpty())
        return strQuoted;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

// QFileDialog makes its line edits itself, so they are looked up among its children.
void CFileDialog::showEvent(QShowEvent* pEvent)
{
    QFileDialog::showEvent(pEvent);
    for (QLineEdit* pEdit : findChildren<QLineEdit*>())
        GuardFromAltKeys(pEdit);
}

void CFileDialog::accept()
{
    QString strQuoted = QuotedName();
    if (strQuoted.isEmpty())
    {
        // Qt looks for a file whose name holds bytes that are not UTF-8 under another
        // name, and would not see that it exists.
        const QStringList files = selectedFiles();
        if (files.size() == 1 && PathForDisplay(files.constFirst()) != files.constFirst())
            strQuoted = files.constFirst();
    }
    if (strQuoted.isEmpty())
    {
        // Qt may keep the dialog open, for instance after entering a directory, so the result is
        // checked before the choice is stored.
        QFileDialog::accept();
        if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
            m_strChosen = selectedFiles().constFirst();
        return;
    }
    // What Qt does for one typed name, without reading the quotes, looking the file
    // up by its own bytes.
    const QFileInfo info(strQuoted);
    const mode_t nType = FileTypeOf(strQuoted);
    // A directory is opened in the dialog instead of being returned, and the name box is cleared
    // for the next name.
    if (nType == S_IFDIR)
    {
        setDirectory(info.absoluteFilePath());
        if (auto* pName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            pName->clear();
        return;
    }
    // Returning without accepting keeps the dialog open, here and in the two checks below.
    if (fileMode() == QFileDialog::ExistingFile && nType == 0)
        return;
    if (FileTypeOf(info.absolutePath()) != S_IFDIR)
        return;
    // The question comes up only when saving over something that exists, and No is its default
    // answer.
    if (acceptMode() == QFileDialog::AcceptSave && nType != 0 &&
        !testOption(QFileDialog::DontConfirmOverwrite) &&
        QMessageBox::warning(this, windowTitle(),
                             QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                 .arg(PathForDisplay(info.fileName())),
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
        return;
    m_strChosen = strQuoted;
    // QDialog's ending is called directly, since QFileDialog::accept would read the typed name
    // again and take its quotes as separators.
    QDialog::accept();
}

void ListEveryFileForStarDotStar(QFileDialog& dlg)
{
    ApplyEveryFile(dlg, dlg.selectedNameFilter());
    // Choosing another filter resets the model's patterns, so the change is made again each time.
    // With the dialog as context the connection ends with it, and the captured reference does not
    // outlive it.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&dlg](const QString& strFilter) { ApplyEveryFile(dlg, strFilter); });
}

QString AskOpenFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter)
{
    CFileDialog dlg(pOwner, strTitle);
    // Set before SetFilter, which needs the file system model of Qt's own dialog.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    SetFilter(dlg, strFilter);
    return Run(dlg);
}

QString AskSaveFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter,
                        const QString& strProposed)
{
    CFileDialog dlg(pOwner, strTitle);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dlg.setFileMode(QFileDialog::AnyFile);
    SetFilter(dlg, strFilter);
    if (!strProposed.isEmpty())
        dlg.selectFile(strProposed);
    return Run(dlg);
}
