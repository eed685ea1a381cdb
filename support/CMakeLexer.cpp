#include "CMakeLexer.h"

#include "Ascii.h"

#include <algorithm>
#include <array>

namespace
{

class CReader
{
public:
    CReader(std::string_view strText, CCMakeFile& file, CCMakeSyntaxError& error)
        : m_strText(strText), m_file(file), m_error(error)
    {
        // The arguments of a command are read here first, in room for as many as a
        // large list has, and then copied to the command at their size.
        m_args.reserve(std::min<std::size_t>(strText.size() / 8 + 16, 1 << 20));
    }

    bool Read()
    {
        // The first line break decides for the whole file; text without a line break counts as LF.
        const std::size_t nFeed = m_strText.find('\n');
        m_file.m_bCrLf =
            nFeed != std::string_view::npos && nFeed > 0 && m_strText[nFeed - 1] == '\r';
        // A UTF-8 byte order mark, as some editors write one, is no part of the text.
        if (m_strText.starts_with("\xEF\xBB\xBF"))
            m_nPos = 3;
        // Offsets still count from the start of strText, so the first piece after a byte order
        // mark begins at 3 or later.
        while (m_nPos < m_strText.size())
        {
            const char c = m_strText[m_nPos];
            if (IsBlank(c) || c == '\n')
                ++m_nPos;
            else if (c == '#')
            {
                if (!ReadComment())
                    return false;
            }
            else if (IsIdentifierStart(c))
            {
                if (!ReadCommand())
                    return false;
            }
            else
                return Fail(m_nPos, std::string("unexpected character '") + c + "'");
        }
        return true;
    }

private:
    // A carriage return counts as a blank: before a line feed it is part of the line
    // break, alone it is space.
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

    // The reader moves forward, so the line of a position is counted on from the
    // position asked last.
    std::size_t LineOf(std::size_t nPos)
    {
        if (nPos < m_nLinePos)
        {
            m_nLinePos = 0;
            m_nLine = 1;
        }
        m_nLine += static_cast<std::size_t>(
            std::count(m_strText.begin() + static_cast<std::ptrdiff_t>(m_nLinePos),
                       m_strText.begin() + static_cast<std::ptrdiff_t>(nPos), '\n'));
        m_nLinePos = nPos;
        return m_nLine;
    }

    bool Fail(std::size_t nPos, std::string strReason)
    {
        m_error.m_nLine = LineOf(nPos);
        m_error.m_strReason = std::move(strReason);
        return false;
    }

    // The zero past the end lets callers look ahead without a bounds check. A zero byte in the
    // text looks the same, so where the difference matters the position is compared with the size.
    char At(std::size_t nPos) const { return nPos < m_strText.size() ? m_strText[nPos] : '\0'; }

    // The length of "[==[" at nPos (its '=' count in nLevel), or 0 when none starts there.
    std::size_t BracketOpen(std::size_t nPos, std::size_t& nLevel) const
    {
        if (At(nPos) != '[')
            return 0;
        // For "[==[" n stops at the second bracket, 3 past nPos: the level is 2 and the length 4.
        // Something like "[=x" gives 0 and is then read as an unquoted argument.
        std::size_t n = nPos + 1;
        while (At(n) == '=')
            ++n;
        if (At(n) != '[')
            return 0;
        nLevel = n - nPos - 1;
        return n + 1 - nPos;
    }

    // Reads the bracket text opened at m_nPos; its content goes to pContent.
    bool ReadBracket(const char* szWhat, std::string_view* pContent)
    {
        const std::size_t nStart = m_nPos;
        std::size_t nLevel = 0;
        m_nPos += BracketOpen(m_nPos, nLevel);
        const std::string strClose = "]" + std::string(nLevel, '=') + "]";
        const std::size_t nClose = m_strText.find(strClose, m_nPos);
        if (nClose == std::string_view::npos)
            return Fail(nStart, std::string("unterminated ") + szWhat);
        std::size_t nContent = m_nPos;
        // A line break right after the opening bracket is not part of the content.
        if (At(nContent) == '\r' && At(nContent + 1) == '\n')
            nContent += 2;
        else if (At(nContent) == '\n')
            ++nContent;
        if (pContent)
            *pContent = m_strText.substr(nContent, std::max(nClose, nContent) - nContent);
        m_nPos = nClose + strClose.size();
        return true;
    }

