#include "support/TemporaryFile.h"
#include "TestSupport.h"
#include "support/ReplacementFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The names beginning with a dot.
std::vector<std::string> HiddenNames(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const std::string& strName : DirectoryNames(dir))
        if (strName[0] == '.')
            names.push_back(strName);
    return names;
}

} // namespace

TEST(TemporaryFile, AbandonedTemporariesAreRemovedAndHeldOnesKept)
{
    CTempDir dir;
    WriteFile(dir / "doc", "saved");
    // What a killed writer leaves: its temporary, no longer locked by anyone.
    const pid_t pid = fork();
    if (pid == 0)
    {
        COwnedTemporary temp;
        if (!temp.Create(dir / "doc", "new"))
            _exit(1);
        _exit(0); // no destructor runs, as after SIGKILL
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    ASSERT_EQ(nStatus, 0);
    ASSERT_EQ(HiddenNames(dir.Path()).size(), 1u);

    WriteFile(dir / ".doc.old-0a1b2c", "abandoned, never locked");
    // Names of other files, and a directory of such a name, are not temporaries of doc.
    std::vector<std::string> kept = {".doc.new-0A1B2C", ".doc.new-12345", ".doc.new-1234567",
                                     ".doc.tmp-123456", ".docx.new-123456"};
    for (const std::string& strName : kept)
        WriteFile(dir / strName, "x");
    fs::create_directory(dir.Path() / ".doc.new-abcdef");
    kept.push_back(".doc.new-abcdef");
    const std::vector<std::string> before = HiddenNames(dir.Path());
    // A save still in progress in this process holds its temporary.
    CReplacementFile live(dir / "doc");
    live.Write("being saved");
    for (const std::string& strName : HiddenNames(dir.Path()))
        if (std::find(before.begin(), before.end(), strName) == before.end())
            kept.push_back(strName);
    std::sort(kept.begin(), kept.end());

    RemoveAbandonedReplacements(dir / "doc");
    EXPECT_EQ(HiddenNames(dir.Path()), kept);
    live.Commit();
    EXPECT_EQ(ReadFile(dir / "doc"), "being saved");
}
