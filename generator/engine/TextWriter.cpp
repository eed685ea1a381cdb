#include "TextWriter.h"

#include "TemplateStops.h"

#include "support/Ascii.h"
#include "support/CodePage1252.h"
#include "support/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// The bytes at p as a number of type T, for comparing or copying a few bytes at once.
template <class T> T Load(const char* p)
{
    T n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

// The UTF-8 bytes of every code page 1252 byte from 0x80 up, with their length.
struct CUtf8Table
{
    std::array<std::array<char, 3>, 128> m_bytes{};
    std::array<unsigned char, 128> m_nLength{};

    CUtf8Table()
    {
        for (unsigned n = 0; n < 128; ++n)
        {
            // Every one of them is below U+10000: two or three bytes.
            std::string strUtf8;
            AppendUtf8(strUtf8, Cp1252ToUnicode(static_cast<unsigned char>(0x80 + n)));
            std::copy(strUtf8.begin(), strUtf8.end(), m_bytes[n].begin());
            m_nLength[n] = static_cast<unsigned char>(strUtf8.size());
        }
    }
};

const CUtf8Table& Utf8Table()
{
    static const CUtf8Table table;
    return table;
}

// True when strText at nPos holds strSuffix not followed by an identifier character.
bool HasExtensionAt(std::string_view strText, std::size_t nPos, std::string_view strSuffix)
{
    if (strText.compare(nPos, strSuffix.size(), strSuffix) != 0)
        return false;
    const std::size_t nAfter = nPos + strSuffix.size();
    return nAfter >= strText.size() || !IsIdentifierChar(strText[nAfter]);
}

constexpr std::string_view kDefaultHeaderExtension = ".h";
constexpr std::string_view kDefaultSourceExtension = ".cpp";
constexpr std::string_view kFileNameVariable = "<FileName>";

// After a "<FileName>" that ends before strText[nPos]: the new extension that takes
// the place of ".h" or ".cpp" there, in strTo, and how many bytes it replaces (0 where
// none does).
std::size_t RewriteExtensionAt(std::string_view strText, std::size_t nPos,
                               std::string_view strHeaderExtension,
                               std::string_view strSourceExtension, std::string_view& strTo)
{
    for (const auto& [strFrom, strNew] : {std::pair{kDefaultHeaderExtension, strHeaderExtension},
                                          std::pair{kDefaultSourceExtension, strSourceExtension}})
    {
        if (!strNew.empty() && HasExtensionAt(strText, nPos, strFrom))
        {
            strTo = strNew;
            return strFrom.size();
        }
    }
    return 0;
}

} // namespace

CStyledText::CStyledText(LineEnds nLineEnds, TextEncoding nEncoding)
    : m_nLineEnds(nLineEnds), m_nEncoding(nEncoding)
{
}

void CStyledText::PutLineFeed()
{
    if (m_nLineEnds == LineEnds::CrLf)
    {
        if (m_strBytes.empty() || m_strBytes.back() != '\r')
            m_strBytes += '\r';
        m_strBytes += '\n';
    }
    else if (!m_strBytes.empty() && m_strBytes.back() == '\r')
        m_strBytes.back() = '\n';
    else
        m_strBytes += '\n';
}

void CStyledText::PutByte(unsigned char nByte)
{
    if (nByte == '\n')
        PutLineFeed();
    else if (nByte < 0x80 || m_nEncoding == TextEncoding::CodePage1252)
        m_strBytes += static_cast<char>(nByte);
    else
    {
        const CUtf8Table& table = Utf8Table();
        m_strBytes.append(table.m_bytes[nByte - 0x80].data(), table.m_nLength[nByte - 0x80]);
    }
}

void CStyledText::WriteEncoded(std::string_view strBytes)
{
    std::size_t nFrom = 0;
    while (nFrom < strBytes.size())
    {
        const std::size_t nFeed = strBytes.find('\n', nFrom);
        const std::size_t nEnd = nFeed == std::string_view::npos ? strBytes.size() : nFeed;
        m_strBytes.append(strBytes, nFrom, nEnd - nFrom);
        if (nFeed == std::string_view::npos)
            break;
        PutLineFeed();
        nFrom = nFeed + 1;
    }
}

