// The hicolor icons made at build time: each has its size, and each pixel is the
// pixel of the drawing it was enlarged from, so no size is blurred, shifted or
// made from the wrong drawing.
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace
{

struct CIconCase
{
    int nSize;
    const char* szDrawing; // in resources/icons
    int nFactor;
};

constexpr CIconCase s_cases[] = {
    {16, "16.xpm", 1}, {32, ".xpm", 1}, {48, "16.xpm", 3}, {64, ".xpm", 2}, {128, ".xpm", 4},
};

constexpr std::pair<const char*, const char*> s_icons[] = {
    {"mainframe", "org.halvern.Halvern"},
    {"document", "org.halvern.Halvern-document"},
};

QImage Load(const std::string& strPath)
{
    return QImage(QString::fromStdString(strPath)).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(IconTest, EveryIconIsItsDrawingEnlargedPixelForPixel)
{
    for (const auto& [szArt, szName] : s_icons)
        for (const CIconCase& c : s_cases)
        {
            const std::string strSize = std::to_string(c.nSize);
            const std::string strIcon = std::string(HALVERN_ICON_DIR) + "/" + strSize + "x" +
                                        strSize + "/apps/" + szName + ".png";
            const std::string strDrawing = std::string(HALVERN_ART_DIR) + "/" + szArt + c.szDrawing;
            SCOPED_TRACE(strIcon);
            const QImage icon = Load(strIcon);
            const QImage drawing = Load(strDrawing);
            ASSERT_FALSE(icon.isNull());
            ASSERT_FALSE(drawing.isNull());
            ASSERT_EQ(icon.width(), c.nSize);
            ASSERT_EQ(icon.height(), c.nSize);
            ASSERT_EQ(drawing.width() * c.nFactor, c.nSize);
            ASSERT_TRUE(icon.hasAlphaChannel());

            int nWrong = 0;
            for (int y = 0; y < c.nSize; ++y)
                for (int x = 0; x < c.nSize; ++x)
                {
                    const QRgb want = drawing.pixel(x / c.nFactor, y / c.nFactor);
                    const QRgb got = icon.pixel(x, y);
                    // Where the drawing is transparent its colour does not matter.
                    if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want)
                        ++nWrong;
                }
            EXPECT_EQ(nWrong, 0);
        }
}
