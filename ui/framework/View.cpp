#include "View.h"

#include "Document.h"
#include "FrameworkIds.h"
#include "MDIChildWnd.h"
#include "MessageBox.h"
#include "ResourceText.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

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
    {
        ShowMessage(window(), ResString(IDS_PRINT_FAILED));
        return;
    }
    CPrintInfo info;
    info.m_rectDraw =
        QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    OnBeginPrinting(painter, printer, info);
    int nFirst = 1;
    int nLast = info.m_nMaxPage;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    {
        nFirst = std::max(printer.fromPage(), 1);
        nLast = std::min(printer.toPage() > 0 ? printer.toPage() : nLast, nLast);
    }
    // A printer that makes no copies itself gets each copy's pages.
    const int nCopies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    bool bFirstPage = true;
    for (int nCopy = 0; nCopy < nCopies; ++nCopy)
        for (int nPage = nFirst; nPage <= nLast; ++nPage)
        {
            if (!bFirstPage)
                printer.newPage();
            bFirstPage = false;
            info.m_nCurPage = nPage;
            OnPrint(painter, info);
        }
    OnEndPrinting(painter, info);
    painter.end();
}

bool CView::OnPreparePrinting(QPrinter& printer)
{
    return DoPreparePrinting(printer);
}

void CView::OnBeginPrinting(QPainter&, QPrinter&, CPrintInfo&) {}

void CView::OnPrint(QPainter&, CPrintInfo&) {}

void CView::OnEndPrinting(QPainter&, CPrintInfo&) {}

bool CView::DoPreparePrinting(QPrinter& printer)
{
    QPrintDialog dlg(&printer, window());
    return dlg.exec() == QDialog::Accepted;
}
