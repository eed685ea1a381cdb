#pragma once

#include "WindowSystem.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <memory>

// The X11 window system (Qt's platform "xcb"): owners through WM_TRANSIENT_FOR, the
// lock keys through the server's keyboard extension, the window manager's state
// and frame widths from the EWMH properties it sets.
std::unique_ptr<CWindowSystem> MakeX11WindowSystem();

// Qt's own connection to the X server; null off X11.
xcb_connection_t* X11Connection();

// The atoms of nCount names on pConnection, asked all at once and then awaited (one
// round trip); XCB_ATOM_NONE for a name the server gives no answer for.
void InternAtoms(xcb_connection_t* pConnection, const char* const* pNames, std::size_t nCount,
                 xcb_atom_t* pAtoms);

// The atom of one name.
xcb_atom_t InternAtom(xcb_connection_t* pConnection, const char* pszName);
