/*
 * Ties edits, saves and closing of a document to its recovery copy in the store. An edit restarts
 * a single-shot timer; when it fires, the texts are gathered from the views and written under this
 * document's key. A successful write or save drops the copy inherited from an ended instance, and
 * the destructor settles whatever copies remain. Without a store no recovery copy is written, and
 * the document just reads and writes its file.
 */
#include "TolvaneDoc.h"

#include "document/DocumentFile.h"
#include "document/DocumentNames.h"
#include "document/RecoveryStore.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"
#include "framework/core/View.h"
#include "framework/frames/MDIFrameWnd.h"
#include "framework/platform/PathBytes.h"
#include "resources/ResourceIds.h"
#include "support/Path.h"

#include <QTimer>

#include <cstring>

namespace
{
// Shared by all documents. A new value counts from the next edit, since a timer already running
// keeps its interval.
int s_nRecoveryDelay = 2000;
}

CTolvaneDoc::CTolvaneDoc(CRecoveryStore* pRecovery)
    : m_pRecovery(pRecovery), m_pRecoveryTimer(std::make_unique<QTimer>())
{
    m_pRecoveryTimer->setSingleShot(true);
    // The lambda holds this, but the timer belongs to the document and takes the connection with
    // it, so it cannot fire afterwards.
    QObject::connect(m_pRecoveryTimer.get(), &QTimer::timeout, [this] { WriteRecoveryCopy(); });
}

CTolvaneDoc::~CTolvaneDoc()
{
    if (!m_pRecovery)
        return;
    // Key 0 means that this document never asked the store for one.
    if (m_nRecoveryKey)
        m_pRecovery->Remove(m_nRecoveryKey);
    // Closed: its changes were saved or discarded, unless the program ends without
    // asking, when the copy waits for the next start.
    if (!m_strLeftCopy.empty())
    {
        if (m_pRecovery->KeepsCopies())
            m_pRecovery->KeepLeftCopy(m_strLeftCopy);
        else
            m_pRecovery->ForgetLeftCopy(m_strLeftCopy);
    }
}

void CTolvaneDoc::ForgetLeftCopy()
{
    if (m_pRecovery && !m_strLeftCopy.empty())
        m_pRecovery->ForgetLeftCopy(m_strLeftCopy);
    m_strLeftCopy.clear();
}

QString CTolvaneDoc::RecoveryFailureText() const
{
    if (m_nRecoveryErrno == 0 || !IsModified())
        return QString();
    return ResString(IDS_RECOVERY_WRITE_FAILED)
        .arg(GetTitle(), QString::fromLocal8Bit(std::strerror(m_nRecoveryErrno)));
}

void CTolvaneDoc::SetRecoveryDelay(int nMilliseconds)
{
    s_nRecoveryDelay = nMilliseconds;
}

void CTolvaneDoc::OnEdited()
{
    m_bTouched = true;
    // Starting a running timer begins the wait again: with a delay of 2000, edits at 0, 500 and
    // 1500 ms give one write, at 3500 ms.
    if (m_pRecovery)
        m_pRecoveryTimer->start(s_nRecoveryDelay);
}

void CTolvaneDoc::WriteRecoveryCopy()
{
    // A direct call, as at quit, replaces the pending timed write.
    m_pRecoveryTimer->stop();
    if (!m_pRecovery || !IsModified())
        return;
    // The views' texts without making them the document's: a second window opened
    // now still shows the texts last taken from a view.
    const CTolvaneFileInfo kept = m_fileInfo;
    CommitEdits(true);
    const CTolvaneFileInfo typed = m_fileInfo;
    m_fileInfo = kept;
    if (!m_nRecoveryKey)
        m_nRecoveryKey = m_pRecovery->NewKey();
    const CRecoveryStore::COrigin origin{PathToBytes(GetPathName()), GetTitle().toStdString(),
                                         FileStamp()};
    const int nErr = m_pRecovery->Write(m_nRecoveryKey, origin, typed);
    // A copy that cannot be written is told at once, once for each reason.
    const bool bNewFailure = nErr != 0 && nErr != m_nRecoveryErrno;
    // Stored before the message is set, because RecoveryFailureText reads it. The same errno twice
    // in a row is told once; a success between them resets it to 0, so the next failure is told
    // again.
    m_nRecoveryErrno = nErr;
    if (bNewFailure)
        if (auto* pFrame = dynamic_cast<CMDIFrameWnd*>(MessageOwner()))
            pFrame->SetMessageText(RecoveryFailureText());
    if (nErr == 0)
        ForgetLeftCopy(); // the texts it held are in this copy now
}

