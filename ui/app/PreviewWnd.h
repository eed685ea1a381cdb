#pragma once

#include "generator/ClassPreview.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class CCodeView;
class COverridesPane;
class CRunModel;
class CTolvaneMainFrame;
class CWindowPlacement;
class QLabel;
class QStackedWidget;

// The Preview window: the two files that Create Files would write, in two read-only
// panes (and a third with the project's CMakeLists.txt when a style adds the files to
// a CMake target) (coloured, numbered, the substituted variables marked, a gutter of the lines
// that differ from an existing file), each headed by its name and its state against
// the disk, and a status line with the line ends and the encoding. It shows the main
// window's run model (the open Create Class or More dialog, else the active document
// window), rebuilt once a frame at most whatever the model's changes, and the message
// a refused run would give in place of the text. Escape closes it; the main
// window's keys work in it too.
//
// It opens where it was last, else beside the main window where the screen has
// room (BesidePlacement.h); a place kept from before that now covers the main
// window's menu bar or status bar, or more of it than a new one would, is left for the
// new one.
//
// Like the Little Help it has no parent widget, so that the window-modal Create
// Class and More dialogs leave it usable; the main window owns the object. Closing
// it tells the main window, which destroys it.
class CPreviewWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CPreviewWnd(CTolvaneMainFrame* pMainFrame);
    ~CPreviewWnd() override;

    // Rebuilds the preview soon; many requests make one rebuild.
    void RequestRefresh();
    // Rebuilds it now.
    void Refresh();
    // True while a requested rebuild has not run yet.
    bool IsRefreshPending() const { return m_refreshTimer.isActive(); }
    // True while the last rebuild waits for clang-format, the text of before showing.
    bool IsFormatting() const { return m_bFormatting; }

    // What is shown, for tests and the accessible tree.
    const CClassPreview& Preview() const { return m_preview; }
    CCodeView* HeaderView() const { return m_pHeaderView; }
    CCodeView* ImplementationView() const { return m_pImplementationView; }
    // The third pane, shown when a style names a CMake target: the CMakeLists.txt as
    // Create Files would write it.
    CCodeView* CMakeView() const { return m_pCMakeView; }
    bool ShowsCMakeLists() const;
    QString CMakeState() const;
    QString HeaderState() const;
    QString ImplementationState() const;
    QString StatusText() const;
    // The refusal or the note shown instead of the files; empty while they show.
    QString MessageText() const;
    COverridesPane* OverridesPane() const { return m_pOverrides; }
    // F6 of the Create Class dialog: the window comes up with the keyboard in the list
    // of overrides.
    void FocusOverrides();
    // F6 here: back to the Create Class dialog, else to the main window.
    void ReturnFromOverrides();

    // The window's frame as it is when neither maximised nor minimised.
    QRect NormalFrameRect() const;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool event(QEvent* pEvent) override;

private:
    void ShowMessage(const QString& strText);
    // Starts m_minuteTimer for the next change of the minute.
    void FollowTheMinute();
    void ShowFile(const CPreviewFile& file, CCodeView* pView, QLabel* pState);
    // The place beside the main window that hides least of it (BesidePlacement.h).
    QRect BesideMainFrame() const;
    // How much of the main window's frame stays uncovered at its top (title and menu
    // bar) and at its bottom (status bar), in pixels.
    void KeptEdges(int& nKeepTop, int& nKeepBottom) const;
    // Whether rect hides more of the main window than other: its menu bar or status
    // bar where other leaves them, else a larger part of it.
    bool HidesMoreThan(const QRect& rect, const QRect& other) const;

    CTolvaneMainFrame* m_pMainFrame;
    CWindowPlacement* m_pPlacement;
    QStackedWidget* m_pPages;
    QLabel* m_pMessage;
    QLabel* m_pMessageIcon;
    QLabel* m_pHeaderState;
    QLabel* m_pImplementationState;
    CCodeView* m_pHeaderView;
    CCodeView* m_pImplementationView;
    QWidget* m_pCMakePane;
    QLabel* m_pCMakeState;
    CCodeView* m_pCMakeView;
    QLabel* m_pStatus;
    CRunModel& m_model;
    COverridesPane* m_pOverrides;
    QTimer m_refreshTimer;
    // Fires when the minute changes: <Today> and the file states follow the clock.
    QTimer m_minuteTimer;
    // How long the last rebuild took: the next waits a little longer when it was
    // slow, so that typing into long texts stays smooth.
    qint64 m_nLastCostMs = 0;
    // Since the last rebuild began.
    QElapsedTimer m_sinceRefresh;
    bool m_bFormatting = false;
    CClassPreview m_preview;
    // The preview's texts are the style's own, which the status line then says.
    bool m_bStyleTexts = false;
    // The style names texts of its own (which the document's then stand in for).
    bool m_bStyleNamesTexts = false;
};
