/*
 * Runs the main window: builds its bars and key bindings, owns the help and preview windows, and
 * feeds the run model from the active document window. Commands reach OnFrameCmdMsg, which tries
 * this class's table before the base frame's. Closing hands over the rectangle, lets the base
 * class decide, and only then destroys both extra windows. The preview's last rectangle outlives
 * its window, so it can still be asked for afterwards.
 */
#include "TolvaneMainFrame.h"

#include "Artwork.h"
#include "PreviewWnd.h"
#include "TolvaneView.h"
#include "UsageClosedEvent.h"
#include "UsageDlg.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceArt.h"
#include "framework/core/ResourceText.h"
#include "framework/frames/MDIChildWnd.h"
#include "resources/MenuTemplate.h"
#include "resources/ResourceIds.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>

namespace
{
// The toolbar: New, Open, Save, a gap, Usage.
constexpr unsigned kToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_HELP_USAGE};

// Keys of the key table that no window answers: they stay with the focused edit
// box, which knows its own clipboard and undo keys.
bool IsAnsweredKeyCommand(unsigned nId)
{
    switch (nId)
    {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_PREV_PANE:
        return false;
    default:
        return true;
    }
}
} // namespace

CTolvaneMainFrame::CTolvaneMainFrame() : m_placement(new CWindowPlacement(this))
{
    RegisterArtwork();
    // The size the system would choose for a new window: most of the screen.
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
    {
        const QRect screen = pScreen->availableGeometry();
        // Three quarters of the size with an eighth free on each side centres the window: an
        // available area of 1600 x 800 at (0, 0) gives 1200 x 600 at (200, 100).
        resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
        move(screen.topLeft() + QPoint(screen.width() / 8, screen.height() / 8));
    }
    m_runModel.SetNoRun(ResString(IDS_PREVIEW_NO_DOCUMENT));
    connect(MdiArea(), &QMdiArea::subWindowActivated, this, &CTolvaneMainFrame::FeedRunModel);
}

void CTolvaneMainFrame::FeedRunModel()
{
    // A model that has an editor is left alone; window activation feeds it only while there is
    // none.
    if (m_runModel.Editor())
        return;
    CMDIChildWnd* pChild = MDIGetActive();
    // No active window, no active view and a view of another class all give null here, and so end
    // in the same "no document" state.
    auto* pView = pChild ? dynamic_cast<CTolvaneView*>(pChild->GetActiveView()) : nullptr;
    if (!pView)
    {
        m_runModel.SetNoRun(ResString(IDS_PREVIEW_NO_DOCUMENT));
        return;
    }
    CRunInputs inputs;
    QString strRefusal;
    // When the view has no run to give, its refusal text becomes the model's reason.
    if (pView->PeekRun(inputs, strRefusal))
        m_runModel.SetRun(inputs);
    else
        m_runModel.SetNoRun(strRefusal);
}

CTolvaneMainFrame::~CTolvaneMainFrame()
{
    // After an accepted close both pointers are already null, and deleting null does nothing.
    DestroyUsageDlg();
    delete m_pPreviewWnd;
}

bool CTolvaneMainFrame::OnCreate()
{
    // The first step that fails ends the creation. The command state is updated last, once the
    // toolbar and status bar exist.
    if (!LoadFrame(IDR_MAINFRAME, IDR_TOLVANTYPE, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4))
        return false;
    if (!CreateToolBar(kToolBarButtons, ResBitmap(IDR_MAINFRAME)))
        return false;
    if (!CreateStatusBar({ResString(IDS_INDICATOR_CAPS), ResString(IDS_INDICATOR_NUM)}))
        return false;
    BindKeys(MainFrameKeyTable(), IsAnsweredKeyCommand);
    UpdateCommandUI();
    return true;
}

