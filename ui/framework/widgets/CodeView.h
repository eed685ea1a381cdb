#pragma once

#include "support/LineDiff.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <vector>

class CCppHighlighter;

// A read-only view of C++ source in a fixed-pitch font: coloured, with line numbers
// and a gutter that marks lines as added or changed and shows where lines were
// removed. New text is put in as the steps from the old lines to the new ones (with
// as many lines as before, as the characters that changed within each line), so
// that the lines that stay keep their colouring and the scroll position holds, unless
// the first line that changed is out of sight: then it scrolls to show it. Changed
// lines far out of sight are coloured when they come into sight. Its
// accessible description lists the lines the gutter marks and those with marked
// ranges, so that a screen reader can tell which lines change.
class CCodeView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CCodeView(QWidget* pParent = nullptr);
    ~CCodeView() override;

    // The lines to show, without their line ends, and each line's marked ranges
    // (column and length).
    void SetLines(const QStringList& lines,
                  std::vector<std::vector<std::pair<int, int>>> markedRanges = {});
    const QStringList& Lines() const { return m_lines; }
    // Scrolls line nLine (from 0) into sight, a third down the view, unless it shows.
    void ShowLine(int nLine);
    // The gutter's marks; empty marks show none.
    void SetLineMarks(const CLineMarks& marks);
    const CLineMarks& LineMarks() const { return m_marks; }
    CCppHighlighter* Highlighter() const { return m_pHighlighter; }

    // The gutter's colours.
    static QColor AddedColor();
    static QColor ChangedColor();
    static QColor RemovedColor();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    class CGutter;
    friend class CGutter;

    // Puts lines in as the steps of the line diff from the old lines; the first line
    // that changed, or -1.
    int ApplyLineSteps(QTextCursor& cursor, const QStringList& lines);
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* pEvent);
    void UpdateGutterWidth();
    // Tells screen readers what the gutter and the marks show: the added, changed and
    // removed lines and the lines with marked ranges, as the view's description.
    void UpdateAccessibleDescription();

    CGutter* m_pGutter;
    CCppHighlighter* m_pHighlighter;
    QStringList m_lines;
    CLineMarks m_marks;
};
