/*
 * Tries right, left and below in turn, measuring the room from the owner's edges clamped to the
 * screen, and falls back to covering part of the owner. QRect's right() and bottom() are
 * inclusive, hence the + 1 and - 1 terms.
 */
#include "BesidePlacement.h"

#include <algorithm>

QRect PlaceBeside(const QRect& owner, const QRect& screen, QSize wanted, QSize minimum,
                  int nKeepBottom)
{
    // Capped to the screen first: the clamp for nTop needs an upper bound that is not under its
    // lower one.
    wanted = wanted.boundedTo(screen.size()).expandedTo(QSize(1, 1));
    minimum = minimum.boundedTo(wanted);
    // The room on each side, on the screen.
    const int nRight = screen.right() - std::max(owner.right(), screen.left() - 1);
    const int nLeft = std::min(owner.left(), screen.right() + 1) - screen.left();
    const int nBelow = screen.bottom() - std::max(owner.bottom(), screen.top() - 1);
    const int nTop = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - wanted.height());

    if (nRight >= minimum.width())
    {
        // With a screen from 0 to 1919 and owner.right() at 1499, nRight is 420: a wanted width of
        // 600 becomes 420, from x 1500.
        const int nWidth = std::min(nRight, wanted.width());
        return QRect(screen.right() + 1 - nRight, nTop, nWidth, wanted.height());
    }
    if (nLeft >= minimum.width())
    {
        const int nWidth = std::min(nLeft, wanted.width());
        return QRect(screen.left() + nLeft - nWidth, nTop, nWidth, wanted.height());
    }
    if (nBelow >= minimum.height())
    {
        const int nLeftEdge = std::clamp(owner.left(), screen.left(), screen.right());
        const int nWidth = std::min(owner.width(), screen.right() + 1 - nLeftEdge);
        return QRect(nLeftEdge, screen.bottom() + 1 - nBelow, std::max(nWidth, minimum.width()),
                     std::min(nBelow, wanted.height()));
    }
    // Over the owner, on the side with most room, clear of its bottom.
    const int nBottom = std::min(screen.bottom(), owner.bottom() - std::max(nKeepBottom, 0));
    const int nHeight = std::max(std::min(wanted.height(), nBottom + 1 - nTop), minimum.height());
    // When the minimum height does not fit below nTop, the top edge moves up first, as far as the
    // screen's top.
    const int nTopEdge = std::max(screen.top(), std::min(nTop, nBottom + 1 - nHeight));
    if (nRight >= nLeft)
        return QRect(screen.right() + 1 - wanted.width(), nTopEdge, wanted.width(), nHeight);
    return QRect(screen.left(), nTopEdge, wanted.width(), nHeight);
}
