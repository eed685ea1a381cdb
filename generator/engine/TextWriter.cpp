#include "TextWriter.h"

#include "support/Ascii.h"
#include "support/CodePage1252.h"
#include "support/Utf8.h"

#include <algorithm>
#include <bit>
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

// How many line feeds, '<' and bytes from 0x80 up a text holds.
struct CSpecialBytes
{
    std::size_t m_nFeeds = 0;
    std::size_t m_nOpen = 0;
    std::size_t m_nHigh = 0;
};

// Counts them in one pass, in blocks of 240 into bytes (a multiple of every vector's
// width, and no more than a byte can count), which the compiler turns into vector
// instructions.
CSpecialBytes CountSpecialBytes(std::string_view str)
{
    CSpecialBytes counts;
    const auto* p = reinterpret_cast<const unsigned char*>(str.data());
    std::size_t nLeft = str.size();
    while (nLeft > 0)
    {
        const std::size_t nBlock = std::min<std::size_t>(nLeft, 240);
        unsigned char nFeeds = 0;
        unsigned char nOpen = 0;
        unsigned char nHigh = 0;
        for (std::size_t i = 0; i < nBlock; ++i)
        {
            nFeeds += p[i] == '\n' ? 1 : 0;
            nOpen += p[i] == '<' ? 1 : 0;
            nHigh += p[i] >= 0x80 ? 1 : 0;
        }
        counts.m_nFeeds += nFeeds;
        counts.m_nOpen += nOpen;
        counts.m_nHigh += nHigh;
        p += nBlock;
        nLeft -= nBlock;
    }
    return counts;
}

constexpr std::string_view kDefaultHeaderExtension = ".h";
constexpr std::string_view kDefaultSourceExtension = ".cpp";
constexpr std::string_view kFileNameVariable = "<FileName>";

