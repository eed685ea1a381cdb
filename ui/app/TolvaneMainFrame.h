#pragma once

#include "framework/MDIFrameWnd.h"

#include <QRect>

#include <optional>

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

    // The restored rectangle of the window's frame, in screen pixels, right and
    // bottom edges exclusive: the rectangle it goes back to when maximised or
    // minimised.
    QRect NormalFrameRect() const;
    // Gives the frame the rectangle left, top, right, bottom as it is.
    void SetNormalFrameRect(int nLeft, int nTop, int nRight, int nBottom);

protected:
    bool OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;
    bool OnClose() override;
    QStringList RecentFileMenuTexts() const override;
    bool event(QEvent* pEvent) override;

private:
    void DestroyUsageDlg();
    void FitFrameToStoredRect();

    CUsageDlg* m_pUsageDlg = nullptr;
    // A rectangle applied before the window system added its frame: its size is
    // matched once the frame's width is known.
    std::optional<QRect> m_storedRect;
};
