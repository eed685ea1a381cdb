#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Conversion between the code page 1252 bytes that every generated text and every
// template document holds, and UTF-8, the encoding of terminals, paths and the
// desktop's Unicode strings. The five byte values that code page 1252 leaves
// unassigned (81, 8D, 8F, 90, 9D) map to the control characters of the same
// number, so that every byte string survives a round trip.

// Thrown when a text holds a character that code page 1252 cannot hold, or bytes
// that are not UTF-8. Nothing is ever dropped or replaced silently.
class CEncodingError : public std::runtime_error
{
public:
    // chBad is the character; for a malformed UTF-8 sequence it is
    // kInvalidSequence and nBadByte is the first offending byte.
    static constexpr char32_t kInvalidSequence = 0xFFFFFFFF;

    CEncodingError(char32_t chBad, unsigned char nBadByte);

    char32_t m_chBad;
    unsigned char m_nBadByte;

    // "the character "ĉ" (U+0109)" or "the byte 0xC3 (not UTF-8)", in UTF-8.
    std::string Describe() const;
};

std::string Cp1252ToUtf8(std::string_view strBytes);
// Throws CEncodingError.
std::string Utf8ToCp1252(std::string_view strUtf8);

// The Unicode code point of a code page 1252 byte.
char32_t Cp1252ToUnicode(unsigned char nByte);

// Texts as the desktop's edit boxes hold them: UTF-8 with a plain line feed for
// each line break, which is CR LF in the bytes. A lone CR or a lone LF in the bytes
// is shown as its control picture (U+240D, U+240A), which code page 1252 cannot
// hold, so that it comes back as the one byte it was; a line feed the user types is
// a line break and comes back as CR LF. Every byte string survives the round trip.
constexpr char32_t kEditLoneCr = 0x240D;
constexpr char32_t kEditLoneLf = 0x240A;
std::string Cp1252ToEditText(std::string_view strBytes);
std::string EditTextToCp1252(std::string_view strUtf8); // throws CEncodingError
