#include "TolvaneDoc.h"

#include "document/DocumentFile.h"
#include "document/DocumentNames.h"
#include "framework/FrameworkIds.h"
#include "framework/PathBytes.h"
#include "resources/ResourceIds.h"
#include "support/Path.h"

bool CTolvaneDoc::OnNewDocument()
{
    m_fileInfo.SetDefaults();
    return CDocument::OnNewDocument();
}

bool CTolvaneDoc::OnSaveDocument(const QString& strPath)
{
    return CommitEdits() && CDocument::OnSaveDocument(strPath);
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
    return QString::fromStdString(
        ::ProposedSaveAsName(PathToBytes(GetPathName()), GetTitle().toStdString()));
}

QString CTolvaneDoc::TitleOfPath(const QString& strPath) const
{
    return QString::fromStdString(std::string(FileNameOf(PathToBytes(strPath))));
}
