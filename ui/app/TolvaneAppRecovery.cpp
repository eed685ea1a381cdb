// The application's side of recovery: offering what a killed instance left unsaved,
// and ending on SIGTERM, SIGHUP or a lost X server without losing the typed texts.
#include "TolvaneApp.h"

#include "RecoveryQuestion.h"
#include "TolvaneDoc.h"
#include "TolvaneMainFrame.h"
#include "document/DocumentFile.h"
#include "document/RecoveryStore.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/ResourceText.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/frames/MDIChildWnd.h"
#include "framework/platform/PathBytes.h"
#include "resources/ResourceIds.h"
#include "support/ControlEscapes.h"
#include "support/Path.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The application whose process is running, for the exit handler; none once it has
// ended normally.
CTolvaneApp* s_pRunning = nullptr;

extern "C" void OnProcessExit()
{
    if (s_pRunning)
        s_pRunning->OnUnexpectedExit();
}

// Closes the dialogs and message boxes that run, innermost first; false when none
// was running.
bool CloseModalWindows()
{
    bool bClosed = false;
    // Bounded: a window that refuses to close must not hold the quit forever.
    for (int i = 0; i < 32; ++i)
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal)
            break;
        if (auto* pDialog = qobject_cast<QDialog*>(pModal))
            pDialog->reject();
        else
            pModal->close();
        bClosed = true;
        if (QApplication::activeModalWidget() == pModal)
            pModal->hide();
    }
    return bClosed;
}

} // namespace

