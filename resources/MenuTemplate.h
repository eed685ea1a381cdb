#pragma once

#include <span>

// Menu bars and the key table as data. Texts are code page 1252; "&" marks an item's
// access key and "\t" separates an item's text from the key shown beside it.

struct CMenuItem
{
    const char* pszText; // nullptr for a separator
    unsigned nCommand;
    bool bGrayed = false;
};

struct CMenuPopup
{
    const char* pszTitle;
    std::span<const CMenuItem> items;
};

struct CMenuBar
{
    unsigned nId;
    std::span<const CMenuPopup> popups;
};

// Menu bar IDR_MAINFRAME (no document window) or IDR_TOLVANTYPE (a document window
// is active); nullptr for any other number.
const CMenuBar* FindMenuBar(unsigned nId);

// Keys of the key table, by what they are rather than by a window system's codes.
enum class KeyCode
{
    Letter, // CKeyEntry::chLetter holds the upper-case letter
    F1,
    F6,
    Insert,
    Delete,
    Backspace,
};

struct KeyModifier
{
    static constexpr unsigned Shift = 1u << 0;
    static constexpr unsigned Ctrl = 1u << 1;
    static constexpr unsigned Alt = 1u << 2;
};

struct CKeyEntry
{
    KeyCode nKey;
    char chLetter; // for KeyCode::Letter
    unsigned nModifiers;
    unsigned nCommand;
};

// The key table of the main window (IDR_MAINFRAME). It applies only while the main
// window or one of its document windows has the keyboard focus.
std::span<const CKeyEntry> MainFrameKeyTable();