// After a "<FileName>" that ends before strText[nPos]: appends the new extension that
// takes the place of ".h" or ".cpp" there, and returns how many bytes it replaces.
template <class Append>
std::size_t RewriteExtensionAt(std::string_view strText, std::size_t nPos,
                               std::string_view strHeaderExtension,
                               std::string_view strSourceExtension, Append append)
{
    for (const auto& [strFrom, strTo] : {std::pair{kDefaultHeaderExtension, strHeaderExtension},
                                         std::pair{kDefaultSourceExtension, strSourceExtension}})
    {
        if (!strTo.empty() && HasExtensionAt(strText, nPos, strFrom))
        {
            append(strTo);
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

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of the first byte of nWord that equals c (in memory order), and maybe
// of later bytes: the borrow of the subtraction may mark a byte after the first
// that is not c, never one before it.
std::uint64_t FirstByteEqual(std::uint64_t nWord, unsigned char c)
{
    const std::uint64_t n = nWord ^ (kEveryByte * c);
    return (n - kEveryByte) & ~n & kHighBits;
}

// The first byte from nAt on in pText that ends the run of bytes a template copies
// as they stand: '<', which may open a variable, a line feed, which may take other
// line ends, and with bHigh a byte from 0x80 up, which UTF-8 writes otherwise; nSize
// where there is none. Eight bytes are tested at a time, so that the short runs
// between the variables of a line cost no call.
template <bool bHigh> std::size_t NextStop(const char* pText, std::size_t nAt, std::size_t nSize)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        for (; nSize - nAt >= 8; nAt += 8)
        {
            const auto nWord = Load<std::uint64_t>(pText + nAt);
            std::uint64_t nStops = FirstByteEqual(nWord, '<') | FirstByteEqual(nWord, '\n');
            if constexpr (bHigh)
                nStops |= nWord & kHighBits;
            if (nStops != 0)
                return nAt + static_cast<std::size_t>(std::countr_zero(nStops)) / 8;
        }
    }
    for (; nAt < nSize; ++nAt)
    {
        const auto c = static_cast<unsigned char>(pText[nAt]);
        if (c == '<' || c == '\n' || (bHigh && c >= 0x80))
            break;
    }
    return nAt;
}

// Copies nBytes from pFrom to pTo. The pieces of a template are a few bytes long, and
// two overlapping word copies cost less than a call of memcpy.
void CopyBytes(char* pTo, const char* pFrom, std::size_t nBytes)
{
    if (nBytes > 16)
        std::memcpy(pTo, pFrom, nBytes);
    else if (nBytes >= 8)
    {
        const auto nFirst = Load<std::uint64_t>(pFrom);
        const auto nLast = Load<std::uint64_t>(pFrom + nBytes - 8);
        std::memcpy(pTo, &nFirst, 8);
        std::memcpy(pTo + nBytes - 8, &nLast, 8);
    }
    else if (nBytes >= 4)
    {
        const auto nFirst = Load<std::uint32_t>(pFrom);
        const auto nLast = Load<std::uint32_t>(pFrom + nBytes - 4);
        std::memcpy(pTo, &nFirst, 4);
        std::memcpy(pTo + nBytes - 4, &nLast, 4);
    }
    else if (nBytes > 0)
    {
        pTo[0] = pFrom[0];
        pTo[nBytes / 2] = pFrom[nBytes / 2];
        pTo[nBytes - 1] = pFrom[nBytes - 1];
    }
}

// Appends to a string through a pointer, into room made a few pages ahead of the
// writes: a piece costs its copy and one comparison, and what is zeroed ahead is
// little more than what the writes fill. Finish cuts the string to what was written.
class CAppender
{
public:
    explicit CAppender(std::string& str) : m_str(str)
    {
        m_pNext = m_pEnd = m_str.data() + m_str.size();
    }

    void Put(const char* p, std::size_t nBytes)
    {
        MakeRoom(nBytes);
        CopyBytes(m_pNext, p, nBytes);
        m_pNext += nBytes;
    }
    void Put(std::string_view str) { Put(str.data(), str.size()); }
    // Puts nBytes from p, where nReadable bytes from p on may be read: a piece of up to
    // 16 bytes goes as one copy of 16, of which the bytes after the piece are
    // overwritten by the next write or cut by Finish.
    void PutPiece(const char* p, std::size_t nBytes, std::size_t nReadable)
    {
        if (nBytes > kPiece || nReadable < kPiece)
            return Put(p, nBytes);
        MakeRoom(kPiece);
        std::memcpy(m_pNext, p, kPiece);
        m_pNext += nBytes;
    }
    void Put(char c)
    {
        MakeRoom(1);
        *m_pNext++ = c;
    }

    // A line feed in the line ends given, as CStyledText puts one.
    void PutLineFeed(LineEnds nLineEnds)
    {
        const bool bAfterCr = m_pNext != m_str.data() && m_pNext[-1] == '\r';
        if (nLineEnds == LineEnds::CrLf)
        {
            if (!bAfterCr)
                Put('\r');
            Put('\n');
        }
        else if (bAfterCr)
            m_pNext[-1] = '\n';
        else
            Put('\n');
    }

    // Bytes in the output's encoding whose line feeds take the line ends given.
    void PutEncoded(std::string_view str, LineEnds nLineEnds)
    {
        for (std::size_t nFeed; (nFeed = str.find('\n')) != std::string_view::npos;)
        {
            Put(str.data(), nFeed);
            PutLineFeed(nLineEnds);
            str.remove_prefix(nFeed + 1);
        }
        Put(str);
    }

    void Finish() { m_str.resize(static_cast<std::size_t>(m_pNext - m_str.data())); }

    // The length of a piece that PutPiece copies whole.
    static constexpr std::size_t kPiece = 16;

private:
    static constexpr std::size_t kStep = 4096;

    void MakeRoom(std::size_t nBytes)
    {
        if (static_cast<std::size_t>(m_pEnd - m_pNext) >= nBytes)
            return;
        const auto nUsed = static_cast<std::size_t>(m_pNext - m_str.data());
        m_str.resize(nUsed + std::max(nBytes, kStep));
        m_pNext = m_str.data() + nUsed;
        m_pEnd = m_str.data() + m_str.size();
    }

    std::string& m_str;
    char* m_pNext;
    char* m_pEnd;
};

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
                   CAppender::kPiece;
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
        nPadded += entry.m_strWritten.size() + CAppender::kPiece;
        entry.m_bHasFeed = entry.m_strWritten.find('\n') != std::string_view::npos;
        entry.m_bFileName = entry.m_strVariable == kFileNameVariable;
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
    CAppender out(m_strBytes);
    // The bytes from nFrom on are still to be copied as they stand.
    std::size_t nFrom = 0;
    // Handles the stop at i; returns where the text goes on.
    const auto handle = [&](std::size_t i) -> std::size_t
    {
        const auto nByte = static_cast<unsigned char>(pText[i]);
        // The CR before it is in the run being copied: the pair passes as it stands.
        if (nByte == '\n' && bKeepCrLf && i > 0 && pText[i - 1] == '\r')
            return i + 1;
        out.PutPiece(pText + nFrom, i - nFrom, nSize - nFrom);
        nFrom = ++i;
        if (nByte == '\n')
        {
            out.PutLineFeed(m_nLineEnds);
            return i;
        }
        if (nByte != '<')
        {
            const CUtf8Table& table = Utf8Table();
            out.Put(table.m_bytes[nByte - 0x80].data(), table.m_nLength[nByte - 0x80]);
            return i;
        }
        // No variable is the start of another, so at most one matches here.
        const CEntry* pMatch = nullptr;
        if (i < nSize)
            for (std::size_t n = first[static_cast<unsigned char>(pText[i])]; n != 0 && !pMatch;
                 n = entries[n - 1].m_nNext)
                if (matches(entries[n - 1], i - 1))
                    pMatch = &entries[n - 1];
        if (!pMatch)
        {
            out.Put('<');
            return i;
        }
        if (pMatch->m_bHasFeed)
            out.PutEncoded(pMatch->m_strWritten, m_nLineEnds);
        else
            out.PutPiece(pMatch->m_pPadded, pMatch->m_strWritten.size(),
                         pMatch->m_strWritten.size() + CAppender::kPiece);
        i += pMatch->m_strVariable.size() - 1;
        if (pMatch->m_bFileName)
            i += RewriteExtensionAt(strTemplate, i, strHeaderExtension, strSourceExtension,
                                    [&out](std::string_view str) { out.Put(str); });
        nFrom = i;
        return i;
    };
    for (std::size_t i = NextStop<bUtf8>(pText, 0, nSize); i < nSize;)
    {
        // The stop after this one is looked for before this one is handled, so that
        // the search need not wait for the handling; where the text goes on past it
        // (a variable's name holds a stop), it is looked for again from there.
        std::size_t nNext = NextStop<bUtf8>(pText, i + 1, nSize);
        const std::size_t nOn = handle(i);
        if (nNext < nOn)
            nNext = NextStop<bUtf8>(pText, nOn, nSize);
        i = nNext;
    }
    out.Put(pText + nFrom, nSize - nFrom);
    out.Finish();
}

