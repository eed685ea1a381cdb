/*
 * Parses settings text into lines, finds sections and keys among them and edits single lines in
 * place. Each line keeps its own text and line end, so comments, odd lines and mixed line ends
 * survive a load and a save. Lookups find the section header first and then search up to the next
 * header. Set accepts just those names and values that the same parsing will find again.
 */
#include "ProfileText.h"

#include "support/Ascii.h"

#include <climits>

namespace
{

// A line that starts with one of these, after blanks, is a comment.
bool IsCommentStart(char c)
{
    return c == ';' || c == '#';
}

bool IsBlank(char c)
{
    // A line feed is not listed because lines are already split at it. The carriage return is, so
    // that a stray one at a line's end does not become part of a value.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view str)
{
    while (!str.empty() && IsBlank(str.front()))
        str.remove_prefix(1);
    while (!str.empty() && IsBlank(str.back()))
        str.remove_suffix(1);
    return str;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view strLine)
{
    strLine = Trim(strLine);
    if (strLine.empty() || strLine.front() != '[')
        return std::nullopt;
    const auto nClose = strLine.find(']');
    if (nClose == std::string_view::npos)
        return std::nullopt;
    // Text after the bracket is ignored, so "[ View ] old" names the section "View".
    return Trim(strLine.substr(1, nClose - 1));
}

// The key of a setting line, or nothing for a comment or any other line.
std::optional<std::string_view> KeyName(std::string_view strLine)
{
    const std::string_view strTrimmed = Trim(strLine);
    // A line that starts with '[' but has no ']' is neither a header nor a setting, even if it
    // holds an equals sign.
    if (strTrimmed.empty() || IsCommentStart(strTrimmed.front()) || strTrimmed.front() == '[')
        return std::nullopt;
    const auto nEquals = strTrimmed.find('=');
    if (nEquals == std::string_view::npos)
        return std::nullopt;
    const std::string_view strKey = Trim(strTrimmed.substr(0, nEquals));
    if (strKey.empty())
        return std::nullopt;
    return strKey;
}

bool HasLineBreak(std::string_view str)
{
    return str.find_first_of("\r\n") != std::string_view::npos;
}

bool IsQuoted(std::string_view str)
{
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    return str.size() >= 2 && str.front() == '"' && str.back() == '"';
}

// A value as it is written: in double quotes when reading would otherwise lose its
// surrounding blanks or its own surrounding quotes.
std::string StoredValue(std::string_view strValue)
{
    // The value "a" with its own quotes is stored as ""a"", and ValueOf takes off one pair to give
    // "a" back. A value with a quote at one end only needs no wrapping, since reading leaves it
    // alone.
    if (Trim(strValue) != strValue || IsQuoted(strValue))
        return "\"" + std::string(strValue) + "\"";
    return std::string(strValue);
}

// The value of a setting line: after the first '=', trimmed, without enclosing quotes.
std::string ValueOf(std::string_view strLine)
{
    // Needs a line that KeyName accepted, so there is an equals sign to find. Later ones belong to
    // the value: "k=a=b" gives "a=b".
    std::string_view strValue = Trim(strLine.substr(strLine.find('=') + 1));
    if (IsQuoted(strValue))
        strValue = strValue.substr(1, strValue.size() - 2);
    return std::string(strValue);
}

bool IsUsableName(std::string_view str)
{
    // Lookups compare against trimmed names, so a name with blanks around it could be written but
    // never found again.
    return !str.empty() && Trim(str) == str && !HasLineBreak(str);
}

} // namespace

// Splits at line feeds: "a\r\nb" becomes "a" with a CR LF end and "b" with an empty end. The first
// line end found becomes the style for lines added later.
CProfileText::CProfileText(std::string_view strText)
{
    bool bStyleKnown = false;
    while (!strText.empty())
    {
        const auto nFeed = strText.find('\n');
        CLine line;
        if (nFeed == std::string_view::npos)
        {
            line.m_strText.assign(strText);
            strText = {};
        }
        else
        {
            const bool bCrLf = nFeed > 0 && strText[nFeed - 1] == '\r';
            line.m_strText.assign(strText.substr(0, bCrLf ? nFeed - 1 : nFeed));
            line.m_strEnd = bCrLf ? "\r\n" : "\n";
            strText.remove_prefix(nFeed + 1);
            if (!bStyleKnown)
            {
                m_strNewLine = line.m_strEnd;
                bStyleKnown = true;
            }
        }
        m_lines.push_back(std::move(line));
    }
}

// Returns the index of the first header with this name, so later sections of the same name are
// never searched or changed.
std::size_t CProfileText::FindSection(std::string_view strSection) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        const auto strName = SectionName(m_lines[i].m_strText);
        if (strName && EqualNoCase(*strName, strSection))
            return i;
    }
    return std::string::npos;
}

// Returns the index just past the section's last line, which is the next header or the end of the
// text. nHeader must be the index of a header line.
std::size_t CProfileText::SectionEnd(std::size_t nHeader) const
{
    std::size_t i = nHeader + 1;
    while (i < m_lines.size() && !SectionName(m_lines[i].m_strText))
        ++i;
    return i;
}

// The first of several equal keys wins, for reading and for changing alike.
std::size_t CProfileText::FindKey(std::size_t nHeader, std::string_view strKey) const
{
    const std::size_t nEnd = SectionEnd(nHeader);
    for (std::size_t i = nHeader + 1; i < nEnd; ++i)
    {
        const auto strName = KeyName(m_lines[i].m_strText);
        if (strName && EqualNoCase(*strName, strKey))
            return i;
    }
    return std::string::npos;
}

