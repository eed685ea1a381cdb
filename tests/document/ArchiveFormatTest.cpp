// The byte format of a document: two length-prefixed texts, header text first.

#include "TestSupport.h"
#include "document/Archive.h"
#include "document/TolvaneFileInfo.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace
{

// Serialize takes its direction from the archive's mode, so the same call that writes here reads
// in Loaded. With the two helpers a test can compare the raw bytes and then parse them again.
std::string Stored(const std::string& strH, const std::string& strCpp)
{
    CTolvaneFileInfo info{strH, strCpp};
    CArchive ar(CArchive::Store);
    info.Serialize(ar);
    return ar.Bytes();
}

CTolvaneFileInfo Loaded(const std::string& strBytes)
{
    CArchive ar(CArchive::Load, strBytes);
    CTolvaneFileInfo info;
    info.Serialize(ar);
    return info;
}

} // namespace

TEST(DefaultTextsTest, AreTheTwoHeaderCommentsLineByLine)
{
    const std::string strRule(67, '/');
    const std::string strDate = "// <Today>                             Author:";
    EXPECT_EQ(DefaultHFileHeader(), CrLfLines({strRule, "// Header File <FileName>.h",
                                               "// class <ClassName>", "//", strDate, strRule}));
    EXPECT_EQ(DefaultCppFileHeader(), CrLfLines({strRule,
                                                 "// Implementation File <FileName>.cpp",
                                                 "// class <ClassName>",
                                                 "//",
                                                 strDate,
                                                 strRule,
                                                 "",
                                                 "",
                                                 "#include \"stdafx.h\"",
                                                 "",
                                                 "#include \"<FileName>.h\"",
                                                 "",
                                                 "",
                                                 "#ifdef _DEBUG",
                                                 "#undef THIS_FILE",
                                                 "static char BASED_CODE THIS_FILE[] = __FILE__;",
                                                 "#endif",
                                                 "",
                                                 strRule,
                                                 "// class <ClassName>"}));
    // Each line counts its CR LF: 69 + 29 + 22 + 4 + 48 + 69 = 241. The sizes decide the prefix
    // forms in NewDocumentIs734Bytes, since 241 fits one length byte and 489 does not.
    EXPECT_EQ(DefaultHFileHeader().size(), 241u);
    EXPECT_EQ(DefaultCppFileHeader().size(), 489u);
}

TEST(DefaultTextsTest, SetDefaultsReplacesBothTexts)
{
    CTolvaneFileInfo info{"mine", "also mine"};
    info.SetDefaults();
    EXPECT_EQ(info.m_strHFileHeader, DefaultHFileHeader());
    EXPECT_EQ(info.m_strCppFileHeader, DefaultCppFileHeader());
}

TEST(DocumentFormatTest, NewDocumentIs734Bytes)
{
    CTolvaneFileInfo info;
    info.SetDefaults();
    CArchive ar(CArchive::Store);
    info.Serialize(ar);
    // 241 is F1 and fits a single length byte. 489 is 01E9 in hex, so it takes the marker FF, then
    // the low byte E9 and the high byte 01. That makes 1 + 241 + 3 + 489 = 734 bytes.
    const std::string expected =
        "\xF1" + DefaultHFileHeader() + "\xFF\xE9\x01" + DefaultCppFileHeader();
    EXPECT_EQ(ar.Bytes().size(), 734u);
    EXPECT_EQ(ar.Bytes(), expected);
}

