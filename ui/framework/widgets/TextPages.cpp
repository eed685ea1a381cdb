/*
 * Breaks text into rows that fit the page's width, then paints a page by picking its slice of
 * those rows. The constructor fixes the columns and rows per page from the font's metrics, and
 * AddLine cuts text to them at once, so PageCount and PaintPage need only arithmetic on the stored
 * rows.
 */
#include "TextPages.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace
{
constexpr int kTabColumns = 8;

QString TabsExpanded(const QString& strLine)
{
    // The output's length is the current column: in "ab" and a tab, 8 - 2 % 8 gives 6 blanks.
    QString strOut;
    for (const QChar ch : strLine)
    {
        if (ch == u'\t')
            strOut += QString(kTabColumns - strOut.size() % kTabColumns, u' ');
        else
            strOut += ch;
    }
    return strOut;
}
} // namespace

CTextPages::CTextPages(QPaintDevice& device, QSize pageSize, int nPointSize)
    : m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont)), m_pageSize(pageSize)
{
    m_font.setPointSize(nPointSize);
    m_font.setFixedPitch(true);
    m_font.setStyleHint(QFont::TypeWriter);
    // Measured for the device, so that the metrics are in the same pixels as pageSize.
    const QFontMetrics metrics(m_font, &device);
    // The lower bounds of 1 here and below keep later divisions from dividing by zero and
    // AddLine's loop moving on.
    m_nLineHeight = std::max(metrics.lineSpacing(), 1);
    m_nAscent = metrics.ascent();
    m_nColumns = std::max(pageSize.width() / std::max(metrics.horizontalAdvance(u'M'), 1), 1);
    // The footer line and one blank line above it.
    m_nLinesPerPage = std::max(pageSize.height() / m_nLineHeight - 2, 1);
}

void CTextPages::AddLine(const QString& strLine)
{
    const QString strExpanded = TabsExpanded(strLine);
    // The loop below would add no row for an empty line.
    if (strExpanded.isEmpty())
    {
        m_lines << QString();
        return;
    }
    for (qsizetype n = 0; n < strExpanded.size(); n += m_nColumns)
        m_lines << strExpanded.mid(n, m_nColumns);
}

void CTextPages::AddText(const QString& strText)
{
    QString strLine;
    for (qsizetype i = 0; i < strText.size(); ++i)
    {
        const QChar ch = strText[i];
        if (ch == u'\r' || ch == u'\n')
        {
            AddLine(strLine);
            strLine.clear();
            if (ch == u'\r' && i + 1 < strText.size() && strText[i + 1] == u'\n')
                ++i;
        }
        else
            strLine += ch;
    }
    // Text after the last line end still counts as a line, but a closing line end adds no blank
    // one.
    if (!strLine.isEmpty())
        AddLine(strLine);
}

int CTextPages::PageCount() const
{
    const auto nLines = static_cast<int>(m_lines.size());
    // Rounds up: 65 rows at 64 a page make 2 pages, and no rows still make 1.
    return std::max((nLines + m_nLinesPerPage - 1) / m_nLinesPerPage, 1);
}

void CTextPages::PaintPage(QPainter& painter, int nPage, const QString& strFooter) const
{
    painter.save();
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    // With 64 rows a page, page 2 starts at row 64.
    const auto nFirst = static_cast<qsizetype>(nPage - 1) * m_nLinesPerPage;
    for (qsizetype i = 0; i < m_nLinesPerPage && nFirst + i < m_lines.size(); ++i)
        painter.drawText(0, static_cast<int>(i) * m_nLineHeight + m_nAscent, m_lines[nFirst + i]);
    const QRect footer(0, m_pageSize.height() - m_nLineHeight, m_pageSize.width(), m_nLineHeight);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, strFooter);
    painter.restore();
}