void CStyledText::Write(std::string_view strText)
{
    Reserve(strText.size());
    const bool bUtf8 = m_nEncoding == TextEncoding::Utf8;
    std::size_t nFrom = 0;
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        const auto nByte = static_cast<unsigned char>(strText[i]);
        if (nByte == '\n' || (bUtf8 && nByte >= 0x80))
        {
            m_strBytes.append(strText, nFrom, i - nFrom);
            PutByte(nByte);
            nFrom = i + 1;
        }
    }
    m_strBytes.append(strText, nFrom, std::string_view::npos);
}

namespace
{

// True when strText holds strPart at nAt. A variable's name is a few bytes long: two
// overlapping loads of its first and last bytes compare it without a call of memcmp.
inline bool StartsAt(std::string_view strText, std::size_t nAt, std::string_view strPart)
{
    const std::size_t nSize = strPart.size();
    if (strText.size() - nAt < nSize)
        return false;
    const char* pText = strText.data() + nAt;
    const char* pPart = strPart.data();
    if (nSize > 16)
        return std::memcmp(pText, pPart, nSize) == 0;
    if (nSize >= 8)
        return Load<std::uint64_t>(pText) == Load<std::uint64_t>(pPart) &&
               Load<std::uint64_t>(pText + nSize - 8) == Load<std::uint64_t>(pPart + nSize - 8);
    if (nSize >= 4)
        return Load<std::uint32_t>(pText) == Load<std::uint32_t>(pPart) &&
               Load<std::uint32_t>(pText + nSize - 4) == Load<std::uint32_t>(pPart + nSize - 4);
    for (std::size_t i = 0; i < nSize; ++i)
        if (pText[i] != pPart[i])
            return false;
    return true;
}

// Where a template's bytes go: a string written through a pointer, into room made
// a page or more at a time ahead of the writes, so that a piece costs its copy. The
// writer holds the pointers in locals of its own: a byte written through a char
// pointer may be any object whose address was given away, and the pointers would be
// read again from memory after each byte.
struct COutput
{
    char* m_pStart; // the string's first byte
    char* m_pNext;  // where the next byte goes
    char* m_pEnd;   // the end of the room
};

// The output of str from its end on.
COutput OutputOf(std::string& str)
{
    char* const pStart = str.data();
    return {pStart, pStart + str.size(), pStart + str.size()};
}

// Room for at least nBytes at out.m_pNext, the bytes before it kept.
COutput Grow(std::string& str, const COutput& out, std::size_t nBytes)
{
    constexpr std::size_t kStep = 4096;
    const auto nUsed = static_cast<std::size_t>(out.m_pNext - out.m_pStart);
    std::size_t nSize = nUsed + std::max(nBytes, kStep);
    // A step never goes past the room reserved where that room is enough: the string
    // would be moved to a larger block, and the room made for it wasted.
    if (nUsed + nBytes <= str.capacity())
        nSize = std::min(nSize, str.capacity());
    str.resize(nSize);
    char* const pStart = str.data();
    return {pStart, pStart + nUsed, pStart + str.size()};
}

// The length of a piece copied as one block of this size (the bytes after the piece
// are overwritten by the next write or cut at the end).
constexpr std::size_t kPiece = 16;

// Writes a line feed at pNext in the line ends given, as CStyledText puts one, after
// the bytes from pStart; returns where the writes go on. Room for two bytes is made.
inline char* LineFeedAt(char* pStart, char* pNext, LineEnds nLineEnds)
{
    const bool bAfterCr = pNext != pStart && pNext[-1] == '\r';
    if (nLineEnds == LineEnds::CrLf)
    {
        if (!bAfterCr)
            *pNext++ = '\r';
    }
    else if (bAfterCr)
        --pNext;
    *pNext++ = '\n';
    return pNext;
}

} // namespace

void CStyledText::WriteTemplate(std::string_view strTemplate, const CVariableValue* pValues,
                                std::size_t nValues, std::string_view strHeaderExtension,
                                std::string_view strSourceExtension)
{
    if (m_nEncoding == TextEncoding::Utf8)
        WriteTemplateIn<true>(strTemplate, pValues, nValues, strHeaderExtension,
                              strSourceExtension);
    else
        WriteTemplateIn<false>(strTemplate, pValues, nValues, strHeaderExtension,
                               strSourceExtension);
}

