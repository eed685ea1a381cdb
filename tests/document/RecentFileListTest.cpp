// The four-entry recent-file list: its order, its keys in the settings file and its
// menu texts.

#include "document/RecentFileList.h"
#include "TestSupport.h"
#include "document/ProfileFile.h"

#include <gtest/gtest.h>

namespace
{

// Each slot is read, empty or not, so a comparison also sees an entry that stands behind an empty
// one, which Count and the menu texts leave out.
std::vector<std::string> Entries(const CRecentFileList& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < CRecentFileList::kSize; ++i)
        entries.push_back(list.Entry(i));
    return entries;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(RecentFileListTest, OpeningOrder)
{
    CRecentFileList list;
    // Each path goes in at the front, so five paths in four slots push out /P, the first one
    // added.
    for (const char* szPath : {"/P", "/Q", "/R", "/S", "/T"})
        list.Add(szPath);
    EXPECT_EQ(Entries(list), (Strings{"/T", "/S", "/R", "/Q"}));
    // /R stands in slot 2: it moves to the front, /T and /S shift down by one, and /Q keeps slot
    // 3.
    list.Add("/R");
    EXPECT_EQ(Entries(list), (Strings{"/R", "/T", "/S", "/Q"}));
    // Entry 4 is not searched: the old copy falls off the end.
    list.Add("/Q");
    EXPECT_EQ(Entries(list), (Strings{"/Q", "/R", "/T", "/S"}));
    list.Add("/Q");
    EXPECT_EQ(Entries(list), (Strings{"/Q", "/R", "/T", "/S"}));
    // Comparison is exact: another letter case is another file.
    list.Add("/q");
    EXPECT_EQ(Entries(list), (Strings{"/q", "/Q", "/R", "/T"}));
}

TEST(RecentFileListTest, MenuTextsLeaveOutTheCurrentDirectory)
{
    CRecentFileList list;
    for (const char* szPath : {"/elsewhere/B.TPL", "/work/A.TPL", "/work/sub/C", "/workshop/D"})
        list.Add(szPath);
    // Numbers count from 1 at the newest path. The directory has to match up to a slash:
    // /workshop/D begins with /work too, yet keeps its whole path, while /work/sub/C becomes
    // sub/C.
    EXPECT_EQ(list.MenuItemTexts("/work"),
              (Strings{"&1 /workshop/D", "&2 sub/C", "&3 A.TPL", "&4 /elsewhere/B.TPL"}));
    EXPECT_EQ(list.MenuItemTexts("/work/"), list.MenuItemTexts("/work"));
    // Under the root only the leading slash goes; an empty directory, in the next check, shortens
    // nothing.
    EXPECT_EQ(list.MenuItemText(0, "/"), "&1 workshop/D");
    EXPECT_EQ(list.MenuItemText(2, ""), "&3 /work/A.TPL");

    CRecentFileList amp;
    // In a menu text a single & marks the shortcut character, so one that belongs to the path has
    // to be doubled.
    amp.Add("/docs/R&D");
    EXPECT_EQ(amp.MenuItemTexts("/"), Strings{"&1 docs/R&&D"});
    EXPECT_EQ(amp.MenuItemText(1, "/"), "");
}

class RecentFileSettingsTest : public testing::Test
{
protected:
    CTempDir m_dir;
    // Members are built in the order of their declaration: the path needs m_dir and the settings
    // need the path, so these three must keep their order.
    std::string m_strPath = m_dir / "TOLVANE.INI";
    CProfileFile m_settings{m_strPath};
};

TEST_F(RecentFileSettingsTest, MissingFileGivesAnEmptyListAndNothingIsWritten)
{
    CRecentFileList list;
    list.Load(m_settings);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.MenuItemTexts("/").empty());
    EXPECT_TRUE(list.Save(m_settings));
    EXPECT_FALSE(std::filesystem::exists(m_strPath));
}

