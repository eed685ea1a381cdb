#pragma once

#include <cstddef>
#include <string_view>

// Decodes the UTF-8 character at str[i]: sets ch, advances i past it and returns
// true. A malformed, overlong, surrogate or cut-off sequence returns false and leaves
// i and ch alone.
bool DecodeUtf8At(std::string_view str, std::size_t& i, char32_t& ch);
