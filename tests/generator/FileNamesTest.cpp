/*
 * Checks two helpers for paths in UTF-8 that accept both slash and backslash: LowerCaseFileName
 * changes its argument in place, and BaseNameOf returns a new string.
 */
#include "generator/FileNames.h"

#include <gtest/gtest.h>

TEST(FileNames, LowerCasesOnlyTheLastComponent)
{
    const struct
    {
        const char* szPath;
        const char* szLowered;
    } cases[] = {
        {"/srv/Work/Src/MyItem", "/srv/Work/Src/myitem"},
        {"Work\\MyItem", "Work\\myitem"},
        {"D:\\WORK\\MYCLASS", "D:\\WORK\\myclass"},
        {"MyItem", "myitem"},
        {"Dir/", "Dir/"},
        // À to Þ lose their capital, × does not; other letters stay as typed.
        {"\u00C0\u00C9\u00DE\u00D7\u00DF\u00FF", "\u00E0\u00E9\u00FE\u00D7\u00DF\u00FF"},
        {"\u0130\u03A9\u0100Z", "\u0130\u03A9\u0100z"},
        // A longer character whose bytes look like capitals stays whole.
        {"\u0103\u00C3\u0143", "\u0103\u00E3\u0143"},
    };
    for (const auto& c : cases)
    {
        // A copy is needed because the call overwrites its argument; the message can still show
        // the path as typed.
        std::string strPath = c.szPath;
        LowerCaseFileName(strPath);
        EXPECT_EQ(strPath, c.szLowered) << c.szPath;
    }
}

TEST(FileNames, BaseNameLosesDriveDirectoryAndExtension)
{
    // Only the last extension goes, so "my.class.cpp" keeps its inner dot, and a drive without a
    // backslash is cut too.
    const struct
    {
        const char* szPath;
        std::string strBase;
    } cases[] = {
        {"d:\\work\\myclass.cpp", "myclass"},
        {"src\\my.class.cpp", "my.class"},
        {"/srv/Work/item.cpp", "item"},
        {"dir/.cpp", ""},
        {"c:item.cpp", "item"},
        {"item", "item"},
        {"\u00E9t\u00E9.cpp", "\u00E9t\u00E9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseNameOf(c.szPath), c.strBase) << c.szPath;

    const std::string strLong(300, 'a');
    EXPECT_EQ(BaseNameOf(strLong + ".cpp"), std::string(255, 'a'));
    // The limit of 255 counts characters, not bytes: 254 letters and one two-byte character stay,
    // 256 bytes in all.
    const std::string strWide = std::string(254, 'a') + "\u00E9\u00E9";
    EXPECT_EQ(BaseNameOf(strWide + ".cpp"), std::string(254, 'a') + "\u00E9");
}
