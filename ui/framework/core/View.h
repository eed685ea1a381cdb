#pragma once

#include "CmdTarget.h"

#include <QRect>
#include <QScrollArea>

class CDocument;
class CMDIChildWnd;
class QPainter;
class QPrinter;

// What the printing steps share: the page being printed, how many pages there are,
// and the page's printable rectangle in device pixels (its top-left corner is the
// painter's origin).
struct CPrintInfo
{
    int m_nCurPage = 1;
    int m_nMaxPage = 1;
    QRect m_rectDraw;
};

// A view: the window that shows a document inside a document window (its frame),
// scrolling when the frame is smaller than what it shows. Commands reach the view
// first, then its document.
//
// Printing is the usual sequence: CountPages (so that the Print dialog offers the
// real page range), OnPreparePrinting (the base shows the Print dialog),
// OnBeginPrinting (which says how many pages there are on the printer chosen),
// OnPrint for each page of the chosen range and copy, OnEndPrinting; the base's one
// page is blank. Every margin of the page is at least 10 mm. A printer or file that
// cannot be opened is reported in a message box.
class CView : public QScrollArea, public CCmdTarget
{
    Q_OBJECT

public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CMDIChildWnd* GetParentFrame() const { return m_pFrame; }

    // Once the view is attached to its document, before its window is first shown.
    virtual void OnInitialUpdate();
    // The document's title or its number of windows changed.
    void OnUpdateFrameTitle();
    // Closes the view's document window, asking nothing.
    void CloseFrame();
    // Puts what the user typed into the view into its document. False when the view
    // holds what the document cannot take; the user has been told why, unless
    // bQuiet. The base holds no edits of its own.
    virtual bool OnCommitEdits(bool bQuiet);

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

    void OnFilePrint();

protected:
    // How many pages printing on printer would make, drawing within drawSize pixels;
    // the base makes one.
    virtual int CountPages(QPrinter& printer, QSize drawSize);
    // nMaxPage is CountPages's answer.
    virtual bool OnPreparePrinting(QPrinter& printer, int nMaxPage);
    virtual void OnBeginPrinting(QPainter& painter, QPrinter& printer, CPrintInfo& info);
    virtual void OnPrint(QPainter& painter, CPrintInfo& info);
    virtual void OnEndPrinting(QPainter& painter, CPrintInfo& info);
    // The standard Print dialog, offering pages 1 to nMaxPage; true when the user
    // chose to print.
    bool DoPreparePrinting(QPrinter& printer, int nMaxPage);

private:
    friend class CDocument;
    friend class CMDIChildWnd;

    CDocument* m_pDocument = nullptr;
    CMDIChildWnd* m_pFrame = nullptr;
};
