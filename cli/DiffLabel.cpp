/*
 * Turns a path into the name that a diff header shows. DiffLabel has DiffPath clean the path, then
 * adds the prefix, then quotes the result and last appends the tab. The order matters: the prefix
 * belongs inside the quotes and the tab outside them.
 */
#include "DiffLabel.h"

#include <filesystem>

namespace
{

// Takes an unsigned char because bytes from 0x80 up would be negative in a signed char and pass
// for control characters.
bool NeedsQuotes(unsigned char ch)
{
    return ch < 0x20 || ch == '"' || ch == '\\' || ch >= 0x7F;
}

std::string Quoted(const std::string& strName)
{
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
                str += '\\';
                // Three octal digits from the top bits down: byte 0xE9 gives 3, 5 and 1, so
                // "\351". The fixed width keeps a digit that follows in the name out of the
                // escape.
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

std::string DiffPath(const std::string& strPath)
{
    namespace fs = std::filesystem;
    // Purely textual: the file need not exist, and symbolic links are not resolved.
    std::string strClean = fs::path(strPath).lexically_normal().string();
    // "../here/a.h" from the folder "here" is "a.h": only a path that leaves the
    // current folder keeps its "..".
    if (strClean.starts_with("../") || strClean == "..")
    {
        std::error_code error;
        const fs::path current = fs::current_path(error);
        if (!error)
        {
            // In /w/here, "../here/a.h" becomes /w/here/a.h and then "a.h", while "../b.h" comes
            // out as "../b.h" again and is left alone. If the current folder cannot be determined,
            // the cleaned path stands.
            const fs::path relative = (current / strClean)
                                          .lexically_normal()
                                          .lexically_relative(current.lexically_normal());
            if (!relative.empty() && !relative.string().starts_with(".."))
                strClean = relative.string();
        }
    }
    return strClean;
}

std::string DiffLabel(std::string_view strPrefix, const std::string& strPath)
{
    std::string strClean = DiffPath(strPath);
    if (!strClean.starts_with('/'))
        strClean.insert(0, strPrefix);
    // A blank would end the name for a reader of the header: git ends such a name
    // with a tab.
    const bool bBlank = strClean.find(' ') != std::string::npos;
    return Quoted(strClean) + (bBlank ? "\t" : "");
}
