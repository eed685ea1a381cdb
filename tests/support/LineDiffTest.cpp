/*
 * Checks a line comparison in two forms: marks on the lines of the new text, and a unified diff of
 * both texts. The inputs are small enough to follow by hand and the expected results are exact. A
 * change in how lines are paired, counted or grouped into hunks therefore shows up here.
 */
#include "support/LineDiff.h"

#include <gtest/gtest.h>

namespace
{
using M = LineMark;
} // namespace

TEST(LineDiffTest, MarksTheNewTextsLines)
{
    const struct
    {
        const char* szOld;
        const char* szNew;
        std::vector<LineMark> marks;
        // Has one entry more than the new text has lines: entry i counts the old lines dropped
        // before new line i, the last entry those dropped after the end. Old a, b, c, d against a,
        // d gives {0, 2, 0}.
        std::vector<std::size_t> removedBefore;
        // The marks other than Same plus the sum of removedBefore, so a replaced line counts once.
        // Old a, b, c against a, X has one Changed and one removed line: 2.
        std::size_t nDiffering;
    } cases[] = {
        {"a\nb\nc\n", "a\nb\nc\n", {M::Same, M::Same, M::Same}, {0, 0, 0, 0}, 0},
        {"", "a\nb\n", {M::Added, M::Added}, {0, 0, 0}, 2},
        {"a\nb\n", "", {}, {2}, 2},
        {"a\nb\nc\n", "a\nB\nc\n", {M::Same, M::Changed, M::Same}, {0, 0, 0, 0}, 1},
        {"a\nc\n", "a\nb\nc\n", {M::Same, M::Added, M::Same}, {0, 0, 0, 0}, 1},
        {"a\nb\nc\nd\n", "a\nd\n", {M::Same, M::Same}, {0, 2, 0}, 2},
        {"a\nb\n", "a\nB\nB2\n", {M::Same, M::Changed, M::Added}, {0, 0, 0, 0}, 2},
        {"a\nb\nc\n", "a\nX\n", {M::Same, M::Changed}, {0, 0, 1}, 2},
        // A line end is part of the line; a missing last one too.
        {"a\r\nb\r\n", "a\r\nb\n", {M::Same, M::Changed}, {0, 0, 0}, 1},
        {"a\nb", "a\nb\n", {M::Same, M::Changed}, {0, 0, 0}, 1},
    };
    for (const auto& c : cases)
    {
        const CLineMarks marks = MarkLines(c.szOld, c.szNew);
        EXPECT_EQ(marks.m_marks, c.marks) << c.szOld << "|" << c.szNew;
        EXPECT_EQ(marks.m_removedBefore, c.removedBefore) << c.szOld << "|" << c.szNew;
        EXPECT_EQ(marks.m_nDiffering, c.nDiffering) << c.szOld << "|" << c.szNew;
    }
}

TEST(LineDiffTest, WritesUnifiedDiffsWithThreeLinesOfContext)
{
    std::string strOld;
    for (int i = 1; i <= 20; ++i)
        strOld += "line " + std::to_string(i) + "\n";
    const struct
    {
        std::string strNew;
        // The diff without its two file name lines. Empty stands for equal texts, where not even
        // those two lines are written.
        std::string strHunks;
    } cases[] = {
        {strOld, ""},
        // One change in the middle: three lines either side.
        {[&]
         {
             std::string s = strOld;
             s.replace(s.find("line 10\n"), 8, "line ten\n");
             return s;
         }(),
         "@@ -7,7 +7,7 @@\n line 7\n line 8\n line 9\n-line 10\n+line ten\n line 11\n line 12\n"
         " line 13\n"},
        // Two changes six lines apart share a hunk; the first line has no line before it.
        {[&]
         {
             std::string s = strOld;
             s.erase(0, 7);
             s.replace(s.find("line 8\n"), 7, "");
             return s;
         }(),
         "@@ -1,11 +1,9 @@\n-line 1\n line 2\n line 3\n line 4\n line 5\n line 6\n line 7\n-line "
         "8\n"
         " line 9\n line 10\n line 11\n"},
        // Changes seven lines apart make two hunks.
        {[&]
         {
             std::string s = strOld;
             s.replace(s.find("line 3\n"), 7, "three\n");
             s.replace(s.find("line 11\n"), 8, "eleven\n");
             return s;
         }(),
         "@@ -1,6 +1,6 @@\n line 1\n line 2\n-line 3\n+three\n line 4\n line 5\n line 6\n"
         "@@ -8,7 +8,7 @@\n line 8\n line 9\n line 10\n-line 11\n+eleven\n line 12\n line 13\n"
         " line 14\n"},
        // Added at the end, without a line end.
        {strOld + "tail",
         "@@ -18,3 +18,4 @@\n line 18\n line 19\n line 20\n+tail\n\\ No newline at end of file\n"},
    };
    for (const auto& c : cases)
    {
        const std::string strDiff = UnifiedDiff(strOld, c.strNew, "a/x", "b/x");
        EXPECT_EQ(strDiff, c.strHunks.empty() ? "" : "--- a/x\n+++ b/x\n" + c.strHunks);
    }
}

TEST(LineDiffTest, DiffsAgainstNothing)
{
    // An empty side has the range 0,0, and a CR stays in the written line.
    EXPECT_EQ(UnifiedDiff("", "a\r\nb\r\n", "/dev/null", "b/x"),
              "--- /dev/null\n+++ b/x\n@@ -0,0 +1,2 @@\n+a\r\n+b\r\n");
    // A range of one line is written without its count: -1, not -1,1.
    EXPECT_EQ(UnifiedDiff("a\n", "", "a/x", "b/x"), "--- a/x\n+++ b/x\n@@ -1 +0,0 @@\n-a\n");
}
