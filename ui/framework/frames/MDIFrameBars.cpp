#include "MDIFrameWnd.h"

#include "ControlBars.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/KeyTable.h"
#include "framework/platform/WindowSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusTipEvent>

// The toolbar, the status bar with its message pane and lock indicators, and the
// keys of the key table.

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
    UpdateLockIndicators();
    return true;
}

void CMDIFrameWnd::BindKeys(std::span<const CKeyEntry> keys,
                            const std::function<bool(unsigned)>& fnWanted)
{
    // Each key is its command's action's shortcut, so that menus and screen readers
    // show it; the action belongs to this window, so that a key works whether or not
    // a menu holds the command.
    for (const CKeyEntry& entry : keys)
    {
        const unsigned nId = entry.nCommand;
        if (!fnWanted(nId))
            continue;
        QAction* pAction = Action(nId);
        QList<QKeySequence> shortcuts = pAction->shortcuts();
        shortcuts.append(KeySequenceOf(entry));
        pAction->setShortcuts(shortcuts);
        pAction->setShortcutContext(Qt::WindowShortcut);
        addAction(pAction);
    }
}

void CMDIFrameWnd::OnBarCheck(unsigned nId)
{
    QWidget* pBar = nId == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_pToolBar)
                                           : static_cast<QWidget*>(m_pStatusBar);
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
        return true;
    }
    // The lock keys may have changed while another program had the keyboard.
    if (pEvent->type() == QEvent::WindowActivate)
        UpdateLockIndicators();
    return QMainWindow::event(pEvent);
}

bool CMDIFrameWnd::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease)
    {
        // A key event reaches this filter once for each widget it travels up to: the
        // server is asked when the first, the focus widget, gets it.
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        QWidget* pFocus = QApplication::focusWidget();
        if (pWidget && (pWidget == pFocus || (!pFocus && pWidget->isWindow())))
            UpdateLockIndicators(static_cast<QKeyEvent*>(pEvent));
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMDIFrameWnd::UpdateLockIndicators(const QKeyEvent* pKey)
{
    // The state after the key, not the state the key event carries from before it:
    // pressing Caps Lock shows "CAP" at once. Where the window system does not tell,
    // the panes stay empty.
    if (!m_pStatusBar)
        return;
    const std::optional<CLockKeys> keys = QueryLockKeys(pKey);
    m_pStatusBar->SetIndicator(0, keys && keys->bCapsLock);
    m_pStatusBar->SetIndicator(1, keys && keys->bNumLock);
}
