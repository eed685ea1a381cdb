#include "MDIFrameWnd.h"

#include "MDIChildWnd.h"
#include "MDIPlacement.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/View.h"

#include <QAction>
#include <QMdiArea>
#include <QShortcut>

#include <algorithm>

// The document windows in the client area: the Window menu's commands that open
// and arrange them, and the keys that move between them.

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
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

void CMDIFrameWnd::ShareKeysWith(QWidget* pWindow)
{
    pWindow->setProperty(kSharesKeysProperty, true);
    // An action's shortcut works in every window the action is added to.
    for (const auto& [nId, pAction] : m_actions)
        if (!pAction->shortcuts().isEmpty())
            pWindow->addAction(pAction);
    BindWindowKeys(pWindow);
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
    // The restored and maximised windows, the active one last and on top, each at
    // the size its form needs as far as the space above the icons allows.
    const QRect area = ArrangeIcons();
    std::vector<CMDIChildWnd*> windows;
    std::vector<QSize> wanted;
    int nStep = 0;
    QSize largest;
    for (QMdiSubWindow* pSub : m_pMdiArea->subWindowList(QMdiArea::StackingOrder))
    {
        auto* pWindow = qobject_cast<CMDIChildWnd*>(pSub);
        if (!pWindow || pWindow->isHidden() || pWindow->isMinimized())
            continue;
        if (pWindow->isMaximized())
            pWindow->showNormal();
        windows.push_back(pWindow);
        wanted.push_back(pWindow->FittingSize());
        largest = largest.expandedTo(wanted.back());
        nStep = std::max(nStep, pWindow->TitleBarHeight());
    }
    const std::vector<QRect> rects = mdi::CascadeRects(area, wanted, nStep, largest / 2);
    for (std::size_t i = 0; i < windows.size(); ++i)
    {
        windows[i]->SetPlacedGeometry(rects[i]);
        windows[i]->raise();
    }
}

void CMDIFrameWnd::OnWindowTileHorz()
{
    // One above the other, each as wide as the client area, above the icons.
    const QRect area = ArrangeIcons();
    std::vector<CMDIChildWnd*> windows;
    for (CMDIChildWnd* pWindow : DocumentWindows())
        if (!pWindow->isMinimized())
            windows.push_back(pWindow);
    const std::vector<QRect> rects = mdi::TileRects(area, static_cast<int>(windows.size()));
    for (std::size_t i = 0; i < windows.size(); ++i)
    {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->SetPlacedGeometry(rects[i]);
    }
}

void CMDIFrameWnd::OnWindowArrange()
{
    ArrangeIcons();
}

QRect CMDIFrameWnd::ArrangeIcons()
{
    // The minimised windows side by side along the bottom of the client area, in
    // rows from the bottom up; what is left above them is returned.
    QRect area = m_pMdiArea->viewport()->rect();
    std::vector<CMDIChildWnd*> icons;
    std::vector<QSize> sizes;
    for (CMDIChildWnd* pWindow : DocumentWindows())
        if (pWindow->isMinimized())
        {
            icons.push_back(pWindow);
            sizes.push_back(pWindow->size());
        }
    const std::vector<QRect> rects = mdi::IconRects(area, sizes);
    int nTop = area.bottom() + 1;
    for (std::size_t i = 0; i < icons.size(); ++i)
    {
        icons[i]->move(rects[i].topLeft());
        nTop = std::min(nTop, rects[i].top());
    }
    // Icons that take the whole area leave it to the windows all the same.
    if (nTop > area.top())
        area.setBottom(nTop - 1);
    return area;
}

void CMDIFrameWnd::BindWindowKeys(QWidget* pWindow)
{
    // The keys of every multiple-document program: Ctrl+F6 and Ctrl+Tab to the next
    // document window, Ctrl+Shift+F6 and Ctrl+Shift+Tab back, and (in this window)
    // Alt+- for the active document window's window menu. (The client area's own
    // Ctrl+Tab would go back to the window active before; these shortcuts come
    // first.)
    const auto bind = [this, pWindow](QKeySequence key, auto fn)
    {
        auto* pShortcut = new QShortcut(key, pWindow);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, fn);
    };
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)})
        bind(key, [this] { m_pMdiArea->activateNextSubWindow(); });
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)})
        bind(key, [this] { m_pMdiArea->activatePreviousSubWindow(); });
    if (pWindow != this)
        return;
    bind(QKeySequence(Qt::ALT | Qt::Key_Minus),
         [this]
         {
             if (CMDIChildWnd* pActive = MDIGetActive(); pActive && !pActive->isHidden())
                 pActive->showSystemMenu();
         });
}
