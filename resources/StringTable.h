#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The string table: every message and prompt of the program under its numeric id.
// The entries live in strings/*.def so that the engine, the document and the
// desktop application read one table.

enum StringId : unsigned
{
#define HALVERN_STRING(symbol, id, text) symbol = id,
#include "resources/strings/document.def"
#include "resources/strings/engine.def"
#include "resources/strings/ui.def"
#undef HALVERN_STRING
};

// The text of string nId, or an empty view when the table has no such entry.
std::string_view LoadResString(unsigned nId);

// String nId with each %1, %2, ... replaced by the argument of that number.
std::string FormatResString(unsigned nId, std::initializer_list<std::string_view> args);
