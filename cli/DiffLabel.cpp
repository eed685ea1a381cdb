/*
 * Builds a file's label for a diff header in a fixed order: clean the path, add the prefix, quote,
 * append the tab. Quoting comes after the prefix so that the prefix lands inside the quotes.
 */
#include "DiffLabel.h"

#include <filesystem>

namespace
{

bool NeedsQuotes(unsigned char ch)
{
    return ch < 0x20 || ch == '"' || ch == '\\' || ch >= 0x7F;
}

std::string Quoted(const std::string& strName)
{
    // A blank does not call for quotes; the tab after the label marks where such a name ends.
    bool bQuote = false;
    for (const char ch : strName)
        bQuote = bQuote || NeedsQuotes(static_cast<unsigned char>(ch));
    if (!bQuote)
        return strName;
    std::string str = "\"";
    for (const char ch : strName)
    {
        const auto by = static_cast<unsigned char>(ch);
        switch (by)
        {
        case '"':
            str += "\\\"";
            break;
        case '\\':
            str += "\\\\";
            break;
        case '\a':
            str += "\\a";
            break;
        case '\b':
            str += "\\b";
            break;
        case '\t':
            str += "\\t";
            break;
        case '\n':
            str += "\\n";
            break;
        case '\v':
            str += "\\v";
            break;
        case '\f':
            str += "\\f";
            break;
        case '\r':
            str += "\\r";
            break;
        default:
            if (NeedsQuotes(by))
            {
                // Always three octal digits, so a digit following in the name is not read as part
                // of the escape: byte 0xC3 becomes \303.
                str += '\\';
                str += static_cast<char>('0' + (by >> 6));
                str += static_cast<char>('0' + ((by >> 3) & 7));
                str += static_cast<char>('0' + (by & 7));
            }
            else
                str += ch;
        }
    }
    return str + "\"";
}

} // namespace

std::string DiffLabel(std::string_view strPrefix, const std::string& strPath)
{
    // Works on the text alone: the file need not exist and symbolic links are not followed.
    std::string strClean = std::filesystem::path(strPath).lexically_normal().string();
    if (!strClean.starts_with('/'))
        strClean.insert(0, strPrefix);
    return Quoted(strClean) + "\t";
}
