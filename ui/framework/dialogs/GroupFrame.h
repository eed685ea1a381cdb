#pragma once

#include <QGroupBox>

// A group box drawn as dialog templates lay it out: an etched frame whose top edge
// runs through the middle of the title, which sits on the frame near its left end.
// The control's rectangle is the frame's outer rectangle, title included.
class CGroupFrame : public QGroupBox
{
public:
    CGroupFrame(const QString& strTitle, QWidget* pParent);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
