#pragma once

#include <string>
#include <string_view>

// The version as package managers compare it: each dotted part as a number
// without leading zeros ("1.3.002" is "1.3.2"). The programs' own spelling stays
// in what they write (the banner of the classic files, the About box).
std::string VersionNumbers(std::string_view strVersion);
