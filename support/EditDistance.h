#pragma once

#include <cstddef>
#include <string_view>

// The number of single-character insertions, deletions and replacements that turn
// a into b (Levenshtein), for the nearest option or word to suggest after a typo.
std::size_t EditDistance(std::string_view a, std::string_view b);
