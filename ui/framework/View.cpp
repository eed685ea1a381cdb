/*
 * Connects a scrolling view to its document and frame and runs printing as a fixed sequence of
 * overridable steps. The document and frame pointers start null and are not set here, so each call
 * through them checks first. OnFilePrint drives the print hooks, sharing one CPrintInfo from
 * OnBeginPrinting to OnEndPrinting; a subclass overrides the hooks rather than the sequence.
 */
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

namespace
{
// The least margin of a printed page, in millimetres: text closer to the edge may be
// cut off by the printer.
constexpr double kMinimumMarginMm = 10;

void KeepMinimumMargins(QPrinter& printer)
{
    // Only margins below the minimum grow: 4 mm becomes 10 mm, 15 mm stays 15 mm.
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    printer.setPageMargins(QMarginsF(std::max(margins.left(), kMinimumMarginMm),
                                     std::max(margins.top(), kMinimumMarginMm),
                                     std::max(margins.right(), kMinimumMarginMm),
                                     std::max(margins.bottom(), kMinimumMarginMm)),
                           QPageLayout::Millimeter);
}

QSize DrawSize(const QPrinter& printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}
} // namespace

void CView::OnFilePrint()
{
    QPrinter printer;
    KeepMinimumMargins(printer);
    // Counted before the user has chosen a printer, so that the dialog can offer a range; the
    // margins are set first because they shrink the drawing area.
    const int nPages = std::max(CountPages(printer, DrawSize(printer)), 1);
    if (!OnPreparePrinting(printer, nPages))
        return;
    // The printer chosen may have brought margins of its own.
    KeepMinimumMargins(printer);
    QPainter painter;
    if (!painter.begin(&printer))
    {
        ShowMessage(window(), ResString(IDS_PRINT_FAILED));
        return;
    }
    CPrintInfo info;
    info.m_rectDraw = QRect(QPoint(0, 0), DrawSize(printer));
    // An override sets m_nMaxPage here for the printer actually chosen, whose page size may differ
    // from the one counted above; left alone, it stays 1.
    OnBeginPrinting(painter, printer, info);
    int nFirst = 1;
    int nLast = info.m_nMaxPage;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    {
        // Clips the chosen range to the pages there are: of 5 pages, 3 to 9 prints 3 to 5, while 7
        // to 9 leaves the page loop nothing to do.
        nFirst = std::max(printer.fromPage(), 1);
        nLast = std::min(printer.toPage() > 0 ? printer.toPage() : nLast, nLast);
    }
    // A printer that makes no copies itself gets each copy's pages.
    const int nCopies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    bool bFirstPage = true;
    // Copies made here come out collated: two copies of pages 1 to 3 print 1, 2, 3, 1, 2, 3.
    for (int nCopy = 0; nCopy < nCopies; ++nCopy)
        for (int nPage = nFirst; nPage <= nLast; ++nPage)
        {
            // QPainter::begin has already opened the first page, so a new one is needed only
            // between pages.
            if (!bFirstPage)
                printer.newPage();
            bFirstPage = false;
            info.m_nCurPage = nPage;
            OnPrint(painter, info);
        }
    // Runs before the painter ends, so an override can still use it.
    OnEndPrinting(painter, info);
    painter.end();
}

int CView::CountPages(QPrinter&, QSize)
{
    return 1;
}

bool CView::OnPreparePrinting(QPrinter& printer, int nMaxPage)
{
    return DoPreparePrinting(printer, nMaxPage);
}

void CView::OnBeginPrinting(QPainter&, QPrinter&, CPrintInfo&) {}

void CView::OnPrint(QPainter&, CPrintInfo&) {}

void CView::OnEndPrinting(QPainter&, CPrintInfo&) {}

bool CView::DoPreparePrinting(QPrinter& printer, int nMaxPage)
{
    QPrintDialog dlg(&printer, window());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setMinMax(1, nMaxPage);
    printer.setFromTo(1, nMaxPage);
    return dlg.exec() == QDialog::Accepted;
}
