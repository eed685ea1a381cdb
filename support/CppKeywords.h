#pragma once

#include <string_view>

// True for the keywords and alternative tokens of C++20 ("class", "int", "and"):
// words that cannot name a class, a base class or a namespace.
bool IsCppKeyword(std::string_view strName);