void CTolvaneDoc::TakeRecoveredTexts(const CTolvaneFileInfo& info, const std::string& strLeftCopy)
{
    // Stored first: the write at the end forgets this copy on success, and on failure the name
    // stays for a later write, a save or the destructor.
    m_strLeftCopy = strLeftCopy;
    m_bTouched = true;
    m_fileInfo = info;
    // The views must take the recovered texts before the write below, which commits what the views
    // hold; stale edit boxes would put the old texts into the copy.
    for (CView* pView : Views())
        pView->OnInitialUpdate();
    // Has to precede the write, which does nothing for an unmodified document.
    SetModifiedFlag();
    WriteRecoveryCopy();
}

bool CTolvaneDoc::OnNewDocument()
{
    m_fileInfo.SetDefaults();
    m_bTouched = false;
    return CDocument::OnNewDocument();
}

bool CTolvaneDoc::IsUntouchedNew() const
{
    return !m_bTouched && !IsModified() && GetPathName().isEmpty();
}

bool CTolvaneDoc::OnSaveDocument(const QString& strPath)
{
    // A view that refuses its text stops the save before the file is touched, and either failure
    // leaves the recovery copy and the timer as they were.
    if (!CommitEdits() || !CDocument::OnSaveDocument(strPath))
        return false;
    m_pRecoveryTimer->stop();
    // The key itself is kept, so later edits write under it again.
    if (m_pRecovery && m_nRecoveryKey)
        m_pRecovery->Remove(m_nRecoveryKey);
    m_nRecoveryErrno = 0;
    ForgetLeftCopy();
    return true;
}

bool CTolvaneDoc::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CTolvaneDoc> table[] = {
        cmd::Update(ID_FILE_SAVE, &CTolvaneDoc::OnUpdateFileSave),
    };
    return DispatchCmdMsg(*this, table, nId, nCode, pUpdate) ||
           CDocument::OnCmdMsg(nId, nCode, pUpdate);
}

void CTolvaneDoc::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsModified());
}

bool CTolvaneDoc::ReadFromFile(const QString& strPath, QString& strMessage)
{
    // Set before the read, so that even a failed one ends the document's standing as an untouched
    // new one.
    m_bTouched = true;
    std::string strText;
    if (ReadTemplateDocument(PathToBytes(strPath), m_fileInfo, strText))
        return true;
    strMessage = QString::fromStdString(strText);
    return false;
}

bool CTolvaneDoc::WriteToFile(const QString& strPath, QString& strMessage)
{
    std::string strText;
    if (WriteTemplateDocument(PathToBytes(strPath), m_fileInfo, strText))
        return true;
    strMessage = QString::fromStdString(strText);
    return false;
}

QString CTolvaneDoc::SaveChangesPrompt() const
{
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes no path.
    const QString strPrompt =
        QString::fromStdString(::SaveChangesPrompt(PathToBytes(GetPathName())));
    const QString strFailure = RecoveryFailureText();
    return strFailure.isEmpty() ? strPrompt
                                : strPrompt + QStringLiteral("\n\n") + strFailure + u'.';
}

QString CTolvaneDoc::ProposedSaveAsName() const
{
    // The path's own bytes, so that the proposal accepted as it stands names its file.
    return PathFromBytes(
        ::ProposedSaveAsName(PathToBytes(GetPathName()), GetTitle().toStdString()));
}

QString CTolvaneDoc::TitleOfPath(const QString& strPath) const
{
    return QString::fromStdString(std::string(FileNameOf(PathToBytes(strPath))));
}
