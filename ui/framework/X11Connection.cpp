/*
 * Borrows Qt's X connection, which callers must not close, and turns names into atoms by sending a
 * batch of requests before reading the replies.
 */
#include "X11Connection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

xcb_connection_t* X11Connection()
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return pX11 ? pX11->connection() : nullptr;
}

void InternAtoms(xcb_connection_t* pConnection, const char* const* pNames, std::size_t nCount,
                 xcb_atom_t* pAtoms)
{
    std::vector<xcb_intern_atom_cookie_t> cookies(nCount);
    // The 0 asks the server to create an atom it does not have yet.
    for (std::size_t i = 0; i < nCount; ++i)
        cookies[i] = xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(std::strlen(pNames[i])),
                                     pNames[i]);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        // xcb allocates each reply with malloc, so it is freed here; a null reply is harmless to
        // free.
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
