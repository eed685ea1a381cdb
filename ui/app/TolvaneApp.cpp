#include "TolvaneApp.h"

#include "AboutDlg.h"
#include "Artwork.h"
#include "TolvaneDoc.h"
#include "TolvaneMainFrame.h"
#include "TolvaneView.h"
#include "WindowPlacement.h"
#include "document/RecoveryStore.h"
#include "document/SettingsLocation.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/QuitSignals.h"
#include "framework/core/ResourceArt.h"
#include "framework/core/ResourceText.h"
#include "framework/dialogs/DialogFace.h"
#include "framework/dialogs/FileDialogs.h"
#include "framework/frames/MDIChildWnd.h"
#include "framework/platform/PathBytes.h"
#include "resources/ResourceIds.h"
#include "support/Path.h"

#include <QElapsedTimer>
#include <QSessionManager>
#include <QWindow>

namespace
{
// The key of section "window" that tells whether the Preview window was open at the
// last exit: 1 or 0; its rectangle's keys start with it ("previewlft" and so on).
constexpr const char* kPreviewKey = "preview";

// How long the start waits at most for the window system to show the main window.
constexpr int kExposureWaitMs = 2000;

// Lets the window system show window (and so frame it), taking no input meanwhile.
void WaitUntilExposed(QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    while (window.isVisible() && window.windowHandle() && !window.windowHandle()->isExposed() &&
           waited.elapsed() < kExposureWaitMs)
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
}
} // namespace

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
    // A first "--" ends the options, so that a document whose name starts with '-'
    // can be named; it is no part of the path.
    const int nFirst = argc > 1 && std::string_view(argv[1]) == "--" ? 2 : 1;
    std::string strCommandLine;
    for (int i = nFirst; i < argc; ++i)
        strCommandLine += (i > nFirst ? " " : "") + std::string(argv[i]);
    return PathFromBytes(strCommandLine);
}

CTolvaneApp::~CTolvaneApp()
{
    // The windows go before the documents they show, the documents before their
    // recovery copies' store.
    StopWatchingExit();
    m_pMainFrame.reset();
    m_pDocTemplate.reset();
    m_pRecovery.reset();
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
    m_bQuitting = false;
    m_bQuitDone = false;
    m_bExited = false;
    m_pRecovery = std::make_unique<CRecoveryStore>(RecoveryFolderPath());
    if (!m_pQuitSignals)
        m_pQuitSignals = std::make_unique<CQuitSignals>([this](int) { OnQuitSignal(); });

    // 1. The gray face of dialogs.
    ApplyDialogFace(*this);

    // 2. The recent-file list.
    m_recentFiles = CRecentFileList();
    m_recentFiles.Load(Settings());

    // 3. The one kind of document.
    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(
        IDR_TOLVANTYPE, [this] { return std::make_unique<CTolvaneDoc>(m_pRecovery.get()); },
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
    m_pMainFrame->SetRecentFileTexts([this] { return RecentFileMenuTexts(); });
    m_pMainFrame->SetRectKeeper([this](const QRect& rect) { KeepWindowRect(rect); });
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
    // The Preview window, when it was open at the last exit, where it was then.
    if (HasWindowRect(Settings(), kPreviewKey))
        m_pMainFrame->SetPreviewRect(ReadWindowRect(Settings(), QRect(), kPreviewKey));
    if (Settings().GetInt(kWindowPlacementSection, kPreviewKey, 0) != 0)
        m_pMainFrame->OnViewPreview();
    m_pMainFrame->UpdateCommandUI();

    // What an instance that was killed left unsaved.
    OfferRecovery();

    // 9. The About box, before the program takes input, centred on the main window's
    // frame. It is made while the window manager frames the main window, and shown
    // when the window manager has framed and placed it (its exposure), before the
    // window paints its first frame: the box is then mapped while the window paints.
    CAboutDlg about(m_pMainFrame.get());
    about.ShowModalOnExposure(*m_pMainFrame);
    WaitUntilExposed(*m_pMainFrame);
    if (!m_bQuitting)
        about.DoModal();
    return true;
}

void CTolvaneApp::RestoreWindowRect()
{
    // As stored, unless nobody could reach the title bar to move the window.
    const QRect stored = ReadWindowRect(Settings(), m_pMainFrame->NormalFrameRect());
    m_pMainFrame->SetNormalFrameRect(WithReachableTitleBar(stored, *m_pMainFrame));
}

void CTolvaneApp::KeepWindowRect(const QRect& rect)
{
    if (m_bSessionEnding)
        return;
    CProfileFile settings = Settings();
    WriteWindowRect(settings, rect);
    settings.WriteInt(kWindowPlacementSection, kPreviewKey, m_pMainFrame->PreviewWnd() ? 1 : 0);
    if (const std::optional<QRect> preview = m_pMainFrame->PreviewRect())
        WriteWindowRect(settings, *preview, kPreviewKey);
}

int CTolvaneApp::ExitInstance(int nExitCode)
{
    m_bExited = true;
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
    // Changes that the session gives no chance to save are kept for the next start.
    if (!bAllowsInteraction && m_pRecovery)
    {
        WriteRecoveryCopies();
        m_pRecovery->KeepCopies();
    }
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
