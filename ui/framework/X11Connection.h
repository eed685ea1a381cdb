#pragma once

#include <xcb/xcb.h>

#include <cstddef>

// Qt's own connection to the X server; null off X11.
xcb_connection_t* X11Connection();

// The atoms of nCount names on pConnection, asked all at once and then awaited (one
// round trip); XCB_ATOM_NONE for a name the server gives no answer for.
void InternAtoms(xcb_connection_t* pConnection, const char* const* pNames, std::size_t nCount,
                 xcb_atom_t* pAtoms);

// The atom of one name.
xcb_atom_t InternAtom(xcb_connection_t* pConnection, const char* pszName);
