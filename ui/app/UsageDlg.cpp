#include "UsageDlg.h"

#include "TolvaneMainFrame.h"
#include "UsageClosedEvent.h"
#include "framework/platform/CenterWindow.h"
#include "framework/platform/WindowSystem.h"
#include "resources/ResourceIds.h"

#include <QCloseEvent>
#include <QCoreApplication>

CUsageDlg::CUsageDlg(CTolvaneMainFrame* pMainFrame)
    : CDialog(IDD_USAGE, nullptr), m_pMainFrame(pMainFrame)
{
    // The window closes with the main window; it must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Owned by the main window at the window manager's: it stays above it. Given
    // before the window is first shown, when a Wayland compositor learns it, and
    // once it is shown, since showing on X11 rewrites what the window manager reads.
    SetWindowOwner(this, m_pMainFrame);
    Create();
    SetWindowOwner(this, m_pMainFrame);
}

CUsageDlg::~CUsageDlg() = default;

bool CUsageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWithinScreen(this, m_pMainFrame);
    return true;
}

void CUsageDlg::NotifyMainFrame()
{
    if (m_pMainFrame)
        QCoreApplication::postEvent(m_pMainFrame, new QEvent(kUsageClosedEvent));
}

void CUsageDlg::OnOK()
{
    NotifyMainFrame();
    CDialog::OnOK();
}

void CUsageDlg::OnCancel()
{
    NotifyMainFrame();
    CDialog::OnCancel();
}

void CUsageDlg::OnClose()
{
    NotifyMainFrame();
    CDialog::OnCancel();
}

void CUsageDlg::closeEvent(QCloseEvent* pEvent)
{
    if (isVisible())
        OnClose();
    pEvent->accept();
}
