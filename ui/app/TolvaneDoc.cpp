#include "TolvaneDoc.h"

#include "document/DocumentFile.h"
#include "document/DocumentNames.h"
#include "document/RecoveryStore.h"
#include "framework/FrameworkIds.h"
#include "framework/PathBytes.h"
#include "framework/View.h"
#include "resources/ResourceIds.h"
#include "support/Path.h"

#include <QTimer>

namespace
{
int s_nRecoveryDelay = 2000;
}

CTolvaneDoc::CTolvaneDoc(CRecoveryStore* pRecovery)
    : m_pRecovery(pRecovery), m_pRecoveryTimer(std::make_unique<QTimer>())
{
    m_pRecoveryTimer->setSingleShot(true);
    QObject::connect(m_pRecoveryTimer.get(), &QTimer::timeout, [this] { WriteRecoveryCopy(); });
}

CTolvaneDoc::~CTolvaneDoc()
{
    if (m_pRecovery && m_nRecoveryKey)
        m_pRecovery->Remove(m_nRecoveryKey);
}

void CTolvaneDoc::SetRecoveryDelay(int nMilliseconds)
{
    s_nRecoveryDelay = nMilliseconds;
}

void CTolvaneDoc::OnEdited()
{
    m_bTouched = true;
    if (m_pRecovery)
        m_pRecoveryTimer->start(s_nRecoveryDelay);
}

void CTolvaneDoc::WriteRecoveryCopy()
{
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
    m_pRecovery->Write(m_nRecoveryKey, PathToBytes(GetPathName()), typed);
}

void CTolvaneDoc::TakeRecoveredTexts(const CTolvaneFileInfo& info)
{
    m_bTouched = true;
    m_fileInfo = info;
    for (CView* pView : Views())
        pView->OnInitialUpdate();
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
    if (!CommitEdits() || !CDocument::OnSaveDocument(strPath))
        return false;
    m_pRecoveryTimer->stop();
    if (m_pRecovery && m_nRecoveryKey)
        m_pRecovery->Remove(m_nRecoveryKey);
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
    return QString::fromStdString(::SaveChangesPrompt(PathToBytes(GetPathName())));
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
