/*
 * Scans C++ text one line at a time and sets character formats as it goes. Qt calls highlightBlock
 * for a block that changed, and the block state carries an open block comment into the next line.
 * Lines outside the eager range go through the same scan, but it leaves them only the state and a
 * waiting mark. Marked ranges are merged last, over the formats the scan has set, so the ranges
 * and the eager range must both be in place before a line is highlighted.
 */
#include "CppHighlighter.h"

#include <QSet>
#include <QTextBlock>

namespace
{

// The block state while a block comment runs on into the next line.
constexpr int kInBlockComment = 1;

const QSet<QString>& Keywords()
{
    static const QSet<QString> keywords = {
        "alignas",
        "alignof",
        "and",
        "asm",
        "auto",
        "bool",
        "break",
        "case",
        "catch",
        "char",
        "char8_t",
        "char16_t",
        "char32_t",
        "class",
        "concept",
        "const",
        "consteval",
        "constexpr",
        "constinit",
        "const_cast",
        "continue",
        "co_await",
        "co_return",
        "co_yield",
        "decltype",
        "default",
        "delete",
        "do",
        "double",
        "dynamic_cast",
        "else",
        "enum",
        "explicit",
        "export",
        "extern",
        "false",
        "float",
        "for",
        "friend",
        "goto",
        "if",
        "inline",
        "int",
        "long",
        "mutable",
        "namespace",
        "new",
        "noexcept",
        "not",
        "nullptr",
        "operator",
        "or",
        "override",
        "final",
        "private",
        "protected",
        "public",
        "register",
        "reinterpret_cast",
        "requires",
        "return",
        "short",
        "signed",
        "sizeof",
        "static",
        "static_assert",
        "static_cast",
        "struct",
        "switch",
        "template",
        "this",
        "thread_local",
        "throw",
        "true",
        "try",
        "typedef",
        "typeid",
        "typename",
        "union",
        "unsigned",
        "using",
        "virtual",
        "void",
        "volatile",
        "wchar_t",
        "while",
    };
    return keywords;
}

bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The mark of a block that waits to be coloured.
class CWaiting : public QTextBlockUserData
{
};

} // namespace

CCppHighlighter::CCppHighlighter(QTextDocument* pDocument) : QSyntaxHighlighter(pDocument)
{
    m_keyword.setForeground(QColor(0x00, 0x00, 0xA0));
    m_keyword.setFontWeight(QFont::Bold);
    m_comment.setForeground(QColor(0x00, 0x80, 0x00));
    m_preprocessor.setForeground(QColor(0x80, 0x30, 0x90));
    m_string.setForeground(QColor(0xA0, 0x20, 0x10));
    m_marked.setBackground(QColor(0xFF, 0xEB, 0x8C));
    m_marked.setUnderlineStyle(QTextCharFormat::DotLine);
}

// Only stores the ranges; a line shows them when it is next highlighted.
void CCppHighlighter::SetMarkedRanges(std::vector<std::vector<Range>> ranges)
{
    m_markedRanges = std::move(ranges);
}

void CCppHighlighter::SetEagerLines(int nFirst, int nLast)
{
    m_nFirstEager = nFirst;
    m_nLastEager = nLast;
}

// The class of the user data is the mark itself: a block with no user data, or with data of
// another class, is not waiting.
bool CCppHighlighter::IsWaiting(const QTextBlock& block)
{
    return dynamic_cast<CWaiting*>(block.userData()) != nullptr;
}

// The block takes ownership of the new mark, and highlightBlock removes it once the line is
// coloured.
void CCppHighlighter::MarkWaiting(QTextBlock block)
{
    if (!IsWaiting(block))
        block.setUserData(new CWaiting);
}

