#pragma once

class QWidget;

// Puts the centre of window pWnd on the centre of pOwner (the screen's centre when
// pOwner is null), then moves it back onto pOwner's screen: right or down where its
// left or top edge would lie off the screen, otherwise left or up where its right or
// bottom edge would.
void CenterWithinScreen(QWidget* pWnd, const QWidget* pOwner);
