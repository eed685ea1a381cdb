#pragma once

#include <string_view>

// Names that C++ code can declare: an identifier (an underscore or a letter A to Z,
// a to z, then underscores, letters and digits) that is not a keyword.

// True for the keywords and alternative tokens of C++20 ("class", "int", "and").
bool IsCppKeyword(std::string_view strName);

// True when strName is an identifier and no keyword.
bool IsCppName(std::string_view strName);
