/*
 * Carries what a document does whatever its contents are: path and title, modified flag, list of
 * views, and opening, saving and closing. Reading and writing go through the derived ReadFromFile
 * and WriteToFile, and each success leaves a file stamp that DoSave checks before it overwrites
 * the document's own file. Detaching the last view deletes the document, so code that closes
 * windows must not use the document afterwards.
 */
#include "Document.h"

#include "DocTemplate.h"
#include "FrameworkIds.h"
#include "ResourceText.h"
#include "View.h"
#include "framework/dialogs/FileDialogs.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/platform/PathBytes.h"

#include <QFileInfo>

#include <algorithm>

CDocument::CDocument() = default;

CDocument::~CDocument() = default;

void CDocument::SetTitle(const QString& strTitle)
{
    m_strTitle = strTitle;
    UpdateFrameTitles();
}

void CDocument::SetPathName(const QString& strPath, bool bAddToMRU)
{
    m_strPathName = strPath;
    SetTitle(TitleOfPath(strPath));
    if (bAddToMRU && m_pDocTemplate)
        m_pDocTemplate->AddToRecentFileList(strPath);
}

QString CDocument::TitleOfPath(const QString& strPath) const
{
    // Only the part after the last slash: "/home/a/notes.txt" gives "notes.txt", and an empty path
    // gives an empty title.
    return QFileInfo(strPath).fileName();
}

void CDocument::SetModifiedFlag(bool bModified)
{
    // Setting the flag to the value it already has announces nothing, so repeated edits cause one
    // command state change.
    if (m_bModified == bModified)
        return;
    m_bModified = bModified;
    NotifyCommandStateChanged();
}

void CDocument::AddView(CView* pView)
{
    m_views.push_back(pView);
    pView->m_pDocument = this;
    UpdateFrameTitles();
}

void CDocument::RemoveView(CView* pView)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
    // Cleared before the document can be deleted below, so that the view keeps no pointer to a
    // dead document.
    pView->m_pDocument = nullptr;
    if (m_views.empty())
    {
        if (m_pDocTemplate)
            m_pDocTemplate->RemoveDocument(this); // deletes this document
        else
            delete this;
        // The document is gone on either branch; no member may be touched from here on.
        return;
    }
    UpdateFrameTitles();
}

void CDocument::UpdateFrameTitles()
{
    for (CView* pView : m_views)
        pView->OnUpdateFrameTitle();
    NotifyCommandStateChanged();
}

bool CDocument::OnNewDocument()
{
    m_strPathName.clear();
    // With an empty stamp IsFileChangedOnDisk answers false: there is no file yet to compare with.
    m_fileStamp = {};
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& strPath)
{
    // The flag is set while the file is read and cleared once it was read whole.
    SetModifiedFlag(true);
    // The stamp before the read: a change while reading makes the next save ask.
    const CFileStamp stamp = FileStampOf(PathToBytes(strPath));
    QString strMessage;
    if (!ReadFromFile(strPath, strMessage))
    {
        // The document is given up: nothing in it is the user's, also while the
        // message is up and the program is told to end.
        SetModifiedFlag(false);
        ShowMessage(MessageOwner(), strMessage);
        return false;
    }
    // Kept only after a successful read; a failed one leaves the previous stamp.
    m_fileStamp = stamp;
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& strPath)
{
    QString strMessage;
    if (!WriteToFile(strPath, strMessage))
    {
        ShowMessage(MessageOwner(), strMessage);
        return false;
    }
    // Taken after the write, so that the document's own save does not later pass for a change by
    // another program.
    m_fileStamp = FileStampOf(PathToBytes(strPath));
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    // Closing the last window deletes the document: work on a copy of the list.
    const std::vector<CView*> views = m_views;
    for (CView* pView : views)
        pView->CloseFrame();
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    switch (AskYesNoCancel(MessageOwner(), SaveChangesPrompt()))
    {
    case SaveAnswer::Yes:
        return DoFileSave();
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool CDocument::CommitEdits(bool bQuiet)
{
    for (CView* pView : m_views)
        if (!pView->OnCommitEdits(bQuiet))
            return false;
    return true;
}

bool CDocument::CanCloseFrame(const CView* pClosingView)
{
    // Another view keeps the document open, so nothing is asked. With views A and B, closing A
    // returns true at B; closing A when it is alone falls through to SaveModified.
    for (const CView* pView : m_views)
        if (pView != pClosingView)
            return true;
    return SaveModified();
}

bool CDocument::IsFileChangedOnDisk() const
{
    if (m_strPathName.isEmpty() || !m_fileStamp.m_bExists)
        return false;
    const CFileStamp now = FileStampOf(PathToBytes(m_strPathName));
    // A file that has vanished counts as unchanged, so saving writes it again without a question.
    return now.m_bExists && now != m_fileStamp;
}

bool CDocument::DoFileSave()
{
    return DoSave(m_strPathName);
}

bool CDocument::DoSave(const QString& strPath)
{
    QString strNewPath = strPath;
    if (strNewPath.isEmpty())
    {
        // The name is taken as typed: no extension is appended.
        strNewPath = AskSaveFileName(MessageOwner(), ResString(IDS_FILE_SAVE_AS_TITLE),
                                     ResString(IDS_FILTER_ALL_FILES), ProposedSaveAsName());
        if (strNewPath.isEmpty())
            return false;
    }
    // SetPathName below stores this cleaned form, so the comparison with m_strPathName must use it
    // too. A Save As onto the document's own file is then questioned like a plain Save.
    const QString strCleanPath =
        m_pDocTemplate ? m_pDocTemplate->CleanPath(strNewPath) : strNewPath;
    if (strCleanPath == m_strPathName && IsFileChangedOnDisk() &&
        !AskYesNoWarning(MessageOwner(),
                         ResString(IDS_FILE_CHANGED_ON_DISK).arg(PathForDisplay(m_strPathName))))
        return false;
    if (!OnSaveDocument(strNewPath))
        return false;
    // Reached only after a successful write: a failed or cancelled Save As leaves path and title
    // as they were.
    SetPathName(strCleanPath);
    return true;
}

bool CDocument::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CDocument> table[] = {
        cmd::Command(ID_FILE_CLOSE, &CDocument::OnFileClose),
        cmd::Command(ID_FILE_SAVE, &CDocument::OnFileSave),
        cmd::Command(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
    };
    return DispatchCmdMsg(*this, table, nId, nCode, pUpdate);
}

void CDocument::OnFileClose()
{
    // Closing the windows may delete this document, so nothing may follow the call.
    if (SaveModified())
        OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    // The empty path makes DoSave ask for a name even when the document has one.
    DoSave(QString());
}

QWidget* CDocument::MessageOwner() const
{
    return m_views.empty() ? nullptr : m_views.front()->window();
}
