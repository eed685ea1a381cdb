#pragma once

#include <QString>

#include <string>
#include <string_view>

// File names as the system gives them: bytes, mostly UTF-8 but not always. A path
// read from the command line or a settings file travels inside the program as a
// QString and must still name the same file when it reaches open(): the UTF-8 in it
// is decoded, and each byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80 + byte, which PathToBytes turns back into that byte. Every byte
// string survives the round trip; for display the surrogates show as U+FFFD.
QString PathFromBytes(std::string_view strBytes);
std::string PathToBytes(const QString& strPath);
// The path for a message or a title: bytes that are not UTF-8 show as U+FFFD.
QString PathForDisplay(const QString& strPath);
