#pragma once

#include "framework/dialogs/Dialog.h"

class CTolvaneMainFrame;

// The Little Help window: a modeless window of fixed text. It has no parent
// widget, so that the window-modal Create Class and More dialogs, which block
// their owner's whole chain of windows, leave it usable; the main window owns the
// object and destroys it, and the window manager is told that the main window owns
// the window, which keeps it above the main window. It ends with "Thank You", Enter, Escape or its
// close box; each ending posts one kUsageClosedEvent to the main window.
class CUsageDlg : public CDialog
{
    Q_OBJECT

public:
    // Creates the window at once, shown and centred over pMainFrame.
    explicit CUsageDlg(CTolvaneMainFrame* pMainFrame);
    ~CUsageDlg() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    // The close box, Alt+F4: tells the main window once and ends as on Cancel.
    void OnClose();
    void NotifyMainFrame();

    CTolvaneMainFrame* m_pMainFrame;
};
