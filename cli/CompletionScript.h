#pragma once

#include <string>
#include <string_view>

// The bash completion of halvern-gen, made from the script strTemplate by putting
// in what the table of options says: in place of @VALUE_CASES@ the "case $prev"
// branches that complete each option's value, in place of @LONG_OPTIONS@ the long
// options.
std::string CompletionScript(std::string_view strTemplate);
