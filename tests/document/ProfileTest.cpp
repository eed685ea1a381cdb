// The settings file: private-profile reading and editing, the file on disk and
// where it lives.

#include "TestSupport.h"
#include "document/ProfileFile.h"
#include "document/ProfileText.h"
#include "document/SettingsLocation.h"

#include <climits>
#include <gtest/gtest.h>

using namespace std::string_literals;

namespace
{

// [Window] and [window] are one name to the reader, and so are LFT and lft, so both pairs test
// that the first one wins. rgt stands only in the second section, where a lookup must not find it.
const std::string kSample = "; written by hand\n"
                            "stray=before any section\n"
                            "[Window]\n"
                            "  LFT =  12  \n"
                            "top=-7\n"
                            "lft=99\n"
                            "\n"
                            "[window]\n"
                            "rgt=500\n"
                            "[Recent File List]\n"
                            "File1=/a b/c \n"
                            "just some words\n"
                            ";File2=/commented\n";

} // namespace

TEST(ProfileTextTest, FindsTrimmedValuesIgnoringCase)
{
    const CProfileText text(kSample);
    struct
    {
        const char* szSection;
        const char* szKey;
        // No value means the key was not found, which Find keeps apart from a key with an empty
        // value.
        std::optional<std::string> value;
    } const cases[] = {
        {"window", "lft", "12"}, // first of two equal keys, blanks trimmed
        {"WINDOW", "Top", "-7"}, // case of section and key ignored
        {"window", "rgt", {}},   // only the first of two equal sections counts
        {"Recent File List", "file1", "/a b/c"},
        {"Recent File List", "File2", {}}, // a comment is no key
        {"", "stray", {}},                 // lines before the first section belong to none
        {"nosuch", "lft", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.szSection) + "/" + c.szKey);
        EXPECT_EQ(text.Find(c.szSection, c.szKey), c.value);
    }
}

TEST(ProfileTextTest, IntegersAreTheLeadingDigits)
{
    // Leading blanks and one sign are accepted, then digits up to the first other character, so
    // "12px" gives 12 and " 3 4" gives 3. No digits give 0. Values out of range are held at the
    // nearest int limit; -2147483648 still fits, although its digits alone are one above INT_MAX.
    struct
    {
        const char* szValue;
        int nValue;
    } const cases[] = {
        {"42", 42},
        {"-42", -42},
        {"+5", 5},
        {"12px", 12},
        {"abc", 0},
        {"-", 0},
        {"007", 7},
        {" 3 4", 3},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szValue);
        EXPECT_EQ(ProfileInt(c.szValue), c.nValue);
    }
}

