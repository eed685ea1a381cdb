#pragma once

#include <string>
#include <string_view>
#include <vector>

// The pieces of str between the separators cSeparator, in order, without the empty
// ones (two separators in a row, or one at either end, make none).
std::vector<std::string> SplitNonEmpty(std::string_view str, char cSeparator);
