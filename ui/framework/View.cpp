#include "View.h"

#include "Document.h"
#include "FrameworkIds.h"
#include "MDIChildWnd.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

CView::CView()
{
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate() {}

void CView::OnUpdateFrameTitle()
{
    if (m_pFrame)
        m_pFrame->UpdateTitle();
}

bool CView::OnCommitEdits(bool)
{
    return true;
}

void CView::CloseFrame()
{
    if (m_pFrame)
        m_pFrame->CloseWithoutAsking();
}

bool CView::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CView> table[] = {
        cmd::Command(ID_FILE_PRINT, &CView::OnFilePrint),
    };
    if (DispatchCmdMsg(*this, table, nId, nCode, pUpdate))
        return true;
    return nCode == CN_COMMAND && m_pDocument && m_pDocument->OnCmdMsg(nId, nCode, pUpdate);
}

void CView::OnFilePrint()
{
    QPrinter printer;
    if (!OnPreparePrinting(printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    OnBeginPrinting(painter, printer);
    OnPrint(painter, printer);
    OnEndPrinting(painter, printer);
    painter.end();
}

bool CView::OnPreparePrinting(QPrinter& printer)
{
    return DoPreparePrinting(printer);
}

void CView::OnBeginPrinting(QPainter&, QPrinter&) {}

void CView::OnPrint(QPainter&, QPrinter&) {}

void CView::OnEndPrinting(QPainter&, QPrinter&) {}

bool CView::DoPreparePrinting(QPrinter& printer)
{
    QPrintDialog dlg(&printer, window());
    return dlg.exec() == QDialog::Accepted;
}
