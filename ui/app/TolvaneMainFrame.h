#pragma once

#include "RunModel.h"
#include "WindowPlacement.h"
#include "framework/frames/MDIFrameWnd.h"

#include <QRect>

#include <functional>
#include <optional>

class CPreviewWnd;
class CUsageDlg;

// The main window: the document windows, the two menu bars, the toolbar, the status
// bar and the key table. It answers Usage and View > Preview, hands its rectangle
// over before it closes, and owns the modeless Little Help and Preview windows and the
// run model that the Create Class dialog, the document windows and the Preview share. What
// it shows of the program's
// state and where its rectangle goes are given to it (SetRecentFileTexts,
// SetRectKeeper).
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
    // The run Create Files would make now, which the Preview shows.
    CRunModel& RunModel() { return m_runModel; }
    // While no dialog edits the run: the active document window's run into the model,
    // or the note that there is no document window.
    void FeedRunModel();
    // The Preview window's normal frame rectangle: the open window's, else the one it
    // had when it last closed, else the one given by SetPreviewRect; nullopt when
    // there is none.
    std::optional<QRect> PreviewRect() const;
    // Where the Preview window opens next: a rectangle kept from an earlier run.
    void SetPreviewRect(const QRect& rect) { m_previewRect = rect; }
    // The rectangle the Preview window opens at; nullopt opens it beside this window.
    std::optional<QRect> StoredPreviewRect() const { return m_previewRect; }

    // The restored rectangle of the window's frame, in screen pixels: the rectangle
    // it goes back to when maximised or minimised.
    QRect NormalFrameRect() const { return m_placement->NormalFrameRect(); }
    // Gives the frame the rectangle rect as it is.
    void SetNormalFrameRect(const QRect& rect) { m_placement->SetNormalFrameRect(rect); }

    // The texts of the File menu's recent-file items, asked each time the menu opens;
    // without it the menu shows none.
    void SetRecentFileTexts(std::function<QStringList()> fnTexts)
    {
        m_fnRecentFileTexts = std::move(fnTexts);
    }
    // Told the normal frame rectangle when the window is asked to close, before the
    // documents are offered for saving, so that it is kept even when the user then
    // cancels.
    void SetRectKeeper(std::function<void(const QRect&)> fnKeep)
    {
        m_fnKeepRect = std::move(fnKeep);
    }

protected:
    bool OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;
    bool OnClose() override;
    QStringList RecentFileMenuTexts() const override;
    bool event(QEvent* pEvent) override;

private:
    void DestroyUsageDlg();
    // Destroys the Preview window now (bLater: once its event is over), keeping its
    // rectangle for the next.
    void DestroyPreviewWnd(bool bLater);

    CRunModel m_runModel;
    CUsageDlg* m_pUsageDlg = nullptr;
    CWindowPlacement* m_placement;
    CPreviewWnd* m_pPreviewWnd = nullptr;
    std::optional<QRect> m_previewRect;
    std::function<QStringList()> m_fnRecentFileTexts;
    std::function<void(const QRect&)> m_fnKeepRect;
};
