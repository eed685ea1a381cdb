#pragma once

#include <QRect>

#include <span>
#include <vector>

// Where the windows of a multiple-document client area go, as plain geometry: the
// rectangles are in the client area's coordinates, nStep is the height of a
// window's title bar (frame included), so that a window one step down and right of
// another leaves the other's title bar uncovered.
namespace mdi
{

// The rectangle of a new restored window that wants wantedSize: the first cascade
// position, from the area's top-left corner down and right, at which the whole
// window lies inside the area and covers none of the title bars of others; when
// no such position is left, the cascade wraps back to the top-left (to the first
// position on which the fewest other windows' corners sit). A window larger than
// the area is made as large as the area.
QRect NewWindowRect(const QRect& area, QSize wantedSize, int nStep, std::span<const QRect> others);

// Cascaded rectangles for windows wanting the sizes wanted, bottom of the stack
// first: each one step down and right of the one before, each at its wanted size as
// far as the area leaves room for the whole cascade. When even windows of
// minimumSize do not leave room for every step, the cascade starts again at the
// top-left after as many steps as fit.
std::vector<QRect> CascadeRects(const QRect& area, std::span<const QSize> wanted, int nStep,
                                QSize minimumSize);

// nCount rectangles one above the other, each as wide as the area, together
// filling it.
std::vector<QRect> TileRects(const QRect& area, int nCount);

// Positions for icons of the sizes given, side by side from the area's bottom-left
// corner, in rows from the bottom up when one row is full.
std::vector<QRect> IconRects(const QRect& area, std::span<const QSize> sizes);

} // namespace mdi
