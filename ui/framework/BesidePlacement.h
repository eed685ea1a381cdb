#pragma once

#include <QRect>
#include <QSize>

// Where a window that accompanies another goes: beside it on the screen, so that
// both can be seen. All rectangles are window frames in screen pixels.
//
// wanted is the size the window would like, minimum the least it is of use at.
// It goes to the right of owner where the screen has room for minimum's width,
// else to the left, else below (room for minimum's height); on a side it takes
// wanted's width as far as the room goes and wanted's height as far as the screen
// goes, its top level with owner's where the screen allows, and below it is as
// wide as owner. Where no side has room it takes the side, left or right, with most
// room, at wanted's width from the screen's edge, and ends above owner's bottom
// nKeepBottom pixels (a status bar), which it leaves uncovered.
QRect PlaceBeside(const QRect& owner, const QRect& screen, QSize wanted, QSize minimum,
                  int nKeepBottom);
