/*
 * Measures the free room on the four sides of the owner and takes the first side, in the order
 * right, left, below, above, that has room for the minimum. If none has, it compares two positions
 * over the owner by the area they cover. The sizes are limited first, because the later clamps
 * rely on a window no larger than the screen.
 */
#include "BesidePlacement.h"

#include <algorithm>

long long CoveredArea(const QRect& rect, const QRect& owner)
{
    const QRect shared = rect.intersected(owner);
    // Widened before multiplying, so that the product is not computed in int.
    return shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
}

QRect PlaceBeside(const QRect& owner, const QRect& screen, QSize wanted, QSize minimum,
                  int nKeepTop, int nKeepBottom)
{
    wanted = wanted.boundedTo(screen.size()).expandedTo(QSize(1, 1));
    minimum = minimum.boundedTo(wanted);
    // The room on each side, on the screen.
    const int nRight = screen.right() - std::max(owner.right(), screen.left() - 1);
    // An owner wholly past the screen's right edge leaves the whole width free: on a screen from 0
    // to 999, an owner starting at 1200 is cut to 1000.
    const int nLeft = std::min(owner.left(), screen.right() + 1) - screen.left();
    const int nBelow = screen.bottom() - std::max(owner.bottom(), screen.top() - 1);
    const int nAbove = std::min(owner.top(), screen.bottom() + 1) - screen.top();
    // On a screen with rows 0 to 999, a window 600 high starts at row 400 at the lowest.
    const int nTop = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - wanted.height());

    if (nRight >= minimum.width())
    {
        const int nWidth = std::min(nRight, wanted.width());
        return QRect(screen.right() + 1 - nRight, nTop, nWidth, wanted.height());
    }
    if (nLeft >= minimum.width())
    {
        const int nWidth = std::min(nLeft, wanted.width());
        // The window ends right against the owner: with 300 pixels of room and a width of 200 it
        // starts at 100 and fills up to 299.
        return QRect(screen.left() + nLeft - nWidth, nTop, nWidth, wanted.height());
    }
    const int nLeftEdge = std::clamp(owner.left(), screen.left(), screen.right());
    const int nOwnerWidth =
        std::max(std::min(owner.width(), screen.right() + 1 - nLeftEdge), minimum.width());
    if (nBelow >= minimum.height())
        return QRect(nLeftEdge, screen.bottom() + 1 - nBelow, nOwnerWidth,
                     std::min(nBelow, wanted.height()));
    if (nAbove >= minimum.height())
    {
        const int nHeight = std::min(nAbove, wanted.height());
        return QRect(nLeftEdge, screen.top() + nAbove - nHeight, nOwnerWidth, nHeight);
    }
    // Over the owner, between its menu and its status bar, at the screen's edge where
    // it hides less of the owner.
    const int nBandTop =
        std::clamp(owner.top() + std::max(nKeepTop, 0), screen.top(), screen.bottom());
    // The lower limit nBandTop keeps at least one row in the band, even when the two kept strips
    // meet, so nHeight does not drop below 1.
    const int nBandBottom =
        std::clamp(owner.bottom() - std::max(nKeepBottom, 0), nBandTop, screen.bottom());
    const int nHeight = std::min(wanted.height(), nBandBottom + 1 - nBandTop);
    const QRect right(screen.right() + 1 - wanted.width(), nBandTop, wanted.width(), nHeight);
    const QRect left(screen.left(), nBandTop, wanted.width(), nHeight);
    // On a screen 1000 wide with an owner from 100 to 949, a window 300 wide covers 250 columns of
    // it at the right edge but 200 at the left, so left wins.
    const long long nRightCovered = CoveredArea(right, owner);
    const long long nLeftCovered = CoveredArea(left, owner);
    if (nRightCovered != nLeftCovered)
        return nRightCovered < nLeftCovered ? right : left;
    return nRight >= nLeft ? right : left;
}
