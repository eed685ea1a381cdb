#pragma once

#include "support/CppKeywords.h"

#include <string_view>

// Names that C++ code can declare: an identifier (an underscore or a letter A to Z,
// a to z, then underscores, letters and digits) that is not a keyword.

// True when strName is an identifier and no keyword.
bool IsCppName(std::string_view strName);