    bool ReadComment()
    {
        CCMakeComment comment;
        comment.m_nBegin = m_nPos;
        comment.m_nLine = LineOf(m_nPos);
        std::size_t nLevel = 0;
        // The bracket must follow the '#' at once; "# [[" is a line comment.
        if (BracketOpen(m_nPos + 1, nLevel) != 0)
        {
            // ReadBracket expects the cursor on the '[', so the '#' is stepped over first.
            ++m_nPos;
            if (!ReadBracket("bracket comment", nullptr))
                return false;
            comment.m_bBracket = true;
        }
        else
        {
            std::size_t nEnd = m_strText.find('\n', m_nPos);
            if (nEnd == std::string_view::npos)
                nEnd = m_strText.size();
            // The cursor stays on the line feed, which the caller skips as space. Only the
            // recorded end moves back before a carriage return.
            m_nPos = nEnd;
            if (nEnd > comment.m_nBegin && m_strText[nEnd - 1] == '\r')
                --nEnd;
            comment.m_nEnd = nEnd;
            m_file.m_comments.push_back(comment);
            return true;
        }
        comment.m_nEnd = m_nPos;
        m_file.m_comments.push_back(comment);
        return true;
    }

    // An escape sequence at m_nPos (a backslash): appends what it stands for.
    bool ReadEscape(std::string& strValue, bool bQuoted)
    {
        const char c = At(m_nPos + 1);
        // Tells a backslash at the very end from one followed by a real zero byte.
        if (c == '\0' && m_nPos + 1 >= m_strText.size())
            return Fail(m_nPos, "a backslash ends the file");
        // Moves past the backslash and the whole line break: 2 bytes for LF, 3 for CR LF.
        if (bQuoted && (c == '\n' || (c == '\r' && At(m_nPos + 2) == '\n')))
        {
            // A continuation: the line break is not part of the value.
            m_nPos += c == '\n' ? 2 : 3;
            return true;
        }
        if (c == 't' || c == 'r' || c == 'n')
            strValue += c == 't' ? '\t' : c == 'r' ? '\r' : '\n';
        else if (c == ';')
            strValue += "\\;"; // stays escaped: it separates no list elements
        else if (IsAsciiLetter(c) || IsAsciiDigit(c))
            return Fail(m_nPos, std::string("invalid escape sequence \\") + c);
        else
            strValue += c;
        m_nPos += 2;
        return true;
    }

    static void MarkReferences(std::string_view strRaw, CCMakeArgument& arg)
    {
        for (std::size_t n = strRaw.find('$'); n != std::string_view::npos;
             n = strRaw.find('$', n + 1))
        {
            const std::string_view strAfter = strRaw.substr(n + 1);
            if (strAfter.starts_with('{') || strAfter.starts_with("ENV{") ||
                strAfter.starts_with("CACHE{"))
                arg.m_bVariable = true;
            else if (strAfter.starts_with('<'))
                arg.m_bGeneratorExpression = true;
        }
    }

    // The value built in strValue becomes one of the file's own.
    void KeepValue(CCMakeArgument& arg, std::string& strValue)
    {
        arg.m_strValue = m_file.m_values.emplace_back(std::move(strValue));
    }

