#pragma once

#include "WindowPlacement.h"
#include "framework/MDIFrameWnd.h"

class CUsageDlg;

// The main window: the document windows, the two menu bars, the toolbar, the status
// bar and the key table. It answers Usage, writes its rectangle to the settings
// before it closes, and owns the modeless Little Help window.
class CTolvaneMainFrame : public CMDIFrameWnd
{
    Q_OBJECT

public:
    CTolvaneMainFrame();
    ~CTolvaneMainFrame() override;

    // Menus, toolbar, status bar and keys: false when one of them failed.
    bool OnCreate();

    // The Usage command: brings the open Little Help window back (from minimised
    // too), or opens a new one.
    void OnHelpUsage();
    // The Little Help window has ended: destroys it.
    void OnUsageClosed();

    // The open Little Help window, or nullptr.
    CUsageDlg* UsageDlg() const { return m_pUsageDlg; }

    // The restored rectangle of the window's frame, in screen pixels: the rectangle
    // it goes back to when maximised or minimised.
    QRect NormalFrameRect() const { return m_placement->NormalFrameRect(); }
    // Gives the frame the rectangle rect as it is.
    void SetNormalFrameRect(const QRect& rect) { m_placement->SetNormalFrameRect(rect); }

protected:
    bool OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;
    bool OnClose() override;
    QStringList RecentFileMenuTexts() const override;
    bool event(QEvent* pEvent) override;

private:
    void DestroyUsageDlg();

    CUsageDlg* m_pUsageDlg = nullptr;
    CWindowPlacement* m_placement;
};
