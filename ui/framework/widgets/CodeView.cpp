/*
 * Shows read-only source text beside a gutter of line numbers and change marks, and takes it from
 * one text to the next by editing only what differs. SetLines gives the marked ranges to the
 * highlighter, edits the document, scrolls to the first change and renews the accessible
 * description; SetLineMarks separately supplies what the gutter draws. The edits rely on block n
 * of the document holding m_lines[n], so the text must change through SetLines alone. Lines far
 * out of sight may wait for their colours until paintEvent reaches them.
 */
#include "CodeView.h"

#include "CppHighlighter.h"
#include "framework/core/FrameworkIds.h"
#include "framework/core/ResourceText.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

// The strip left of the text: line numbers, then the marks.
class CCodeView::CGutter : public QWidget
{
public:
    // A child of the view and not of its viewport, so it stays in place when the text scrolls; the
    // view, as its parent, deletes it.
    explicit CGutter(CCodeView* pView) : QWidget(pView), m_pView(pView) {}
    QSize sizeHint() const override { return {m_pView->GutterWidth(), 0}; }

protected:
    // The view does the drawing, because the block geometry it needs is protected in
    // QPlainTextEdit.
    void paintEvent(QPaintEvent* pEvent) override { m_pView->PaintGutter(pEvent); }

private:
    CCodeView* m_pView;
};

namespace
{
// The width of the mark strip at the gutter's right edge, in pixels.
constexpr int kMarkWidth = 6;
} // namespace

CCodeView::CCodeView(QWidget* pParent)
    : QPlainTextEdit(pParent), m_pGutter(new CGutter(this)),
      m_pHighlighter(new CCppHighlighter(document()))
{
    // Must come before the interaction flags: setReadOnly sets flags of its own, which would
    // replace them and drop selecting by keyboard.
    setReadOnly(true);
    // Selecting and copying stay: the text is there to be read and taken.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Keeps each block on one row, which ShowLine relies on when it takes scroll bar values for
    // line numbers.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // SetLines edits the document each time the text changes; with undo on, those edits would pile
    // up as undo steps.
    setUndoRedoEnabled(false);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    // Measured after setFont, since the width of a space depends on the font. A tab is four
    // columns wide.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CCodeView::UpdateGutterWidth);
    // A scroll moves the gutter's pixels by the same distance as the text; any other request
    // repaints the same rows of the gutter. The rectangle's y can be used as it is, because the
    // viewport has no top margin and both widgets start at the same height.
    connect(this, &QPlainTextEdit::updateRequest, this,
            [this](const QRect& rect, int nDy)
            {
                if (nDy)
                    m_pGutter->scroll(0, nDy);
                else
                    m_pGutter->update(0, rect.y(), m_pGutter->width(), rect.height());
            });
    UpdateGutterWidth();
}

CCodeView::~CCodeView() = default;

QColor CCodeView::AddedColor()
{
    return {0x2E, 0xA0, 0x43};
}

QColor CCodeView::ChangedColor()
{
    return {0x2F, 0x6F, 0xD6};
}

QColor CCodeView::RemovedColor()
{
    return {0xD0, 0x30, 0x30};
}

// Counts digits by dividing by ten: 1234 blocks go through 123, 12 and 1, which makes four. At
// least three are reserved, so the text does not shift sideways while the count stays below 1000.
// The 4 pixels before the mark strip are the same gap that PaintGutter leaves right of the
// numbers.
int CCodeView::GutterWidth() const
{
    int nDigits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++nDigits;
    nDigits = std::max(nDigits, 3);
    return 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * nDigits + 4 + kMarkWidth;
}

// The viewport's left margin and the gutter laid over it must have the same width, or the gutter
// would cover text or leave a gap. It runs when the block count changes, which may add a digit,
// and on each resize, which changes the height.
void CCodeView::UpdateGutterWidth()
{
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect rect = contentsRect();
    m_pGutter->setGeometry(rect.left(), rect.top(), GutterWidth(), rect.height());
}

void CCodeView::paintEvent(QPaintEvent* pEvent)
{
    // The lines coming into sight that wait for their colours get them first.
    const int nBottom = viewport()->height();
    // Done before the base class paints, so that this very paint shows the colours. The walk ends
    // at the first block that starts below the viewport, so the cost depends on what is visible
    // and not on the length of the text.
    for (QTextBlock block = firstVisibleBlock();
         block.isValid() &&
         blockBoundingGeometry(block).translated(contentOffset()).top() <= nBottom;
         block = block.next())
        if (CCppHighlighter::IsWaiting(block))
            m_pHighlighter->rehighlightBlock(block);
    QPlainTextEdit::paintEvent(pEvent);
}

