#pragma once

#include <string>
#include <string_view>

// Text from a file as a message may show it: each control character (below 0x20,
// and 0x7F) as \xNN, so that bytes of a file never reach a terminal raw (an escape
// sequence would recolour or rewrite the screen). A backslash stays as it is.
std::string EscapeControls(std::string_view strText);
