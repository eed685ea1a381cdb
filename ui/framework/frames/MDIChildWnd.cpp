#include "MDIChildWnd.h"

#include "MDIPlacement.h"
#include "framework/core/Document.h"
#include "framework/core/View.h"

#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTimer>

namespace
{
// The window menu's items as Qt names them, and the prompts the status bar shows
// while one is highlighted.
struct CSystemMenuPrompt
{
    const char* pszQtText;
    unsigned nPrompt;
};
constexpr CSystemMenuPrompt kSystemMenuPrompts[] = {
    {"&Restore", IDS_PROMPT_SC_RESTORE},   {"&Move", IDS_PROMPT_SC_MOVE},
    {"&Size", IDS_PROMPT_SC_SIZE},         {"Mi&nimize", IDS_PROMPT_SC_MINIMIZE},
    {"Ma&ximize", IDS_PROMPT_SC_MAXIMIZE}, {"&Close", IDS_PROMPT_SC_CLOSE},
};
// Qt's item that keeps a document window above the others, which no document
// window's menu offers.
constexpr char kStayOnTopText[] = "Stay on &Top";
// A document window for screen readers: a frame named by its title whose children
// include its window menu (Alt+-), which Qt leaves out of the tree as a popup of its
// own, and which says so when it is shown as an icon.
class CAccessibleDocumentWindow : public QAccessibleWidget
{
public:
    explicit CAccessibleDocumentWindow(QMdiSubWindow* pWindow)
        : QAccessibleWidget(pWindow, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text nText) const override
    {
        if (nText == QAccessible::Name)
            return Window()->windowTitle();
        if (nText == QAccessible::Description && Window()->isMinimized())
            return ResString(IDS_MINIMIZED_WINDOW);
        return QAccessibleWidget::text(nText);
    }
    int childCount() const override { return QAccessibleWidget::childCount() + (Menu() ? 1 : 0); }
    QAccessibleInterface* child(int nIndex) const override
    {
        if (Menu() && nIndex == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(Menu());
        return QAccessibleWidget::child(nIndex);
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override
    {
        if (Menu() && pChild && pChild->object() == Menu())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(pChild);
    }

private:
    QMdiSubWindow* Window() const { return static_cast<QMdiSubWindow*>(widget()); }
    QMenu* Menu() const { return Window()->systemMenu(); }
};

// Asked for each document window as soon as Qt makes it, which may be while its
// base part is being built: any window of the client area is one.
QAccessibleInterface* DocumentWindowFactory(const QString&, QObject* pObject)
{
    if (auto* pWindow = qobject_cast<QMdiSubWindow*>(pObject))
        return new CAccessibleDocumentWindow(pWindow);
    return nullptr;
}

// Installed before the first window is made.
const bool kFactoryInstalled = (QAccessible::installFactory(DocumentWindowFactory), true);

} // namespace

CMDIChildWnd::CMDIChildWnd(CView* pView) : m_pView(pView)
{
    static_cast<void>(kFactoryInstalled);
    setAttribute(Qt::WA_DeleteOnClose);
    pView->m_pFrame = this;
    setWidget(pView);
    SetUpSystemMenu();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* pNow) { OnFocusChanged(pNow); });
    // A window that opened maximised gets its place when it is first restored.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates newState)
            {
                // Once Qt has given it back its (never chosen) normal geometry.
                // Qt moved the focus on while it hid the window for the change.
                if (!(newState & Qt::WindowMinimized))
                    QTimer::singleShot(0, this, &CMDIChildWnd::RestoreFocus);
                if (!m_bPlaced && !(newState & (Qt::WindowMinimized | Qt::WindowMaximized)))
                    QTimer::singleShot(0, this,
                                       [this]
                                       {
                                           if (!m_bPlaced)
                                               PlaceInArea();
                                       });
            });
}

void CMDIChildWnd::SetUpSystemMenu()
{
    QMenu* pMenu = systemMenu();
    if (!pMenu)
        return;
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->text() == QLatin1String(kStayOnTopText))
            pMenu->removeAction(pAction);
        for (const CSystemMenuPrompt& prompt : kSystemMenuPrompts)
            if (pAction->text() == QLatin1String(prompt.pszQtText))
                pAction->setStatusTip(ResString(prompt.nPrompt));
    }
    QAction* pNext = pMenu->addAction(QStringLiteral("Nex&t"));
    // The frame binds the key itself; here it is only shown (and works while this
    // menu is open).
    pNext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    pNext->setShortcutContext(Qt::WidgetShortcut);
    pNext->setStatusTip(ResString(IDS_PROMPT_SC_NEXT_WINDOW));
    connect(pNext, &QAction::triggered, this,
            [this]
            {
                if (QMdiArea* pArea = mdiArea())
                    pArea->activateNextSubWindow();
            });
    // A popup menu is a window of its own: the status-tip events of its items stop
    // there unless they are passed on to this window, inside the main window.
    pMenu->installEventFilter(this);
}

