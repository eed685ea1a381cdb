#pragma once

#include <span>

// A dialog template: the window and its controls as data, positions and sizes in
// dialog units of the template's font, controls in tab order. The desktop turns a
// template into widgets; nothing here depends on a window library.

enum class ItemKind
{
    Static,      // a text, aligned by the style's Center or Right bits
    Icon,        // an image resource shown at its own size
    Edit,        // a text box
    PushButton,  // a button; with ItemStyle::Default the one Enter presses
    CheckBox,    // toggles itself when clicked
    RadioButton, // one of a group that starts at ItemStyle::Group
    GroupBox,    // a titled frame drawn behind other controls
};

// Style bits of a control.
struct ItemStyle
{
    static constexpr unsigned TabStop = 1u << 0; // reached with Tab
    static constexpr unsigned Group = 1u << 1;   // starts a group (of radio buttons)
    static constexpr unsigned Disabled = 1u << 2;
    static constexpr unsigned Hidden = 1u << 3;
    static constexpr unsigned Border = 1u << 4;
    static constexpr unsigned Default = 1u << 5;    // push button: the default button
    static constexpr unsigned Center = 1u << 6;     // static: centred text
    static constexpr unsigned Right = 1u << 7;      // static: right-aligned text
    static constexpr unsigned MultiLine = 1u << 8;  // edit: several lines
    static constexpr unsigned WantReturn = 1u << 9; // edit: Enter inserts a line break
    static constexpr unsigned AutoHScroll = 1u << 10;
    static constexpr unsigned AutoVScroll = 1u << 11;
    static constexpr unsigned HScroll = 1u << 12; // a horizontal scroll bar
    static constexpr unsigned VScroll = 1u << 13; // a vertical scroll bar
};

// Style bits of the dialog window itself.
struct DialogStyle
{
    static constexpr unsigned Popup = 1u << 0; // a window of its own
    static constexpr unsigned Child = 1u << 1; // a form inside another window, no caption or border
    static constexpr unsigned Caption = 1u << 2;
    static constexpr unsigned SysMenu = 1u << 3;    // a close box
    static constexpr unsigned ModalFrame = 1u << 4; // a dialog frame that cannot be resized
    static constexpr unsigned Visible = 1u << 5;    // shown as soon as it is created
};

// Ids of controls that no code addresses.
constexpr int IDC_STATIC = -1;

struct CDialogItem
{
    ItemKind nKind;
    int nId;
    const char* pszCaption; // code page 1252; "&" marks the mnemonic, "&&" is one "&"
    int x, y, cx, cy;
    unsigned nStyle;
    unsigned nImage = 0; // ItemKind::Icon: the icon resource shown

    // False for an IDC_STATIC item, which no code addresses.
    constexpr bool HasId() const { return nId != IDC_STATIC; }
};

struct CDialogTemplate
{
    unsigned nId;
    const char* pszCaption;
    int x, y, cx, cy;
    unsigned nStyle;
    const char* pszFontFace;
    int nPointSize;
    std::span<const CDialogItem> items;

    // The control with id nId, or nullptr; IDC_STATIC items are never found.
    const CDialogItem* FindItem(int nId) const;
};

// The template with number nId, or nullptr when the program has none.
const CDialogTemplate* FindDialogTemplate(unsigned nId);
