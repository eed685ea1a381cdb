#pragma once

#include <QRect>
#include <QSize>

// Where a window that accompanies another goes: beside it on the screen, so that
// both can be seen. All rectangles are window frames in screen pixels.
//
// wanted is the size the window would like, minimum the least it is of use at.
// It goes to the right of owner where the screen has room for minimum's width,
// else to the left, else below, else above (room for minimum's height); on a side it
// takes wanted's width as far as the room goes and wanted's height as far as the
// screen goes, its top level with owner's where the screen allows, and below or above
// it is as wide as owner. Where no side has room it goes over owner, at a screen's
// edge, left or right, wherever it hides less of owner (the roomier side where both
// hide as much), and never over owner's top nKeepTop pixels (title and menu bar) or
// its bottom nKeepBottom pixels (a status bar): it starts below the one and ends
// above the other, as high as wanted where the room between them allows.
QRect PlaceBeside(const QRect& owner, const QRect& screen, QSize wanted, QSize minimum,
                  int nKeepTop, int nKeepBottom);

// How many pixels of owner rect covers.
long long CoveredArea(const QRect& rect, const QRect& owner);
