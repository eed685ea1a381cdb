// Truncated and random bytes fed to the document reader and the settings reader:
// neither may crash, the document reader answers only with its table's messages, and
// the settings reader never loses a byte of a file it edits.

#include "TestSupport.h"
#include "document/DocumentFile.h"
#include "document/ProfileFile.h"
#include "document/ProfileText.h"
#include "document/TolvaneFileInfo.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace
{

std::string RandomBytes(std::mt19937& random, std::size_t nMax)
{
    std::string str(std::uniform_int_distribution<std::size_t>(0, nMax)(random), '\0');
    for (char& c : str)
        c = static_cast<char>(random() & 0xFF);
    return str;
}

// Random text made of the characters that matter to the settings format.
std::string RandomProfileText(std::mt19937& random)
{
    static const std::string kAlphabet = "[]=; \t\r\nabAB01-";
    std::string str(std::uniform_int_distribution<std::size_t>(0, 120)(random), ' ');
    for (char& c : str)
        c = kAlphabet[random() % kAlphabet.size()];
    return str;
}

} // namespace

TEST(ReaderRobustnessTest, DocumentReaderAnswersOnlyWithItsMessages)
{
    CTempDir dir;
    const std::string strPath = dir / "doc";
    CTolvaneFileInfo good;
    good.SetDefaults();
    std::string strMessage;
    ASSERT_TRUE(WriteTemplateDocument(strPath, good, strMessage)) << strMessage;
    const std::string strGood = ReadFile(strPath);

    // Every cut of a valid document short of its end is incomplete.
    for (std::size_t n = 0; n < strGood.size(); ++n)
    {
        WriteFile(strPath, strGood.substr(0, n));
        CTolvaneFileInfo info;
        ASSERT_FALSE(ReadTemplateDocument(strPath, info, strMessage)) << n;
        ASSERT_EQ(strMessage, "Unexpected file format.") << n;
    }

    std::mt19937 random(20240611);
    int nRead = 0;
    for (int i = 0; i < 400; ++i)
    {
        std::string strBytes = RandomBytes(random, 600);
        // Small lengths now and then, so that some random files are complete.
        if (i % 2 == 0 && !strBytes.empty())
            strBytes[0] = static_cast<char>(random() % 8);
        WriteFile(strPath, strBytes);
        CTolvaneFileInfo info;
        strMessage.clear();
        if (ReadTemplateDocument(strPath, info, strMessage))
        {
            ++nRead;
            // What was read is a prefix of the file, in the format.
            CTolvaneFileInfo copy = info;
            std::string strSaved;
            ASSERT_TRUE(WriteTemplateDocument(dir / "copy", copy, strSaved)) << strSaved;
            ASSERT_EQ(strBytes.compare(0, ReadFile(dir / "copy").size(), ReadFile(dir / "copy")),
                      0);
        }
        else
            ASSERT_EQ(strMessage, "Unexpected file format.");
    }
    EXPECT_GT(nRead, 0);
}

TEST(ReaderRobustnessTest, SettingsReaderKeepsEveryByteOfWhatItEdits)
{
    std::mt19937 random(1995);
    for (int i = 0; i < 500; ++i)
    {
        const std::string strText =
            i % 3 == 0 ? RandomBytes(random, 200) : RandomProfileText(random);
        SCOPED_TRACE(testing::PrintToString(strText));
        CProfileText text(strText);
        ASSERT_EQ(text.Text(), strText);
        (void)text.Find("ab", "a");
        (void)ProfileInt(text.Find("ab", "b").value_or(""));

        // A new section goes after everything that was there.
        ASSERT_TRUE(text.Set("Halvern Robustness", "key", "value"));
        const std::string strEdited = text.Text();
        ASSERT_EQ(strEdited.compare(0, strText.size(), strText), 0);
        ASSERT_EQ(text.Find("halvern robustness", "KEY"), std::string("value"));

        // Setting an existing key changes nothing else.
        if (text.Find("ab", "a"))
        {
            ASSERT_TRUE(text.Set("ab", "a", "1"));
            ASSERT_EQ(text.Find("ab", "a"), std::string("1"));
            ASSERT_EQ(text.Find("halvern robustness", "key"), std::string("value"));
        }
    }
}

TEST(ReaderRobustnessTest, SettingsFileOfRandomBytesIsKeptOrEditedNeverLost)
{
    CTempDir dir;
    const std::string strPath = dir / "TOLVANE.INI";
    CProfileFile settings(strPath);
    std::mt19937 random(31);
    for (int i = 0; i < 100; ++i)
    {
        const std::string strBytes = RandomBytes(random, 300);
        WriteFile(strPath, strBytes);
        (void)settings.GetInt("window", "lft", 0);
        const bool bWritten = settings.WriteInt("Halvern Robustness", "n", i);
        const std::string strAfter = ReadFile(strPath);
        if (strBytes.find('\0') != std::string::npos)
        {
            ASSERT_FALSE(bWritten);
            ASSERT_EQ(strAfter, strBytes);
        }
        else
        {
            ASSERT_TRUE(bWritten);
            ASSERT_EQ(strAfter.compare(0, strBytes.size(), strBytes), 0);
            ASSERT_EQ(settings.GetInt("halvern robustness", "N", -1), i);
        }
    }
}
