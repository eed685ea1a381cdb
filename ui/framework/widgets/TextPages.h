#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;
class QPaintDevice;

// Lines of text laid out on printed pages in one fixed-pitch font: a line longer
// than the page is wide goes on in the next line, a tab goes to the next eighth
// column, and every page keeps room at its foot for a footer line (the page's
// number, centred).
class CTextPages
{
public:
    // Pages of pageSize device pixels on pDevice (a printer), in the system's
    // fixed-pitch font of nPointSize points.
    CTextPages(QPaintDevice& device, QSize pageSize, int nPointSize = 10);

    // One line; an empty one leaves a blank line.
    void AddLine(const QString& strLine);
    // A text of several lines: CR LF, a lone CR or a lone LF each end a line.
    void AddText(const QString& strText);

    int PageCount() const;
    // Page nPage (from 1) with strFooter at its foot.
    void PaintPage(QPainter& painter, int nPage, const QString& strFooter) const;

    int LinesPerPage() const { return m_nLinesPerPage; }
    int Columns() const { return m_nColumns; }
    const QStringList& Lines() const { return m_lines; }

private:
    QFont m_font;
    QSize m_pageSize;
    int m_nLineHeight;
    int m_nAscent;
    int m_nColumns;
    int m_nLinesPerPage;
    QStringList m_lines;
};
