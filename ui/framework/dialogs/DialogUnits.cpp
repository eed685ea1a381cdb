/*
 * Converts template coordinates to pixels by the measured size of the template's font. DialogFont
 * picks the font, OfFont measures it, and the ToPixels methods scale with the result.
 */
#include "DialogUnits.h"

#include <QFontMetrics>

namespace
{

// a * b / c rounded to the nearest integer, for non-negative a and positive b, c;
// negative a rounds symmetrically.
int MulDivRound(int a, int b, int c)
{
    // Halves round away from zero: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, and -7 gives
    // -11. The product is a long long, so it cannot overflow.
    const long long n = static_cast<long long>(a) * b;
    const long long r = n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c);
    return static_cast<int>(r);
}

} // namespace

CDialogUnits::CDialogUnits(int nCharWidth, int nCharHeight)
    : m_nCharWidth(nCharWidth), m_nCharHeight(nCharHeight)
{
}

CDialogUnits CDialogUnits::OfFont(const QFont& font)
{
    const QFontMetrics fm(font);
    // With an alphabet of 338 pixels, 338 / 26 is 13 and (13 + 1) / 2 is 7, the average 6.5
    // rounded up.
    const int nAlphabet = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average over 52 letters, rounded to the nearest pixel.
    const int nWidth = (nAlphabet / 26 + 1) / 2;
    return CDialogUnits(nWidth, fm.height());
}

int CDialogUnits::ToPixelsX(int x) const
{
    return MulDivRound(x, m_nCharWidth, 4);
}

int CDialogUnits::ToPixelsY(int y) const
{
    return MulDivRound(y, m_nCharHeight, 8);
}

QRect CDialogUnits::ToPixels(int x, int y, int cx, int cy) const
{
    // Size and position are rounded separately, so touching items may overlap by a pixel: at
    // character width 6, x 1 with cx 1 ends at 2 + 2 = 4, while x 2 starts at 3.
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(cx), ToPixelsY(cy));
}

QFont DialogFont(std::string_view strFace, int nPointSize)
{
    QFont font;
    if (strFace == "MS Sans Serif")
    {
        font.setFamily(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    else if (strFace == "MS Serif")
    {
        font.setFamily(QStringLiteral("Serif"));
        font.setStyleHint(QFont::Serif);
    }
    else
    {
        // The length is passed along because a string_view need not end in a null character.
        font.setFamily(QString::fromLatin1(strFace.data(), static_cast<qsizetype>(strFace.size())));
    }
    font.setPointSize(nPointSize);
    font.setWeight(QFont::Normal);
    return font;
}
