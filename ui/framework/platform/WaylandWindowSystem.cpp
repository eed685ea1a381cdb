#include "WaylandWindowSystem.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace
{

// The modifier masks of the lock keys in the keyboard state the compositor sends,
// which Qt's key events carry as their native modifiers: Caps Lock locks the real
// modifier Lock, and every keymap of the X keyboard configuration binds Num Lock to
// Mod2. The real modifiers have fixed places (Shift, Lock, Control, Mod1 to Mod5).
constexpr quint32 kCapsLockMask = 1u << 1;
constexpr quint32 kNumLockMask = 1u << 4;

// Gives its window the owner for the compositor each time the window is mapped.
// Qt tells the compositor a window's parent when it maps it, from the window's
// transient parent, and never again; but for Qt's modality a transient parent puts
// the window into its owner's chain, which a window-modal dialog over the owner
// blocks. So the transient parent is set while the window is mapped and taken back
// right after: the compositor keeps the parent, Qt blocks nothing.
class COwnerOnMap : public QObject
{
public:
    // The object's name, by which the window's one is found.
    static constexpr const char* kName = "window-owner-on-map";

    explicit COwnerOnMap(QWidget* pWindow) : QObject(pWindow), m_pWindow(pWindow)
    {
        setObjectName(QLatin1String(kName));
        pWindow->installEventFilter(this);
    }

    void SetOwner(QWidget* pOwner)
    {
        m_pOwner = pOwner;
        Apply();
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // The show event comes before Qt maps the window.
        if (pWatched == m_pWindow && pEvent->type() == QEvent::Show)
            Apply();
        return false;
    }

private:
    void Apply()
    {
        QWindow* pWindow = m_pWindow->windowHandle();
        QWindow* pOwner = m_pOwner ? m_pOwner->window()->windowHandle() : nullptr;
        // A window mapped already gets its owner when it is shown next.
        if (!pWindow || !pOwner || pWindow->isVisible())
            return;
        pWindow->setTransientParent(pOwner);
        QTimer::singleShot(
            0, this,
            [pWindow = QPointer<QWindow>(pWindow), pOwner = QPointer<QWindow>(pOwner)]
            {
                if (pWindow && pWindow->transientParent() == pOwner)
                    pWindow->setTransientParent(nullptr);
            });
    }

    QWidget* m_pWindow;
    QPointer<QWidget> m_pOwner;
};

class CWaylandWindowSystem : public CWindowSystem
{
public:
    void SetWindowOwner(QWidget* pWindow, QWidget* pOwner) override
    {
        auto* pOwnerOnMap = dynamic_cast<COwnerOnMap*>(pWindow->findChild<QObject*>(
            QLatin1String(COwnerOnMap::kName), Qt::FindDirectChildrenOnly));
        if (!pOwnerOnMap)
            pOwnerOnMap = new COwnerOnMap(pWindow);
        pOwnerOnMap->SetOwner(pOwner);
    }

    std::optional<CLockKeys> LockKeys(const QKeyEvent* pKey) override;

    // Qt's own window state is what the compositor last configured; the frame is the
    // one Qt draws, or none.
    std::optional<CWindowManagerState> WindowManagerState(const QWidget*) override
    {
        return std::nullopt;
    }

    bool PlacesWindows() const override { return false; }

private:
    // What the last key event from the compositor told; nothing before the first.
    std::optional<CLockKeys> m_lastKeys;
};

// A key event carries the keyboard's state from before the key, and the compositor
// tells Qt no state outside key events. Any key event tells both locks; a lock key's
// press changes its own lock (shown at once), and its release carries the lock's
// modifier as held down, which says nothing: the lock stays as its press left it.
// Events that did not come from the keyboard (no scan code: sent by a program) are
// not read.
std::optional<CLockKeys> CWaylandWindowSystem::LockKeys(const QKeyEvent* pKey)
{
    if (!pKey || pKey->nativeScanCode() == 0 ||
        (pKey->type() != QEvent::KeyPress && pKey->type() != QEvent::KeyRelease))
        return m_lastKeys;
    const quint32 nModifiers = pKey->nativeModifiers();
    CLockKeys keys{(nModifiers & kCapsLockMask) != 0, (nModifiers & kNumLockMask) != 0};
    const auto ownLock = [&](bool bCarried, bool bLast)
    {
        if (pKey->type() == QEvent::KeyRelease || pKey->isAutoRepeat())
            return m_lastKeys ? bLast : bCarried;
        return !bCarried;
    };
    if (pKey->key() == Qt::Key_CapsLock)
        keys.bCapsLock = ownLock(keys.bCapsLock, m_lastKeys && m_lastKeys->bCapsLock);
    else if (pKey->key() == Qt::Key_NumLock)
        keys.bNumLock = ownLock(keys.bNumLock, m_lastKeys && m_lastKeys->bNumLock);
    m_lastKeys = keys;
    return m_lastKeys;
}

} // namespace

std::unique_ptr<CWindowSystem> MakeWaylandWindowSystem()
{
    return std::make_unique<CWaylandWindowSystem>();
}
