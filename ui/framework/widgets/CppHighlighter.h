#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <limits>
#include <utility>
#include <vector>

// Colours C++ source in a text document: keywords, comments (line and block, the
// latter across lines), preprocessor lines and string and character literals. Marked
// ranges, set per line, get a background of their own on top of that colouring.
//
// Lines outside a range of lines the view shows can be left for later: a change there
// only follows the block comments through (so that the lines after it colour right)
// and marks the line as waiting; the view colours the waiting lines it comes to show.
class CCppHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // A range of a line: its first column and its length, in characters.
    using Range = std::pair<int, int>;

    explicit CCppHighlighter(QTextDocument* pDocument);

    // The marked ranges of each line, by line number; lines past the end have none.
    void SetMarkedRanges(std::vector<std::vector<Range>> ranges);
    const std::vector<std::vector<Range>>& MarkedRanges() const { return m_markedRanges; }

    // Lines (from 0) coloured at once when they change; the others wait. Every line
    // unless set.
    void SetEagerLines(int nFirst, int nLast);
    void SetAllLinesEager() { SetEagerLines(0, std::numeric_limits<int>::max()); }
    // Whether block waits to be coloured; MarkWaiting makes it wait.
    static bool IsWaiting(const QTextBlock& block);
    static void MarkWaiting(QTextBlock block);

    const QTextCharFormat& KeywordFormat() const { return m_keyword; }
    const QTextCharFormat& CommentFormat() const { return m_comment; }
    const QTextCharFormat& PreprocessorFormat() const { return m_preprocessor; }
    const QTextCharFormat& StringFormat() const { return m_string; }
    const QTextCharFormat& MarkedFormat() const { return m_marked; }

protected:
    void highlightBlock(const QString& strText) override;

private:
    QTextCharFormat m_keyword;
    QTextCharFormat m_comment;
    QTextCharFormat m_preprocessor;
    QTextCharFormat m_string;
    QTextCharFormat m_marked;
    std::vector<std::vector<Range>> m_markedRanges;
    int m_nFirstEager = 0;
    int m_nLastEager = std::numeric_limits<int>::max();
};
