#pragma once

#include "framework/MDIFrameWnd.h"

#include <QRect>

#include <optional>

class CPreviewWnd;
class CUsageDlg;

// The main window: the document windows, the two menu bars, the toolbar, the status
// bar and the key table. It answers Usage, writes its rectangle to the settings
// before it closes, and owns the modeless Little Help and Preview windows.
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

    // View > Preview: opens the Preview window, or closes the open one.
    void OnViewPreview();
    // Checked while the Preview window is open.
    void OnUpdateViewPreview(CCmdUI* pCmdUI);
    // The Preview window was closed by the user: destroys it once its event is over.
    void OnPreviewClosed();
    // The open Preview window, or nullptr.
    CPreviewWnd* PreviewWnd() const { return m_pPreviewWnd; }
    // Opens the Preview window when the settings say it was open at the last exit.
    void RestorePreview();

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
    CPreviewWnd* m_pPreviewWnd = nullptr;
    // A rectangle applied before the window system added its frame: its size is
    // matched once the frame's width is known.
    std::optional<QRect> m_storedRect;
};