void CCppHighlighter::highlightBlock(const QString& strText)
{
    const int nBlock = currentBlock().blockNumber();
    // Out of sight only the state at the line's end counts now.
    const bool bColour = nBlock >= m_nFirstEager && nBlock <= m_nLastEager;
    setCurrentBlockUserData(bColour ? nullptr : new CWaiting);
    const auto setFormat = [this, bColour](int nStart, int nCount, const QTextCharFormat& format)
    {
        if (bColour)
            QSyntaxHighlighter::setFormat(nStart, nCount, format);
    };
    const int nLength = static_cast<int>(strText.size());
    int i = 0;
    bool bInComment = previousBlockState() == kInBlockComment;
    // Cleared first, so that only a comment still open at the line's end sets it again. Qt goes on
    // to the next block when this state changes, which is how opening or closing a comment
    // recolours the lines below.
    setCurrentBlockState(0);

    // A preprocessor line takes its colour as a whole; its comments and strings
    // are coloured over it below.
    int nFirst = 0;
    while (nFirst < nLength && strText[nFirst].isSpace())
        ++nFirst;
    // Later formats replace this one where they apply: in "#if" the "#" keeps this colour, while
    // "if" is found by the scan and takes the keyword format.
    if (!bInComment && nFirst < nLength && strText[nFirst] == u'#')
        setFormat(0, nLength, m_preprocessor);

    while (i < nLength)
    {
        if (bInComment)
        {
            const int nEnd = static_cast<int>(strText.indexOf(QStringLiteral("*/"), i));
            const int nStop = nEnd < 0 ? nLength : nEnd + 2;
            setFormat(i, nStop - i, m_comment);
            if (nEnd < 0)
            {
                setCurrentBlockState(kInBlockComment);
                break;
            }
            bInComment = false;
            i = nStop;
            continue;
        }
        const QChar c = strText[i];
        if (c == u'/' && i + 1 < nLength && strText[i + 1] == u'/')
        {
            setFormat(i, nLength - i, m_comment);
            break;
        }
        if (c == u'/' && i + 1 < nLength && strText[i + 1] == u'*')
        {
            bInComment = true;
            setFormat(i, 2, m_comment);
            i += 2;
            continue;
        }
        if (c == u'"' || c == u'\'')
        {
            int j = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. A backslash at the line's end takes j past nLength, which the std::min
            // below cuts back; a literal left open ends with its line.
            while (j < nLength && strText[j] != c)
                j += strText[j] == u'\\' ? 2 : 1;
            const int nStop = std::min(nLength, j + 1);
            setFormat(i, nStop - i, m_string);
            i = nStop;
            continue;
        }
        if (c.isLetter() || c == u'_')
        {
            // Takes the whole word before looking it up, so that the "int" in "int_value" is not
            // coloured.
            int j = i + 1;
            while (j < nLength && IsIdentifierChar(strText[j]))
                ++j;
            if (bColour && Keywords().contains(strText.mid(i, j - i)))
                setFormat(i, j - i, m_keyword);
            i = j;
            continue;
        }
        if (c.isDigit())
        {
            // A number is no identifier, whatever letters it holds.
            while (i < nLength && IsIdentifierChar(strText[i]))
                ++i;
            continue;
        }
        ++i;
    }

    const int nLine = nBlock;
    // The ranges may cover fewer lines than the document has, hence the check against their size.
    if (bColour && nLine >= 0 && static_cast<std::size_t>(nLine) < m_markedRanges.size())
        for (const auto& [nStart, nCount] : m_markedRanges[static_cast<std::size_t>(nLine)])
            for (int k = nStart; k < nStart + nCount && k < nLength; ++k)
            {
                // Goes by single characters because one range can span several colours. The marked
                // format sets only a background and an underline style, so the merge keeps the
                // text colour and weight. A range of (4, 3) in a line of 6 characters marks
                // columns 4 and 5.
                QTextCharFormat fmt = format(k);
                fmt.merge(m_marked);
                QSyntaxHighlighter::setFormat(k, 1, fmt);
            }
}
