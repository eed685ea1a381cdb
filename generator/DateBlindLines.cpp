/*
 * Reduces both versions of a file to one comparison key per line, so that changed date digits
 * alone make no difference. The new lines go first, since their spans tell which digits to blank;
 * the lines on disk are then matched against the shapes collected there.
 */
#include "DateBlindLines.h"

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A line of the new file that holds a date value: its key, and which of its bytes
// are the value's digits.
struct CDatedLine
{
    std::string_view m_strLine;
    std::string m_strKey;
    std::vector<bool> m_digitOfDate;
};

bool HasTheShape(std::string_view strOld, const CDatedLine& dated)
{
    // Equal sizes keep the index below in range; a value that grew from 9 to 10 does not match.
    if (strOld.size() != dated.m_strLine.size())
        return false;
    for (std::size_t i = 0; i < strOld.size(); ++i)
    {
        const bool bSame =
            dated.m_digitOfDate[i] ? IsDigit(strOld[i]) : strOld[i] == dated.m_strLine[i];
        if (!bSame)
            return false;
    }
    return true;
}

} // namespace

CLineKeys DateBlindKeys(const CPreviewFile& file)
{
    CLineKeys keys;
    std::vector<CDatedLine> dated;
    std::size_t nStart = 0;
    for (std::string_view strLine : SplitLines(file.m_strBytes))
    {
        std::string strKey(strLine);
        std::vector<bool> digits(strLine.size(), false);
        bool bDated = false;
        for (const CByteSpan& span : file.m_dateSpans)
            for (std::size_t i = span.m_nStart; i < span.m_nStart + span.m_nLength; ++i)
                if (i >= nStart && i < nStart + strLine.size() && IsDigit(strKey[i - nStart]))
                {
                    // Only digits are blanked: 12:05 keeps its colon, so a changed separator still
                    // counts.
                    strKey[i - nStart] = '\x01';
                    digits[i - nStart] = true;
                    bDated = true;
                }
        keys.m_new.push_back(strKey);
        if (bDated)
            dated.push_back({strLine, std::move(strKey), std::move(digits)});
        // Spans count from the file's start, so the pieces must include their line ends.
        nStart += strLine.size();
    }
    for (std::string_view strLine : SplitLines(file.m_strOnDisk))
    {
        std::string strKey(strLine);
        for (const CDatedLine& line : dated)
            if (HasTheShape(strLine, line))
            {
                strKey = line.m_strKey;
                break;
            }
        keys.m_old.push_back(std::move(strKey));
    }
    return keys;
}

bool DiffersOnlyInDates(const CPreviewFile& file)
{
    if (file.m_nDiskState != DiskState::Replaces || file.m_dateSpans.empty())
        return false;
    const CLineKeys keys = DateBlindKeys(file);
    // Order and number of lines count too.
    return keys.m_old == keys.m_new;
}
