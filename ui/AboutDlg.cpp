/*
 * Loads the version text before the base class initialises the box, hands it to its control
 * through the data exchange, and centres the box last.
 */
#include "AboutDlg.h"

#include "CenterWindow.h"
#include "DataExchange.h"
#include "ResourceIds.h"

CAboutDlg::CAboutDlg(QWidget* pOwner) : CDialog(IDD_ABOUTBOX, pOwner) {}

void CAboutDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    dx.Text(IDC_VERSION, m_strVersion);
}

bool CAboutDlg::OnInitDialog()
{
    m_strVersion = LoadResString(IDS_VERSION);
    if (!CDialog::OnInitDialog())
        return false;
    CenterWithinScreen(this, parentWidget() ? parentWidget()->window() : nullptr);
    return true;
}
