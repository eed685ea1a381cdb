/*
 * Writes the record of a run as one line of JSON and finds the block of lines in which two texts
 * differ. Text only reads the record and appends the members in a fixed order. File bytes and
 * diffs go through BytesMember, which chooses between plain text and base64 so that no byte is
 * lost; the other strings go straight to JsonString, which replaces what is not UTF-8.
 * ChangedLines works on its two texts alone and shares no state with the report.
 */
#include "JsonReport.h"

#include "support/Utf8.h"

#include <cstdio>

namespace
{

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view strBytes)
{
    std::string str;
    // Four digits for each group of three bytes, a started one included: 4 bytes need (4 + 2) / 3
    // * 4 = 8.
    str.reserve((strBytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < strBytes.size(); i += 3)
    {
        const std::size_t nLeft = strBytes.size() - i;
        // The casts to unsigned char keep a byte from 0x80 up from being sign-extended over the
        // other bits of the group.
        unsigned nGroup = static_cast<unsigned char>(strBytes[i]) << 16;
        if (nLeft > 1)
            nGroup |= static_cast<unsigned char>(strBytes[i + 1]) << 8;
        if (nLeft > 2)
            nGroup |= static_cast<unsigned char>(strBytes[i + 2]);
        str += kBase64Digits[(nGroup >> 18) & 63];
        str += kBase64Digits[(nGroup >> 12) & 63];
        // Missing bytes of the last group show as '=': the single byte "M" (0x4D) gives the
        // indexes 19 and 16, so "TQ==".
        str += nLeft > 1 ? kBase64Digits[(nGroup >> 6) & 63] : '=';
        str += nLeft > 2 ? kBase64Digits[nGroup & 63] : '=';
    }
    return str;
}

// "text" with the bytes where they are UTF-8, else "base64" (code page 1252).
std::string BytesMember(std::string_view strName, std::string_view strBytes)
{
    // The suffix of the member's name tells the reader which form follows, for example bytes_text
    // or bytes_base64. One invalid byte anywhere sends the whole content to base64.
    if (FirstNonUtf8(strBytes) == std::string_view::npos)
        return JsonString(std::string(strName) + "_text") + ":" + JsonString(strBytes);
    return JsonString(std::string(strName) + "_base64") + ":" + JsonString(Base64(strBytes));
}

// Cuts the first line off str, its line feed included. A last line without one therefore differs
// from the same line with one. The result points into the caller's text and is valid only as long
// as that is.
std::string_view NextLine(std::string_view& str)
{
    const std::size_t nEnd = str.find('\n');
    const std::string_view strLine =
        str.substr(0, nEnd == std::string_view::npos ? str.size() : nEnd + 1);
    str.remove_prefix(strLine.size());
    return strLine;
}

std::vector<std::string_view> Lines(std::string_view str)
{
    std::vector<std::string_view> lines;
    while (!str.empty())
        lines.push_back(NextLine(str));
    return lines;
}

} // namespace

std::string JsonString(std::string_view strText)
{
    std::string str = "\"";
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        const char ch = strText[i];
        const auto by = static_cast<unsigned char>(ch);
        if (by >= 0x80)
        {
            // A byte that is no part of a UTF-8 character becomes U+FFFD.
            const std::size_t nStart = i;
            char32_t chDecoded = 0;
            if (DecodeUtf8At(strText, i, chDecoded))
            {
                str.append(strText.substr(nStart, i - nStart));
                // The decoder has left i behind the character, and the loop's own ++i would skip
                // one byte more.
                --i;
            }
            else
            {
                str += "\ufffd";
                // Only this one byte is given up, so decoding starts afresh at the next.
                i = nStart;
            }
            continue;
        }
        switch (ch)
        {
        case '"':
            str += "\\\"";
            break;
        case '\\':
            str += "\\\\";
            break;
        case '\n':
            str += "\\n";
            break;
        case '\r':
            str += "\\r";
            break;
        case '\t':
            str += "\\t";
            break;
        default:
            if (by < 0x20 || by == 0x7F)
            {
                char szEscape[8];
                std::snprintf(szEscape, sizeof szEscape, "\\u%04x", by);
                str += szEscape;
            }
            else
                str += ch;
        }
    }
    return str + "\"";
}

// Strips the lines both texts share at the front and at the back; what is left of strNew is the
// change. From "a\nb\n" to "a\nx\nb\n" one line is shared on each side, which gives nLine 2 and
// strLines "x\n". For equal texts, or when lines were only removed, strLines is empty.
void ChangedLines(std::string_view strOld, std::string_view strNew, std::size_t& nLine,
                  std::string& strLines)
{
    const std::vector<std::string_view> oldLines = Lines(strOld);
    const std::vector<std::string_view> newLines = Lines(strNew);
    std::size_t nFront = 0;
    while (nFront < oldLines.size() && nFront < newLines.size() &&
           oldLines[nFront] == newLines[nFront])
        ++nFront;
    std::size_t nBack = 0;
    // Counting nFront in keeps the two shared parts from overlapping. When two equal lines become
    // three, the front takes two and the back none, so the third is reported; otherwise the back
    // would claim it as well.
    while (nBack + nFront < oldLines.size() && nBack + nFront < newLines.size() &&
           oldLines[oldLines.size() - 1 - nBack] == newLines[newLines.size() - 1 - nBack])
        ++nBack;
    nLine = nFront + 1;
    strLines.clear();
    for (std::size_t i = nFront; i + nBack < newLines.size(); ++i)
        strLines += newLines[i];
}

std::string CJsonReport::Text() const
{
    std::string str = "{\"version\":1,\"action\":" + JsonString(m_strAction) + ",\"files\":[";
    for (std::size_t i = 0; i < m_files.size(); ++i)
    {
        const CJsonFile& file = m_files[i];
        str += std::string(i == 0 ? "" : ",") + "{\"role\":" + JsonString(file.m_strRole) +
               ",\"path\":" + JsonString(file.m_strPath) +
               ",\"state\":" + JsonString(file.m_strState) +
               ",\"written\":" + (file.m_bWritten ? "true" : "false") + "," +
               BytesMember("bytes", file.m_strBytes);
        if (!file.m_strDiff.empty())
            str += "," + BytesMember("diff", file.m_strDiff);
        str += "}";
    }
    str += "],\"cmake\":";
    // The "cmake" member is there in either case, as null without an edit, whereas "diff" is left
    // out of a file that has none.
    if (m_bCMakeEdit)
        str += "{\"file\":" + JsonString(m_strCMakeFile) +
               ",\"line\":" + std::to_string(m_nCMakeLine) +
               ",\"text\":" + JsonString(m_strCMakeText) + "}";
    else
        str += "null";
    str += ",\"messages\":[";
    for (std::size_t i = 0; i < m_messages.size(); ++i)
        str += (i == 0 ? "" : ",") + JsonString(m_messages[i]);
    return str + "],\"status\":" + std::to_string(m_nStatus) + "}\n";
}
