/*
 * Names one window as another's owner in an X11 property, and does nothing for a null widget,
 * another platform or a missing connection.
 */
#include "OwnedWindow.h"

#include "X11Connection.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xproto.h>

void SetWindowOwner(QWidget* pWindow, QWidget* pOwner)
{
    if (!pWindow || !pOwner || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    xcb_connection_t* pConnection = X11Connection();
    if (!pConnection)
        return;
    const auto window = static_cast<xcb_window_t>(pWindow->winId());
    const auto owner = static_cast<xcb_window_t>(pOwner->window()->winId());
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
    // xcb queues requests, so without the flush the change could wait unsent.
    xcb_flush(pConnection);
}
