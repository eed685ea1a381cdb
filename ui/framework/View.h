#pragma once

#include "CmdTarget.h"

#include <QScrollArea>

class CDocument;
class CMDIChildWnd;
class QPainter;
class QPrinter;

// A view: the window that shows a document inside a document window (its frame),
// scrolling when the frame is smaller than what it shows. Commands reach the view
// first, then its document.
//
// Printing is the usual sequence: OnPreparePrinting (the base shows the Print
// dialog), OnBeginPrinting, OnPrint for the page, OnEndPrinting; the base's page
// is blank.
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
    virtual bool OnPreparePrinting(QPrinter& printer);
    virtual void OnBeginPrinting(QPainter& painter, QPrinter& printer);
    virtual void OnPrint(QPainter& painter, QPrinter& printer);
    virtual void OnEndPrinting(QPainter& painter, QPrinter& printer);
    // The standard Print dialog; true when the user chose to print.
    bool DoPreparePrinting(QPrinter& printer);

private:
    friend class CDocument;
    friend class CMDIChildWnd;

    CDocument* m_pDocument = nullptr;
    CMDIChildWnd* m_pFrame = nullptr;
};
