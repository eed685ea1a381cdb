#pragma once

#include <QString>

class QWidget;

// Qt's own file dialogs for documents, with one filter. A filter whose pattern is
// "*.*" means every file, as it does on the desktops where such filters come from:
// names without a dot are listed too.

#include <QFileDialog>

// Qt's file dialog, taking a typed name exactly as it stands: Qt alone reads a name
// with a double quote as a list of quoted names ("a" "b"), so that a"b would choose
// another file. The name box's text then names one file, relative to the dialog's
// folder, with the default suffix when it has no dot, as Qt would add it. A name
// holding bytes that are not UTF-8 (PathBytes.h) is looked up by those bytes, so that
// an existing one is asked about before it is replaced, as any other is.
class CFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The chosen file, once the dialog was accepted; before that the file the name
    // box names.
    QString ChosenFile() const;

protected:
    void accept() override;
    // Alt with a letter that no control of the dialog owns types nothing into its
    // name box (AltKeyGuard.h); the boxes exist once the dialog is shown.
    void showEvent(QShowEvent* pEvent) override;

private:
    // The file the name box names when its text holds a double quote, else empty.
    QString QuotedName() const;

    QString m_strChosen;
};

// Lets a filter whose pattern is "*.*" list every file, now and whenever the user
// picks it; Qt alone would match only names that hold a '.'.
void ListEveryFileForStarDotStar(QFileDialog& dlg);

// An existing file to open; empty when cancelled.
QString AskOpenFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter);

// A file to save to, starting at strProposed; the directory must exist and an
// existing file is replaced only after the user confirmed it. Empty when cancelled.
QString AskSaveFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter,
                        const QString& strProposed);
