/*
 * Builds the main window's toolbar and status bar and turns the key table into shortcuts. Toolbar
 * commands and keys both go through RunIfEnabled, so a disabled command does nothing either way.
 * Prompts from the toolbar and from status tip events meet in SetMessageText. CreateStatusBar also
 * installs the application-wide event filter that feeds the lock indicators.
 */
#include "MDIFrameWnd.h"

#include "ControlBars.h"
#include "FrameworkIds.h"
#include "KeyTable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStatusTipEvent>

// The toolbar, the status bar with its message pane and lock indicators, and the
// keys of the key table.

namespace
{
// X11's modifier bits for Caps Lock and, on nearly every keyboard map, Num Lock.
constexpr unsigned kX11LockMask = 0x02;
constexpr unsigned kX11NumLockMask = 0x10;
} // namespace

bool CMDIFrameWnd::CreateToolBar(std::span<const unsigned> buttons, const QPixmap& bitmap)
{
    m_pToolBar = new CToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("toolbar"));
    if (!m_pToolBar->SetButtons(
            buttons, bitmap, [this](unsigned nId) { return Action(nId); },
            [this](const QString& strPrompt)
            { SetMessageText(strPrompt.isEmpty() ? m_strIdle : strPrompt); },
            [this](unsigned nId) { RunIfEnabled(nId); }))
        return false;
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

bool CMDIFrameWnd::CreateStatusBar(const QStringList& strIndicators)
{
    m_pStatusBar = new CStatusBar(this);
    m_pStatusBar->SetIndicators(strIndicators);
    m_pStatusBar->SetMessageText(m_strIdle);
    setStatusBar(m_pStatusBar);
    qApp->installEventFilter(this);
    return true;
}

void CMDIFrameWnd::BindKeys(std::span<const CKeyEntry> keys,
                            const std::function<bool(unsigned)>& fnWanted)
{
    for (const CKeyEntry& entry : keys)
    {
        // The lambda below copies this number, so it does not depend on the table entry once the
        // loop has moved on.
        const unsigned nId = entry.nCommand;
        if (!fnWanted(nId))
            continue;
        auto* pShortcut = new QShortcut(KeySequenceOf(entry), this);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, [this, nId] { RunIfEnabled(nId); });
    }
}

void CMDIFrameWnd::OnBarCheck(unsigned nId)
{
    QWidget* pBar = nId == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_pToolBar)
                                           : static_cast<QWidget*>(m_pStatusBar);
    // isHidden() tells the bar's own state; isVisible() would also be false while the main window
    // itself is not shown.
    if (pBar)
        pBar->setVisible(pBar->isHidden());
    RequestCommandUIUpdate();
}

void CMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    QWidget* pBar = pCmdUI->m_nID == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_pToolBar)
                                                     : static_cast<QWidget*>(m_pStatusBar);
    pCmdUI->Enable(pBar != nullptr);
    pCmdUI->SetCheck(pBar && !pBar->isHidden());
}

void CMDIFrameWnd::SetMessageText(const QString& strText)
{
    if (!m_pStatusBar)
        return;
    // With a popup open an empty text is shown as it is, so a menu item without a prompt leaves
    // the pane blank instead of bringing back the idle message.
    if (strText.isEmpty() && !QApplication::activePopupWidget())
        m_pStatusBar->SetMessageText(m_strIdle);
    else
        m_pStatusBar->SetMessageText(strText);
}

bool CMDIFrameWnd::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::StatusTip)
    {
        SetMessageText(static_cast<QStatusTipEvent*>(pEvent)->tip());
        // Stopping here keeps QMainWindow from showing the tip a second time as a temporary status
        // bar message.
        return true;
    }
    return QMainWindow::event(pEvent);
}

bool CMDIFrameWnd::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // An X11 key event carries the modifiers as they were just before it, so the press that turns
    // Caps Lock on does not show it yet; the release does.
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)
        UpdateLockIndicators(static_cast<QKeyEvent*>(pEvent)->nativeModifiers());
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMDIFrameWnd::UpdateLockIndicators(unsigned nNativeModifiers)
{
    // Only X11 tells the lock state with every key; elsewhere the panes stay empty.
    if (!m_pStatusBar || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Pane 0 is Caps Lock and pane 1 Num Lock, so the indicator texts must come in that order.
    // Modifiers of 0x12 turn both on.
    m_pStatusBar->SetIndicator(0, (nNativeModifiers & kX11LockMask) != 0);
    m_pStatusBar->SetIndicator(1, (nNativeModifiers & kX11NumLockMask) != 0);
}