bool CProfileText::HasSection(std::string_view strSection) const
{
    return FindSection(strSection) != std::string::npos;
}

std::vector<CProfileText::CSectionLine>
CProfileText::SectionLines(std::string_view strSection) const
{
    std::size_t nFirst = 0;
    std::size_t nEnd = 0;
    if (strSection.empty())
    {
        // An empty name asks for the lines before the first header, which belong to no section.
        while (nEnd < m_lines.size() && !SectionName(m_lines[nEnd].m_strText))
            ++nEnd;
    }
    else
    {
        const std::size_t nHeader = FindSection(strSection);
        if (nHeader == std::string::npos)
            return {};
        nFirst = nHeader + 1;
        nEnd = SectionEnd(nHeader);
    }
    std::vector<CSectionLine> lines;
    for (std::size_t i = nFirst; i < nEnd; ++i)
    {
        const std::string& strText = m_lines[i].m_strText;
        const std::string_view strTrimmed = Trim(strText);
        if (strTrimmed.empty() || IsCommentStart(strTrimmed.front()))
            continue;
        CSectionLine line;
        // Line numbers count from 1 over the whole text, including the blank and comment lines
        // left out here.
        line.m_nLine = i + 1;
        line.m_strText = strText;
        // A line with no usable key is still returned, with its text but not marked as a setting,
        // so the caller can tell that it is there.
        if (const auto strKey = KeyName(strText))
        {
            line.m_bSetting = true;
            line.m_strKey = *strKey;
            line.m_strValue = ValueOf(strText);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<std::string> CProfileText::Find(std::string_view strSection,
                                              std::string_view strKey) const
{
    const std::size_t nHeader = FindSection(strSection);
    if (nHeader == std::string::npos)
        return std::nullopt;
    const std::size_t nKey = FindKey(nHeader, strKey);
    if (nKey == std::string::npos)
        return std::nullopt;
    return ValueOf(m_lines[nKey].m_strText);
}

void CProfileText::InsertLine(std::size_t nAt, std::string strText)
{
    // The line before the new one may have been the last, without a line end.
    if (nAt > 0 && m_lines[nAt - 1].m_strEnd.empty())
        m_lines[nAt - 1].m_strEnd = m_strNewLine;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(nAt),
                   CLine{std::move(strText), m_strNewLine});
}

bool CProfileText::Set(std::string_view strSection, std::string_view strKey,
                       std::string_view strValue)
{
    // Each test guards against a line that would read back differently: a ']' would end the
    // section name early, a '=' would end the key early, and a key starting with '[', ';' or '#'
    // would not be seen as a setting. IsUsableName has to come first, since front() needs a
    // non-empty key.
    if (!IsUsableName(strSection) || strSection.find(']') != std::string_view::npos ||
        !IsUsableName(strKey) || strKey.find('=') != std::string_view::npos ||
        strKey.front() == '[' || IsCommentStart(strKey.front()) || HasLineBreak(strValue))
        return false;

    const std::string strSetting = std::string(strKey) + "=" + StoredValue(strValue);
    const std::size_t nHeader = FindSection(strSection);
    if (nHeader == std::string::npos)
    {
        // A blank line keeps the new section apart from the one before it.
        if (!m_lines.empty() && !Trim(m_lines.back().m_strText).empty())
            InsertLine(m_lines.size(), "");
        InsertLine(m_lines.size(), "[" + std::string(strSection) + "]");
        InsertLine(m_lines.size(), strSetting);
        return true;
    }

    const std::size_t nKey = FindKey(nHeader, strKey);
    if (nKey != std::string::npos)
    {
        // Keep the key as it was spelt, with whatever stood before the equals sign.
        std::string& strLine = m_lines[nKey].m_strText;
        // Setting "  Size = 5" to 7 gives "  Size =7": the indent and spelling stay, but blanks
        // after the equals sign go with the old value.
        strLine = strLine.substr(0, strLine.find('=') + 1) + StoredValue(strValue);
        return true;
    }

    // After the section's last line that is not blank, so that a blank line that
    // separates it from the next section stays where it is.
    std::size_t nAt = SectionEnd(nHeader);
    // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, nAt goes from
    // 3 to 2. Stopping at nHeader + 1 keeps the setting below its header when the section holds
    // only blank lines.
    while (nAt > nHeader + 1 && Trim(m_lines[nAt - 1].m_strText).empty())
        --nAt;
    InsertLine(nAt, strSetting);
    return true;
}

std::string CProfileText::Text() const
{
    std::string str;
    for (const CLine& line : m_lines)
        str += line.m_strText + line.m_strEnd;
    return str;
}

// Reads an optional sign and the digits after it, and stops at the first other character: "12px"
// gives 12, and "abc" or an empty value gives 0.
int ProfileInt(std::string_view strValue)
{
    strValue = Trim(strValue);
    bool bNegative = false;
    if (!strValue.empty() && (strValue.front() == '-' || strValue.front() == '+'))
    {
        bNegative = strValue.front() == '-';
        strValue.remove_prefix(1);
    }
    long long n = 0;
    for (char c : strValue)
    {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        // The cap is one above INT_MAX so that -2147483648 can still be reached. Applied after
        // each digit, it also keeps a long run of digits from overflowing n.
        if (n > static_cast<long long>(INT_MAX) + 1)
            n = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        n = -n;
    // Only a positive number can still be one too large here: "3000000000" is capped at 2147483648
    // and ends as 2147483647, while "-3000000000" ends as -2147483648.
    if (n > INT_MAX)
        n = INT_MAX;
    return static_cast<int>(n);
}