TEST(DocumentFormatTest, LengthPrefixes)
{
    // Lengths up to 254 take one byte. FF marks the long form, so 255 itself already needs it: FF,
    // then FF 00 with the low byte first. 65535 is the most that two bytes can carry. The s suffix
    // keeps the zero bytes at which a plain literal would end.
    struct
    {
        std::size_t nLength;
        std::string strPrefix;
    } const cases[] = {
        {0, std::string(1, '\0')},
        {1, "\x01"},
        {254, "\xFE"},
        {255, "\xFF\xFF\x00"s},
        {256, "\xFF\x00\x01"s},
        {65535, "\xFF\xFF\xFF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nLength);
        const std::string strText(c.nLength, 'x');
        const std::string strBytes = Stored(strText, "");
        // The empty second text adds one zero byte at the end.
        EXPECT_EQ(strBytes, c.strPrefix + strText + std::string(1, '\0'));
        EXPECT_EQ(Loaded(strBytes).m_strHFileHeader, strText);
    }
}

TEST(DocumentFormatTest, TwoEmptyTextsAreTwoZeroBytes)
{
    EXPECT_EQ(Stored("", ""), std::string(2, '\0'));
    const CTolvaneFileInfo info = Loaded(std::string(2, '\0'));
    EXPECT_EQ(info.m_strHFileHeader, "");
    EXPECT_EQ(info.m_strCppFileHeader, "");
}

TEST(DocumentFormatTest, ReaderTakesTheLongFormForASmallLength)
{
    // FF 05 00 gives the length 5 although 05 alone would do, so the reader must not insist on the
    // shortest form. Octal escapes end after three digits, whereas a hex escape before abcde would
    // swallow those letters as more digits.
    const CTolvaneFileInfo info = Loaded("\377\005\000abcde\002xy"s);
    EXPECT_EQ(info.m_strHFileHeader, "abcde");
    EXPECT_EQ(info.m_strCppFileHeader, "xy");
}

TEST(DocumentFormatTest, TextsRoundTripByteForByte)
{
    // Every byte value, CR LF pairs, lone CRs and LFs and NUL bytes included.
    std::string strAll;
    // The counter is an int because a char cannot reach 256 and the loop would not end. The
    // resulting 256 bytes need the long prefix FF 00 01, while strLines with its 24 bytes gets a
    // short one.
    for (int i = 0; i < 256; ++i)
        strAll += static_cast<char>(i);
    const std::string strLines = "one\r\ntwo\r\n\r\nlone\rcr\nlf\xE9\x80";
    const std::string strBytes = Stored(strAll, strLines);
    const CTolvaneFileInfo info = Loaded(strBytes);
    EXPECT_EQ(info.m_strHFileHeader, strAll);
    EXPECT_EQ(info.m_strCppFileHeader, strLines);
}

TEST(DocumentFormatTest, ReadingStopsAfterTheSecondText)
{
    CArchive ar(CArchive::Load, "\001h\001ctrailing"s);
    CTolvaneFileInfo info;
    info.Serialize(ar);
    EXPECT_EQ(info.m_strHFileHeader, "h");
    EXPECT_EQ(info.m_strCppFileHeader, "c");
    // Two texts of one byte, each with one prefix byte, make 4, so the archive stands right before
    // "trailing".
    EXPECT_EQ(ar.Position(), 4u);
}

TEST(DocumentFormatTest, IncompleteBytesEndUnexpectedlyAndChangeNothing)
{
    // Lengths in octal: \003 is the byte 3, \377 the byte FF.
    const std::string cases[] = {
        "",
        "\003abc",             // only the header text
        "\003ab",              // header text cut short
        "\377",                // long length without its number
        "\377\005",            // half of it
        "\001a\005abcd",       // second length promises more than follows
        "\001a\377\000\001b"s, // the same with a long length
    };
    for (const std::string& strBytes : cases)
    {
        SCOPED_TRACE(testing::PrintToString(strBytes));
        // Known old texts make a partial read visible. In the second case the header text arrives
        // whole before the next length fails, and still it must not reach info, so both texts have
        // to be read before either is assigned.
        CTolvaneFileInfo info{"old h", "old cpp"};
        CArchive ar(CArchive::Load, strBytes);
        // Caught by hand because the cause is checked too. ADD_FAILURE does not stop the test, so
        // the old texts are still compared when no exception comes.
        try
        {
            info.Serialize(ar);
            ADD_FAILURE() << "read did not fail";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.m_nCause, CArchiveException::EndOfFile);
        }
        EXPECT_EQ(info.m_strHFileHeader, "old h");
        EXPECT_EQ(info.m_strCppFileHeader, "old cpp");
    }
}

TEST(DocumentFormatTest, StoringATextOf65536BytesIsRefused)
{
    CArchive ar(CArchive::Store);
    try
    {
        // 65536 is 10000 in hex and would need a third length byte, one more than the long form
        // has.
        ar.WriteString(std::string(65536, 'x'));
        ADD_FAILURE() << "an oversized string was stored";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_nCause, CArchiveException::TooLong);
    }
    // No prefix is left behind either, so a refused text does not leave the archive half written.
    EXPECT_EQ(ar.Bytes(), "");
}
