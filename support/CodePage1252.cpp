/*
 * Converts text between code page 1252 bytes and UTF-8, one character at a time by way of its
 * Unicode code point. One table serves both directions: it is indexed by byte on the way to
 * Unicode and searched on the way back. The edit-text pair adds line break handling on top of the
 * same steps. Conversion to bytes stops with CEncodingError at the first character that does not
 * fit, so a caller never gets a partial result.
 */
#include "CodePage1252.h"

#include "Utf8.h"

#include <cstdio>

namespace
{

// Code points of the bytes 0x80 to 0x9F; every other byte is its own code point.
constexpr char16_t s_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool UnicodeToCp1252(char32_t ch, unsigned char& nByte)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
    {
        nByte = static_cast<unsigned char>(ch);
        return true;
    }
    // U+20AC is found at index 0 and gives 0x80. A code point from U+0080 to U+009F passes only if
    // the table lists it: U+0081 does, U+0080 does not.
    for (unsigned i = 0; i < 32; ++i)
    {
        if (s_high[i] == ch)
        {
            nByte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Decodes one UTF-8 character at str[i], advancing i; throws on a malformed,
// overlong or surrogate sequence.
char32_t DecodeUtf8(std::string_view str, std::size_t& i)
{
    char32_t ch = 0;
    if (!DecodeUtf8At(str, i, ch))
        throw CEncodingError(CEncodingError::kInvalidSequence, static_cast<unsigned char>(str[i]));
    return ch;
}

} // namespace

CEncodingError::CEncodingError(char32_t chBad, unsigned char nBadByte)
    : std::runtime_error("text not representable in code page 1252"), m_chBad(chBad),
      m_nBadByte(nBadByte)
{
}

std::string CEncodingError::Describe() const
{
    char szCode[48];
    if (m_chBad == kInvalidSequence)
    {
        std::snprintf(szCode, sizeof szCode, "the byte 0x%02X (not UTF-8)",
                      static_cast<unsigned>(m_nBadByte));
        return szCode;
    }
    std::snprintf(szCode, sizeof szCode, "(U+%04X)", static_cast<unsigned>(m_chBad));
    std::string str = "the character ";
    // Control and format characters would be invisible; the code alone names them.
    if (m_chBad >= 0x20 && !(m_chBad >= 0x7F && m_chBad < 0xA0))
    {
        str += '"';
        AppendUtf8(str, m_chBad);
        str += "\" ";
    }
    return str + szCode;
}

char32_t Cp1252ToUnicode(unsigned char nByte)
{
    // For example 0x85 takes entry 5, U+2026, while 0xE9 stays U+00E9.
    return nByte >= 0x80 && nByte < 0xA0 ? s_high[nByte - 0x80] : nByte;
}

std::string Cp1252ToUtf8(std::string_view strBytes)
{
    std::string str;
    str.reserve(strBytes.size());
    for (char c : strBytes)
        AppendUtf8(str, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return str;
}

std::string Utf8ToCp1252(std::string_view strUtf8)
{
    std::string str;
    str.reserve(strUtf8.size());
    for (std::size_t i = 0; i < strUtf8.size();)
    {
        const char32_t ch = DecodeUtf8(strUtf8, i);
        unsigned char nByte;
        if (!UnicodeToCp1252(ch, nByte))
            throw CEncodingError(ch, 0);
        str += static_cast<char>(nByte);
    }
    return str;
}

std::string Cp1252ToEditText(std::string_view strBytes)
{
    std::string str;
    str.reserve(strBytes.size());
    for (std::size_t i = 0; i < strBytes.size(); ++i)
    {
        const char c = strBytes[i];
        // The pair must be tested before the single bytes, or each CR LF would become two control
        // pictures. A CR as the last byte counts as lone: "a", CR, LF, "b", CR becomes "a", line
        // feed, "b", U+240D.
        if (c == '\r' && i + 1 < strBytes.size() && strBytes[i + 1] == '\n')
        {
            str += '\n';
            ++i;
        }
        else if (c == '\r')
            AppendUtf8(str, kEditLoneCr);
        else if (c == '\n')
            AppendUtf8(str, kEditLoneLf);
        else
            AppendUtf8(str, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    }
    return str;
}

std::string EditTextToCp1252(std::string_view strUtf8)
{
    std::string str;
    // Leaves some room for the CR added at each line break; the string still grows if there are
    // more.
    str.reserve(strUtf8.size() + strUtf8.size() / 16);
    for (std::size_t i = 0; i < strUtf8.size();)
    {
        const char32_t ch = DecodeUtf8(strUtf8, i);
        unsigned char nByte;
        // These three cases must come before the general one: UnicodeToCp1252 would pass a line
        // feed through as a bare LF, and it rejects both control pictures.
        if (ch == '\n')
            str += "\r\n";
        else if (ch == kEditLoneCr)
            str += '\r';
        else if (ch == kEditLoneLf)
            str += '\n';
        else if (UnicodeToCp1252(ch, nByte))
            str += static_cast<char>(nByte);
        else
            throw CEncodingError(ch, 0);
    }
    return str;
}
