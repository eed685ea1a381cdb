// The application's side of recovery: offering what a killed instance left unsaved,
// and ending on SIGTERM, SIGHUP or a lost X server without losing the typed texts.
#include "TolvaneApp.h"

#include "TolvaneDoc.h"
#include "TolvaneMainFrame.h"
#include "document/RecoveryStore.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBox.h"
#include "framework/PathBytes.h"
#include "framework/ResourceText.h"
#include "resources/ResourceIds.h"

#include <QDialog>
#include <QTimer>

#include <cstdlib>
#include <sys/stat.h>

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

bool IsRegularFile(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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

void CTolvaneApp::OfferRecovery()
{
    static const bool s_bExitHandler = std::atexit(OnProcessExit) == 0;
    if (s_bExitHandler)
        s_pRunning = this;

    for (const CRecoveryStore::CLeftCopy& copy : m_pRecovery->LeftCopies())
    {
        if (m_bQuitting)
            break; // kept for the next start
        const QString strPath = PathFromBytes(copy.m_strDocumentPath);
        const QString strName =
            strPath.isEmpty() ? ResString(IDS_DOC_UNTITLED) : PathForDisplay(strPath);
        const bool bRecover =
            AskYesNo(m_pMainFrame.get(), ResString(IDS_RECOVER_CHANGES).arg(strName));
        if (m_bQuitting)
            break; // the question was closed by a quit signal: kept for the next start
        if (!bRecover)
        {
            m_pRecovery->ForgetLeftCopy(copy);
            continue;
        }
        // The document's file when it is still there, else a new document that takes
        // its path: Save then writes where the document was.
        CDocument* pDocument = nullptr;
        if (!strPath.isEmpty() && IsRegularFile(copy.m_strDocumentPath))
            pDocument = OpenDocumentFile(strPath);
        if (!pDocument)
        {
            pDocument = m_pDocTemplate->OpenDocumentFile(QString());
            if (pDocument && !strPath.isEmpty())
                pDocument->SetPathName(m_pDocTemplate->CleanPath(strPath), false);
        }
        auto* pTolvaneDoc = static_cast<CTolvaneDoc*>(pDocument);
        if (!pTolvaneDoc)
            continue; // the copy stays for another start
        // The old copy goes before the document writes its own.
        m_pRecovery->ForgetLeftCopy(copy);
        pTolvaneDoc->TakeRecoveredTexts(copy.m_info);
    }
}

void CTolvaneApp::WriteRecoveryCopies()
{
    if (!m_pDocTemplate)
        return;
    for (const auto& pDocument : m_pDocTemplate->Documents())
        static_cast<CTolvaneDoc*>(pDocument.get())->WriteRecoveryCopy();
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
