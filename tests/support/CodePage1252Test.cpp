/*
 * Converts text between Windows-1252 bytes and UTF-8 in both directions, checking that nothing is
 * lost and that text with no byte form throws CEncodingError. The edit-text pair adds a
 * translation of line breaks, which must be reversible too.
 */
#include "support/CodePage1252.h"

#include <gtest/gtest.h>

TEST(CodePage1252, EveryByteSurvivesARoundTrip)
{
    std::string strAll;
    for (int n = 0; n < 256; ++n)
        strAll += static_cast<char>(n);
    // This includes bytes such as 0x81, to which Windows-1252 assigns no character.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(strAll)), strAll);
}

TEST(CodePage1252, MapsTheWindowsCharacters)
{
    const struct
    {
        unsigned char nByte;
        const char* szUtf8;
    } cases[] = {
        {0x80, "\u20AC"}, {0x8A, "\u0160"}, {0x92, "\u2019"}, {0x99, "\u2122"}, {0x9F, "\u0178"},
        {0xA0, "\u00A0"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"}, {0x41, "A"},
    };
    for (const auto& c : cases)
    {
        const std::string strByte(1, static_cast<char>(c.nByte));
        EXPECT_EQ(Cp1252ToUtf8(strByte), c.szUtf8) << std::hex << int(c.nByte);
        EXPECT_EQ(Utf8ToCp1252(c.szUtf8), strByte) << std::hex << int(c.nByte);
    }
}

TEST(CodePage1252, RefusesWhatItCannotHoldAndNamesIt)
{
    // U+0085 is refused because byte 0x85 stands for U+2026; being a control character, it is
    // described by its number only.
    const struct
    {
        const char* szUtf8;
        const char* szDescription;
    } cases[] = {
        {"Gr\u00FC\u00DF \u0109a", "the character \"\u0109\" (U+0109)"},
        {"x\U0001F600", "the character \"\U0001F600\" (U+1F600)"},
        {"\u0085", "the character (U+0085)"},
        {"bad \xC3", "the byte 0xC3 (not UTF-8)"},
        {"\xC0\x80", "the byte 0xC0 (not UTF-8)"},     // overlong
        {"\xED\xA0\x80", "the byte 0xED (not UTF-8)"}, // surrogate
        {"\x80", "the byte 0x80 (not UTF-8)"},
    };
    for (const auto& c : cases)
    {
        try
        {
            Utf8ToCp1252(c.szUtf8);
            ADD_FAILURE() << "accepted " << c.szUtf8;
        }
        catch (const CEncodingError& error)
        {
            EXPECT_EQ(error.Describe(), c.szDescription);
        }
    }
}

TEST(CodePage1252, EditTextHasPlainLineFeedsAndPicturesForLoneCrAndLf)
{
    EXPECT_EQ(Cp1252ToEditText("a\r\nb\r\n\xE9\xA0"), "a\nb\n\u00E9\u00A0");
    EXPECT_EQ(EditTextToCp1252("a\nb\n\u00E9\u00A0"), "a\r\nb\r\n\xE9\xA0");
    // Only a CR directly before an LF pairs with it: in \n\r\r\r\n the first LF and two CRs stand
    // alone and become pictures, and the final CR LF becomes one line feed.
    EXPECT_EQ(Cp1252ToEditText("a\rb\nc\n\r\r\r\n"), "a\u240Db\u240Ac\u240A\u240D\u240D\n");
    EXPECT_EQ(EditTextToCp1252("a\u240Db\u240Ac\u240A\u240D\u240D\n"), "a\rb\nc\n\r\r\r\n");
}
