/*
 * Checks that several files are replaced together or not at all. Each CReplacementFile takes its
 * new content through Write, and CommitTogether then moves them to their paths in the order given.
 * The tests disturb a target between those two steps and look at what is left in the folder.
 */
#include "support/ReplacementFile.h"
#include "TestSupport.h"
#include "support/FileErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

TEST(ReplacementFile, PutsEarlierFilesBackWhenALaterOneCannotBeMoved)
{
    CTempDir dir;
    WriteFile(dir / "a", "old a");
    {
        // The block ends the three objects before the folder is listed, so the list also shows
        // that they leave no temporary files behind.
        CReplacementFile a(dir / "a");
        CReplacementFile b(dir / "b");
        CReplacementFile c(dir / "c");
        a.Write("new a");
        b.Write("new b");
        c.Write("new c");
        // A file cannot be renamed over a directory, so the move of c fails after a and b had
        // their turn.
        fs::create_directory(dir.Path() / "c"); // appears after the checks
        WriteFile(dir / "c/inside", "x");
        EXPECT_THROW(CommitTogether({&a, &b, &c}), CFileError);
    }
    // The file that existed has its old content again, and b, which did not exist before, is gone.
    EXPECT_EQ(ReadFile(dir / "a"), "old a");
    EXPECT_FALSE(fs::exists(dir.Path() / "b"));
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"a", "c"}));
}

TEST(ReplacementFile, ANewFileDoesNotReplaceOneThatAppearedUnlessAllowed)
{
    const struct
    {
        const char* szAnswer; // nullptr: nobody to ask
        bool bCommitted;
    } cases[] = {{nullptr, false}, {"no", false}, {"yes", true}};
    for (const auto& c : cases)
    {
        CTempDir dir;
        std::vector<std::string> asked;
        bool bCommitted;
        {
            // With false, a file found at the path is not replaced without consent.
            CReplacementFile a(dir / "a", false);
            CReplacementFile b(dir / "b", false);
            a.Write("new a");
            b.Write("new b");
            WriteFile(dir / "b", "theirs"); // after every check, before the move
            // Stays empty when there is nobody to ask, which must count as a no.
            std::function<bool(const std::string&)> mayReplace;
            if (c.szAnswer)
                mayReplace = [&](const std::string& strPath)
                {
                    asked.push_back(strPath);
                    return c.szAnswer == std::string("yes");
                };
            // A refusal is reported by the result false, not by an exception as for a failed move.
            // Only b is asked about, since nothing stands at a.
            bCommitted = CommitTogether({&a, &b}, {}, mayReplace);
        }
        const char* szCase = c.szAnswer ? c.szAnswer : "no question";
        EXPECT_EQ(bCommitted, c.bCommitted) << szCase;
        EXPECT_EQ(asked,
                  c.szAnswer ? std::vector<std::string>{dir / "b"} : std::vector<std::string>{})
            << szCase;
        EXPECT_EQ(ReadFile(dir / "b"), c.bCommitted ? "new b" : "theirs") << szCase;
        // Declined, the new file placed before the question is taken out again.
        const std::vector<std::string> names =
            c.bCommitted ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"b"};
        EXPECT_EQ(DirectoryNames(dir.Path()), names) << szCase;
    }
}
