/*
 * Parses JSON text into a tree of values by recursive descent and gives lenient access to it.
 * Parse runs a CJsonReader, whose Value calls itself for each member and element while all its
 * methods advance one shared position. The first fault makes every level return false without
 * moving on, so that position becomes the reported fault. The accessors answer a wrong kind, name
 * or index with an empty or null value, so lookups can be chained without checks.
 */
#include "JsonValue.h"

#include "Utf8.h"

#include <cstdlib>

namespace
{

// Bounds the recursion, and with it the stack. The outermost value has depth 0, so depth 256 is
// still read and 257 fails.
constexpr std::size_t kMaxDepth = 256;

const CJsonValue& NullValue()
{
    // Static, because callers receive a reference that must outlive the call.
    static const CJsonValue value;
    return value;
}

} // namespace

class CJsonReader
{
public:
    explicit CJsonReader(std::string_view strText) : m_strText(strText) {}

    bool Read(CJsonValue& value)
    {
        if (!Value(value, 0))
            return false;
        SkipBlanks();
        // Only blanks may follow the value: "1 2" fails at position 2.
        return m_nPos == m_strText.size();
    }

    std::size_t Position() const { return m_nPos; }

private:
    void SkipBlanks()
    {
        while (m_nPos < m_strText.size() &&
               (m_strText[m_nPos] == ' ' || m_strText[m_nPos] == '\t' ||
                m_strText[m_nPos] == '\n' || m_strText[m_nPos] == '\r'))
            ++m_nPos;
    }

    bool Take(char c)
    {
        // Blanks are skipped even when c does not follow, so a fault points at the unexpected
        // character.
        SkipBlanks();
        if (m_nPos < m_strText.size() && m_strText[m_nPos] == c)
        {
            ++m_nPos;
            return true;
        }
        return false;
    }

    // Skips no blanks and moves only on a match. m_nPos must not be past the end, where substr
    // would throw.
    bool Word(std::string_view strWord)
    {
        if (m_strText.substr(m_nPos, strWord.size()) != strWord)
            return false;
        m_nPos += strWord.size();
        return true;
    }