namespace
{

// The most files of the store one message names; the rest are counted.
constexpr std::size_t kMaxSkippedShown = 10;

// How a copy names its document in the questions: the window's title, and the path
// of a document that has one.
QString CopyName(const CRecoveryStore::COrigin& origin)
{
    const QString strPath = PathForDisplay(PathFromBytes(origin.m_strDocumentPath));
    // A title comes from a file on disk: its control characters are shown escaped.
    QString strTitle = QString::fromStdString(EscapeControls(origin.m_strTitle));
    if (strTitle.isEmpty())
        strTitle = strPath.isEmpty() ? ResString(IDS_DOC_UNTITLED) : QString();
    if (strPath.isEmpty())
        return strTitle;
    return strTitle.isEmpty() ? strPath : ResString(IDS_RECOVER_NAME_PATH).arg(strTitle, strPath);
}

QString CopyLine(const CRecoveryStore::CLeftCopy& copy)
{
    const QString strPath = PathForDisplay(PathFromBytes(copy.m_origin.m_strDocumentPath));
    // A companion of an older version names no title: a saved document's window had
    // its file's name.
    QString strTitle = QString::fromStdString(EscapeControls(copy.m_origin.m_strTitle));
    if (strTitle.isEmpty())
        strTitle = strPath.isEmpty()
                       ? ResString(IDS_DOC_UNTITLED)
                       : PathFromBytes(std::string(FileNameOf(copy.m_origin.m_strDocumentPath)));
    return ResString(IDS_RECOVER_ITEM)
        .arg(strTitle, strPath.isEmpty() ? ResString(IDS_RECOVER_NEVER_SAVED) : strPath,
             QDateTime::fromSecsSinceEpoch(copy.m_nTime)
                 .toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// Why the file a copy names is no longer the document it came from; empty when it is.
QString WhyNotTheSameFile(const CRecoveryStore::COrigin& origin)
{
    const QString strPath = PathForDisplay(PathFromBytes(origin.m_strDocumentPath));
    struct stat st;
    if (::stat(origin.m_strDocumentPath.c_str(), &st) != 0)
        return ResString(errno == ENOENT || errno == ENOTDIR ? IDS_RECOVER_FILE_GONE
                                                             : IDS_RECOVER_FILE_UNREADABLE)
            .arg(strPath);
    if (!origin.m_stamp.m_bExists)
        return ResString(IDS_RECOVER_FILE_UNKNOWN).arg(strPath);
    if (!S_ISREG(st.st_mode))
        return ResString(IDS_RECOVER_FILE_UNREADABLE).arg(strPath);
    if (FileStampOf(origin.m_strDocumentPath) != origin.m_stamp)
        return ResString(IDS_RECOVER_FILE_CHANGED).arg(strPath);
    return QString();
}

} // namespace

void CTolvaneApp::OfferRecovery()
{
    static const bool s_bExitHandler = std::atexit(OnProcessExit) == 0;
    if (s_bExitHandler)
        s_pRunning = this;

    std::vector<std::string> skipped;
    const std::vector<CRecoveryStore::CLeftCopy> copies = m_pRecovery->LeftCopies(&skipped);
    if (!skipped.empty() && !m_bQuitting)
    {
        QStringList lines;
        for (std::size_t i = 0; i < skipped.size() && i < kMaxSkippedShown; ++i)
            lines << QString::fromStdString(skipped[i]);
        if (skipped.size() > kMaxSkippedShown)
            lines << ResString(IDS_RECOVER_MORE_SKIPPED).arg(skipped.size() - kMaxSkippedShown);
        ShowMessage(
            m_pMainFrame.get(),
            ResString(IDS_RECOVER_SKIPPED)
                .arg(PathForDisplay(PathFromBytes(m_pRecovery->Folder())), lines.join(u'\n')));
    }
    if (copies.empty())
        return;

    // One question: Yes or No for one copy, a list to check for several.
    std::optional<std::vector<bool>> chosen;
    if (!m_bQuitting && copies.size() == 1)
        chosen = std::vector<bool>{AskYesNo(
            m_pMainFrame.get(), ResString(IDS_RECOVER_CHANGES).arg(CopyName(copies[0].m_origin)))};
    else if (!m_bQuitting)
    {
        QStringList lines;
        for (const CRecoveryStore::CLeftCopy& copy : copies)
            lines << CopyLine(copy);
        chosen = AskWhichToRecover(m_pMainFrame.get(), lines);
    }
    // Closed unanswered, or by a quit signal: every copy is kept for the next start.
    if (!chosen || m_bQuitting)
    {
        for (const CRecoveryStore::CLeftCopy& copy : copies)
            m_pRecovery->KeepLeftCopy(copy.m_strCopy);
        return;
    }

    // The new document that start-up made, untouched, gives way to recovered ones.
    std::vector<CDocument*> pristine;
    for (const auto& pDocument : m_pDocTemplate->Documents())
        if (static_cast<CTolvaneDoc*>(pDocument.get())->IsUntouchedNew())
            pristine.push_back(pDocument.get());
    if (std::find(chosen->begin(), chosen->end(), true) != chosen->end())
        for (CDocument* pDocument : pristine)
            pDocument->OnCloseDocument();

    // The untitled ones keep their windows' titles: the documents made new on the way
    // are numbered after them.
    for (std::size_t i = 0; i < copies.size(); ++i)
        if ((*chosen)[i] && copies[i].m_origin.m_strDocumentPath.empty())
            m_pDocTemplate->ReserveUntitledTitle(
                QString::fromStdString(copies[i].m_origin.m_strTitle));
    QStringList notes;
    for (std::size_t i = 0; i < copies.size(); ++i)
    {
        const CRecoveryStore::CLeftCopy& copy = copies[i];
        if (!(*chosen)[i])
        {
            m_pRecovery->ForgetLeftCopy(copy.m_strCopy);
            continue;
        }
        // The document's file when it is still the one the copy came from; else a new
        // document, so that Save never writes over a file the texts did not come from.
        CDocument* pDocument = nullptr;
        const QString strPath = PathFromBytes(copy.m_origin.m_strDocumentPath);
        QString strWhy;
        if (!strPath.isEmpty())
        {
            strWhy = WhyNotTheSameFile(copy.m_origin);
            if (strWhy.isEmpty())
            {
                pDocument = OpenDocumentFile(strPath);
                // Changed between the look and the read: not the same file either.
                if (pDocument && pDocument->FileStamp() != copy.m_origin.m_stamp)
                {
                    strWhy = ResString(IDS_RECOVER_FILE_CHANGED).arg(PathForDisplay(strPath));
                    if (!pDocument->IsModified())
                        pDocument->OnCloseDocument();
                    pDocument = nullptr;
                }
                else if (!pDocument)
                    strWhy = ResString(IDS_RECOVER_FILE_UNREADABLE).arg(PathForDisplay(strPath));
            }
        }
        if (!pDocument)
        {
            pDocument = m_pDocTemplate->OpenNewDocument(
                strPath.isEmpty() ? QString::fromStdString(copy.m_origin.m_strTitle) : QString());
            if (pDocument && !strWhy.isEmpty())
                notes << ResString(IDS_RECOVERED_UNTITLED)
                             .arg(CopyName(copy.m_origin), pDocument->GetTitle(), strWhy);
        }
        auto* pTolvaneDoc = static_cast<CTolvaneDoc*>(pDocument);
        if (!pTolvaneDoc)
        {
            m_pRecovery->KeepLeftCopy(copy.m_strCopy); // for another start
            continue;
        }
        pTolvaneDoc->TakeRecoveredTexts(copy.m_info, copy.m_strCopy);
    }
    if (CMDIChildWnd* pActive = m_pMainFrame->MDIGetActive())
        pActive->showMaximized();
    if (!notes.isEmpty() && !m_bQuitting)
        ShowMessage(m_pMainFrame.get(), notes.join(QStringLiteral("\n\n")));
}

void CTolvaneApp::WriteRecoveryCopies()
{
    if (!m_pDocTemplate)
        return;
    int nElsewhere = 0;
    for (const auto& pDocument : m_pDocTemplate->Documents())
    {
        auto* pDoc = static_cast<CTolvaneDoc*>(pDocument.get());
        pDoc->WriteRecoveryCopy();
        if (pDoc->IsModified() && pDoc->RecoveryError() != 0)
            WriteElsewhere(*pDoc, ++nElsewhere);
    }
}

void CTolvaneApp::WriteElsewhere(CTolvaneDoc& document, int nNumber)
{
    // The program ends, and the store could not take these texts: they go to a file of
    // their own in the home folder, else in the folder for temporaries, under a name
    // nothing has (nothing there is replaced), and standard error says where.
    const std::string strName = "halvern-recovery-" + std::to_string(::getpid()) +
                                (nNumber > 1 ? "-" + std::to_string(nNumber) : std::string()) +
                                ".tlv";
    std::vector<std::string> folders;
    for (const char* szVariable : {"HOME", "TMPDIR"})
        if (const char* szFolder = std::getenv(szVariable); szFolder && *szFolder)
            folders.emplace_back(szFolder);
    folders.emplace_back("/tmp");
    // The texts the views hold, as the recovery copy would have had them.
    const CTolvaneFileInfo kept = document.m_fileInfo;
    document.CommitEdits(true);
    const CTolvaneFileInfo typed = document.m_fileInfo;
    document.m_fileInfo = kept;
    const QString strReason = QString::fromLocal8Bit(std::strerror(document.RecoveryError()));
    std::string strTried;
    for (const std::string& strFolder : folders)
    {
        const std::string strPath =
            (strFolder.ends_with('/') ? strFolder : strFolder + "/") + strName;
        CDocumentFailure failure;
        if (WriteTemplateDocument(strPath, typed, failure,
                                  [](const std::string&) { return false; }))
        {
            std::fprintf(stderr, "%s\n",
                         ResString(IDS_RECOVERY_WRITTEN_ELSEWHERE)
                             .arg(document.GetTitle(), strReason, PathFromBytes(strPath))
                             .toLocal8Bit()
                             .constData());
            return;
        }
        strTried += (strTried.empty() ? "" : ", ") + strPath;
    }
    std::fprintf(stderr, "%s\n",
                 ResString(IDS_RECOVERY_LOST)
                     .arg(document.GetTitle(), strReason, PathFromBytes(strTried))
                     .toLocal8Bit()
                     .constData());
}

void CTolvaneApp::OnQuitSignal()
{
    if (m_bQuitting)
        return;
    m_bQuitting = true;
    WriteRecoveryCopies();
    if (m_pRecovery)
        m_pRecovery->KeepCopies();
    CloseModalWindows();
    // The dialogs' loops end once this returns to them.
    QTimer::singleShot(0, this, [this] { FinishQuit(0); });
}

void CTolvaneApp::FinishQuit(int nTries)
{
    if (CloseModalWindows() && nTries < 100)
    {
        QTimer::singleShot(10, this, [this, nTries] { FinishQuit(nTries + 1); });
        return;
    }
    // What File > Exit does, with nothing left to ask about.
    if (m_pDocTemplate)
        m_pDocTemplate->CloseAllDocuments();
    if (m_pMainFrame)
        m_pMainFrame->close();
    m_bQuitDone = true;
    // As closing the last window does; a message loop yet to begin ends at once.
    QCoreApplication::quit();
}

void CTolvaneApp::StopWatchingExit()
{
    if (s_pRunning == this)
        s_pRunning = nullptr;
}

void CTolvaneApp::OnUnexpectedExit()
{
    s_pRunning = nullptr;
    if (m_bExited)
        return;
    WriteRecoveryCopies();
    if (m_pRecovery)
        m_pRecovery->KeepCopies();
    ExitInstance();
}
