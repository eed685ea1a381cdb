/*
 * Converts template texts to and from UTF-8 files through the edit-text functions, handling only
 * the byte-order mark and CR LF pairs itself.
 */
#include "TemplateTextFiles.h"

#include "support/CodePage1252.h"

std::string TemplateTextToFile(std::string_view strText)
{
    return Cp1252ToEditText(strText);
}

std::string TemplateTextFromFile(std::string_view strFile)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (strFile.starts_with(kByteOrderMark))
        strFile.remove_prefix(kByteOrderMark.size());
    std::string strLines;
    strLines.reserve(strFile.size());
    for (std::size_t i = 0; i < strFile.size(); ++i)
    {
        // Drops the CR of a pair, so "a\r\nb" and "a\nb" both go on as "a\nb"; a lone CR stays.
        if (strFile[i] == '\r' && i + 1 < strFile.size() && strFile[i + 1] == '\n')
            continue;
        strLines += strFile[i];
    }
    return EditTextToCp1252(strLines);
}
