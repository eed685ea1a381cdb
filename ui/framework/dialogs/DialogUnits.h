#pragma once

#include <QFont>
#include <QRect>

#include <string_view>

// Dialog units: positions and sizes of a template measured in its own font. A
// horizontal unit is a quarter of the font's average character width, a vertical
// unit an eighth of its height, so a layout grows and shrinks with its font.
class CDialogUnits
{
public:
    // nCharWidth and nCharHeight: the font's average character width and its
    // height, in pixels.
    CDialogUnits(int nCharWidth, int nCharHeight);

    // The units of a font. The average width is that of the 52 letters A-Z and a-z,
    // which is how the dialog layouts were measured.
    static CDialogUnits OfFont(const QFont& font);

    // Units to pixels, rounded to the nearest pixel.
    int ToPixelsX(int x) const;
    int ToPixelsY(int y) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;

private:
    int m_nCharWidth;
    int m_nCharHeight;
};

// The desktop face that stands for a template font: "MS Sans Serif" is the system's
// sans-serif face and "MS Serif" its serif face, at the given size in points; any
// other name is looked up as it stands.
QFont DialogFont(std::string_view strFace, int nPointSize);
