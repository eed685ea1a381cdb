#include "support/CommitIntent.h"
#include "TestSupport.h"
#include "support/TemporaryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

// A run that wrote its record and was killed after nMoved of its two moves, and what
// the next holder of the lock makes of it.
TEST(CommitIntent, TheNextRunCompletesAKilledOneOrUndoesIt)
{
    const struct
    {
        const char* szCase;
        bool bNew;       // the targets did not exist: moves that must not replace
        int nMoved;      // moves done before the kill
        bool bLoseCpp;   // the implementation's temporary vanished since
        bool bCutRecord; // the record was not written to its end
        bool bAlive;     // its writer still runs
        bool bTheirsCpp; // another program made the implementation file meanwhile
        const char* szH; // expected afterwards; nullptr: no file
        const char* szCpp;
        std::size_t nNames; // entries in the folder afterwards
    } cases[] = {
        {"killed before the moves", false, 0, false, false, false, false, "new h", "new cpp", 2},
        {"killed between the moves", false, 1, false, false, false, false, "new h", "new cpp", 2},
        {"killed after the moves", false, 2, false, false, false, false, "new h", "new cpp", 2},
        {"new files, killed between", true, 1, false, false, false, false, "new h", "new cpp", 2},
        {"a temporary lost", false, 0, true, false, false, false, "old h", "old cpp", 2},
        {"record cut short", false, 0, false, true, false, false, "old h", "old cpp", 4},
        {"writer alive", false, 1, false, false, true, false, "new h", "old cpp", 4},
        {"new file taken meanwhile", true, 1, false, false, false, true, nullptr, "theirs", 1},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        const std::string strH = dir / "x.h", strCpp = dir / "x.cpp", strRecord = dir / ".x.rec";
        if (!c.bNew)
        {
            WriteFile(strH, "old h");
            WriteFile(strCpp, "old cpp");
        }
        COwnedTemporary temps[2];
        const std::vector<CIntentEntry> entries = {
            MakeTemporary(temps[0], strH, "new h", c.bNew),
            MakeTemporary(temps[1], strCpp, "new cpp", c.bNew)};
        WriteCommitIntent(strRecord, entries, false);
        if (c.bCutRecord)
            fs::resize_file(strRecord, fs::file_size(strRecord) - 3);
        for (int i = 0; i < c.nMoved; ++i)
            ASSERT_EQ(rename(temps[i].Path().c_str(), entries[i].m_strTarget.c_str()), 0);
        if (c.bLoseCpp)
            fs::remove(temps[1].Path());
        if (c.bTheirsCpp)
            WriteFile(strCpp, "theirs");
        for (COwnedTemporary& temp : temps)
            if (!c.bAlive)
                temp.Release(); // the lock goes as the process dies; the names stay

        RecoverInterruptedCommit(strRecord, {strH, strCpp});

        EXPECT_EQ(fs::exists(strH) ? ReadFile(strH) : "(none)", c.szH ? c.szH : "(none)")
            << c.szCase;
        EXPECT_EQ(ReadFile(strCpp), c.szCpp) << c.szCase;
        EXPECT_EQ(DirectoryNames(dir.Path()).size(), c.nNames) << c.szCase;
        EXPECT_EQ(fs::exists(strRecord), c.bAlive) << c.szCase;
        if (c.bAlive)
            temps[1].Remove();
    }
}
