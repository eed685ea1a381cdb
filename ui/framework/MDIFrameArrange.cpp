/*
 * Opens a further window on the active document and lays out the document windows inside the MDI
 * area. Tiling and arranging both start from DocumentWindows(), which leaves out hidden windows,
 * and then split on the minimised state: tiling moves the open windows, arranging the minimised
 * ones. The same list decides whether the commands are enabled.
 */
#include "MDIFrameWnd.h"

#include "DocTemplate.h"
#include "Document.h"
#include "MDIChildWnd.h"
#include "View.h"

#include <QMdiArea>

// The document windows in the client area: the Window menu's commands that open
// and arrange them.

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    // The cast gives null when no subwindow is current or the current one is of another class, so
    // callers test the result.
    return qobject_cast<CMDIChildWnd*>(m_pMdiArea->currentSubWindow());
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::DocumentWindows() const
{
    std::vector<CMDIChildWnd*> windows;
    for (QMdiSubWindow* pWindow : m_pMdiArea->subWindowList())
        if (auto* pChild = qobject_cast<CMDIChildWnd*>(pWindow); pChild && !pChild->isHidden())
            windows.push_back(pChild);
    return windows;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!DocumentWindows().empty());
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDocument = pActive ? pActive->GetActiveView()->GetDocument() : nullptr;
    if (pDocument && pDocument->GetDocTemplate())
        pDocument->GetDocTemplate()->CreateNewFrame(pDocument);
}

void CMDIFrameWnd::OnWindowCascade()
{
    m_pMdiArea->cascadeSubWindows();
}

void CMDIFrameWnd::OnWindowTileHorz()
{
    // One above the other, each as wide as the client area.
    std::vector<CMDIChildWnd*> windows;
    for (CMDIChildWnd* pWindow : DocumentWindows())
        if (!pWindow->isMinimized())
            windows.push_back(pWindow);
    if (windows.empty())
        return;
    const QRect area = m_pMdiArea->viewport()->rect();
    const int nCount = static_cast<int>(windows.size());
    // The division drops the remainder and the last window takes it: a height of 500 with three
    // windows gives 166, 166 and 168.
    const int nHeight = area.height() / nCount;
    for (int i = 0; i < nCount; ++i)
    {
        CMDIChildWnd* pWindow = windows[static_cast<std::size_t>(i)];
        // A maximised window is restored first, so that the geometry below applies to a normal
        // window.
        if (pWindow->isMaximized())
            pWindow->showNormal();
        const int nTop = i * nHeight;
        pWindow->setGeometry(0, nTop, area.width(),
                             i + 1 == nCount ? area.height() - nTop : nHeight);
    }
}

void CMDIFrameWnd::OnWindowArrange()
{
    // The minimised windows side by side along the bottom of the client area.
    const QRect area = m_pMdiArea->viewport()->rect();
    int nLeft = 0;
    for (CMDIChildWnd* pWindow : DocumentWindows())
    {
        if (!pWindow->isMinimized())
            continue;
        pWindow->move(nLeft, area.height() - pWindow->height());
        nLeft += pWindow->width();
    }
}
