/*
 * Holds the JSON value tree and the token reader to the same texts. The first two tests parse
 * short texts into a tree and ask its nodes for values, including nodes that are absent and
 * numbers unfit for an index. The last reads one big text from memory and again from a descriptor
 * in small chunks, and the two token lists must agree. It then gives a nesting that is too deep to
 * the reader and to the tree parser, which must report the same fault.
 */
#include "support/JsonValue.h"
#include "TestSupport.h"
#include "support/JsonReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(JsonValue, ReadsJsonTextsAndRefusesOthers)
{
    CJsonValue value;
    std::size_t nFault = 0;
    ASSERT_TRUE(CJsonValue::Parse(
        " {\"a\": [1, -2.5e1, true, false, null], \"s\": \"x\\\"\\u00e9\\ud83d\\ude00\\n\", "
        "\"o\": {}} ",
        value, nFault));
    EXPECT_EQ(value["a"].Elements().size(), 5u);
    EXPECT_EQ(value["a"][1].AsNumber(), -25);
    EXPECT_TRUE(value["a"][2].AsBoolean());
    EXPECT_FALSE(value["a"][3].AsBoolean());
    EXPECT_TRUE(value["a"][4].IsNull());
    EXPECT_EQ(value["s"].AsString(), "x\"\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(value["o"].GetKind(), CJsonValue::Object);
    // What is not there reads as null, whatever is asked of it.
    EXPECT_TRUE(value["missing"]["deeper"][3].IsNull());
    // A string is not converted to a number: the fallback passed in comes back.
    EXPECT_EQ(value["s"].AsNumber(7), 7);

    // These break the grammar or the encoding, for instance by a leading zero or a lone surrogate.
    // The last is well formed, but its 300 levels pass the limit of 256.
    for (const std::string& strText :
         {std::string(""), std::string("{"), std::string("[1,]"), std::string("{\"a\" 1}"),
          std::string("01"), std::string("\"\\x\""), std::string("\"\\ud800\""),
          std::string("\"\xFF\""), std::string("\"a\nb\""), std::string("[1] 2"),
          std::string("tru"), std::string(300, '[') + std::string(300, ']')})
        EXPECT_FALSE(CJsonValue::Parse(strText, value, nFault)) << strText;
}

// Numbers reach their readers only within the range asked for: no conversion of a
// huge or fractional number to an index.
TEST(JsonValue, NumbersAreRangeCheckedBeforeConversion)
{
    // The last index taken is 4294967295, and one more is refused. The value counts and not the
    // spelling, so 3e0 gives 3. Even 1e999, beyond the range of a double, has to parse: only
    // AsIndex turns it down.
    const struct
    {
        const char* szText;
        bool bIndex;
        std::size_t nIndex;
    } cases[] = {
        {"3", true, 3},           {"0", true, 0},       {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"-1", false, 0},     {"2.5", false, 0},
        {"1e300", false, 0},      {"-1e300", false, 0}, {"1e999", false, 0},
        {"3e0", true, 3},         {"\"3\"", false, 0},
    };
    for (const auto& c : cases)
    {
        CJsonValue value;
        std::size_t nFault = 0;
        ASSERT_TRUE(CJsonValue::Parse(c.szText, value, nFault)) << c.szText;
        // No case holds 7, so finding it afterwards shows that a refused conversion left the
        // caller's variable alone.
        std::size_t nIndex = 7;
        EXPECT_EQ(value.AsIndex(nIndex), c.bIndex) << c.szText;
        EXPECT_EQ(nIndex, c.bIndex ? c.nIndex : 7u) << c.szText;
    }
}

// A file streamed in chunks gives the tokens the whole text gives, also where a
// string, an escape, a UTF-8 character or a number straddles the end of a chunk; a
// deep nesting is a fault with its line, not a deep recursion.
TEST(JsonReader, StreamsAFileAsItReadsATextAndStopsAtTheDepthLimit)
{
    std::string strText = "[\n";
    // The digits of n change the record length, so chunk ends fall at varying places within a
    // record.
    for (int n = 0; n < 40000; ++n)
        strText += "{\"k\": \"caf\xC3\xA9 \\u00e9\\ud83d\\ude00 \\\"q\\\" " + std::to_string(n) +
                   "\", \"n\": -12.5e" + std::to_string(n % 9) + ", \"b\": [true, false, null]},\n";
    strText += "{}]\n";
    CTempDir dir;
    WriteFile(dir / "big.json", strText);

    const auto tokens = [](CJsonReader& reader)
    {
        std::vector<std::pair<CJsonReader::Token, std::string>> all;
        for (CJsonReader::Token nToken; (nToken = reader.Next()) != CJsonReader::End;)
        {
            all.emplace_back(nToken, std::string(reader.Text()));
            if (nToken == CJsonReader::Fault)
                break;
        }
        return all;
    };
    CJsonReader whole(strText);
    const int fd = open((dir / "big.json").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    CJsonReader streamed(fd, 4096);
    const auto expected = tokens(whole);
    EXPECT_GT(strText.size(), 3u * 1024 * 1024);
    EXPECT_EQ(tokens(streamed), expected);
    // Two lists that stop at the same fault would be equal too; this last token shows that the
    // text was read to its end.
    EXPECT_EQ(expected.back().first, CJsonReader::EndArray);
    close(fd);

    const std::string strDeep = "{\"a\":\n" + std::string(800 * 1024, '[');
    WriteFile(dir / "deep.json", strDeep);
    const int fdDeep = open((dir / "deep.json").c_str(), O_RDONLY | O_CLOEXEC);
    CJsonReader deep(fdDeep);
    while (deep.Next() != CJsonReader::Fault)
    {
    }
    EXPECT_EQ(deep.FaultText(), "nested deeper than 256 levels");
    EXPECT_EQ(deep.Line(), 2u);
    close(fdDeep);
    std::string strFault;
    CJsonValue value;
    EXPECT_FALSE(CJsonValue::Parse(strDeep, value, strFault));
    EXPECT_EQ(strFault, "2: nested deeper than 256 levels");
}