std::size_t CStyledText::TemplateBound(std::string_view strTemplate, const CVariableValue* pValues,
                                       std::size_t nValues, std::size_t nExtensionGrowth) const
{
    // A line feed may gain its CR, a byte from 0x80 up becomes at most three in
    // UTF-8, and each '<' may start a variable whose value is longer than it.
    const CSpecialBytes counts = CountSpecialBytes(strTemplate);
    const std::size_t nFeeds = m_nLineEnds == LineEnds::CrLf ? counts.m_nFeeds : 0;
    const std::size_t nHigh = m_nEncoding == TextEncoding::Utf8 ? counts.m_nHigh : 0;
    const std::size_t nOpen = counts.m_nOpen;
    // A variable replaced takes the place of its name, which holds one '<': its value,
    // with a CR for each of its line feeds, and the file name the extension after it.
    std::size_t nGrowth = nExtensionGrowth;
    for (std::size_t k = 0; k < nValues; ++k)
    {
        const std::string_view strValue = pValues[k].m_strValue;
        const std::size_t nWritten =
            strValue.size() +
            static_cast<std::size_t>(std::count(strValue.begin(), strValue.end(), '\n'));
        if (!strValue.empty() && nWritten > pValues[k].m_strVariable.size())
            nGrowth =
                std::max(nGrowth, nWritten - pValues[k].m_strVariable.size() + nExtensionGrowth);
    }
    return strTemplate.size() + nFeeds + 2 * nHigh + nOpen * nGrowth;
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
        nAfter += RewriteExtensionAt(strText, nAfter, strHeaderExtension, strSourceExtension,
                                     [&str](std::string_view strTo) { str += strTo; });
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