TEST_F(RecentFileSettingsTest, OnlyFile2MeansNoEntriesAndTheKeyStays)
{
    const std::string strFile = "[Recent File List]\nFile2=/x/doc\n";
    WriteFile(m_strPath, strFile);
    CRecentFileList list;
    list.Load(m_settings);
    EXPECT_EQ(list.Entry(0), "");
    EXPECT_EQ(list.Entry(1), "/x/doc");
    // Count stops at the first empty slot, so the path in slot 1 is not counted, gets no menu text
    // and is not written by Save, which leaves its key as it was.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.MenuItemTexts("/").empty());
    EXPECT_TRUE(list.Save(m_settings));
    EXPECT_EQ(ReadFile(m_strPath), strFile);
}

TEST_F(RecentFileSettingsTest, SavesUpToTheFirstEmptyEntryAndLeavesLaterKeys)
{
    WriteFile(m_strPath, "[window]\r\nlft=10\r\n\r\n[Recent File List]\r\nFile1=/old1\r\n"
                         "File2=/old2\r\nFile3=/old3\r\nFile4=/old4\r\n");
    // Nothing is loaded first, so the list holds two entries and Save replaces just File1 and
    // File2. The old File3 and File4 then come back in slots 2 and 3 at the next load.
    CRecentFileList list;
    list.Add("/b");
    list.Add("/a");
    EXPECT_TRUE(list.Save(m_settings));
    EXPECT_EQ(ReadFile(m_strPath), "[window]\r\nlft=10\r\n\r\n[Recent File List]\r\nFile1=/a\r\n"
                                   "File2=/b\r\nFile3=/old3\r\nFile4=/old4\r\n");

    CRecentFileList loaded;
    loaded.Load(m_settings);
    EXPECT_EQ(Entries(loaded), (Strings{"/a", "/b", "/old3", "/old4"}));
}

TEST_F(RecentFileSettingsTest, FullListRoundTripsThroughANewFile)
{
    CRecentFileList list;
    for (const char* szPath : {"/4", "/3 with blank", "/2/Mixed Case", "/1"})
        list.Add(szPath);
    EXPECT_TRUE(list.Save(m_settings));
    EXPECT_EQ(ReadFile(m_strPath), "[Recent File List]\nFile1=/1\nFile2=/2/Mixed Case\n"
                                   "File3=/3 with blank\nFile4=/4\n");
    CRecentFileList loaded;
    loaded.Load(m_settings);
    EXPECT_EQ(Entries(loaded), Entries(list));
}

// The list never names a path twice: an entry that cannot be stored gives its key to
// the next one, and a file that repeats a path is read without the repetition.
TEST_F(RecentFileSettingsTest, NoPathIsListedTwice)
{
    struct Case
    {
        const char* szBefore;
        std::vector<std::string> opened; // oldest first, added after loading
        const char* szAfter;
        Strings loaded;
    };
    // In the second case loading gives /a, /b, /c, and the two additions make it /d, the path
    // ending in CR, /a, /b, with /c dropped. Save passes over the path with the line-end
    // character, so /a moves up to File2 and /b to File3. In the third case loading reduces the
    // file to /a, /b; Save leaves File3 and File4 in place, and the next load drops them as
    // repeats again.
    const Case cases[] = {
        {"[Recent File List]\nFile1=/good\n",
         {"/bad\npath"},
         "[Recent File List]\nFile1=/good\n",
         {"/good", "", "", ""}},
        {"[Recent File List]\nFile1=/a\nFile2=/b\nFile3=/c\n",
         {"/bad\r", "/d"},
         "[Recent File List]\nFile1=/d\nFile2=/a\nFile3=/b\n",
         {"/d", "/a", "/b", ""}},
        {"[Recent File List]\nFile1=/a\nFile2=/a\nFile3=/b\nFile4=/a\n",
         {},
         "[Recent File List]\nFile1=/a\nFile2=/b\nFile3=/b\nFile4=/a\n",
         {"/a", "/b", "", ""}},
    };
    for (const Case& c : cases)
    {
        WriteFile(m_strPath, c.szBefore);
        CRecentFileList list;
        list.Load(m_settings);
        for (const std::string& strPath : c.opened)
            list.Add(strPath);
        list.Save(m_settings);
        EXPECT_EQ(ReadFile(m_strPath), c.szAfter) << c.szBefore;
        CRecentFileList loaded;
        loaded.Load(m_settings);
        EXPECT_EQ(Entries(loaded), c.loaded) << c.szBefore;
    }
}
