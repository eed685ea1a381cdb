#include "MDIChildWnd.h"

#include "Document.h"
#include "View.h"

#include "FrameworkIds.h"
#include "ResourceText.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

namespace
{
// The window menu's items as Qt names them, and the prompts the status bar shows
// while one is highlighted.
struct CSystemMenuPrompt
{
    const char* pszQtText;
    unsigned nPrompt;
};
constexpr CSystemMenuPrompt kSystemMenuPrompts[] = {
    {"&Restore", IDS_PROMPT_SC_RESTORE},   {"&Move", IDS_PROMPT_SC_MOVE},
    {"&Size", IDS_PROMPT_SC_SIZE},         {"Mi&nimize", IDS_PROMPT_SC_MINIMIZE},
    {"Ma&ximize", IDS_PROMPT_SC_MAXIMIZE}, {"&Close", IDS_PROMPT_SC_CLOSE},
};
} // namespace

CMDIChildWnd::CMDIChildWnd(CView* pView) : m_pView(pView)
{
    setAttribute(Qt::WA_DeleteOnClose);
    pView->m_pFrame = this;
    setWidget(pView);
    if (QMenu* pMenu = systemMenu())
        for (QAction* pAction : pMenu->actions())
            for (const CSystemMenuPrompt& prompt : kSystemMenuPrompts)
                if (pAction->text() == QLatin1String(prompt.pszQtText))
                    pAction->setStatusTip(ResString(prompt.nPrompt));
}

CMDIChildWnd::~CMDIChildWnd()
{
    // The view goes first, while this window still exists for its document.
    delete m_pView;
}

void CMDIChildWnd::UpdateTitle()
{
    CDocument* pDocument = m_pView->GetDocument();
    if (!pDocument)
        return;
    QString strTitle = pDocument->GetTitle();
    const auto& views = pDocument->Views();
    if (views.size() > 1)
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i] == m_pView)
                strTitle += QStringLiteral(":%1").arg(i + 1);
    setWindowTitle(strTitle);
}

void CMDIChildWnd::CloseWithoutAsking()
{
    m_bForceClose = true;
    close();
}

bool CMDIChildWnd::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    return m_pView->OnCmdMsg(nId, nCode, pUpdate);
}

void CMDIChildWnd::closeEvent(QCloseEvent* pEvent)
{
    CDocument* pDocument = m_pView->GetDocument();
    if (!m_bForceClose && pDocument && !pDocument->CanCloseFrame(m_pView))
    {
        pEvent->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(pEvent);
    // The window is deleted later; its document lets go of the view now, so that a
    // document whose last window closed is gone at once.
    if (pEvent->isAccepted() && pDocument)
        pDocument->RemoveView(m_pView);
}
