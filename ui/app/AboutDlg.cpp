#include "AboutDlg.h"

#include "Artwork.h"
#include "framework/core/DataExchange.h"
#include "framework/platform/CenterWindow.h"
#include "resources/ResourceIds.h"

// The template shows the main icon, so the artwork is registered before the base
// builds the controls.
CAboutDlg::CAboutDlg(QWidget* pOwner) : CDialog((RegisterArtwork(), IDD_ABOUTBOX), pOwner) {}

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
