#pragma once

#include <QString>

#include <string_view>

// String table entries and other code page 1252 texts as the desktop shows them.

// Code page 1252 bytes as a Unicode string; every byte has a character.
QString FromCp1252(std::string_view strBytes);

// Text nId of the framework's own (FrameworkStrings.def), or an empty view.
std::string_view LoadFrameworkString(unsigned nId);

// String nId of the program's string table, else of the framework's own texts; an
// empty string when neither has it.
QString ResString(unsigned nId);

// The application title: the caption of every message box. The program sets it
// before it shows one; empty until then.
void SetAppTitle(const QString& strTitle);
QString AppTitle();

// A caption with its mnemonic markers taken out: "&&" becomes "&", a single "&" goes.
QString WithoutMnemonic(const QString& str);
