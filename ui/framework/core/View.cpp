#include "View.h"

#include "Document.h"
#include "FrameworkIds.h"
#include "ResourceText.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/frames/MDIChildWnd.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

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

// The least margin in whole points that is still at least kMinimumMarginMm once the
// page layout has rounded it to whole points and then to the printer's pixels, which
// is where the text is drawn: 10 mm is 28.35 points, which would round to 28 points
// and, at 96 dots an inch, to 37 pixels, 9.79 mm.
double MinimumMarginPoints(int nResolution)
{
    const double dWanted = kMinimumMarginMm * 72.0 / 25.4;
    const double dPixelsPerPoint = nResolution > 0 ? nResolution / 72.0 : 1.0;
    double dPoints = std::ceil(dWanted);
    while (std::round(dPoints * dPixelsPerPoint) / dPixelsPerPoint < dWanted)
        ++dPoints;
    return dPoints;
}

void KeepMinimumMargins(QPrinter& printer)
{
    const double dLeast = MinimumMarginPoints(printer.resolution());
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
    printer.setPageMargins(
        QMarginsF(std::max(margins.left(), dLeast), std::max(margins.top(), dLeast),
                  std::max(margins.right(), dLeast), std::max(margins.bottom(), dLeast)),
        QPageLayout::Point);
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
