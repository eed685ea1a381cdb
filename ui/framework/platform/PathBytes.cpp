/*
 * Converts paths between bytes and QString without loss, by turning undecodable bytes into lone
 * low surrogates and back. The display form goes through the bytes again, so that Qt's own
 * decoding replaces the invalid ones.
 */
#include "PathBytes.h"

#include "support/Utf8.h"

namespace
{

constexpr char16_t kEscapeBase = 0xDC00;

} // namespace

QString PathFromBytes(std::string_view strBytes)
{
    QString str;
    str.reserve(static_cast<qsizetype>(strBytes.size()));
    for (std::size_t i = 0; i < strBytes.size();)
    {
        const std::size_t nStart = i;
        char32_t ch = 0;
        if (DecodeUtf8At(strBytes, i, ch))
            str += QString::fromUtf8(strBytes.data() + nStart, static_cast<qsizetype>(i - nStart));
        else
        {
            // Byte 0xE9 outside valid UTF-8 becomes U+DCE9; only this one byte is consumed, and
            // decoding is tried again at the next.
            str +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(strBytes[i])));
            ++i;
        }
    }
    return str;
}

QString PathForDisplay(const QString& strPath)
{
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
        // A low surrogate after a high one belongs to a real character and must not become a byte:
        // U+1F480 is stored as D83D DC80, whose second half lies in the escape range.
        const bool bPairedLow = i > 0 && strPath[i - 1].isHighSurrogate();
        if (ch >= kEscapeBase + 0x80 && ch <= kEscapeBase + 0xFF && !bPairedLow)
        {
            flushRun(i);
            str += static_cast<char>(ch - kEscapeBase);
            nRunStart = i + 1;
        }
    }
    // Writes the ordinary text after the last escaped byte, or the whole path if there was none.
    flushRun(strPath.size());
    return str;
}
