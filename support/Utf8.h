#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decodes the UTF-8 character at str[i]: sets ch, advances i past it and returns
// true. A malformed, overlong, surrogate or cut-off sequence returns false and leaves
// i and ch alone.
bool DecodeUtf8At(std::string_view str, std::size_t& i, char32_t& ch);

// The offset of the first byte of str that is not part of a UTF-8 character, or npos
// when the whole text is UTF-8.
std::size_t FirstNonUtf8(std::string_view str);

// Appends the UTF-8 bytes of the code point ch (at most 0x10FFFF) to str.
void AppendUtf8(std::string& str, char32_t ch);

// The first nCount UTF-8 characters of str (all of it when it has fewer): it is cut
// before the lead byte of character nCount + 1, so that no character is split.
std::string_view FirstUtf8Characters(std::string_view str, std::size_t nCount);