    bool ReadQuoted(CCMakeArgument& arg)
    {
        arg.m_nKind = CMakeArgumentKind::Quoted;
        ++m_nPos;
        // Most quoted arguments hold no escape and no CR LF: their value is their text.
        std::size_t nEnd = m_nPos;
        bool bDollar = false;
        while (nEnd < m_strText.size() && m_strText[nEnd] != '"' && m_strText[nEnd] != '\\' &&
               m_strText[nEnd] != '\r')
            bDollar |= m_strText[nEnd++] == '$';
        if (nEnd < m_strText.size() && m_strText[nEnd] == '"')
        {
            arg.m_strValue = m_strText.substr(m_nPos, nEnd - m_nPos);
            m_nPos = nEnd + 1;
            if (bDollar)
                MarkReferences(arg.m_strValue, arg);
            return true;
        }
        std::string strValue;
        while (true)
        {
            if (m_nPos >= m_strText.size())
                return Fail(arg.m_nBegin, "unterminated quoted argument");
            const char c = m_strText[m_nPos];
            if (c == '"')
            {
                ++m_nPos;
                break;
            }
            if (c == '\\')
            {
                if (!ReadEscape(strValue, true))
                    return false;
                continue;
            }
            if (c == '\r' && At(m_nPos + 1) == '\n')
            {
                // The value of a quoted line break is a line feed.
                ++m_nPos;
                continue;
            }
            std::size_t nRun = m_nPos + 1;
            while (nRun < m_strText.size() && m_strText[nRun] != '"' && m_strText[nRun] != '\\' &&
                   m_strText[nRun] != '\r')
                ++nRun;
            strValue.append(m_strText.substr(m_nPos, nRun - m_nPos));
            m_nPos = nRun;
        }
        KeepValue(arg, strValue);
        MarkReferences(m_strText.substr(arg.m_nBegin, m_nPos - arg.m_nBegin), arg);
        return true;
    }

    // The bytes that end a run of an unquoted argument's bytes that stand for
    // themselves, as a table: the reader asks for each byte of most arguments.
    static constexpr std::array<bool, 256> kEndsPlainRun = []
    {
        std::array<bool, 256> table = {};
        for (unsigned char c : std::string_view(" \t\r\n()#\\\""))
            table[c] = true;
        return table;
    }();
    static bool EndsPlainRun(char c) { return kEndsPlainRun[static_cast<unsigned char>(c)]; }

    bool ReadUnquoted(CCMakeArgument& arg)
    {
        // Most unquoted arguments hold no escape and no quote: their value is their text.
        std::size_t nRun = m_nPos;
        bool bDollar = false;
        while (nRun < m_strText.size() && !EndsPlainRun(m_strText[nRun]))
            bDollar |= m_strText[nRun++] == '$';
        if (nRun == m_strText.size() || (m_strText[nRun] != '\\' && m_strText[nRun] != '"'))
        {
            arg.m_strValue = m_strText.substr(m_nPos, nRun - m_nPos);
            m_nPos = nRun;
            if (bDollar)
                MarkReferences(arg.m_strValue, arg);
            return true;
        }
        std::string strValue;
        while (m_nPos < m_strText.size())
        {
            // A run of bytes that stand for themselves, taken at once.
            nRun = m_nPos;
            while (nRun < m_strText.size() && !EndsPlainRun(m_strText[nRun]))
                ++nRun;
            if (nRun > m_nPos)
            {
                strValue.append(m_strText.substr(m_nPos, nRun - m_nPos));
                m_nPos = nRun;
                continue;
            }
            const char c = m_strText[m_nPos];
            if (IsBlank(c) || c == '\n' || c == '(' || c == ')' || c == '#')
                break;
            if (c == '\\')
            {
                if (!ReadEscape(strValue, false))
                    return false;
                continue;
            }
            if (c == '"')
            {
                // The legacy form -DA="b c": the quoted part belongs to the argument,
                // its quotes included.
                const std::size_t nQuote = m_strText.find('"', m_nPos + 1);
                if (nQuote == std::string_view::npos)
                    return Fail(m_nPos, "unterminated quoted argument");
                strValue.append(m_strText.substr(m_nPos, nQuote + 1 - m_nPos));
                m_nPos = nQuote + 1;
                continue;
            }
            strValue += c;
            ++m_nPos;
        }
        KeepValue(arg, strValue);
        MarkReferences(m_strText.substr(arg.m_nBegin, m_nPos - arg.m_nBegin), arg);
        return true;
    }

