#pragma once

#include "document/TolvaneFileInfo.h"
#include "framework/Document.h"

// The header-template document: the two texts, the default texts for a new
// document, its file, its prompts, and Save offered only while it has unsaved
// changes.
class CTolvaneDoc : public CDocument
{
public:
    CTolvaneFileInfo m_fileInfo;

    // Both texts to their defaults, then the reset of a new document.
    bool OnNewDocument() override;
    // Every view copies its edit boxes into the document, in the order the views were
    // attached; then the save itself.
    bool OnSaveDocument(const QString& strPath) override;

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;
    void OnUpdateFileSave(CCmdUI* pCmdUI);

protected:
    bool ReadFromFile(const QString& strPath, QString& strMessage) override;
    bool WriteToFile(const QString& strPath, QString& strMessage) override;
    QString SaveChangesPrompt() const override;
    QString ProposedSaveAsName() const override;
    QString TitleOfPath(const QString& strPath) const override;
};
