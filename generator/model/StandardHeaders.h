#pragma once

#include <string_view>

// The standard header of a class of the standard library, "std::exception" gives
// "exception"; empty for a name that is none.
std::string_view StandardHeaderOf(std::string_view strQualifiedName);
