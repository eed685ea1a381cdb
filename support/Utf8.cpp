/*
 * Converts code points to UTF-8 bytes and back, and finds where a text stops being UTF-8.
 * DecodeUtf8At holds the rules of a well-formed character, and FirstNonUtf8 walks a text with it,
 * so both agree on what is malformed. AppendUtf8 and FirstUtf8Characters check nothing: they rely
 * on being given a valid code point or text.
 */
#include "Utf8.h"

void AppendUtf8(std::string& str, char32_t ch)
{
    if (ch < 0x80)
        str += static_cast<char>(ch);
    else if (ch < 0x800)
    {
        // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
        str += static_cast<char>(0xC0 | (ch >> 6));
        str += static_cast<char>(0x80 | (ch & 0x3F));
    }
    else if (ch < 0x10000)
    {
        str += static_cast<char>(0xE0 | (ch >> 12));
        str += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (ch & 0x3F));
    }
    else
    {
        str += static_cast<char>(0xF0 | (ch >> 18));
        str += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        str += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::string_view FirstUtf8Characters(std::string_view str, std::size_t nCount)
{
    std::size_t nChars = 0;
    for (std::size_t i = 0; i < str.size(); ++i)
    {
        // Continuation bytes (10xxxxxx) skip the count, so a cut can fall before a lead byte only.
        if ((static_cast<unsigned char>(str[i]) & 0xC0) != 0x80 && nChars++ == nCount)
            return str.substr(0, i);
    }
    return str;
}

bool DecodeUtf8At(std::string_view str, std::size_t& i, char32_t& chOut)
{
    const auto nLead = static_cast<unsigned char>(str[i]);
    if (nLead < 0x80)
    {
        ++i;
        chOut = nLead;
        return true;
    }
    std::size_t nLength;
    char32_t ch;
    char32_t chMin;
    if ((nLead & 0xE0) == 0xC0)
        nLength = 2, ch = nLead & 0x1F, chMin = 0x80;
    else if ((nLead & 0xF0) == 0xE0)
        nLength = 3, ch = nLead & 0x0F, chMin = 0x800;
    else if ((nLead & 0xF8) == 0xF0)
        nLength = 4, ch = nLead & 0x07, chMin = 0x10000;
    else
        return false;
    // Checked before the loop, which reads up to str[i + nLength - 1].
    if (i + nLength > str.size())
        return false;
    for (std::size_t k = 1; k < nLength; ++k)
    {
        const auto nNext = static_cast<unsigned char>(str[i + k]);
        if ((nNext & 0xC0) != 0x80)
            return false;
        ch = (ch << 6) | (nNext & 0x3F);
    }
    // chMin turns away overlong forms: C0 80 decodes to 0, below 0x80.
    if (ch < chMin || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return false;
    i += nLength;
    chOut = ch;
    return true;
}

std::size_t FirstNonUtf8(std::string_view str)
{
    std::size_t i = 0;
    while (i < str.size())
    {
        if (static_cast<unsigned char>(str[i]) < 0x80)
        {
            ++i;
            continue;
        }
        char32_t ch = 0;
        if (!DecodeUtf8At(str, i, ch))
            return i;
    }
    return std::string_view::npos;
}