bool CMDIChildWnd::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == systemMenu())
    {
        if (pEvent->type() == QEvent::StatusTip)
        {
            QStatusTipEvent tip(static_cast<QStatusTipEvent*>(pEvent)->tip());
            QCoreApplication::sendEvent(this, &tip);
            return true;
        }
        if (pEvent->type() == QEvent::Show)
        {
            // Nothing is highlighted yet: the pane is empty, as over a separator. The
            // frame shows an empty tip as such only while a popup is open, and the
            // menu becomes the open popup after this event.
            QMetaObject::invokeMethod(
                this,
                [this]
                {
                    QStatusTipEvent tip{QString()};
                    QCoreApplication::sendEvent(this, &tip);
                },
                Qt::QueuedConnection);
        }
        if (pEvent->type() == QEvent::Hide)
        {
            // The menu has closed: an empty tip lets the status bar show its idle text.
            QStatusTipEvent tip{QString()};
            QCoreApplication::sendEvent(this, &tip);
        }
    }
    return QMdiSubWindow::eventFilter(pWatched, pEvent);
}

void CMDIChildWnd::OnFocusChanged(QWidget* pNow)
{
    // Only what the user sees happen in the active window counts: while Qt hides a
    // window to change its state it passes the focus on to the next control, and
    // while it activates one it gives the focus to the control it remembers.
    if (!pNow || !isAncestorOf(pNow) || !isVisible() || isMinimized() || !mdiArea() ||
        mdiArea()->activeSubWindow() != this)
        return;
    m_pLastFocus = pNow;
}

void CMDIChildWnd::RestoreFocus()
{
    QWidget* pControl = m_pLastFocus;
    // Only the active window's: a focus given to a control of another would make
    // that one active.
    if (!pControl || !isAncestorOf(pControl) || isMinimized() || !pControl->isVisible() ||
        !pControl->isEnabled() || !mdiArea() || mdiArea()->activeSubWindow() != this)
        return;
    QWidget* pFocus = QApplication::focusWidget();
    if (pFocus == pControl)
        return;
    // A click activated the window and put the focus on the control clicked.
    if (QGuiApplication::mouseButtons() != Qt::NoButton && pFocus && isAncestorOf(pFocus))
        if (const QWidget* pClicked = QApplication::widgetAt(QCursor::pos());
            pClicked && (pClicked == pFocus || pFocus->isAncestorOf(pClicked)))
            return;
    pControl->setFocus(Qt::OtherFocusReason);
}

QSize CMDIChildWnd::FittingSize() const
{
    const QWidget* pContent = m_pView->widget();
    const QSize content = pContent ? pContent->size() : m_pView->sizeHint();
    const QMargins margins = contentsMargins();
    return content + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int CMDIChildWnd::TitleBarHeight() const
{
    return contentsMargins().top();
}

void CMDIChildWnd::PlaceInArea()
{
    QMdiArea* pArea = mdiArea();
    // Before the client area is shown its size is not yet the real one.
    if (!pArea || !pArea->isVisible() || isMinimized() || isMaximized())
        return;
    std::vector<QRect> others;
    for (QMdiSubWindow* pOther : pArea->subWindowList())
        if (pOther != this && pOther->isVisible() && !pOther->isMinimized() &&
            !pOther->isMaximized())
            others.push_back(pOther->geometry());
    SetPlacedGeometry(
        mdi::NewWindowRect(pArea->viewport()->rect(), FittingSize(), TitleBarHeight(), others));
}

void CMDIChildWnd::SetPlacedGeometry(const QRect& rect)
{
    m_bPlaced = true;
    setGeometry(rect);
}

CMDIChildWnd::~CMDIChildWnd()
{
    // The view goes first, while this window still exists for its document.
    delete m_pView;
}

void CMDIChildWnd::UpdateTitle()
{
    CDocument* pDocument = m_pView->GetDocument();
    if (!pDocument)
        return;
    QString strTitle = pDocument->GetTitle();
    const auto& views = pDocument->Views();
    if (views.size() > 1)
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i] == m_pView)
                strTitle += QStringLiteral(":%1").arg(i + 1);
    setWindowTitle(strTitle);
}

void CMDIChildWnd::CloseWithoutAsking()
{
    m_bForceClose = true;
    close();
}

bool CMDIChildWnd::OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate)
{
    return m_pView->OnCmdMsg(nId, nCode, pUpdate);
}

void CMDIChildWnd::closeEvent(QCloseEvent* pEvent)
{
    CDocument* pDocument = m_pView->GetDocument();
    if (!m_bForceClose && pDocument && !pDocument->CanCloseFrame(m_pView))
    {
        pEvent->ignore();
        return;
    }
    // The window used before this one becomes active, not the next in the order the
    // windows were made (Qt's choice, which the keys between the windows keep).
    QMdiArea* pArea = mdiArea();
    const QMdiArea::WindowOrder nOrder = pArea ? pArea->activationOrder() : QMdiArea::CreationOrder;
    if (pArea)
        pArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    QMdiSubWindow::closeEvent(pEvent);
    if (pArea)
        pArea->setActivationOrder(nOrder);
    // The window is deleted later; its document lets go of the view now, so that a
    // document whose last window closed is gone at once.
    if (pEvent->isAccepted() && pDocument)
        pDocument->RemoveView(m_pView);
}
