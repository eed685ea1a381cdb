#include "OwnedWindow.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

void SetWindowOwner(QWidget* pWindow, QWidget* pOwner)
{
    if (!pWindow || !pOwner || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!pX11 || !pX11->connection())
        return;
    const auto window = static_cast<xcb_window_t>(pWindow->winId());
    const auto owner = static_cast<xcb_window_t>(pOwner->window()->winId());
    xcb_change_property(pX11->connection(), XCB_PROP_MODE_REPLACE, window,
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_flush(pX11->connection());
}
