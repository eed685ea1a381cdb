/*
 * Paints the group box entirely by itself: first the two etched rectangles, then a strip of window
 * colour that breaks the top edge, then the title on that strip.
 */
#include "GroupFrame.h"

#include <QPainter>
#include <QStyle>

CGroupFrame::CGroupFrame(const QString& strTitle, QWidget* pParent) : QGroupBox(strTitle, pParent)
{
}

void CGroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics fm = fontMetrics();
    const int nTop = fm.height() / 2;
    // The right and bottom edges give way because drawRect covers one pixel more than the
    // rectangle's width: at width 100 the dark line spans pixels 0 to 98 and the light one 1 to
    // 99.
    const QRect frame = rect().adjusted(0, nTop, -1, -1);

    // An etched line: dark gray with a white line inside it.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));

    const QString strTitle = title();
    if (strTitle.isEmpty())
        return;
    const int nIndent = fm.averageCharWidth();
    const int nFlags = Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop;
    QRect text = fm.boundingRect(QRect(0, 0, width(), fm.height()), nFlags, strTitle);
    text.moveTopLeft(QPoint(nIndent, 0));
    text.adjust(-2, 0, 2, 0);
    painter.fillRect(text, palette().color(QPalette::Window));
    style()->drawItemText(&painter, text.adjusted(2, 0, -2, 0), nFlags, palette(), isEnabled(),
                          strTitle, QPalette::WindowText);
}
