#pragma once

#include "CmdTarget.h"

#include <QMdiSubWindow>

class CView;

// A document window inside the main window: it holds one view, which it owns, and
// is titled after the view's document ("Title", or "Title:2" when the document has
// several windows). Commands go to its view (and so to the document) first.
// Closing the last window of a modified document asks whether to save it first.
class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget
{
    Q_OBJECT

public:
    explicit CMDIChildWnd(CView* pView);
    ~CMDIChildWnd() override;

    CView* GetActiveView() const { return m_pView; }

    // The title from the document's title and this window's number among its windows.
    void UpdateTitle();
    // Closes the window without asking the document.
    void CloseWithoutAsking();

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    CView* m_pView;
    bool m_bForceClose = false;
};
