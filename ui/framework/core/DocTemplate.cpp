/*
 * Owns the open documents and makes them in a fixed order: the factory's document joins the list,
 * starts empty or reads its file, gets its title or path, and only then a frame with a view. One
 * that fails to start or to read is deleted before it has a window. Opening a path that is already
 * open leads to the existing document instead.
 */
#include "DocTemplate.h"

#include "Document.h"
#include "ResourceArt.h"
#include "ResourceText.h"
#include "View.h"
#include "framework/frames/MDIChildWnd.h"

#include <QMdiArea>

#include <algorithm>

CMultiDocTemplate::CMultiDocTemplate(unsigned nIdResource, DocumentFactory fnDocument,
                                     ViewFactory fnView)
    : m_nIdResource(nIdResource), m_fnDocument(std::move(fnDocument)), m_fnView(std::move(fnView))
{
}

// The body runs before m_documents is destroyed, so the documents' destructors find no template to
// call back.
CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open at the end go without their windows.
    for (auto& pDocument : m_documents)
        pDocument->m_pDocTemplate = nullptr;
}

CDocument* CMultiDocTemplate::AddDocument(std::unique_ptr<CDocument> pDocument)
{
    // Set before the document starts or reads its file, so that it can already reach its template
    // then.
    pDocument->m_pDocTemplate = this;
    m_documents.push_back(std::move(pDocument));
    return m_documents.back().get();
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDocument)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [pDocument](const auto& p) { return p.get() == pDocument; });
    if (it != m_documents.end())
        m_documents.erase(it);
}

QString CMultiDocTemplate::UntitledBase() const
{
    // For "A\nDoc\nB" the base is "Doc". A string with a single field gives an empty base, and new
    // documents are then titled by the number alone.
    const QStringList fields = ResString(m_nIdResource).split(u'\n');
    return fields.size() > 1 ? fields[1] : QString();
}

CDocument* CMultiDocTemplate::OpenNewDocument(const QString& strTitle)
{
    CDocument* pDocument = AddDocument(m_fnDocument());
    if (!pDocument->OnNewDocument())
    {
        RemoveDocument(pDocument);
        return nullptr;
    }
    // The new document is in the list already, so it must be left out of the comparison.
    const bool bTaken =
        std::any_of(m_documents.begin(), m_documents.end(),
                    [&](const auto& pOther)
                    { return pOther.get() != pDocument && pOther->GetTitle() == strTitle; });
    if (strTitle.isEmpty() || bTaken)
        pDocument->SetTitle(UntitledBase() + QString::number(++m_nUntitledCount));
    else
    {
        pDocument->SetTitle(strTitle);
        ReserveUntitledTitle(strTitle);
    }
    CreateNewFrame(pDocument);
    return pDocument;
}

void CMultiDocTemplate::ReserveUntitledTitle(const QString& strTitle)
{
    const QString strBase = UntitledBase();
    bool bNumber = false;
    // With base "Doc" and the counter at 2, "Doc7" raises it to 7 and the next document is "Doc8";
    // "Doc1" leaves it at 2, and "Docs" has no number and changes nothing.
    const int nNumber =
        strTitle.startsWith(strBase) ? strTitle.mid(strBase.size()).toInt(&bNumber) : 0;
    if (bNumber && nNumber > m_nUntitledCount)
        m_nUntitledCount = nNumber;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& strPath)
{
    if (strPath.isEmpty())
        return OpenNewDocument(QString());

    const QString strClean = CleanPath(strPath);
    if (CDocument* pOpen = FindOpenDocument(strClean))
    {
        // Only the first view's frame is activated; a document without views is returned as it is.
        if (!pOpen->Views().empty())
            if (CMDIChildWnd* pFrame = pOpen->Views().front()->GetParentFrame())
            {
                if (m_pMdiArea)
                    m_pMdiArea->setActiveSubWindow(pFrame);
                if (QWidget* pMain = pFrame->window())
                    pMain->activateWindow();
            }
        return pOpen;
    }

    CDocument* pDocument = AddDocument(m_fnDocument());
    if (!pDocument->OnOpenDocument(strClean))
    {
        RemoveDocument(pDocument);
        return nullptr;
    }
    // The clean form is stored because FindOpenDocument compares paths exactly; under another
    // spelling the same file would be opened twice.
    pDocument->SetPathName(strClean);
    CreateNewFrame(pDocument);
    return pDocument;
}

CMDIChildWnd* CMultiDocTemplate::CreateNewFrame(CDocument* pDocument)
{
    CView* pView = m_fnView();
    auto* pFrame = new CMDIChildWnd(pView);
    pFrame->setWindowIcon(ResIcon(m_nIdResource));
    // The view joins its document before OnInitialUpdate(), so that it has a document to show by
    // then.
    pDocument->AddView(pView);
    pView->OnInitialUpdate();
    if (m_pMdiArea)
    {
        // A new window opens maximised when the active one is.
        QMdiSubWindow* pActive = m_pMdiArea->currentSubWindow();
        // Asked before the new window is added, so that the answer is about the window that was
        // active until now.
        const bool bMaximized = pActive && pActive->isMaximized();
        m_pMdiArea->addSubWindow(pFrame);
        pFrame->resize(pFrame->FittingSize());
        if (bMaximized)
            pFrame->showMaximized();
        else
        {
            pFrame->show();
            pFrame->PlaceInArea();
        }
        m_pMdiArea->setActiveSubWindow(pFrame);
    }
    pView->setFocus();
    return pFrame;
}

CDocument* CMultiDocTemplate::FindOpenDocument(const QString& strCleanPath) const
{
    // Untitled documents have an empty path and are passed over, so even an empty strCleanPath
    // finds none of them.
    for (const auto& pDocument : m_documents)
        if (!pDocument->GetPathName().isEmpty() && pDocument->GetPathName() == strCleanPath)
            return pDocument.get();
    return nullptr;
}

bool CMultiDocTemplate::SaveAllModified()
{
    // Saving may not close anything, but be safe against changes of the list.
    std::vector<CDocument*> documents;
    for (const auto& pDocument : m_documents)
        documents.push_back(pDocument.get());
    // The first document that stops it ends the loop; those before it may have been saved already.
    for (CDocument* pDocument : documents)
        if (!pDocument->SaveModified())
            return false;
    return true;
}

void CMultiDocTemplate::CloseAllDocuments()
{
    // The loop runs over a copy of the pointers, since closing a document may change m_documents.
    std::vector<CDocument*> documents;
    for (const auto& pDocument : m_documents)
        documents.push_back(pDocument.get());
    for (CDocument* pDocument : documents)
        pDocument->OnCloseDocument();
}

QString CMultiDocTemplate::CleanPath(const QString& strPath) const
{
    // Without a cleaner, paths are used and compared just as they were given.
    return m_fnCleanPath ? m_fnCleanPath(strPath) : strPath;
}

void CMultiDocTemplate::AddToRecentFileList(const QString& strPath)
{
    if (m_fnRecentFile)
        m_fnRecentFile(strPath);
}
