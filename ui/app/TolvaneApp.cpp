#include "TolvaneApp.h"

#include "AboutDlg.h"
#include "Artwork.h"
#include "TolvaneDoc.h"
#include "TolvaneMainFrame.h"
#include "TolvaneView.h"
#include "WindowPlacement.h"
#include "document/SettingsLocation.h"
#include "framework/DialogFace.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialogs.h"
#include "framework/FrameworkIds.h"
#include "framework/MDIChildWnd.h"
#include "framework/PathBytes.h"
#include "framework/ResourceArt.h"
#include "framework/ResourceText.h"
#include "resources/ResourceIds.h"
#include "support/Path.h"

#include <QSessionManager>

CTolvaneApp::CTolvaneApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("halvern"));
    setApplicationVersion(ResString(IDS_VERSION));
    SetAppTitle(ResString(IDS_APP_TITLE));
    RegisterArtwork();
    // Every window without an icon of its own shows the program's.
    setWindowIcon(ResIcon(IDR_MAINFRAME));
    m_strCommandLine = CommandLineOf(argc, argv);
    connect(this, &QGuiApplication::commitDataRequest, this, &CTolvaneApp::OnCommitData);
}

QString CTolvaneApp::CommandLineOf(int argc, const char* const* argv)
{
    // The bytes of argv, not QCoreApplication::arguments(): a file name that is not
    // UTF-8 must still name its file.
    std::string strCommandLine;
    for (int i = 1; i < argc; ++i)
        strCommandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return PathFromBytes(strCommandLine);
}

CTolvaneApp::~CTolvaneApp()
{
    // The windows go before the documents they show.
    m_pMainFrame.reset();
    m_pDocTemplate.reset();
}

CTolvaneApp* CTolvaneApp::Instance()
{
    return qobject_cast<CTolvaneApp*>(QCoreApplication::instance());
}

CProfileFile CTolvaneApp::Settings() const
{
    return CProfileFile(SettingsFilePath());
}

bool CTolvaneApp::InitInstance()
{
    // A second start in the same process (the tests do that) begins afresh.
    m_pMainFrame.reset();
    m_pDocTemplate.reset();
    m_bSessionEnding = false;

    // 1. The gray face of dialogs.
    ApplyDialogFace(*this);

    // 2. The recent-file list.
    m_recentFiles = CRecentFileList();
    m_recentFiles.Load(Settings());

    // 3. The one kind of document.
    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(
        IDR_TOLVANTYPE, [] { return std::make_unique<CTolvaneDoc>(); },
        [] { return new CTolvaneView; });
    m_pDocTemplate->SetPathCleaner([](const QString& strPath)
                                   { return PathFromBytes(CleanPath(PathToBytes(strPath))); });
    m_pDocTemplate->SetRecentFileSink([this](const QString& strPath)
                                      { m_recentFiles.Add(PathToBytes(strPath)); });

    // 4. and 5. The main window, hidden for now.
    m_pMainFrame = std::make_unique<CTolvaneMainFrame>();
    if (!m_pMainFrame->OnCreate())
    {
        m_pMainFrame.reset();
        return false;
    }
    m_pMainFrame->SetDocTemplate(m_pDocTemplate.get());
    m_pDocTemplate->SetMdiArea(m_pMainFrame->MdiArea());

    // 6. The first document: the command line's, else the last one used, else new.
    const QString strCommandLine = CommandLine();
    if (!strCommandLine.isEmpty())
        OpenDocumentFile(strCommandLine);
    else if (const std::string strFile1 = Settings().GetString(CRecentFileList::kSection, "File1");
             !strFile1.empty())
        OpenDocumentFile(PathFromBytes(strFile1));
    else
    {
        OnFileNew();
        if (CMDIChildWnd* pActive = m_pMainFrame->MDIGetActive())
            pActive->showMaximized();
    }

    // 7. The stored rectangle, as it is.
    RestoreWindowRect();

    // 8. The window.
    m_pMainFrame->show();
    m_pMainFrame->UpdateCommandUI();

    // 9. The About box, before the program takes input.
    OnAppAbout();
    return true;
}

void CTolvaneApp::RestoreWindowRect()
{
    // As stored, unless nobody could reach the title bar to move the window.
    const QRect stored = ReadWindowRect(Settings(), m_pMainFrame->NormalFrameRect());
    m_pMainFrame->SetNormalFrameRect(WithReachableTitleBar(stored, *m_pMainFrame));
}

int CTolvaneApp::ExitInstance(int nExitCode)
{
    if (!m_bSessionEnding)
    {
        CProfileFile settings = Settings();
        m_recentFiles.Save(settings);
    }
    return nExitCode;
}

CDocument* CTolvaneApp::OpenDocumentFile(const QString& strPath)
{
    CDocument* pDocument = m_pDocTemplate->OpenDocumentFile(strPath);
    if (pDocument)
        if (CMDIChildWnd* pActive = m_pMainFrame->MDIGetActive())
            pActive->showMaximized();
    return pDocument;
}

void CTolvaneApp::OnFileNew()
{
    m_pDocTemplate->OpenDocumentFile(QString());
}

void CTolvaneApp::OnFileOpen()
{
    const QString strPath = AskOpenFileName(m_pMainFrame.get(), ResString(IDS_FILE_OPEN_TITLE),
                                            ResString(IDS_FILTER_ALL_FILES));
    if (!strPath.isEmpty())
        OpenDocumentFile(strPath);
}

void CTolvaneApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainFrame.get());
    dlg.DoModal();
}

void CTolvaneApp::OnAppExit()
{
    if (m_pMainFrame)
        m_pMainFrame->close();
}

void CTolvaneApp::OnOpenRecentFile(unsigned nId)
{
    const int nIndex = static_cast<int>(nId - ID_FILE_MRU_FILE1);
    if (nIndex < m_recentFiles.Count())
        OpenDocumentFile(PathFromBytes(m_recentFiles.Entry(nIndex)));
}

void CTolvaneApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(static_cast<int>(pCmdUI->m_nID - ID_FILE_MRU_FILE1) < m_recentFiles.Count());
}

QStringList CTolvaneApp::RecentFileMenuTexts() const
{
    QStringList texts;
    for (const std::string& strText : m_recentFiles.MenuItemTexts(CurrentDirectory()))
        texts << QString::fromStdString(strText);
    return texts;
}

void CTolvaneApp::OnCommitData(QSessionManager& manager)
{
    if (!OnEndSession(manager.allowsInteraction()))
        manager.cancel();
}

bool CTolvaneApp::OnEndSession(bool bAllowsInteraction)
{
    m_bSessionEnding = true;
    if (bAllowsInteraction && m_pDocTemplate && !m_pDocTemplate->SaveAllModified())
    {
        m_bSessionEnding = false;
        return false;
    }
    if (m_pDocTemplate)
        m_pDocTemplate->CloseAllDocuments();
    return true;
}

bool CTolvaneApp::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CTolvaneApp> table[] = {
        cmd::Command(ID_APP_ABOUT, &CTolvaneApp::OnAppAbout),
        cmd::Command(ID_FILE_NEW, &CTolvaneApp::OnFileNew),
        cmd::Command(ID_FILE_OPEN, &CTolvaneApp::OnFileOpen),
        cmd::Command(ID_APP_EXIT, &CTolvaneApp::OnAppExit),
        cmd::CommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, &CTolvaneApp::OnOpenRecentFile,
                          &CTolvaneApp::OnUpdateRecentFileMenu),
    };
    return DispatchCmdMsg(*this, table, nId, nCode, pUpdate);
}
