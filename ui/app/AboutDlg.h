#pragma once

#include "framework/dialogs/Dialog.h"

#include <string>

// The About box: the program's name and version and the maker's notice, shown
// modally at every start and by the Help menu's About command.
class CAboutDlg : public CDialog
{
    Q_OBJECT

public:
    // pOwner: the main window, over which the box is centred.
    explicit CAboutDlg(QWidget* pOwner);

    // The version text shown; empty until the box is initialised.
    std::string m_strVersion;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
};
