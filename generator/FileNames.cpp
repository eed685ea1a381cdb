/*
 * Works on the last component of a path byte by byte, yet respects UTF-8 character bounds, both
 * when changing case and when cutting a name to length.
 */
#include "FileNames.h"

namespace
{

std::size_t FinalComponentStart(std::string_view strPath)
{
    const auto nSlash = strPath.find_last_of("/\\");
    return nSlash == std::string_view::npos ? 0 : nSlash + 1;
}

// The first nMax UTF-8 characters of str.
std::string_view FirstCharacters(std::string_view str, std::size_t nMax)
{
    std::size_t nChars = 0;
    for (std::size_t i = 0; i < str.size(); ++i)
    {
        // Continuation bytes are not counted. With nMax 2, "aéb" is cut at the b, after three
        // bytes.
        if ((static_cast<unsigned char>(str[i]) & 0xC0) != 0x80 && nChars++ == nMax)
            return str.substr(0, i);
    }
    return str;
}

} // namespace

void LowerCaseFileName(std::string& strPath)
{
    for (std::size_t i = FinalComponentStart(strPath); i < strPath.size(); ++i)
    {
        auto& c = reinterpret_cast<unsigned char&>(strPath[i]);
        if (c >= 'A' && c <= 'Z')
            c += 0x20;
        else if (c == 0xC3 && i + 1 < strPath.size())
        {
            // U+00C0..U+00DE are C3 80..C3 9E; U+00D7 (×) is C3 97.
            auto& n = reinterpret_cast<unsigned char&>(strPath[i + 1]);
            // É, C3 89, becomes é, C3 A9; the lead byte stays.
            if (n >= 0x80 && n <= 0x9E && n != 0x97)
                n += 0x20;
            ++i;
        }
    }
}

std::string BaseNameOf(std::string_view strPath)
{
    // Goes first, as "C:a.cpp" has no slash to cut at.
    if (strPath.size() >= 2 && strPath[1] == ':')
        strPath.remove_prefix(2);
    strPath.remove_prefix(FinalComponentStart(strPath));
    // Only the last dot counts: "a.b.cpp" gives "a.b".
    if (const auto nDot = strPath.rfind('.'); nDot != std::string_view::npos)
        strPath = strPath.substr(0, nDot);
    return std::string(FirstCharacters(strPath, 255));
}
