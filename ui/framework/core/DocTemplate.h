#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDocument;
class CMDIChildWnd;
class CView;
class QMdiArea;

// The one kind of document of a multiple-document program: makes its documents,
// their document windows and views, owns the open documents, names new ones after
// the base name and a counter ("Base1", "Base2", ...: the counter advances
// only for documents made), and finds an open document by its clean path.
class CMultiDocTemplate
{
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using ViewFactory = std::function<CView*()>;

    // nIdResource names the document string (its second field, "\n"-separated, is
    // the base name of new documents), the menu bar and the icon of its windows.
    CMultiDocTemplate(unsigned nIdResource, DocumentFactory fnDocument, ViewFactory fnView);
    ~CMultiDocTemplate();

    // Where the document windows live.
    void SetMdiArea(QMdiArea* pMdiArea) { m_pMdiArea = pMdiArea; }
    // Turns a path into the one form the program names files by.
    void SetPathCleaner(std::function<QString(const QString&)> fn)
    {
        m_fnCleanPath = std::move(fn);
    }
    // Called with the path of every document opened from or saved to a file.
    void SetRecentFileSink(std::function<void(const QString&)> fn)
    {
        m_fnRecentFile = std::move(fn);
    }

    // An empty path makes a new document; otherwise opens the file, or activates the
    // document already open under that path. Returns the document, or nullptr when
    // making or reading it failed (the user has been told why).
    CDocument* OpenDocumentFile(const QString& strPath);
    // A new document titled strTitle, one an untitled window had before (a recovered
    // document's); a new document made later is numbered after it. An empty title, or
    // one that an open document has already, gives the next number instead.
    CDocument* OpenNewDocument(const QString& strTitle);
    // A title that an untitled document will take: new documents made from now on are
    // numbered after it.
    void ReserveUntitledTitle(const QString& strTitle);
    // One more window with its own view of pDocument, shown and active.
    CMDIChildWnd* CreateNewFrame(CDocument* pDocument);

    const std::vector<std::unique_ptr<CDocument>>& Documents() const { return m_documents; }
    CDocument* FindOpenDocument(const QString& strCleanPath) const;

    // Offers every modified document for saving; false when one of them stopped it.
    bool SaveAllModified();
    // Closes every document's windows, asking nothing.
    void CloseAllDocuments();

    QString CleanPath(const QString& strPath) const;
    void AddToRecentFileList(const QString& strPath);

private:
    friend class CDocument;
    CDocument* AddDocument(std::unique_ptr<CDocument> pDocument);
    // Deletes pDocument.
    void RemoveDocument(CDocument* pDocument);
    // The base name of untitled documents: the document string's second field.
    QString UntitledBase() const;

    unsigned m_nIdResource;
    DocumentFactory m_fnDocument;
    ViewFactory m_fnView;
    QMdiArea* m_pMdiArea = nullptr;
    std::function<QString(const QString&)> m_fnCleanPath;
    std::function<void(const QString&)> m_fnRecentFile;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    int m_nUntitledCount = 0;
};
