#include "ModalFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{

// The window that owns pWindow: its parent widget's window, or null.
const QWidget* OwnerOf(const QWidget* pWindow)
{
    const QWidget* pParent = pWindow->parentWidget();
    return pParent ? pParent->window() : nullptr;
}

// pWindow and the windows that own it, nearest first.
std::vector<const QWidget*> OwnerChain(const QWidget* pWindow)
{
    std::vector<const QWidget*> chain;
    for (const QWidget* p = pWindow; p && chain.size() < 64; p = OwnerOf(p))
        chain.push_back(p);
    return chain;
}

bool Contains(const std::vector<const QWidget*>& chain, const QWidget* pWindow)
{
    return std::find(chain.begin(), chain.end(), pWindow) != chain.end();
}

// Whether modal window pModal blocks pWindow, as Qt decides which windows get no
// input: never the modal window itself nor a window it owns; with application
// modality every other window; with window modality a window whose own owner chain
// meets the modal window's owners.
bool Blocks(const QWidget* pModal, const QWidget* pWindow)
{
    const std::vector<const QWidget*> windowChain = OwnerChain(pWindow);
    if (Contains(windowChain, pModal))
        return false;
    if (pModal->windowModality() == Qt::ApplicationModal)
        return true;
    const std::vector<const QWidget*> modalChain = OwnerChain(pModal);
    return std::any_of(modalChain.begin() + 1, modalChain.end(),
                       [&](const QWidget* pOwner) { return Contains(windowChain, pOwner); });
}

std::vector<QWidget*> VisibleModalWindows()
{
    std::vector<QWidget*> modals;
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->isVisible() && pWidget->isModal())
            modals.push_back(pWidget);
    return modals;
}

QWidget* FirstBlocking(const std::vector<QWidget*>& modals, const QWidget* pWindow)
{
    for (QWidget* pModal : modals)
        if (pModal != pWindow && Blocks(pModal, pWindow))
            return pModal;
    return nullptr;
}

class CModalFocus : public QObject
{
public:
    explicit CModalFocus(QObject* pParent) : QObject(pParent) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::WindowActivate && pEvent->type() != QEvent::FocusIn)
            return false;
        auto* pWidget = qobject_cast<QWidget*>(pObject);
        if (!pWidget)
            return false;
        const QWidget* pWindow = pWidget->window();
        // Menus, tool tips and the like come and go with the window they belong to.
        const Qt::WindowType nType = pWindow->windowType();
        if (nType != Qt::Window && nType != Qt::Dialog && nType != Qt::Tool)
            return false;
        if (QWidget* pModal = ModalWindowBlocking(pWindow))
        {
            // After the activation that is under way has been delivered, or the window
            // system would hand the focus straight back to the blocked window.
            QPointer<QWidget> pTarget = pModal;
            QMetaObject::invokeMethod(
                this,
                [pTarget]
                {
                    if (!pTarget || !pTarget->isVisible())
                        return;
                    pTarget->raise();
                    pTarget->activateWindow();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

QWidget* ModalWindowBlocking(const QWidget* pWindow)
{
    const std::vector<QWidget*> modals = VisibleModalWindows();
    QWidget* pTarget = FirstBlocking(modals, pWindow);
    // A modal window blocked by a later one hands on to that one; each step goes to
    // another window, so the chain ends within the number of modal windows.
    for (std::size_t i = 0; pTarget && i < modals.size(); ++i)
    {
        QWidget* pNext = FirstBlocking(modals, pTarget);
        if (!pNext)
            break;
        pTarget = pNext;
    }
    return pTarget;
}

void InstallModalFocus()
{
    // The filter goes with the application; a later application gets its own.
    static QPointer<CModalFocus> s_pFilter;
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || s_pFilter)
        return;
    s_pFilter = new CModalFocus(pApp);
    pApp->installEventFilter(s_pFilter);
}
