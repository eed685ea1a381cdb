#pragma once

#include "CmdTarget.h"
#include "support/FileStamp.h"

#include <QString>

#include <vector>

class CMultiDocTemplate;
class CView;
class QWidget;

// A document: what one or more views show and the user saves as one file. It knows
// its title, its path, whether it holds unsaved changes, and its views in the order
// they were attached; it is deleted with its last view.
//
// It answers File Close, Save and Save As. What its file holds, what its prompts
// say and what a file's name makes its title are the derived document's.
class CDocument : public CCmdTarget
{
public:
    CDocument();
    ~CDocument() override;

    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& strTitle);

    // The full path of its file; empty for a document never saved.
    const QString& GetPathName() const { return m_strPathName; }
    // Takes strPath as its file, titles itself after it and, with bAddToMRU, puts it
    // at the top of the recent-file list.
    void SetPathName(const QString& strPath, bool bAddToMRU = true);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true);

    const std::vector<CView*>& Views() const { return m_views; }
    void AddView(CView* pView);
    // Detaches pView; the document is deleted when its last view goes.
    void RemoveView(CView* pView);

    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // A new document's contents; false discards the document. The base forgets the
    // path and clears the modified flag.
    virtual bool OnNewDocument();
    // Reads the file at strPath; on failure the user has been told why.
    virtual bool OnOpenDocument(const QString& strPath);
    // Saves to strPath; on failure the user has been told why and the modified flag
    // stays as it was.
    virtual bool OnSaveDocument(const QString& strPath);
    // Closes every window of the document, which deletes it.
    virtual void OnCloseDocument();

    // Before the document closes: a modified document asks whether to save it.
    // False when the close must stop (Cancel, or a save that failed or was
    // cancelled).
    virtual bool SaveModified();
    // Every view puts its edits into the document, in the order the views were
    // attached; false when one of them refused (the user has been told why, unless
    // bQuiet), and the views after it were not asked.
    bool CommitEdits(bool bQuiet = false);

    // Whether a window of the document may close: the last one asks SaveModified.
    bool CanCloseFrame(const CView* pClosingView);

    // Whether the document's file is no longer the one it was opened from or last
    // saved to: another program replaced or wrote it (a file that is gone does not
    // count).
    bool IsFileChangedOnDisk() const;
    // The document's file as it was opened or last saved; m_bExists false while the
    // document has no file.
    const CFileStamp& FileStamp() const { return m_fileStamp; }

    // Save: to its path, or as in Save As when it has none. True when saved.
    bool DoFileSave();
    // Saves to strPath, or asks for a path first when it is empty; on success the
    // document takes the path it was saved to. Saving over its own file after
    // another program changed it asks first; No keeps the file and the document as
    // they are.
    bool DoSave(const QString& strPath);

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

protected:
    // The file's bytes into the document, or the document into the file; false with
    // strMessage set to what the user is to be told.
    virtual bool ReadFromFile(const QString& strPath, QString& strMessage) = 0;
    virtual bool WriteToFile(const QString& strPath, QString& strMessage) = 0;
    // The question before a modified document closes.
    virtual QString SaveChangesPrompt() const = 0;
    // The name the Save As dialog proposes.
    virtual QString ProposedSaveAsName() const = 0;
    // The title of a document whose file is strPath; the base gives the file's name.
    virtual QString TitleOfPath(const QString& strPath) const;

    // The window the document's questions and messages belong to.
    QWidget* MessageOwner() const;

private:
    friend class CMultiDocTemplate;

    void UpdateFrameTitles();

    CMultiDocTemplate* m_pDocTemplate = nullptr;
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    std::vector<CView*> m_views;
    // The document's file as it was opened or last saved; m_bExists false while the
    // document has no file.
    CFileStamp m_fileStamp;
};