template <bool bUtf8>
void CStyledText::WriteTemplateIn(std::string_view strTemplate, const CVariableValue* pValues,
                                  std::size_t nValues, std::string_view strHeaderExtension,
                                  std::string_view strSourceExtension)
{
    const char* const pText = strTemplate.data();
    const std::size_t nSize = strTemplate.size();
    // With CR LF line ends a CR LF of the text passes as it stands, where no variable's
    // name holds a CR or a line feed (a name could take the CR away from its line feed).
    bool bKeepCrLf = m_nLineEnds == LineEnds::CrLf;
    for (std::size_t k = 0; k < nValues && bKeepCrLf; ++k)
        bKeepCrLf = pValues[k].m_strVariable.find_first_of("\r\n") == std::string_view::npos;
    // What each variable is written as, and the variables by the byte after their '<':
    // the first with that byte, then each the next with the same one.
    struct CEntry
    {
        std::string_view m_strVariable;
        std::string_view m_strWritten; // a variable without a value stays as it is
        // The name's first eight bytes (all of a shorter one, the rest zero) and which
        // of them count, and its last eight: two loads compare a name of up to 16.
        std::uint64_t m_nHead = 0;
        std::uint64_t m_nHeadMask = 0;
        std::uint64_t m_nTail = 0;
        // The same for the plain way, where a short name's last word is its first.
        std::uint64_t m_nLastWord = 0;
        std::uint64_t m_nLastMask = 0;
        std::size_t m_nLastAt = 0;
        // Takes the plain way: a name of 2 to 16 bytes, a value of up to 16 without a
        // line feed, no extension to rewrite.
        bool m_bPlain = false;
        const char* m_pPadded = nullptr; // m_strWritten with 16 readable bytes after it
        bool m_bHasFeed = false;         // takes the style's line ends
        bool m_bFileName = false;        // may take the extension after it along
        std::size_t m_nNext = 0;         // the next entry with the same second byte, + 1
    };
    std::vector<CEntry> entries(nValues);
    std::array<std::size_t, 256> first{};
    std::size_t nPadded = 0;
    for (std::size_t k = 0; k < nValues; ++k)
        nPadded += (pValues[k].m_strValue.empty() ? pValues[k].m_strVariable.size()
                                                  : pValues[k].m_strValue.size()) +
                   kPiece;
    std::string strPadded(nPadded, '\0');
    nPadded = 0;
    for (std::size_t k = nValues; k-- > 0;)
    {
        CEntry& entry = entries[k];
        entry.m_strVariable = pValues[k].m_strVariable;
        entry.m_strWritten =
            pValues[k].m_strValue.empty() ? pValues[k].m_strVariable : pValues[k].m_strValue;
        const std::size_t nName = entry.m_strVariable.size();
        std::memcpy(&entry.m_nHead, entry.m_strVariable.data(), std::min<std::size_t>(nName, 8));
        std::memset(&entry.m_nHeadMask, 0xFF, std::min<std::size_t>(nName, 8));
        if (nName >= 8)
            entry.m_nTail = Load<std::uint64_t>(entry.m_strVariable.data() + nName - 8);
        entry.m_pPadded = strPadded.data() + nPadded;
        std::memcpy(strPadded.data() + nPadded, entry.m_strWritten.data(),
                    entry.m_strWritten.size());
        nPadded += entry.m_strWritten.size() + kPiece;
        entry.m_bHasFeed = entry.m_strWritten.find('\n') != std::string_view::npos;
        entry.m_bFileName = entry.m_strVariable == kFileNameVariable;
        entry.m_nLastWord = nName > 8 ? entry.m_nTail : entry.m_nHead;
        entry.m_nLastMask = nName > 8 ? ~std::uint64_t{0} : entry.m_nHeadMask;
        entry.m_nLastAt = nName > 8 ? nName - 8 : 0;
        entry.m_bPlain =
            nName >= 2 && nName <= 16 && !entry.m_bHasFeed && entry.m_strWritten.size() <= kPiece &&
            !(entry.m_bFileName && (!strHeaderExtension.empty() || !strSourceExtension.empty()));
        if (nName > 1)
        {
            std::size_t& nFirst = first[static_cast<unsigned char>(entry.m_strVariable[1])];
            entry.m_nNext = nFirst;
            nFirst = k + 1;
        }
    }
    // True when the entry's name stands in the text at nAt.
    const auto matches = [&](const CEntry& entry, std::size_t nAt)
    {
        const std::size_t nName = entry.m_strVariable.size();
        if (nSize - nAt < nName)
            return false;
        if (nSize - nAt < 8 || nName > 16)
            return StartsAt(strTemplate, nAt, entry.m_strVariable);
        return (Load<std::uint64_t>(pText + nAt) & entry.m_nHeadMask) == entry.m_nHead &&
               (nName <= 8 || Load<std::uint64_t>(pText + nAt + nName - 8) == entry.m_nTail);
    };
    // The most one stop writes besides its piece: a value (each of its line feeds
    // maybe with a CR) and an extension after it, a line end, UTF-8's three bytes.
    std::size_t nMostAStop = std::max(strHeaderExtension.size(), strSourceExtension.size());
    std::size_t nMostValue = 3;
    for (const CEntry& entry : entries)
        nMostValue = std::max(nMostValue, 2 * entry.m_strWritten.size() + kPiece);
    nMostAStop += nMostValue + kPiece;

    // In locals of the loop's own: a byte written through a char pointer could be any
    // object in memory, and a member or a vector's pointer would be read again after it.
    const CEntry* const pEntries = entries.data();
    const LineEnds nLineEnds = m_nLineEnds;
    const bool bRewrite = !strHeaderExtension.empty() || !strSourceExtension.empty();
    COutput out = OutputOf(m_strBytes);
    // The bytes from nFrom on are still to be copied as they stand.
    std::size_t nFrom = 0;
    CTemplateStops<bUtf8> stops(pText, nSize, bKeepCrLf);
    // The stop after one is looked for from the byte after it, not from where the text
    // goes on after its handling, so that the search need not wait for the handling:
    // where the text goes on past it (a variable's name holds a stop), it is looked for
    // again from there.
    const std::size_t nSafeEnd = nSize > 32 ? nSize - 32 : 0;
    for (std::size_t i = stops.Find(0); i < nSize; i = stops.Next())
    {
        if (i < nFrom) [[unlikely]]
        {
            i = stops.Find(nFrom);
            if (i == nSize)
                break;
        }
        const std::size_t nPiece = i - nFrom;
        if (static_cast<std::size_t>(out.m_pEnd - out.m_pNext) < nPiece + nMostAStop) [[unlikely]]
            out = Grow(m_strBytes, out, nPiece + nMostAStop);
        // The plain way, away from the text's end: a short piece, then the value of a
        // variable that the first of its byte after '<' names.
        if (i < nSafeEnd && nPiece <= kPiece && pText[i] == '<')
        {
            if (const std::size_t n = first[static_cast<unsigned char>(pText[i + 1])]; n != 0)
            {
                const CEntry& entry = pEntries[n - 1];
                if (entry.m_bPlain &&
                    (Load<std::uint64_t>(pText + i) & entry.m_nHeadMask) == entry.m_nHead &&
                    (Load<std::uint64_t>(pText + i + entry.m_nLastAt) & entry.m_nLastMask) ==
                        entry.m_nLastWord)
                {
                    char* pNext = out.m_pNext;
                    std::memcpy(pNext, pText + nFrom, kPiece);
                    pNext += nPiece;
                    std::memcpy(pNext, entry.m_pPadded, kPiece);
                    out.m_pNext = pNext + entry.m_strWritten.size();
                    nFrom = i + entry.m_strVariable.size();
                    continue;
                }
            }
        }
        char* pNext = out.m_pNext;
        if (nPiece <= kPiece && nSize - nFrom >= kPiece)
            std::memcpy(pNext, pText + nFrom, kPiece);
        else
            std::memcpy(pNext, pText + nFrom, nPiece);
        pNext += nPiece;
        const auto nByte = static_cast<unsigned char>(pText[i]);
        nFrom = i + 1;
        if (nByte == '\n')
            pNext = LineFeedAt(out.m_pStart, pNext, nLineEnds);
        else if (nByte != '<')
        {
            const CUtf8Table& table = Utf8Table();
            std::memcpy(pNext, table.m_bytes[nByte - 0x80].data(), 3);
            pNext += table.m_nLength[nByte - 0x80];
        }
        else
        {
            // No variable is the start of another, so at most one matches here.
            const CEntry* pMatch = nullptr;
            if (nFrom < nSize)
                for (std::size_t n = first[static_cast<unsigned char>(pText[nFrom])];
                     n != 0 && !pMatch; n = pEntries[n - 1].m_nNext)
                    if (matches(pEntries[n - 1], i))
                        pMatch = &pEntries[n - 1];
            if (!pMatch)
                *pNext++ = '<';
            else
            {
                const std::string_view strWritten = pMatch->m_strWritten;
                if (pMatch->m_bHasFeed) [[unlikely]]
                    for (const char c : strWritten)
                        pNext = c == '\n' ? LineFeedAt(out.m_pStart, pNext, nLineEnds)
                                          : (*pNext = c, pNext + 1);
                else if (strWritten.size() <= kPiece)
                    std::memcpy(pNext, pMatch->m_pPadded, kPiece);
                else
                    std::memcpy(pNext, strWritten.data(), strWritten.size());
                if (!pMatch->m_bHasFeed)
                    pNext += strWritten.size();
                nFrom = i + pMatch->m_strVariable.size();
                if (pMatch->m_bFileName && bRewrite) [[unlikely]]
                {
                    std::string_view strExtension;
                    nFrom += RewriteExtensionAt(strTemplate, nFrom, strHeaderExtension,
                                                strSourceExtension, strExtension);
                    if (!strExtension.empty())
                        std::memcpy(pNext, strExtension.data(), strExtension.size());
                    pNext += strExtension.size();
                }
            }
        }
        out.m_pNext = pNext;
    }
    if (static_cast<std::size_t>(out.m_pEnd - out.m_pNext) < nSize - nFrom)
        out = Grow(m_strBytes, out, nSize - nFrom);
    if (nSize > nFrom)
        std::memcpy(out.m_pNext, pText + nFrom, nSize - nFrom);
    m_strBytes.resize(static_cast<std::size_t>(out.m_pNext - out.m_pStart) + nSize - nFrom);
}

