/*
 * Builds a generated file's text in one buffer, turning code page 1252 input into the chosen
 * encoding and line feeds into the chosen line break as they are appended. Plain text and
 * templates share the same line feed step, which looks at the buffer's last byte, so a CR LF split
 * over two writes still counts as one line break. Template values take a separate path that leaves
 * their encoding alone. The free functions at the end work on template text and values without
 * touching that buffer.
 */
#include "TextWriter.h"

#include "support/CodePage1252.h"

#include <algorithm>
#include <cstring>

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
            const char32_t ch = Cp1252ToUnicode(static_cast<unsigned char>(0x80 + n));
            auto& out = m_bytes[n];
            // Two bytes reach up to U+07FF and three cover the rest of this code page: 0xE9 is
            // U+00E9 and gives C3 A9, 0x80 is U+20AC and gives E2 82 AC.
            if (ch < 0x800)
            {
                out[0] = static_cast<char>(0xC0 | (ch >> 6));
                out[1] = static_cast<char>(0x80 | (ch & 0x3F));
                m_nLength[n] = 2;
            }
            else
            {
                out[0] = static_cast<char>(0xE0 | (ch >> 12));
                out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                out[2] = static_cast<char>(0x80 | (ch & 0x3F));
                m_nLength[n] = 3;
            }
        }
    }
};

const CUtf8Table& Utf8Table()
{
    // Built at the first call; the language runs this initialisation once even when several
    // threads arrive together.
    static const CUtf8Table table;
    return table;
}

bool IsIdentifierChar(char c)
{
    // Plain ASCII ranges keep the answer independent of the locale; a byte from 0x80 up does not
    // count as an identifier character.
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// True when strText at nPos holds strSuffix not followed by an identifier character.
bool HasExtensionAt(std::string_view strText, std::size_t nPos, std::string_view strSuffix)
{
    // compare cuts its range at the end of the text, so a tail too short for the suffix is merely
    // unequal. nPos may equal the text's size but not exceed it, or compare throws.
    if (strText.compare(nPos, strSuffix.size(), strSuffix) != 0)
        return false;
    const std::size_t nAfter = nPos + strSuffix.size();
    return nAfter >= strText.size() || !IsIdentifierChar(strText[nAfter]);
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
        // An empty new extension keeps the one in the text. With ".hpp" for ".h", "<FileName>.h"
        // changes but "<FileName>.html" does not, as a "t" follows its ".h".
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

// Decides by the byte already at the buffer's end: for CR LF a CR there is reused, otherwise it is
// overwritten, so "a\r" followed by "\n" ends as "a\n". A CR with no line feed after it stays.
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

// Expects bytes already in the output's encoding and changes only line feeds; sending UTF-8
// through PutByte would encode its bytes from 0x80 up a second time.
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
            // The pending run goes out before this byte, because PutLineFeed must find a CR
            // standing just ahead of the line feed as the buffer's last byte.
            m_strBytes.append(strText, nFrom, i - nFrom);
            PutByte(nByte);
            nFrom = i + 1;
        }
    }
    m_strBytes.append(strText, nFrom, std::string_view::npos);
}

// Works in a single pass: nFrom marks the start of the text not yet copied, i the byte being
// looked at. Inserted values are not scanned again, so a "<" inside one does not start a variable.
void CStyledText::WriteTemplate(std::string_view strTemplate, const CVariableValue* pValues,
                                std::size_t nValues, std::string_view strHeaderExtension,
                                std::string_view strSourceExtension)
{
    const bool bUtf8 = m_nEncoding == TextEncoding::Utf8;
    std::size_t nFrom = 0;
    std::size_t i = 0;
    while (i < strTemplate.size())
    {
        const auto nByte = static_cast<unsigned char>(strTemplate[i]);
        if (nByte != '<' && nByte != '\n' && !(bUtf8 && nByte >= 0x80))
        {
            ++i;
            continue;
        }
        m_strBytes.append(strTemplate, nFrom, i - nFrom);
        nFrom = i + 1;
        if (nByte != '<')
        {
            PutByte(nByte);
            ++i;
            continue;
        }
        // No variable is the start of another, so at most one matches here.
        const CVariableValue* pMatch = nullptr;
        for (std::size_t k = 0; k < nValues && !pMatch; ++k)
            if (strTemplate.compare(i, pValues[k].m_strVariable.size(), pValues[k].m_strVariable) ==
                0)
                pMatch = &pValues[k];
        if (!pMatch)
        {
            // Only the "<" is consumed, so in "<<FileName>" the second one is still tried as a
            // variable.
            m_strBytes += '<';
            ++i;
            continue;
        }
        // A variable without a value stays as it is.
        WriteEncoded(pMatch->m_strValue.empty() ? pMatch->m_strVariable : pMatch->m_strValue);
        i += pMatch->m_strVariable.size();
        // The extension is looked for in the template, not in the value, and also when the
        // variable had no value and was written as itself.
        if (pMatch->m_strVariable == kFileNameVariable)
            i += RewriteExtensionAt(strTemplate, i, strHeaderExtension, strSourceExtension,
                                    [this](std::string_view str) { m_strBytes += str; });
        nFrom = i;
    }
    m_strBytes.append(strTemplate, nFrom, std::string_view::npos);
}

std::size_t CStyledText::TemplateBound(std::string_view strTemplate, const CVariableValue* pValues,
                                       std::size_t nValues, std::size_t nExtensionGrowth) const
{
    // A byte becomes at most three (UTF-8) or two (a line feed given its CR); each
    // '<' may start a variable whose value is longer than the variable.
    const std::size_t nPerByte = m_nEncoding == TextEncoding::Utf8 ? 3 : 2;
    // Starts from the extension's growth alone, as a variable kept for want of a value can still
    // have a longer extension put after it.
    std::size_t nGrowth = nExtensionGrowth;
    // Values are already encoded, so doubling them for line feeds that gain a CR is enough: a
    // 10-byte value with an extension growth of 1 allows 21 bytes per "<".
    for (std::size_t k = 0; k < nValues; ++k)
        nGrowth = std::max(nGrowth, pValues[k].m_strValue.size() * 2 + nExtensionGrowth);
    const auto nOpen =
        static_cast<std::size_t>(std::count(strTemplate.begin(), strTemplate.end(), '<'));
    return strTemplate.size() * nPerByte + nOpen * nGrowth;
}

// Keeps the variable itself, so the result is still a template: "<FileName>.h" becomes
// "<FileName>.hpp" when the header extension is ".hpp".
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

// Tells whether replacing the variables one after another, in array order, is sure to give the
// same text as a single pass.
bool ExpandsInOnePass(const CVariableValue* pValues, std::size_t nValues)
{
    for (std::size_t k = 0; k < nValues; ++k)
    {
        const std::string_view strValue = pValues[k].m_strValue;
        // A bracket in a value could form a variable together with the text around it.
        if (strValue.find_first_of("<>") != std::string_view::npos)
            return false;
        // Only later variables matter, as earlier ones have had their turn. If "<X>" has the value
        // "File", "<<X>Name>" turns into "<FileName>", which a later step would replace. An empty
        // value is skipped, since find would report it in every name.
        for (std::size_t j = k + 1; j < nValues && !strValue.empty(); ++j)
            if (pValues[j].m_strVariable.find(strValue) != std::string_view::npos)
                return false;
    }
    return true;
}
