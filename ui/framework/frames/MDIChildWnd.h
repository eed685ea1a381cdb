#pragma once

#include "framework/core/CmdTarget.h"

#include <QMdiSubWindow>
#include <QPointer>

class CView;

// A document window inside the main window: it holds one view, which it owns, and
// is titled after the view's document ("Title", or "Title:2" when the document has
// several windows). Commands go to its view (and so to the document) first.
// Closing the last window of a modified document asks whether to save it first.
// Its window menu (Restore, Move, Size, Minimize, Maximize, Close, Next) shows
// each item's prompt in the main window's status bar; screen readers find it among
// the window's children, and are told when the window is minimised.
//
// It keeps the control the user last focused in it and gives it back whenever it
// becomes the active window again, maximised or not: Qt hands the focus on to the
// next control while it hides and shows a window that changes between maximised
// and restored, and would give that one back.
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

    // The size of the restored window at which its whole view shows without scroll
    // bars.
    QSize FittingSize() const;
    // The title bar's height, frame included: the step between cascaded windows.
    int TitleBarHeight() const;
    // A new restored window's place: cascaded from the client area's top-left
    // corner below the title bars of the other restored windows, wholly inside
    // the client area. A window that opened maximised is placed when it is first
    // restored.
    void PlaceInArea();
    // A place given by an arrangement (Cascade, Tile): it also counts as this
    // window's first place.
    void SetPlacedGeometry(const QRect& rect);

    // Gives the focus back to the control the user last focused in this window,
    // unless a click into the window has just chosen another.
    void RestoreFocus();

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void SetUpSystemMenu();
    void OnFocusChanged(QWidget* pNow);

    CView* m_pView;
    // The control the user last focused here, while the window showed as the active one.
    QPointer<QWidget> m_pLastFocus;
    bool m_bForceClose = false;
    bool m_bPlaced = false;
};
