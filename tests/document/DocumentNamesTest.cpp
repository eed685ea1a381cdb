// The names a document goes by: the Save As proposal and the close question.

#include "document/DocumentNames.h"

#include <gtest/gtest.h>

TEST(DocumentNamesTest, SaveAsProposesThePathOrTheCutTitle)
{
    // A stored path is proposed whole. A bare title ends at the first blank, #, ; or backslash and
    // keeps at most 8 characters. Characters are counted, not bytes: nine letters of two bytes
    // each are cut to eight, which is 16 bytes, so no letter is split.
    struct
    {
        std::string strPath, strTitle, strProposed;
    } const cases[] = {
        {"/work/Headers", "Headers", "/work/Headers"},
        {"", "Tolvan1", "Tolvan1"},
        {"", "Tolvan12345", "Tolvan12"},
        {"", "My Doc", "My"},
        {"", "a#b", "a"},
        {"", "1234567;9", "1234567"},
        {"", "x\\y", "x"},
        {"", "\xC3\xA9t\xC3\xA9 abcdef", "\xC3\xA9t\xC3\xA9"},
        {"", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strTitle);
        EXPECT_EQ(ProposedSaveAsName(c.strPath, c.strTitle), c.strProposed);
    }
}

TEST(DocumentNamesTest, CloseQuestion)
{
    // The path is shown whole, blanks included; an empty one becomes Untitled.
    EXPECT_EQ(SaveChangesPrompt("/work/My Headers"), "Save Changes to /work/My Headers?");
    EXPECT_EQ(SaveChangesPrompt(""), "Save Changes to Untitled?");
}
