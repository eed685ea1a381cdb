#include "TolvaneDoc.h"

#include "TolvaneView.h"
#include "document/DocumentFile.h"
#include "document/DocumentNames.h"
#include "resources/ResourceIds.h"
#include "support/Path.h"

bool CTolvaneDoc::OnNewDocument()
{
    m_fileInfo.SetDefaults();
    return CDocument::OnNewDocument();
}

bool CTolvaneDoc::OnSaveDocument(const QString& strPath)
{
    for (CView* pView : Views())
        if (auto* pTolvaneView = dynamic_cast<CTolvaneView*>(pView))
            if (!pTolvaneView->UpdateData(true))
                return false;
    return CDocument::OnSaveDocument(strPath);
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
    if (ReadTemplateDocument(strPath.toStdString(), m_fileInfo, strText))
        return true;
    strMessage = QString::fromStdString(strText);
    return false;
}

bool CTolvaneDoc::WriteToFile(const QString& strPath, QString& strMessage)
{
    std::string strText;
    if (WriteTemplateDocument(strPath.toStdString(), m_fileInfo, strText))
        return true;
    strMessage = QString::fromStdString(strText);
    return false;
}

QString CTolvaneDoc::SaveChangesPrompt() const
{
    return QString::fromStdString(::SaveChangesPrompt(GetPathName().toStdString()));
}

QString CTolvaneDoc::ProposedSaveAsName() const
{
    return QString::fromStdString(
        ::ProposedSaveAsName(GetPathName().toStdString(), GetTitle().toStdString()));
}

QString CTolvaneDoc::TitleOfPath(const QString& strPath) const
{
    return QString::fromStdString(std::string(FileNameOf(strPath.toStdString())));
}