CRewrittenExtensions RewrittenExtensions(const COutputStyle& style)
{
    const std::string_view strHeader(style.m_strHeaderExtension);
    const std::string_view strSource(style.m_strSourceExtension);
    return {strHeader == kDefaultHeaderExtension ? std::string_view() : strHeader,
            strSource == kDefaultSourceExtension ? std::string_view() : strSource};
}

std::string RewriteFileNameExtensions(std::string_view strText, std::string_view strHeaderExtension,
                                      std::string_view strSourceExtension)
{
    std::string str;
    str.reserve(strText.size());
    std::size_t nFrom = 0;
    std::size_t nMatch = strText.find(kFileNameVariable);
    while (nMatch != std::string_view::npos)
    {
        std::size_t nAfter = nMatch + kFileNameVariable.size();
        str.append(strText, nFrom, nAfter - nFrom);
        std::string_view strTo;
        nAfter +=
            RewriteExtensionAt(strText, nAfter, strHeaderExtension, strSourceExtension, strTo);
        str += strTo;
        nFrom = nAfter;
        nMatch = strText.find(kFileNameVariable, nFrom);
    }
    str.append(strText, nFrom, std::string_view::npos);
    return str;
}

bool ExpandsInOnePass(const CVariableValue* pValues, std::size_t nValues)
{
    for (std::size_t k = 0; k < nValues; ++k)
    {
        const std::string_view strValue = pValues[k].m_strValue;
        if (strValue.find_first_of("<>") != std::string_view::npos)
            return false;
        for (std::size_t j = k + 1; j < nValues && !strValue.empty(); ++j)
            if (pValues[j].m_strVariable.find(strValue) != std::string_view::npos)
                return false;
    }
    return true;
}
