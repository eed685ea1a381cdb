#include "TolvaneApp.h"

#include "AboutDlg.h"
#include "Artwork.h"
#include "DialogFace.h"
#include "ResourceIds.h"
#include "TolvaneMainFrame.h"

CTolvaneApp::CTolvaneApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("halvern"));
    RegisterArtwork();
    setApplicationVersion(
        QString::fromLatin1(LoadResString(IDS_VERSION).data(),
                            static_cast<qsizetype>(LoadResString(IDS_VERSION).size())));
}

CTolvaneApp::~CTolvaneApp() = default;

bool CTolvaneApp::InitInstance()
{
    ApplyDialogFace(*this);
    m_pMainFrame = std::make_unique<CTolvaneMainFrame>();
    m_pMainFrame->show();
    OnAppAbout();
    return true;
}

void CTolvaneApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainFrame.get());
    dlg.DoModal();
}

bool CTolvaneApp::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CTolvaneApp> table[] = {
        cmd::Command(ID_APP_ABOUT, &CTolvaneApp::OnAppAbout),
    };
    return DispatchCmdMsg(*this, table, nId, nCode, pUpdate);
}