    bool ReadCommand()
    {
        CCMakeCommand command;
        command.m_nBegin = m_nPos;
        command.m_nLine = LineOf(m_nPos);
        while (m_nPos < m_strText.size() && IsIdentifierChar(m_strText[m_nPos]))
            ++m_nPos;
        command.m_strName = m_strText.substr(command.m_nBegin, m_nPos - command.m_nBegin);
        command.m_strLowered = LowerAscii(command.m_strName);
        while (At(m_nPos) == ' ' || At(m_nPos) == '\t')
            ++m_nPos;
        if (At(m_nPos) != '(')
            return Fail(command.m_nBegin, "command " + command.m_strName + " has no '(' after it");
        command.m_nOpen = m_nPos++;
        std::size_t nDepth = 0;
        m_args.clear();
        while (true)
        {
            if (m_nPos >= m_strText.size())
                return Fail(command.m_nBegin,
                            "command " + command.m_strName + " has no ')' that ends it");
            const char c = m_strText[m_nPos];
            if (IsBlank(c) || c == '\n')
            {
                ++m_nPos;
                continue;
            }
            if (c == '#')
            {
                if (!ReadComment())
                    return false;
                continue;
            }
            CCMakeArgument arg;
            arg.m_nBegin = static_cast<std::uint32_t>(m_nPos);
            arg.m_nLine = static_cast<std::uint32_t>(LineOf(m_nPos));
            std::size_t nLevel = 0;
            if (c == ')' && nDepth == 0)
                break;
            if (c == '(' || c == ')')
            {
                arg.m_nKind =
                    c == '(' ? CMakeArgumentKind::OpenParen : CMakeArgumentKind::CloseParen;
                arg.m_strValue = m_strText.substr(m_nPos, 1);
                nDepth += c == '(' ? 1 : -1;
                ++m_nPos;
            }
            else if (c == '"')
            {
                if (!ReadQuoted(arg))
                    return false;
            }
            else if (BracketOpen(m_nPos, nLevel) != 0)
            {
                arg.m_nKind = CMakeArgumentKind::Bracket;
                if (!ReadBracket("bracket argument", &arg.m_strValue))
                    return false;
            }
            else if (!ReadUnquoted(arg))
                return false;
            arg.m_nEnd = static_cast<std::uint32_t>(m_nPos);
            m_args.push_back(std::move(arg));
        }
        // A long list keeps the room it was read into; a short one is copied.
        if (m_args.size() > 4096)
        {
            command.m_args = std::move(m_args);
            m_args = std::vector<CCMakeArgument>();
            m_args.reserve(4096);
        }
        else
            command.m_args.assign(m_args.begin(), m_args.end());
        command.m_nClose = m_nPos++;
        command.m_nEndLine = LineOf(command.m_nClose);
        m_file.m_commands.push_back(std::move(command));
        return true;
    }

    std::string_view m_strText;
    CCMakeFile& m_file;
    CCMakeSyntaxError& m_error;
    std::size_t m_nLinePos = 0; // the position whose line is m_nLine
    std::size_t m_nLine = 1;
    std::vector<CCMakeArgument> m_args;
    std::size_t m_nPos = 0;
};

} // namespace

bool ReadCMakeFile(std::string_view strText, CCMakeFile& file, CCMakeSyntaxError& error)
{
    file = CCMakeFile();
    if (strText.size() >= UINT32_MAX)
    {
        error.m_nLine = 1;
        error.m_strReason = "the text is too large";
        return false;
    }
    return CReader(strText, file, error).Read();
}
