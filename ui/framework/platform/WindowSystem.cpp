/*
 * Answers the window system calls through one object chosen by Qt's platform name. The free
 * functions go through CurrentWindowSystem, which keeps the object in a static and replaces it
 * when the name differs. The old object is destroyed then, so the returned reference must not be
 * stored.
 */
#include "WindowSystem.h"

#include "WaylandWindowSystem.h"
#include "X11WindowSystem.h"

#include <QGuiApplication>
#include <QString>

namespace
{

// Offscreen and any platform the desktop knows nothing more of.
class CPlainWindowSystem : public CWindowSystem
{
public:
    void SetWindowOwner(QWidget*, QWidget*) override {}
    std::optional<CLockKeys> LockKeys(const QKeyEvent*) override { return std::nullopt; }
    std::optional<CWindowManagerState> WindowManagerState(const QWidget*) override
    {
        return std::nullopt;
    }
    bool PlacesWindows() const override { return true; }
};

std::unique_ptr<CWindowSystem> MakeWindowSystem(const QString& strPlatform)
{
    if (strPlatform == QLatin1String("xcb"))
        return MakeX11WindowSystem();
    if (strPlatform.startsWith(QLatin1String("wayland")))
        return MakeWaylandWindowSystem();
    return std::make_unique<CPlainWindowSystem>();
}

} // namespace

CWindowSystem& CurrentWindowSystem()
{
    // Made again when the platform changes: a test process may start one
    // application after another.
    static std::unique_ptr<CWindowSystem> s_pSystem;
    static QString s_strPlatform;
    const QString strPlatform = qGuiApp ? QGuiApplication::platformName() : QString();
    // The null test is needed besides the names: before there is an application the name is empty,
    // just as s_strPlatform starts out, and the first call would dereference null.
    if (!s_pSystem || strPlatform != s_strPlatform)
    {
        s_pSystem = MakeWindowSystem(strPlatform);
        s_strPlatform = strPlatform;
    }
    return *s_pSystem;
}

void SetWindowOwner(QWidget* pWindow, QWidget* pOwner)
{
    // Null pointers stop here: the Wayland and X11 implementations dereference both without a
    // test.
    if (pWindow && pOwner)
        CurrentWindowSystem().SetWindowOwner(pWindow, pOwner);
}

std::optional<CLockKeys> QueryLockKeys(const QKeyEvent* pKey)
{
    return CurrentWindowSystem().LockKeys(pKey);
}

std::optional<CWindowManagerState> QueryWindowManagerState(const QWidget* pWindow)
{
    return CurrentWindowSystem().WindowManagerState(pWindow);
}

bool CanPlaceWindows()
{
    return CurrentWindowSystem().PlacesWindows();
}
