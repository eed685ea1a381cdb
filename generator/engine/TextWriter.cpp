#include "TextWriter.h"

#include "support/Ascii.h"
#include "support/CodePage1252.h"
#include "support/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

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

// How many bytes of str pass test, counted in blocks of 255 into a byte, which the
// compiler turns into vector instructions.
template <class Test> std::size_t CountBytes(std::string_view str, Test test)
{
    std::size_t nCount = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(str.data());
    std::size_t nLeft = str.size();
    while (nLeft > 0)
    {
        const std::size_t nBlock = std::min<std::size_t>(nLeft, 255);
        unsigned char nInBlock = 0;
        for (std::size_t i = 0; i < nBlock; ++i)
            nInBlock += test(p[i]) ? 1 : 0;
        nCount += nInBlock;
        p += nBlock;
        nLeft -= nBlock;
    }
    return nCount;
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

// The nBytes (at most 8) bytes at p as one word, for comparing a few bytes at once.
std::uint64_t WordOf(const char* p, std::size_t nBytes)
{
    std::uint64_t n = 0;
    std::memcpy(&n, p, nBytes);
    return n;
}

// True when strText holds strPart at nAt. A variable's name is a few bytes long: two
// overlapping loads of its first and last bytes compare it without a call of memcmp.
bool StartsAt(std::string_view strText, std::size_t nAt, std::string_view strPart)
{
    const std::size_t nSize = strPart.size();
    if (strText.size() - nAt < nSize)
        return false;
    const char* pText = strText.data() + nAt;
    const char* pPart = strPart.data();
    if (nSize > 16)
        return std::memcmp(pText, pPart, nSize) == 0;
    if (nSize >= 8)
        return WordOf(pText, 8) == WordOf(pPart, 8) &&
               WordOf(pText + nSize - 8, 8) == WordOf(pPart + nSize - 8, 8);
    if (nSize >= 4)
        return WordOf(pText, 4) == WordOf(pPart, 4) &&
               WordOf(pText + nSize - 4, 4) == WordOf(pPart + nSize - 4, 4);
    for (std::size_t i = 0; i < nSize; ++i)
        if (pText[i] != pPart[i])
            return false;
    return true;
}

} // namespace

void CStyledText::WriteTemplate(std::string_view strTemplate, const CVariableValue* pValues,
                                std::size_t nValues, std::string_view strHeaderExtension,
                                std::string_view strSourceExtension)
{
    const bool bUtf8 = m_nEncoding == TextEncoding::Utf8;
    const std::size_t nSize = strTemplate.size();
    // A CR LF of the text needs no stop where no variable's name holds a CR or a line
    // feed (a name could take the CR away from its line feed).
    bool bKeepCrLf = m_nLineEnds == LineEnds::CrLf;
    for (std::size_t k = 0; k < nValues && bKeepCrLf; ++k)
        bKeepCrLf = pValues[k].m_strVariable.find_first_of("\r\n") == std::string_view::npos;
    // The next '<' and the next line feed, each found with one search over the text.
    std::size_t nNextOpen = 0;
    std::size_t nNextFeed = 0;
    auto nextSpecial = [&](std::size_t nAt)
    {
        if (bUtf8)
        {
            while (nAt < nSize)
            {
                const auto c = static_cast<unsigned char>(strTemplate[nAt]);
                if (c == '<' || c == '\n' || c >= 0x80)
                    break;
                ++nAt;
            }
            return nAt;
        }
        if (nNextOpen < nAt)
            nNextOpen = std::min(strTemplate.find('<', nAt), nSize);
        if (nNextFeed < nAt)
        {
            nNextFeed = std::min(strTemplate.find('\n', nAt), nSize);
            // With CR LF line ends a CR LF of the text passes as it stands: the CR
            // before it is copied with the bytes before it.
            while (bKeepCrLf && nNextFeed < nSize && nNextFeed > nAt &&
                   strTemplate[nNextFeed - 1] == '\r')
                nNextFeed = std::min(strTemplate.find('\n', nNextFeed + 1), nSize);
        }
        return std::min(nNextOpen, nNextFeed);
    };
    nNextOpen = std::min(strTemplate.find('<'), nSize);
    nNextFeed = std::min(strTemplate.find('\n'), nSize);
    // Which values hold a line feed, that takes the style's line ends.
    std::vector<unsigned char> hasFeed(nValues);
    for (std::size_t k = 0; k < nValues; ++k)
    {
        const std::string_view strValue =
            pValues[k].m_strValue.empty() ? pValues[k].m_strVariable : pValues[k].m_strValue;
        hasFeed[k] = strValue.find('\n') != std::string_view::npos;
    }
    std::size_t nFrom = 0;
    std::size_t i = 0;
    while ((i = nextSpecial(i)) < nSize)
    {
        const auto nByte = static_cast<unsigned char>(strTemplate[i]);
        m_strBytes.append(strTemplate.data() + nFrom, i - nFrom);
        nFrom = i + 1;
        if (nByte != '<')
        {
            PutByte(nByte);
            ++i;
            continue;
        }
        // No variable is the start of another, so at most one matches here; the
        // byte after '<' rules out most of them before any comparison.
        const CVariableValue* pMatch = nullptr;
        const char cNext = i + 1 < strTemplate.size() ? strTemplate[i + 1] : '\0';
        for (std::size_t k = 0; k < nValues && !pMatch; ++k)
        {
            const std::string_view strVariable = pValues[k].m_strVariable;
            if (strVariable.size() > 1 && strVariable[1] == cNext &&
                StartsAt(strTemplate, i, strVariable))
                pMatch = &pValues[k];
        }
        if (!pMatch)
        {
            m_strBytes += '<';
            ++i;
            continue;
        }
        // A variable without a value stays as it is; one without a line feed, most of
        // them, is copied as it stands.
        const std::string_view strValue =
            pMatch->m_strValue.empty() ? pMatch->m_strVariable : pMatch->m_strValue;
        if (hasFeed[static_cast<std::size_t>(pMatch - pValues)])
            WriteEncoded(strValue);
        else
            m_strBytes += strValue;
        i += pMatch->m_strVariable.size();
        if (pMatch->m_strVariable == kFileNameVariable)
            i += RewriteExtensionAt(strTemplate, i, strHeaderExtension, strSourceExtension,
                                    [this](std::string_view str) { m_strBytes += str; });
        nFrom = i;
    }
    m_strBytes.append(strTemplate.data() + nFrom, nSize - nFrom);
}

std::size_t CStyledText::TemplateBound(std::string_view strTemplate, const CVariableValue* pValues,
                                       std::size_t nValues, std::size_t nExtensionGrowth) const
{
    // A line feed may gain its CR, a byte from 0x80 up becomes at most three in
    // UTF-8, and each '<' may start a variable whose value is longer than it.
    const std::size_t nFeeds =
        m_nLineEnds == LineEnds::CrLf
            ? CountBytes(strTemplate, [](unsigned char c) { return c == '\n'; })
            : 0;
    const std::size_t nHigh =
        m_nEncoding == TextEncoding::Utf8
            ? CountBytes(strTemplate, [](unsigned char c) { return c >= 0x80; })
            : 0;
    const std::size_t nOpen = CountBytes(strTemplate, [](unsigned char c) { return c == '<'; });
    std::size_t nGrowth = nExtensionGrowth;
    for (std::size_t k = 0; k < nValues; ++k)
        nGrowth = std::max(nGrowth, pValues[k].m_strValue.size() * 2 + nExtensionGrowth);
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