bool CTolvaneMainFrame::OnFrameCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    static const CCommandEntry<CTolvaneMainFrame> table[] = {
        cmd::Command(ID_HELP_USAGE, &CTolvaneMainFrame::OnHelpUsage),
        cmd::Command(ID_VIEW_PREVIEW, &CTolvaneMainFrame::OnViewPreview,
                     &CTolvaneMainFrame::OnUpdateViewPreview),
    };
    return DispatchCmdMsg(*this, table, nId, nCode, pUpdate) ||
           CMDIFrameWnd::OnFrameCmdMsg(nId, nCode, pUpdate);
}

void CTolvaneMainFrame::OnHelpUsage()
{
    if (m_pUsageDlg)
    {
        // There is one help window at a time. Raising does not restore a minimised window, so that
        // is done first.
        if (m_pUsageDlg->isMinimized())
            m_pUsageDlg->showNormal();
        m_pUsageDlg->raise();
        m_pUsageDlg->activateWindow();
        return;
    }
    m_pUsageDlg = new CUsageDlg(this);
}

void CTolvaneMainFrame::OnUsageClosed()
{
    DestroyUsageDlg();
}

void CTolvaneMainFrame::OnViewPreview()
{
    // The command is a toggle: a second call closes the preview, and the request below brings its
    // check mark up to date.
    if (m_pPreviewWnd)
        DestroyPreviewWnd(false);
    else
        m_pPreviewWnd = new CPreviewWnd(this);
    RequestCommandUIUpdate();
}

std::optional<QRect> CTolvaneMainFrame::PreviewRect() const
{
    // The live window's rectangle wins over the stored one, which is only as recent as the last
    // destruction.
    return m_pPreviewWnd ? m_pPreviewWnd->NormalFrameRect() : m_previewRect;
}

void CTolvaneMainFrame::DestroyPreviewWnd(bool bLater)
{
    if (!m_pPreviewWnd)
        return;
    // Read while the window still exists; both branches below give it up.
    m_previewRect = m_pPreviewWnd->NormalFrameRect();
    if (bLater)
    {
        // deleteLater waits for the event loop, so the window is hidden now, and a caller running
        // inside the preview's own code can still return to it.
        m_pPreviewWnd->hide();
        m_pPreviewWnd->deleteLater();
    }
    else
        delete m_pPreviewWnd;
    // Cleared in both cases, so that the command can make a new preview even while the old one
    // awaits deletion.
    m_pPreviewWnd = nullptr;
}

void CTolvaneMainFrame::OnUpdateViewPreview(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pPreviewWnd != nullptr);
}

void CTolvaneMainFrame::OnPreviewClosed()
{
    if (!m_pPreviewWnd)
        return;
    DestroyPreviewWnd(true);
    RequestCommandUIUpdate();
}

void CTolvaneMainFrame::DestroyUsageDlg()
{
    delete m_pUsageDlg;
    // OnHelpUsage takes a non-null pointer for an open window, so it must not outlive the delete.
    m_pUsageDlg = nullptr;
}

bool CTolvaneMainFrame::OnClose()
{
    // The rectangle first, so that it is kept even when the user then cancels.
    if (m_fnKeepRect)
        m_fnKeepRect(NormalFrameRect());
    // A refused close leaves the help and preview windows open.
    if (!CMDIFrameWnd::OnClose())
        return false;
    // The Little Help and Preview windows go with the main window.
    DestroyUsageDlg();
    DestroyPreviewWnd(false);
    return true;
}

QStringList CTolvaneMainFrame::RecentFileMenuTexts() const
{
    // The callback may be unset, and calling an empty function object would throw.
    return m_fnRecentFileTexts ? m_fnRecentFileTexts() : QStringList();
}

bool CTolvaneMainFrame::event(QEvent* pEvent)
{
    if (pEvent->type() == kUsageClosedEvent)
    {
        OnUsageClosed();
        // True marks the event as handled, and the base class does not see it.
        return true;
    }
    return CMDIFrameWnd::event(pEvent);
}
