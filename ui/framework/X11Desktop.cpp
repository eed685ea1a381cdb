#include "X11Desktop.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>
// The keyboard extension's header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>

namespace
{

xcb_connection_t* Connection()
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return pX11 ? pX11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* pConnection, const char* pszName)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(std::strlen(pszName)), pszName);
    xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(pConnection, cookie, nullptr);
    const xcb_atom_t atom = pReply ? pReply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(pReply);
    return atom;
}

// Whether the named indicator is on; nullopt when the server has no such indicator
// or does not answer.
std::optional<bool> IndicatorReply(xcb_connection_t* pConnection,
                                   xcb_xkb_get_named_indicator_cookie_t cookie)
{
    xcb_xkb_get_named_indicator_reply_t* pReply =
        xcb_xkb_get_named_indicator_reply(pConnection, cookie, nullptr);
    std::optional<bool> bOn;
    if (pReply && pReply->found)
        bOn = pReply->on != 0;
    std::free(pReply);
    return bOn;
}

} // namespace

std::optional<CLockKeys> QueryLockKeys()
{
    xcb_connection_t* pConnection = Connection();
    if (!pConnection)
        return std::nullopt;
    // The names stay for the connection's life; a new connection (the tests start
    // one server after another) asks again.
    static xcb_connection_t* s_pAtomsOf = nullptr;
    static xcb_atom_t s_caps = XCB_ATOM_NONE;
    static xcb_atom_t s_num = XCB_ATOM_NONE;
    if (s_pAtomsOf != pConnection)
    {
        s_caps = InternAtom(pConnection, "Caps Lock");
        s_num = InternAtom(pConnection, "Num Lock");
        s_pAtomsOf = pConnection;
    }
    if (s_caps == XCB_ATOM_NONE || s_num == XCB_ATOM_NONE)
        return std::nullopt;
    const auto ask = [pConnection](xcb_atom_t indicator)
    {
        return xcb_xkb_get_named_indicator(
            pConnection, XCB_XKB_ID_USE_CORE_KBD,
            static_cast<xcb_xkb_led_class_spec_t>(XCB_XKB_LED_CLASS_DFLT_XI_CLASS),
            static_cast<xcb_xkb_id_spec_t>(XCB_XKB_ID_DFLT_XI_ID), indicator);
    };
    // Both questions go out before the first answer is awaited: one round trip.
    const auto capsCookie = ask(s_caps);
    const auto numCookie = ask(s_num);
    const std::optional<bool> bCaps = IndicatorReply(pConnection, capsCookie);
    const std::optional<bool> bNum = IndicatorReply(pConnection, numCookie);
    if (!bCaps && !bNum)
        return std::nullopt;
    return CLockKeys{bCaps.value_or(false), bNum.value_or(false)};
}

void SetWindowManagerOwner(QWidget* pWindow, const QWidget* pOwner)
{
    xcb_connection_t* pConnection = Connection();
    if (!pConnection || !pWindow || !pOwner)
        return;
    const auto window = static_cast<xcb_window_t>(pWindow->winId());
    const auto owner = static_cast<xcb_window_t>(pOwner->window()->winId());
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_flush(pConnection);
}
