#pragma once

#include "support/UserFile.h"

#include <cstddef>
#include <string>
#include <string_view>

// The files a style is read from: the style file, and the texts and the template it
// names. Each is opened as a file of the user's (support/UserFile.h), the user's
// links followed, and its faults are said as the style's messages say them.

// Opens strPath: the links on the way and the file of owners nOwners permits. A file
// not opened has strFault: the errno's text, "is no file" for anything but a regular
// file, "is owned by NAME, not by this account".
CUserFile OpenStyleInput(const std::string& strPath, FileOwners nOwners, std::string& strFault);

// Reads the opened file, at most nMaxBytes; false with strFault: the errno's text, or
// "is larger than 64 KiB, too large for WHAT" (nMaxBytes is 64 KiB for each of them).
bool ReadStyleInput(CUserFile& file, std::size_t nMaxBytes, std::string_view strWhat,
                    std::string& strBytes, std::string& strFault);