    bool Hex4(char32_t& ch)
    {
        if (m_nPos + 4 > m_strText.size())
            return false;
        ch = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = m_strText[m_nPos++];
            // The first digit is the highest: "00e9" gives 0xE9.
            ch <<= 4;
            if (c >= '0' && c <= '9')
                ch |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                ch |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                ch |= static_cast<char32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool String(std::string& str)
    {
        if (!Take('"'))
            return false;
        while (m_nPos < m_strText.size())
        {
            const auto c = static_cast<unsigned char>(m_strText[m_nPos]);
            if (c == '"')
            {
                ++m_nPos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\')
            {
                // Decoding moves a copy of the position, so a malformed sequence is reported at
                // its first byte. The text itself is copied unchanged.
                std::size_t nNext = m_nPos;
                char32_t ch = 0;
                if (!DecodeUtf8At(m_strText, nNext, ch))
                    return false;
                str.append(m_strText.substr(m_nPos, nNext - m_nPos));
                m_nPos = nNext;
                continue;
            }
            if (++m_nPos >= m_strText.size())
                return false;
            const char e = m_strText[m_nPos++];
            switch (e)
            {
            case '"':
            case '\\':
            case '/':
                str += e;
                break;
            case 'b':
                str += '\b';
                break;
            case 'f':
                str += '\f';
                break;
            case 'n':
                str += '\n';
                break;
            case 'r':
                str += '\r';
                break;
            case 't':
                str += '\t';
                break;
            case 'u':
            {
                char32_t ch = 0;
                if (!Hex4(ch))
                    return false;
                // A high surrogate counts only with a low one escaped directly after it; either
                // half alone is refused.
                if (ch >= 0xD800 && ch < 0xDC00)
                {
                    char32_t low = 0;
                    if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return false;
                    ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
                }
                else if (ch >= 0xDC00 && ch < 0xE000)
                    return false;
                AppendUtf8(str, ch);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool Number(double& d)
    {
        const std::size_t nStart = m_nPos;
        if (m_nPos < m_strText.size() && m_strText[m_nPos] == '-')
            ++m_nPos;
        const auto digits = [this]
        {
            const std::size_t nFrom = m_nPos;
            while (m_nPos < m_strText.size() && m_strText[m_nPos] >= '0' &&
                   m_strText[m_nPos] <= '9')
                ++m_nPos;
            return m_nPos - nFrom;
        };
        const std::size_t nIntegral = m_nPos;
        // "0" and "-0.5" pass, "01" does not. The digit count is tested first, so the index is
        // within the text.
        if (digits() == 0 || (m_strText[nIntegral] == '0' && m_nPos - nIntegral > 1))
            return false;
        if (m_nPos < m_strText.size() && m_strText[m_nPos] == '.')
        {
            ++m_nPos;
            if (digits() == 0)
                return false;
        }
        if (m_nPos < m_strText.size() && (m_strText[m_nPos] == 'e' || m_strText[m_nPos] == 'E'))
        {
            ++m_nPos;
            if (m_nPos < m_strText.size() && (m_strText[m_nPos] == '+' || m_strText[m_nPos] == '-'))
                ++m_nPos;
            if (digits() == 0)
                return false;
        }
        // strtod needs a terminated string, which a view does not promise, hence the copy.
        d = std::strtod(std::string(m_strText.substr(nStart, m_nPos - nStart)).c_str(), nullptr);
        return true;
    }

    // Expects a fresh value, since members and elements are appended to whatever is there.
    bool Value(CJsonValue& value, std::size_t nDepth)
    {
        if (nDepth > kMaxDepth)
            return false;
        SkipBlanks();
        if (m_nPos >= m_strText.size())
            return false;
        const char c = m_strText[m_nPos];
        if (c == '{')
        {
            ++m_nPos;
            value.m_nKind = CJsonValue::Object;
            if (Take('}'))
                return true;
            // A comma must be followed by another member, so {"a":1,} fails at the closing brace.
            do
            {
                std::string strName;
                CJsonValue member;
                if (!String(strName) || !Take(':') || !Value(member, nDepth + 1))
                    return false;
                // Repeated names are all kept, in the order of the text.
                value.m_members.emplace_back(std::move(strName), std::move(member));
            } while (Take(','));
            return Take('}');
        }
        if (c == '[')
        {
            ++m_nPos;
            value.m_nKind = CJsonValue::Array;
            if (Take(']'))
                return true;
            do
            {
                // The element is parsed in place; the reference holds because this vector does not
                // grow until Value returns.
                value.m_elements.emplace_back();
                if (!Value(value.m_elements.back(), nDepth + 1))
                    return false;
            } while (Take(','));
            return Take(']');
        }
        if (c == '"')
        {
            value.m_nKind = CJsonValue::String;
            return String(value.m_strString);
        }
        if (Word("true") || Word("false"))
        {
            value.m_nKind = CJsonValue::Boolean;
            // Both words end in "e"; the letter before it, "u" or "s", tells them apart.
            value.m_bBoolean = m_strText[m_nPos - 1] == 'e' && m_strText[m_nPos - 2] == 'u';
            return true;
        }
        // The kind stays that of a new CJsonValue, the same as NullValue has.
        if (Word("null"))
            return true;
        // Anything else is tried as a number, so a stray letter fails at its own position.
        value.m_nKind = CJsonValue::Number;
        return Number(value.m_dNumber);
    }

    std::string_view m_strText;
    std::size_t m_nPos = 0;
};

const std::string& CJsonValue::AsString() const
{
    static const std::string strNone;
    return m_nKind == String ? m_strString : strNone;
}

const std::vector<CJsonValue>& CJsonValue::Elements() const
{
    static const std::vector<CJsonValue> none;
    return m_nKind == Array ? m_elements : none;
}

// A linear search in which the first of repeated names wins. Other kinds have no members from the
// reader, so they give the null value.
const CJsonValue& CJsonValue::operator[](std::string_view strName) const
{
    for (const auto& [strKey, value] : m_members)
        if (strKey == strName)
            return value;
    return NullValue();
}

const CJsonValue& CJsonValue::operator[](std::size_t nIndex) const
{
    return m_nKind == Array && nIndex < m_elements.size() ? m_elements[nIndex] : NullValue();
}

bool CJsonValue::Parse(std::string_view strText, CJsonValue& value, std::size_t& nFault)
{
    value = CJsonValue();
    CJsonReader reader(strText);
    if (reader.Read(value))
        return true;
    // Set only on failure, as a byte offset into strText.
    nFault = reader.Position();
    // Drops what was read before the fault, so the caller never sees half a tree.
    value = CJsonValue();
    return false;
}
