/*
 * Computes window rectangles for a multiple-document area as pure functions that keep no state
 * between calls. A new window takes the first diagonal position clear of the other title bars,
 * while the cascade, tile and icon layouts place a whole set in one pass and return it in input
 * order. QRect's right() and bottom() name the last pixel inside, hence the + 1 wherever an edge
 * is turned into a size or an exclusive limit.
 */
#include "MDIPlacement.h"

#include <algorithm>

namespace mdi
{

namespace
{
QRect TitleBar(const QRect& window, int nStep)
{
    return QRect(window.topLeft(), QSize(window.width(), nStep));
}
} // namespace

QRect NewWindowRect(const QRect& area, QSize wantedSize, int nStep, std::span<const QRect> others)
{
    const QSize size = wantedSize.boundedTo(area.size());
    // With a step of 0 the corner below would never move and the loop would not end.
    nStep = std::max(nStep, 1);
    std::vector<QRect> candidates;
    for (QPoint corner = area.topLeft();; corner += QPoint(nStep, nStep))
    {
        // The first candidate is kept without the containment test, so the list is never empty and
        // the min_element result at the end can be dereferenced.
        const QRect rect(corner, size);
        if (!candidates.empty() && !area.contains(rect))
            break;
        candidates.push_back(rect);
    }
    for (const QRect& rect : candidates)
        if (std::none_of(others.begin(), others.end(),
                         [&](const QRect& other)
                         { return rect.intersects(TitleBar(other, nStep)); }))
            return rect;
    // Every position covers a title bar: the first one on which the fewest windows
    // sit, so that the cascade goes round again instead of piling up at the top-left.
    const auto windowsAt = [&](const QRect& rect)
    {
        return std::count_if(others.begin(), others.end(),
                             [&](const QRect& other) { return other.topLeft() == rect.topLeft(); });
    };
    // min_element returns the first of equal minima, so ties go to the position nearest the
    // top-left.
    return *std::min_element(candidates.begin(), candidates.end(),
                             [&](const QRect& a, const QRect& b)
                             { return windowsAt(a) < windowsAt(b); });
}

std::vector<QRect> CascadeRects(const QRect& area, std::span<const QSize> wanted, int nStep,
                                QSize minimumSize)
{
    const int nCount = static_cast<int>(wanted.size());
    if (nCount == 0)
        return {};
    nStep = std::max(nStep, 1);
    minimumSize = minimumSize.boundedTo(area.size());
    // The steps that fit: the last window must still have room for minimumSize.
    int nSlots = nCount;
    const auto room = [&](int nSlotCount)
    { return area.size() - QSize((nSlotCount - 1) * nStep, (nSlotCount - 1) * nStep); };
    // For example, an area of 400x300 with step 20 and minimum 200x240 allows 4 slots: 300 - 3 *
    // 20 = 240 still fits, a fifth would leave 220. Six windows then get the offsets 0, 20, 40,
    // 60, 0, 20, none larger than 340x240.
    while (nSlots > 1 && (room(nSlots).width() < minimumSize.width() ||
                          room(nSlots).height() < minimumSize.height()))
        --nSlots;
    const QSize largest = room(nSlots);
    std::vector<QRect> rects;
    for (int i = 0; i < nCount; ++i)
    {
        const int nOffset = (i % nSlots) * nStep;
        rects.emplace_back(area.topLeft() + QPoint(nOffset, nOffset),
                           wanted[static_cast<std::size_t>(i)].boundedTo(largest));
    }
    return rects;
}

std::vector<QRect> TileRects(const QRect& area, int nCount)
{
    std::vector<QRect> rects;
    if (nCount <= 0)
        return rects;
    // The division drops a remainder, which the last rectangle takes up: a height of 100 for 3
    // windows gives 33, 33 and 34.
    const int nHeight = area.height() / nCount;
    for (int i = 0; i < nCount; ++i)
    {
        const int nTop = area.top() + i * nHeight;
        rects.emplace_back(area.left(), nTop, area.width(),
                           i + 1 == nCount ? area.bottom() + 1 - nTop : nHeight);
    }
    return rects;
}

std::vector<QRect> IconRects(const QRect& area, std::span<const QSize> sizes)
{
    std::vector<QRect> rects;
    int nLeft = area.left();
    int nBottom = area.bottom() + 1;
    int nRowHeight = 0;
    for (const QSize& size : sizes)
    {
        // The first test keeps an icon wider than the area at the start of its row instead of
        // wrapping from a row that is still empty. In an area 100 wide, the third icon of width 40
        // would end at 120 and so opens a new row.
        if (nLeft > area.left() && nLeft + size.width() > area.right() + 1)
        {
            nLeft = area.left();
            nBottom -= nRowHeight;
            nRowHeight = 0;
        }
        rects.emplace_back(QPoint(nLeft, nBottom - size.height()), size);
        nLeft += size.width();
        // Icons stand on the row's bottom edge, so the tallest one decides how far up the next row
        // starts.
        nRowHeight = std::max(nRowHeight, size.height());
    }
    return rects;
}

} // namespace mdi
