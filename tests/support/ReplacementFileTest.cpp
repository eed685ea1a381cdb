#include "support/ReplacementFile.h"
#include "TestSupport.h"
#include "support/FileErrors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ReplacementFile, PutsEarlierFilesBackWhenALaterOneCannotBeMoved)
{
    CTempDir dir;
    WriteFile(dir / "a", "old a");
    {
        CReplacementFile a(dir / "a");
        CReplacementFile b(dir / "b");
        CReplacementFile c(dir / "c");
        a.Write("new a");
        b.Write("new b");
        c.Write("new c");
        fs::create_directory(dir.Path() / "c"); // appears after the checks
        WriteFile(dir / "c/inside", "x");
        EXPECT_THROW(CommitTogether({&a, &b, &c}), CFileError);
    }
    EXPECT_EQ(ReadFile(dir / "a"), "old a");
    EXPECT_FALSE(fs::exists(dir.Path() / "b"));
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"a", "c"}));
}
