#pragma once

#include <QString>

class QWidget;

// Qt's own file dialogs for documents, with one filter. A filter whose pattern is
// "*.*" means every file, as it does on the desktops where such filters come from:
// names without a dot are listed too.

class QFileDialog;

// Lets a filter whose pattern is "*.*" list every file, now and whenever the user
// picks it; Qt alone would match only names that hold a '.'.
void ListEveryFileForStarDotStar(QFileDialog& dlg);

// An existing file to open; empty when cancelled.
QString AskOpenFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter);

// A file to save to, starting at strProposed; the directory must exist and an
// existing file is replaced only after the user confirmed it. Empty when cancelled.
QString AskSaveFileName(QWidget* pOwner, const QString& strTitle, const QString& strFilter,
                        const QString& strProposed);
