#include "X11WindowSystem.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xproto.h>
// The keyboard extension's header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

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

// The atoms of the names, interned once for each connection: they stay for the
// connection's life, and a new connection (the tests start one server after another)
// asks again.
template <std::size_t N> class CAtoms
{
public:
    explicit CAtoms(const char* const (&names)[N]) : m_names(names) {}

    const xcb_atom_t* For(xcb_connection_t* pConnection)
    {
        if (m_pConnection != pConnection)
        {
            InternAtoms(pConnection, m_names, N, m_atoms);
            m_pConnection = pConnection;
        }
        return m_atoms;
    }

private:
    const char* const (&m_names)[N];
    xcb_connection_t* m_pConnection = nullptr;
    xcb_atom_t m_atoms[N] = {};
};

class CX11WindowSystem : public CWindowSystem
{
public:
    void SetWindowOwner(QWidget* pWindow, QWidget* pOwner) override;
    std::optional<CLockKeys> LockKeys(const QKeyEvent* pKey) override;
    std::optional<CWindowManagerState> WindowManagerState(const QWidget* pWindow) override;
    bool PlacesWindows() const override { return true; }
};

// Qt is not told of the owner: for Qt the window keeps no transient parent, so that
// window-modal dialogs over the owner leave it usable. The window manager reads
// WM_TRANSIENT_FOR when it maps the window and when the property changes.
void CX11WindowSystem::SetWindowOwner(QWidget* pWindow, QWidget* pOwner)
{
    // Until the window exists there is nothing to set: Qt's first showing would
    // rewrite it anyway.
    xcb_connection_t* pConnection = X11Connection();
    if (!pConnection || !pWindow->testAttribute(Qt::WA_WState_Created))
        return;
    const auto window = static_cast<xcb_window_t>(pWindow->winId());
    const auto owner = static_cast<xcb_window_t>(pOwner->window()->winId());
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_flush(pConnection);
}

// The server's indicators by their names, whatever the key event: it carries the
// state from before the key.
std::optional<CLockKeys> CX11WindowSystem::LockKeys(const QKeyEvent*)
{
    xcb_connection_t* pConnection = X11Connection();
    if (!pConnection)
        return std::nullopt;
    static const char* const s_names[] = {"Caps Lock", "Num Lock"};
    static CAtoms s_atoms(s_names);
    const xcb_atom_t* pAtoms = s_atoms.For(pConnection);
    const xcb_atom_t caps = pAtoms[0];
    const xcb_atom_t num = pAtoms[1];
    if (caps == XCB_ATOM_NONE || num == XCB_ATOM_NONE)
        return std::nullopt;
    const auto ask = [pConnection](xcb_atom_t indicator)
    {
        return xcb_xkb_get_named_indicator(
            pConnection, XCB_XKB_ID_USE_CORE_KBD,
            static_cast<xcb_xkb_led_class_spec_t>(XCB_XKB_LED_CLASS_DFLT_XI_CLASS),
            static_cast<xcb_xkb_id_spec_t>(XCB_XKB_ID_DFLT_XI_ID), indicator);
    };
    // Both questions go out before the first answer is awaited: one round trip.
    const auto capsCookie = ask(caps);
    const auto numCookie = ask(num);
    const std::optional<bool> bCaps = IndicatorReply(pConnection, capsCookie);
    const std::optional<bool> bNum = IndicatorReply(pConnection, numCookie);
    if (!bCaps && !bNum)
        return std::nullopt;
    return CLockKeys{bCaps.value_or(false), bNum.value_or(false)};
}

std::optional<CWindowManagerState> CX11WindowSystem::WindowManagerState(const QWidget* pWindow)
{
    xcb_connection_t* pConnection = X11Connection();
    if (!pConnection || !pWindow || !pWindow->window()->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    static const char* const s_names[] = {"_NET_WM_STATE",
                                          "_NET_FRAME_EXTENTS",
                                          "_NET_WM_STATE_MAXIMIZED_VERT",
                                          "_NET_WM_STATE_MAXIMIZED_HORZ",
                                          "_NET_WM_STATE_HIDDEN",
                                          "_NET_WM_STATE_FULLSCREEN"};
    static CAtoms s_atoms(s_names);
    const xcb_atom_t* pAtoms = s_atoms.For(pConnection);
    const auto window = static_cast<xcb_window_t>(pWindow->window()->winId());
    const auto stateCookie =
        xcb_get_property(pConnection, 0, window, pAtoms[0], XCB_ATOM_ATOM, 0, 64);
    const auto extentsCookie =
        xcb_get_property(pConnection, 0, window, pAtoms[1], XCB_ATOM_CARDINAL, 0, 4);

    CWindowManagerState state;
    if (xcb_get_property_reply_t* pReply =
            xcb_get_property_reply(pConnection, stateCookie, nullptr))
    {
        if (pReply->format == 32)
        {
            const auto* pStates = static_cast<const xcb_atom_t*>(xcb_get_property_value(pReply));
            const int nCount = xcb_get_property_value_length(pReply) / 4;
            for (int i = 0; i < nCount; ++i)
            {
                state.bMaximised |= pStates[i] == pAtoms[2] || pStates[i] == pAtoms[3];
                state.bMinimised |= pStates[i] == pAtoms[4];
                state.bFullScreen |= pStates[i] == pAtoms[5];
            }
        }
        std::free(pReply);
    }
    if (xcb_get_property_reply_t* pReply =
            xcb_get_property_reply(pConnection, extentsCookie, nullptr))
    {
        // Left, right, top, bottom.
        if (pReply->format == 32 && xcb_get_property_value_length(pReply) == 16)
        {
            const auto* pWidths = static_cast<const uint32_t*>(xcb_get_property_value(pReply));
            state.frameExtents =
                QMargins(static_cast<int>(pWidths[0]), static_cast<int>(pWidths[2]),
                         static_cast<int>(pWidths[1]), static_cast<int>(pWidths[3]));
        }
        std::free(pReply);
    }
    return state;
}

} // namespace

std::unique_ptr<CWindowSystem> MakeX11WindowSystem()
{
    return std::make_unique<CX11WindowSystem>();
}

xcb_connection_t* X11Connection()
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return pX11 ? pX11->connection() : nullptr;
}

void InternAtoms(xcb_connection_t* pConnection, const char* const* pNames, std::size_t nCount,
                 xcb_atom_t* pAtoms)
{
    std::vector<xcb_intern_atom_cookie_t> cookies(nCount);
    for (std::size_t i = 0; i < nCount; ++i)
        cookies[i] = xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(std::strlen(pNames[i])),
                                     pNames[i]);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(pConnection, cookies[i], nullptr);
        pAtoms[i] = pReply ? pReply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(pReply);
    }
}

xcb_atom_t InternAtom(xcb_connection_t* pConnection, const char* pszName)
{
    xcb_atom_t atom = XCB_ATOM_NONE;
    InternAtoms(pConnection, &pszName, 1, &atom);
    return atom;
}
