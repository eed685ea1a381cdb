#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The number of single-character insertions, deletions and replacements that turn
// a into b (Levenshtein), for the nearest option or word to suggest after a typo.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The word of words nearest strGiven when it is at most two edits away (the first of
// equally near ones), for a "did you mean" after a typo; empty when none is that near.
std::string_view NearestWord(std::string_view strGiven, std::span<const std::string_view> words);
