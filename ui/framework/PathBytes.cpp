/*
 * Converts file paths between raw bytes and QString so that bytes which are not valid UTF-8
 * survive the round trip. PathFromBytes keeps each such byte as a lone low surrogate, and
 * PathToBytes turns it back into the byte.
 */
#include "PathBytes.h"

namespace
{

// A stray byte 0xE9 is stored as U+DCE9. Bytes below 0x80 are valid by themselves, so escapes run
// from U+DC80 to U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at str[i], or 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view str, std::size_t i)
{
    const auto nLead = static_cast<unsigned char>(str[i]);
    if (nLead < 0x80)
        return 1;
    std::size_t nLength;
    char32_t ch;
    // The least value that needs this length. C0 AF would give 0x2F, below 0x80, and is refused as
    // overlong.
    char32_t chMin;
    if ((nLead & 0xE0) == 0xC0)
        nLength = 2, ch = nLead & 0x1F, chMin = 0x80;
    else if ((nLead & 0xF0) == 0xE0)
        nLength = 3, ch = nLead & 0x0F, chMin = 0x800;
    else if ((nLead & 0xF8) == 0xF0)
        nLength = 4, ch = nLead & 0x07, chMin = 0x10000;
    else
        return 0;
    if (i + nLength > str.size())
        return 0;
    for (std::size_t k = 1; k < nLength; ++k)
    {
        const auto nNext = static_cast<unsigned char>(str[i + k]);
        if ((nNext & 0xC0) != 0x80)
            return 0;
        // For C3 A9, 3 shifted by six bits and joined with 0x29 gives 0xE9.
        ch = (ch << 6) | (nNext & 0x3F);
    }
    if (ch < chMin || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return 0;
    return nLength;
}

} // namespace

QString PathFromBytes(std::string_view strBytes)
{
    QString str;
    str.reserve(static_cast<qsizetype>(strBytes.size()));
    for (std::size_t i = 0; i < strBytes.size();)
    {
        if (const std::size_t n = Utf8SequenceAt(strBytes, i))
        {
            str += QString::fromUtf8(strBytes.data() + i, static_cast<qsizetype>(n));
            i += n;
        }
        else
        {
            str +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(strBytes[i])));
            // Only one byte is used up, so decoding can resume at the next.
            ++i;
        }
    }
    return str;
}

QString PathForDisplay(const QString& strPath)
{
    // Escaped bytes become raw again, and decoding then shows replacement characters for them.
    return QString::fromStdString(PathToBytes(strPath));
}

std::string PathToBytes(const QString& strPath)
{
    std::string str;
    str.reserve(static_cast<std::size_t>(strPath.size()));
    qsizetype nRunStart = 0;
    const auto flushRun = [&](qsizetype nEnd)
    {
        if (nEnd > nRunStart)
            str += strPath.mid(nRunStart, nEnd - nRunStart).toStdString();
    };
    for (qsizetype i = 0; i < strPath.size(); ++i)
    {
        const char16_t ch = strPath[i].unicode();
        // U+1F480 is stored as D83D DC80; its second half must not be taken for an escaped byte.
        const bool bPairedLow = i > 0 && strPath[i - 1].isHighSurrogate();
        if (ch >= kEscapeBase + 0x80 && ch <= kEscapeBase + 0xFF && !bPairedLow)
        {
            flushRun(i);
            str += static_cast<char>(ch - kEscapeBase);
            nRunStart = i + 1;
        }
    }
    flushRun(strPath.size());
    return str;
}
