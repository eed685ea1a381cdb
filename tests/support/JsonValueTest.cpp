/*
 * Feeds texts to CJsonValue::Parse and checks both the tree it builds and its refusal of malformed
 * input.
 */
#include "support/JsonValue.h"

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
    // The escaped surrogate pair must come out as one character, U+1F600, in four UTF-8 bytes.
    EXPECT_EQ(value["s"].AsString(), "x\"\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(value["o"].GetKind(), CJsonValue::Object);
    // What is not there reads as null, whatever is asked of it.
    EXPECT_TRUE(value["missing"]["deeper"][3].IsNull());
    EXPECT_EQ(value["s"].AsNumber(7), 7);

    for (const std::string& strText :
         {std::string(""), std::string("{"), std::string("[1,]"), std::string("{\"a\" 1}"),
          std::string("01"), std::string("\"\\x\""), std::string("\"\\ud800\""),
          std::string("\"\xFF\""), std::string("\"a\nb\""), std::string("[1] 2"),
          std::string("tru"), std::string(300, '[') + std::string(300, ']')})
        EXPECT_FALSE(CJsonValue::Parse(strText, value, nFault)) << strText;
}
