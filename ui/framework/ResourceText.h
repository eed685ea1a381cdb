#pragma once

#include <QString>

#include <string_view>

// String table entries and other code page 1252 texts as the desktop shows them.

// Code page 1252 bytes as a Unicode string; every byte has a character.
QString FromCp1252(std::string_view strBytes);

// String nId of the string table, or an empty string when there is none.
QString ResString(unsigned nId);

// The application title (string IDS_APP_TITLE): the caption of the main window and of
// every message box.
QString AppTitle();
