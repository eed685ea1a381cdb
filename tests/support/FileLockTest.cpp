#include "support/FileLock.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "support/FileErrors.h"
#include "support/FileOwner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// How taking the lock at strPath ended: "taken", "error N" or "foreign UID".
std::string TakeLock(const std::string& strPath)
{
    try
    {
        const CFileLock lock(strPath);
        return "taken";
    }
    catch (const CForeignFileError& error)
    {
        return "foreign " + std::to_string(error.m_nOwner);
    }
    catch (const CFileError& error)
    {
        return "error " + std::to_string(error.m_nErrno);
    }
}

} // namespace

// Whatever stands at the lock's path is never followed, blocked on or created
// through: only a regular file of this account is a lock.
TEST(FileLock, OnlyARegularFileOfOursIsALock)
{
    const struct
    {
        const char* szCase;
        std::function<void(const std::string& strLock, const std::string& strElsewhere)> make;
        const char* szResult;
    } cases[] = {
        {"nothing there", [](auto&, auto&) {}, "taken"},
        {"a lock file left behind", [](auto& strLock, auto&) { WriteFile(strLock, ""); }, "taken"},
        {"a link to a file not there",
         [](auto& strLock, auto& strElsewhere) { fs::create_symlink(strElsewhere, strLock); },
         "error 40"},
        {"a FIFO", [](auto& strLock, auto&) { mkfifo(strLock.c_str(), 0666); }, "error 22"},
        {"a directory", [](auto& strLock, auto&) { fs::create_directory(strLock); }, "error 21"},
    };
    for (const auto& c : cases)
    {
        CTempDir dir, elsewhere;
        const std::string strLock = dir / ".x.halvern-lock";
        c.make(strLock, elsewhere / "target");
        EXPECT_EQ(TakeLock(strLock), c.szResult) << c.szCase;
        EXPECT_FALSE(fs::exists(elsewhere / "target")) << c.szCase;
    }
}

// Seen by an ordinary account: another account's lock file is never taken, and a
// folder the account may not write is said as such, with or without a lock file of
// its own in it.
TEST(FileLock, AnotherAccountsLockAndAReadOnlyFolder)
{
    const CUnprivileged user;
    if (!user.Available())
        GTEST_SKIP() << user.Reason();
    if (!user.DropsRoot())
        GTEST_SKIP() << "needs root to make files of another account";
    enum Owner
    {
        None,
        User,
        Other,
    };
    const struct
    {
        const char* szCase;
        mode_t nFolderMode;
        Owner nLockOwner;
        const char* szResult;
    } cases[] = {
        {"the other account's lock", 0777, Other, "foreign 4343"},
        {"the other account's lock, sticky folder", 01777, Other, "foreign 4343"},
        {"a read-only folder", 0555, None, "error 13"},
        {"a read-only folder with our lock file", 0555, User, "taken"},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        const std::string strLock = dir / ".x.halvern-lock";
        if (c.nLockOwner != None)
        {
            WriteFile(strLock, "");
            const uid_t nOwner = c.nLockOwner == User ? user.Uid() : 4343;
            ASSERT_EQ(chown(strLock.c_str(), nOwner, nOwner), 0);
        }
        ASSERT_EQ(chmod(dir.Path().c_str(), c.nFolderMode), 0);
        user.Run([&] { EXPECT_EQ(TakeLock(strLock), c.szResult) << c.szCase; });
        EXPECT_EQ(fs::exists(strLock), c.nLockOwner != None) << c.szCase;
        chmod(dir.Path().c_str(), 0700);
    }
}

// A taker that waits in steps is told once, and gives up when its step says so.
TEST(FileLock, AWaitInStepsCanBeGivenUp)
{
    CTempDir dir;
    const std::string strLock = dir / ".x.halvern-lock";
    const CFileLock held(strLock);
    int nTold = 0, nSteps = 0;
    EXPECT_THROW(CFileLock(
                     strLock, [&nTold] { ++nTold; }, [&nSteps] { return ++nSteps < 3; }),
                 CLockWaitCancelled);
    EXPECT_EQ(nTold, 1);
    EXPECT_EQ(nSteps, 3);
    EXPECT_TRUE(fs::exists(strLock));
}

// A lock file that is there when the lock is taken was left by a holder that was
// killed; one the holder makes itself was not.
TEST(FileLock, TellsWhetherItsFileWasLeftBehind)
{
    CTempDir dir;
    const std::string strPath = dir / ".x.lock";
    {
        const CFileLock lock(strPath);
        EXPECT_FALSE(lock.LeftBehind());
    }
    WriteFile(strPath, "");
    const CFileLock lock(strPath);
    EXPECT_TRUE(lock.LeftBehind());
}