void CCodeView::resizeEvent(QResizeEvent* pEvent)
{
    QPlainTextEdit::resizeEvent(pEvent);
    UpdateGutterWidth();
}

// Runs only inside the gutter's own paint event, as a painter on a widget requires. It walks down
// from the first visible block, adding up heights in nTop, and skips blocks above the area to
// repaint.
void CCodeView::PaintGutter(QPaintEvent* pEvent)
{
    QPainter painter(m_pGutter);
    painter.fillRect(pEvent->rect(), palette().color(QPalette::Window));
    const int nMarkLeft = m_pGutter->width() - kMarkWidth;
    const int nNumberRight = nMarkLeft - 4;
    painter.setFont(font());

    QTextBlock block = firstVisibleBlock();
    int nTop = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int nLineHeight = qRound(blockBoundingRect(block).height());
    // With no lines at all the one empty block carries no number.
    const bool bEmpty = m_lines.isEmpty();
    while (block.isValid() && nTop <= pEvent->rect().bottom())
    {
        const int nHeight = qRound(blockBoundingRect(block).height());
        const auto nLine = static_cast<std::size_t>(block.blockNumber());
        if (block.isVisible() && nTop + nHeight >= pEvent->rect().top() && !bEmpty)
        {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(0, nTop, nNumberRight, nHeight, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
            // The marks arrive by a separate call and may be shorter than the text now shown,
            // hence the test of the index. A line without an entry is drawn as unchanged.
            if (nLine < m_marks.m_marks.size() && m_marks.m_marks[nLine] != LineMark::Same)
                painter.fillRect(nMarkLeft, nTop, kMarkWidth, nHeight,
                                 m_marks.m_marks[nLine] == LineMark::Added ? AddedColor()
                                                                           : ChangedColor());
            // Independent of the mark above: a line can be added or changed and also have removed
            // lines before it, and then shows both.
            if (nLine < m_marks.m_removedBefore.size() && m_marks.m_removedBefore[nLine] > 0)
            {
                // A wedge on the line below the removed ones, pointing between the lines.
                const QPointF wedge[] = {{double(nMarkLeft - 2), double(nTop - 4)},
                                         {double(m_pGutter->width()), double(nTop)},
                                         {double(nMarkLeft - 2), double(nTop + 4)}};
                painter.setPen(Qt::NoPen);
                painter.setBrush(RemovedColor());
                painter.drawPolygon(wedge, 3);
            }
        }
        nTop += nHeight;
        block = block.next();
    }
    // Lines removed at the very end: a wedge below the last line.
    if (!m_marks.m_removedBefore.empty() && m_marks.m_removedBefore.back() > 0 && !block.isValid())
    {
        const int nY = bEmpty ? nLineHeight / 2 : nTop;
        const QPointF wedge[] = {{double(nMarkLeft - 2), double(nY - 4)},
                                 {double(m_pGutter->width()), double(nY)},
                                 {double(nMarkLeft - 2), double(nY + 4)}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(RemovedColor());
        painter.drawPolygon(wedge, 3);
    }
}

void CCodeView::ShowLine(int nLine)
{
    // Without line wrapping the scroll bar counts lines: its value is the first line
    // shown.
    QScrollBar* pBar = verticalScrollBar();
    const int nLineHeight = std::max(fontMetrics().lineSpacing(), 1);
    const int nShown = std::max(viewport()->height() / nLineHeight, 1);
    if (nLine >= pBar->value() && nLine < pBar->value() + nShown)
        return;
    pBar->setValue(std::max(nLine - nShown / 3, 0));
}

// Changes no text, so the document and its colours stay as they are; only the gutter and the
// description depend on the marks.
void CCodeView::SetLineMarks(const CLineMarks& marks)
{
    m_marks = marks;
    m_pGutter->update();
    UpdateAccessibleDescription();
}

// Puts into words what the gutter and the marked ranges show only by colour. It reads the marks,
// the highlighter's ranges and m_lines, so it has to run after all of them are up to date.
void CCodeView::UpdateAccessibleDescription()
{
    // Numbers from 1, runs of consecutive lines as "5-7".
    const auto list = [](const std::vector<int>& lines)
    {
        QStringList parts;
        for (std::size_t i = 0; i < lines.size();)
        {
            // Extends j while the next number follows directly: indexes 4, 5, 6 and 9 become "5-7,
            // 10".
            std::size_t j = i;
            while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
                ++j;
            parts << (j == i ? QString::number(lines[i] + 1)
                             : QStringLiteral("%1-%2").arg(lines[i] + 1).arg(lines[j] + 1));
            i = j + 1;
        }
        return parts.join(QStringLiteral(", "));
    };
    std::vector<int> added;
    std::vector<int> changed;
    std::vector<int> removed;
    std::vector<int> marked;
    for (std::size_t n = 0; n < m_marks.m_marks.size(); ++n)
        if (m_marks.m_marks[n] == LineMark::Added)
            added.push_back(static_cast<int>(n));
        else if (m_marks.m_marks[n] == LineMark::Changed)
            changed.push_back(static_cast<int>(n));
    // The number given is that of the line after the removed ones. For lines removed at the end of
    // a ten-line text, entry 10 gives 11, one past the last line.
    for (std::size_t n = 0; n < m_marks.m_removedBefore.size(); ++n)
        if (m_marks.m_removedBefore[n] > 0)
            removed.push_back(static_cast<int>(n));
    const std::vector<std::vector<std::pair<int, int>>>& ranges = m_pHighlighter->MarkedRanges();
    for (std::size_t n = 0; n < ranges.size() && n < static_cast<std::size_t>(m_lines.size()); ++n)
        if (!ranges[n].empty())
            marked.push_back(static_cast<int>(n));
    QStringList parts;
    if (!added.empty())
        parts << ResString(IDS_CODE_LINES_ADDED).arg(list(added));
    if (!changed.empty())
        parts << ResString(IDS_CODE_LINES_CHANGED).arg(list(changed));
    if (!removed.empty())
        parts << ResString(IDS_CODE_LINES_REMOVED).arg(list(removed));
    if (!marked.empty())
        parts << ResString(IDS_CODE_LINES_MARKED).arg(list(marked));
    setAccessibleDescription(parts.join(u' '));
}

// Turns the document from m_lines into the given lines and returns the first changed line, or -1
// when there is none. After a removal at the end that number equals the new line count, so the
// caller has to limit it. Neither list may be empty; SetLines sees to that.
int CCodeView::ApplyLineSteps(QTextCursor& cursor, const QStringList& lines)
{
    std::vector<std::string> oldUtf8;
    std::vector<std::string> newUtf8;
    oldUtf8.reserve(static_cast<std::size_t>(m_lines.size()));
    newUtf8.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& str : m_lines)
        oldUtf8.push_back(str.toStdString());
    for (const QString& str : lines)
        newUtf8.push_back(str.toStdString());
    // The views point into the UTF-8 strings, which therefore must stay alive and unchanged while
    // the script is computed.
    const std::vector<std::string_view> oldViews(oldUtf8.begin(), oldUtf8.end());
    const std::vector<std::string_view> newViews(newUtf8.begin(), newUtf8.end());
    const std::vector<CLineStep> steps = LineEditScript(oldViews, newViews);

    // Each run of removed and added lines replaces blocks [nBlock, nBlock + nRemoved)
    // by the added lines. Blocks before nBlock hold the new lines already.
    cursor.beginEditBlock();
    // The block number in the document as edited so far. From A B C D to A X D, A makes it 1, B
    // and C are replaced by X, which makes it 2, and D makes it 3.
    int nBlock = 0;
    int nFirstChanged = -1;
    for (std::size_t i = 0; i < steps.size();)
    {
        if (steps[i].m_nKind == CLineStep::Keep)
        {
            ++nBlock;
            ++i;
            continue;
        }
        if (nFirstChanged < 0)
            nFirstChanged = nBlock;
        int nRemoved = 0;
        QStringList added;
        for (; i < steps.size() && steps[i].m_nKind != CLineStep::Keep; ++i)
            if (steps[i].m_nKind == CLineStep::Remove)
                ++nRemoved;
            else
                added << lines[static_cast<qsizetype>(steps[i].m_nNew)];
        const int nBlocks = document()->blockCount();
        if (nRemoved > 0 && !added.isEmpty())
        {
            cursor.setPosition(document()->findBlockByNumber(nBlock).position());
            const QTextBlock last = document()->findBlockByNumber(nBlock + nRemoved - 1);
            // A block's length includes its line end; leaving that out keeps the following line
            // separate.
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(added.join(u'\n'));
        }
        else if (nRemoved > 0)
        {
            if (nBlock + nRemoved < nBlocks)
            {
                cursor.setPosition(document()->findBlockByNumber(nBlock).position());
                cursor.setPosition(document()->findBlockByNumber(nBlock + nRemoved).position(),
                                   QTextCursor::KeepAnchor);
            }
            else
            {
                // The last lines go with the line end before them.
                const QTextBlock before = document()->findBlockByNumber(nBlock - 1);
                cursor.setPosition(before.position() + before.length() - 1);
                cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            }
            cursor.removeSelectedText();
        }
        else if (nBlock < nBlocks)
        {
            // Inserted ahead of the block now at this place, so the added text needs a line end of
            // its own to push that block down. At the end of the document the line end goes in
            // front instead.
            cursor.setPosition(document()->findBlockByNumber(nBlock).position());
            cursor.insertText(added.join(u'\n') + u'\n');
        }
        else
        {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(u'\n' + added.join(u'\n'));
        }
        nBlock += static_cast<int>(added.size());
    }
    cursor.endEditBlock();
    return nFirstChanged;
}

void CCodeView::SetLines(const QStringList& lines,
                         std::vector<std::vector<std::pair<int, int>>> markedRanges)
{
    // One entry for each line, so the loop at the end can index the ranges by line number.
    markedRanges.resize(static_cast<std::size_t>(lines.size()));
    // A copy, taken before the new ranges replace the old, for the comparison at the end. The new
    // ones are set before the text is edited, because the edit itself makes the highlighter run.
    const std::vector<std::vector<std::pair<int, int>>> oldRanges = m_pHighlighter->MarkedRanges();
    m_pHighlighter->SetMarkedRanges(markedRanges);

    // An empty list still leaves one empty block in the document, so blocks and lines would not
    // match as both ways of editing below need.
    if (m_lines.isEmpty() || lines.isEmpty())
    {
        // Against nothing there are no steps worth taking one by one.
        m_lines = lines;
        setPlainText(lines.join(u'\n'));
        UpdateAccessibleDescription();
        return;
    }

    // The lines in sight, and a screen's worth on either side, are coloured as they
    // change; the others when they come into sight (paintEvent).
    const int nShownLines =
        std::max(viewport()->height() / std::max(fontMetrics().lineSpacing(), 1), 1);
    const int nFirstShown = firstVisibleBlock().blockNumber();
    m_pHighlighter->SetEagerLines(std::max(nFirstShown - nShownLines, 0),
                                  nFirstShown + 2 * nShownLines);
    QTextCursor cursor(document());
    int nFirstChanged = -1;
    if (lines.size() == m_lines.size())
    {
        // As many lines as before (a value changed, a key typed within a line): each
        // line that differs gets the characters between what it keeps at its start and
        // at its end, so that the document changes no more than the text did.
        cursor.beginEditBlock();
        QTextBlock block = document()->begin();
        for (qsizetype n = 0; n < lines.size() && block.isValid(); ++n, block = block.next())
        {
            const QString& strOld = m_lines[n];
            const QString& strNew = lines[n];
            if (strOld == strNew)
                continue;
            if (nFirstChanged < 0)
                nFirstChanged = static_cast<int>(n);
            qsizetype nStart = 0;
            const qsizetype nShorter = std::min(strOld.size(), strNew.size());
            while (nStart < nShorter && strOld[nStart] == strNew[nStart])
                ++nStart;
            qsizetype nEnd = 0;
            // The kept end may not overlap the kept start. From "x = 10;" to "x = 12;" five
            // characters stay in front and one behind, so only "0" is replaced. From "aa" to "aaa"
            // the start takes both characters, none are left for the end, and one "a" is inserted.
            while (nEnd < nShorter - nStart &&
                   strOld[strOld.size() - 1 - nEnd] == strNew[strNew.size() - 1 - nEnd])
                ++nEnd;
            cursor.setPosition(block.position() + static_cast<int>(nStart));
            cursor.setPosition(block.position() + static_cast<int>(strOld.size() - nEnd),
                               QTextCursor::KeepAnchor);
            cursor.insertText(strNew.mid(nStart, strNew.size() - nStart - nEnd));
        }
        cursor.endEditBlock();
    }
    else
        nFirstChanged = ApplyLineSteps(cursor, lines);
    // The limit applies to this edit alone and is lifted once the edit block has ended and the
    // highlighter has run.
    m_pHighlighter->SetAllLinesEager();
    m_lines = lines;
    // The change the user just made shows, wherever it is.
    if (nFirstChanged >= 0)
        ShowLine(std::min(nFirstChanged, static_cast<int>(lines.size()) - 1));

    // Lines whose text stayed but whose marked ranges changed.
    for (std::size_t n = 0; n < markedRanges.size(); ++n)
    {
        // The document did not change on such lines, so the highlighter was not run for them by
        // the edit. Lines without ranges before and after are passed over.
        const bool bHad = n < oldRanges.size() && !oldRanges[n].empty();
        if ((bHad || !markedRanges[n].empty()) &&
            (n >= oldRanges.size() || oldRanges[n] != markedRanges[n]))
        {
            const QTextBlock block = document()->findBlockByNumber(static_cast<int>(n));
            // The same stretch as for the edit, counted from where the view stood before ShowLine;
            // lines outside it wait for paintEvent.
            if (static_cast<int>(n) >= nFirstShown - nShownLines &&
                static_cast<int>(n) <= nFirstShown + 2 * nShownLines)
                m_pHighlighter->rehighlightBlock(block);
            else
                CCppHighlighter::MarkWaiting(block);
        }
    }
    UpdateAccessibleDescription();
}