TEST(ProfileTextTest, EditsChangeOnlyTheirLine)
{
    // A new key goes below the comment but above the blank line, so the gap between sections
    // stays. A last line without a line end gets one first, or the new entry would run into it.
    // The line end is the one the text already uses, and a plain LF where there is none to copy.
    struct
    {
        std::string strBefore;
        const char* szSection;
        const char* szKey;
        const char* szValue;
        std::string strAfter;
    } const cases[] = {
        // Replaced in place, spelling and blanks before '=' kept, CR LF kept.
        {"[window]\r\n  Lft = 1\r\nrgt=2\r\n", "WINDOW", "lft", "-30",
         "[window]\r\n  Lft =-30\r\nrgt=2\r\n"},
        // A missing key goes after the section's last line, before the blank line.
        {"[window]\nlft=1\n; note\n\n[other]\nx=1\n", "window", "btm", "9",
         "[window]\nlft=1\n; note\nbtm=9\n\n[other]\nx=1\n"},
        // A missing section goes at the end, with the file's own line end.
        {"[window]\r\nlft=1\r\nforeign line", "Recent File List", "File1", "/d",
         "[window]\r\nlft=1\r\nforeign line\r\n\r\n[Recent File List]\r\nFile1=/d\r\n"},
        {"", "window", "lft", "5", "[window]\nlft=5\n"},
        // A section that ends the file without a line end.
        {"[window]\nlft=1", "window", "top", "2", "[window]\nlft=1\ntop=2\n"},
        {"[window]", "window", "top", "2", "[window]\ntop=2\n"},
        // Only the first of two equal sections is edited.
        {"[w]\na=1\n[W]\nb=2\n", "w", "b", "3", "[w]\na=1\nb=3\n[W]\nb=2\n"},
        // Values whose surrounding blanks or quotes reading would lose are quoted.
        {"[r]\n", "r", "File1", "/dir/name ", "[r]\nFile1=\"/dir/name \"\n"},
        {"[r]\n", "r", "File1", "\"q\"", "[r]\nFile1=\"\"q\"\"\n"},
        {"[r]\n", "r", "File1", "", "[r]\nFile1=\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.strBefore));
        CProfileText text(c.strBefore);
        EXPECT_TRUE(text.Set(c.szSection, c.szKey, c.szValue));
        EXPECT_EQ(text.Text(), c.strAfter);
        // Reading back has to undo the quoting. Just one outer pair comes off, so ""q"" in the
        // file gives "q" with its own quotes again.
        EXPECT_EQ(text.Find(c.szSection, c.szKey), std::string(c.szValue));
    }
}

TEST(ProfileTextTest, RefusesWhatCannotStandInTheFile)
{
    // Most of these would be read back as something else. A line break starts a new line, a = in
    // the key moves the split, a ] closes the section name early, and a first ; or [ turns the
    // line into a comment or a section. A leading blank would be trimmed, so the key would not
    // match again.
    const char* const cases[][3] = {
        {"window", "lft", "two\nlines"},
        {"window", "a=b", "1"},
        {"win]dow", "lft", "1"},
        {"", "lft", "1"},
        {"window", "", "1"},
        {"window", " lft", "1"},
        {"window", ";lft", "1"},
        {"window", "[lft", "1"},
        {"window", "lft", "cr\r"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c[0] << "/" << c[1] << "=" << c[2]);
        CProfileText text(kSample);
        EXPECT_FALSE(text.Set(c[0], c[1], c[2]));
        // A refusal leaves the text byte for byte as it was, so a caller can go on using it.
        EXPECT_EQ(text.Text(), kSample);
    }
}

// The path lies in a folder that does not exist at first. m_settings is built before a test writes
// the file and still sees its content, so the file is read on use and not in the constructor. The
// members build on each other in declaration order: directory, path, settings.
class ProfileFileTest : public testing::Test
{
protected:
    CTempDir m_dir;
    std::string m_strPath = m_dir / "halvern/TOLVANE.INI";
    CProfileFile m_settings{m_strPath};
};

TEST_F(ProfileFileTest, MissingFileGivesDefaultsAndIsMadeWithItsFolder)
{
    EXPECT_EQ(m_settings.GetInt("window", "lft", -1), -1);
    EXPECT_EQ(m_settings.GetString("Recent File List", "File1"), "");
    EXPECT_EQ(m_settings.GetString("Recent File List", "File1", "dflt"), "dflt");
    // Reading must not create anything on disk.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "halvern"));

    EXPECT_TRUE(m_settings.WriteInt("window", "lft", -12));
    EXPECT_TRUE(m_settings.WriteInt("window", "rgt", 640));
    // The second write finds the section made by the first and adds its key there.
    EXPECT_EQ(ReadFile(m_strPath), "[window]\nlft=-12\nrgt=640\n");
    EXPECT_EQ(m_settings.GetInt("window", "lft", 0), -12);
    // The mask leaves the nine permission bits. owner_all is 0700, so the new folder is closed to
    // group and others.
    EXPECT_EQ(std::filesystem::status(m_dir / "halvern").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(ProfileFileTest, OnlyLeftAndTopStoredLeavesTheOtherEdgesAtTheirDefaults)
{
    std::filesystem::create_directory(m_dir / "halvern");
    WriteFile(m_strPath, "[window]\r\nlft=40\r\ntop=30\r\n");
    // Each edge falls back by itself: 40 and 30 come from the file, 900 and 700 from the caller.
    // One stored edge does not make the others count as stored.
    EXPECT_EQ(m_settings.GetInt("window", "lft", 100), 40);
    EXPECT_EQ(m_settings.GetInt("window", "rgt", 900), 900);
    EXPECT_EQ(m_settings.GetInt("window", "top", 100), 30);
    EXPECT_EQ(m_settings.GetInt("window", "btm", 700), 700);
}

TEST_F(ProfileFileTest, EmptyValueGivesTheDefaultInteger)
{
    std::filesystem::create_directory(m_dir / "halvern");
    // An empty value counts as no setting and gives the default 8, while x is a value without
    // digits and gives 0. A caller therefore cannot count on its default when the text is no
    // number.
    WriteFile(m_strPath, "[window]\nlft=\ntop=x\n");
    EXPECT_EQ(m_settings.GetInt("window", "lft", 8), 8);
    EXPECT_EQ(m_settings.GetInt("window", "top", 8), 0);
}

TEST_F(ProfileFileTest, RewriteKeepsForeignLinesAndTheFilesMode)
{
    std::filesystem::create_directory(m_dir / "halvern");
    const std::string strOld = "; my notes\r\n[Other Program]\r\nkey=value\r\n\r\n"
                               "[window]\r\nlft=1\r\nrgt=2\r\n# not ours\r\n";
    WriteFile(m_strPath, strOld);
    chmod(m_strPath.c_str(), 0600);
    // rgt is changed in its place. btm is new and goes after the section's last line, which here
    // is the foreign # line, with the CR LF the file uses.
    EXPECT_TRUE(m_settings.WriteInt("window", "rgt", 800));
    EXPECT_TRUE(m_settings.WriteInt("window", "btm", 600));
    EXPECT_EQ(ReadFile(m_strPath), "; my notes\r\n[Other Program]\r\nkey=value\r\n\r\n"
                                   "[window]\r\nlft=1\r\nrgt=800\r\n# not ours\r\nbtm=600\r\n");
    EXPECT_EQ(std::filesystem::status(m_strPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Neither folder may keep a temporary file from the two rewrites, so each holds exactly one
    // entry.
    EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"halvern"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "halvern"), {}), 1);
}

TEST_F(ProfileFileTest, UnusableFileReadsAsMissingAndIsNeverReplaced)
{
    std::filesystem::create_directory(m_dir / "halvern");
    // The zero byte makes the whole file unusable, although lft=5 before it could be parsed.
    // Writing is refused as well, because a rewrite starting from nothing would destroy the
    // content. The s suffix keeps the bytes from the zero on.
    const std::string strBinary = "[window]\nlft=5\n\0\x01\x02"s;
    WriteFile(m_strPath, strBinary);
    EXPECT_EQ(m_settings.GetInt("window", "lft", -1), -1);
    EXPECT_FALSE(m_settings.WriteInt("window", "top", 3));
    EXPECT_EQ(ReadFile(m_strPath), strBinary);

    // A folder in the file's place cannot be read, and stays as it is.
    std::filesystem::remove(m_strPath);
    std::filesystem::create_directory(m_strPath);
    // The file inside shows whether the folder was emptied or replaced.
    WriteFile(m_strPath + "/inside", "x");
    EXPECT_EQ(m_settings.GetString("window", "lft", "none"), "none");
    EXPECT_FALSE(m_settings.WriteString("window", "lft", "1"));
    EXPECT_EQ(ReadFile(m_strPath + "/inside"), "x");

    // Nor is a file too large to be ours.
    std::filesystem::remove_all(m_strPath);
    // 2 << 20 is 2,097,152, so the file has 15 bytes of ordinary settings and then one comment
    // line of 2 MiB. Only its size stands against it.
    const std::string strHuge = "[window]\nlft=5\n" + std::string(2 << 20, ';');
    WriteFile(m_strPath, strHuge);
    EXPECT_EQ(m_settings.GetInt("window", "lft", -1), -1);
    EXPECT_FALSE(m_settings.WriteInt("window", "lft", 6));
    EXPECT_EQ(ReadFile(m_strPath).size(), strHuge.size());
}

TEST_F(ProfileFileTest, FailedWriteReportsFalse)
{
    // A plain file where the folder should be.
    WriteFile(m_dir / "halvern", "not a folder");
    EXPECT_FALSE(m_settings.WriteInt("window", "lft", 1));
    EXPECT_EQ(ReadFile(m_dir / "halvern"), "not a folder");

    // An empty path acts as having no settings file: reads give their defaults and writes report
    // failure.
    CProfileFile none{""};
    EXPECT_EQ(none.GetInt("window", "lft", 4), 4);
    EXPECT_FALSE(none.WriteInt("window", "lft", 1));
}

TEST(SettingsLocationTest, ConfigFolderOrHome)
{
    // An absolute first folder wins, even without a home folder. Null, empty and relative values
    // fall back to .config under the home folder. Trailing slashes are dropped before joining, so
    // the home folder / gives one leading slash and not two.
    struct
    {
        const char* szXdg;
        const char* szHome;
        std::string strPath;
    } const cases[] = {
        {"/cfg", "/home/me", "/cfg/halvern/TOLVANE.INI"},
        {nullptr, "/home/me", "/home/me/.config/halvern/TOLVANE.INI"},
        {"", "/home/me/", "/home/me/.config/halvern/TOLVANE.INI"},
        {"relative/cfg", "/home/me", "/home/me/.config/halvern/TOLVANE.INI"},
        {nullptr, "/", "/.config/halvern/TOLVANE.INI"},
        {"/cfg//", nullptr, "/cfg/halvern/TOLVANE.INI"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        EXPECT_EQ(SettingsFilePath(c.szXdg, c.szHome), c.strPath);
    }
    // Without HOME the password database names the home folder.
    const std::string strFallback = SettingsFilePath(nullptr, nullptr);
    // The answer depends on the user entry of the machine running the test, so an empty path
    // passes too.
    EXPECT_TRUE(strFallback.empty() || strFallback.ends_with("/.config/halvern/TOLVANE.INI"));

    // The recovery copies by the same rules, under the state folder.
    EXPECT_EQ(RecoveryFolderPath("/st/", "/home/me"), "/st/halvern/recovery");
    // The fallback is .local/state here instead of .config; empty and relative values lead to it
    // just the same.
    EXPECT_EQ(RecoveryFolderPath("", "/home/me"), "/home/me/.local/state/halvern/recovery");
    EXPECT_EQ(RecoveryFolderPath("rel", "/home/me"), "/home/me/.local/state/halvern/recovery");
}
