// Recovery copies: written as document files with their document's path, title and
// file beside them, removed unless kept, and offered only once their instance is no
// longer running; whatever else the folder holds is left alone and told.

#include "document/RecoveryStore.h"
#include "TestSupport.h"
#include "document/DocumentFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

CTolvaneFileInfo Texts(const std::string& strH, const std::string& strCpp)
{
    CTolvaneFileInfo info;
    info.m_strHFileHeader = strH;
    info.m_strCppFileHeader = strCpp;
    return info;
}

// Runs fnChild in a child process and returns its exit status; the child ends
// without destructors, as a killed instance would.
template <class F> int InChild(F fnChild)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        fnChild();
        _exit(0);
    }
    int nStatus = -1;
    if (pid < 0 || waitpid(pid, &nStatus, 0) != pid)
        return -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

CRecoveryStore::COrigin Origin(const std::string& strPath)
{
    return {strPath, "", {}};
}

struct CLeftCopy
{
    std::string m_strPath;
    CTolvaneFileInfo m_texts;
};

// What an instance leaves in strFolder when it ends without removing its copies:
// the copies, and its lock file no longer held.
void LeaveCopiesOfEndedInstance(const std::string& strFolder, const std::vector<CLeftCopy>& copies)
{
    InChild(
        [&]
        {
            CRecoveryStore dead(strFolder);
            for (const CLeftCopy& copy : copies)
                dead.Write(dead.NewKey(), Origin(copy.m_strPath), copy.m_texts);
            dead.KeepCopies();
        });
}

} // namespace

TEST(RecoveryStoreTest, CopyIsADocumentFileRemovedUnlessKept)
{
    CTempDir dir;
    const std::string strFolder = dir / "state/halvern/recovery";
    CRecoveryStore store(strFolder);
    const int nKey = store.NewKey();
    CRecoveryStore::COrigin origin{"/docs/a\xE9\nb", "a\xE9", {}};
    origin.m_stamp = {true, 8, 1234567, 42, 1700000000, 999999999};
    ASSERT_EQ(store.Write(nKey, origin, Texts("h\xA0\r\n", "c\r")), 0);
    const std::string strCopy =
        strFolder + "/" + std::to_string(getpid()) + "-" + std::to_string(nKey);
    CTolvaneFileInfo read;
    std::string strMessage;
    ASSERT_TRUE(ReadTemplateDocument(strCopy, read, strMessage)) << strMessage;
    EXPECT_EQ(read.m_strHFileHeader, "h\xA0\r\n");
    EXPECT_EQ(read.m_strCppFileHeader, "c\r");
    const CRecoveryStore::COrigin read2 = OriginOfCompanion(ReadFile(strCopy + ".path"));
    EXPECT_EQ(read2.m_strDocumentPath, origin.m_strDocumentPath);
    EXPECT_EQ(read2.m_strTitle, origin.m_strTitle);
    EXPECT_EQ(read2.m_stamp, origin.m_stamp);
    // A companion of an older version held the path alone: its file is not known.
    const CRecoveryStore::COrigin old = OriginOfCompanion("/docs/old");
    EXPECT_EQ(old.m_strDocumentPath, "/docs/old");
    EXPECT_FALSE(old.m_stamp.m_bExists);

    store.Remove(nKey);
    EXPECT_EQ(DirectoryNames(strFolder),
              (std::vector<std::string>{std::to_string(getpid()) + ".lock"}));
    ASSERT_EQ(store.Write(nKey, Origin(""), Texts("h", "c")), 0);
    store.KeepCopies();
    store.Remove(nKey);
    EXPECT_EQ(DirectoryNames(strFolder).size(), 3u);
}

TEST(RecoveryStoreTest, WriteFailsWhereTheFolderCannotBe)
{
    CTempDir dir;
    WriteFile(dir / "state", "a file where the folder would go");
    CRecoveryStore store(dir / "state/halvern/recovery");
    EXPECT_EQ(store.Write(store.NewKey(), Origin("/x"), Texts("h", "c")), ENOTDIR);
    CRecoveryStore nowhere("");
    EXPECT_EQ(nowhere.Write(nowhere.NewKey(), Origin("/x"), Texts("h", "c")), ENOENT);
}

TEST(RecoveryStoreTest, OffersOnlyTheCopiesOfInstancesNoLongerRunning)
{
    CTempDir dir;
    const std::string strFolder = dir / "recovery";

    // An instance that ended without removing its copies: one saved document, one
    // never saved.
    LeaveCopiesOfEndedInstance(strFolder,
                               {{"/docs/one", Texts("one", "1")}, {"", Texts("two", "2")}});
    // An instance still running holds its lock.
    int toLive[2];
    int fromLive[2];
    ASSERT_EQ(pipe(toLive), 0);
    ASSERT_EQ(pipe(fromLive), 0);
    const pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0)
    {
        CRecoveryStore running(strFolder);
        running.Write(running.NewKey(), Origin("/docs/live"), Texts("live", "l"));
        char c = 1;
        [[maybe_unused]] ssize_t n = write(fromLive[1], &c, 1);
        n = read(toLive[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(fromLive[0], &c, 1), 1);

    {
        CRecoveryStore starting(strFolder);
        auto copies = starting.LeftCopies();
        ASSERT_EQ(copies.size(), 2u);
        std::sort(copies.begin(), copies.end(),
                  [](const auto& a, const auto& b)
                  { return a.m_info.m_strHFileHeader < b.m_info.m_strHFileHeader; });
        EXPECT_EQ(copies[0].m_origin.m_strDocumentPath, "/docs/one");
        EXPECT_EQ(copies[0].m_info.m_strCppFileHeader, "1");
        EXPECT_EQ(copies[1].m_origin.m_strDocumentPath, "");
        EXPECT_EQ(copies[1].m_info.m_strHFileHeader, "two");

        // While they are being offered here, another start does not offer them.
        EXPECT_EQ(InChild(
                      [&]
                      {
                          CRecoveryStore other(strFolder);
                          _exit(other.LeftCopies().empty() ? 0 : 1);
                      }),
                  0);
        for (const auto& copy : copies)
            starting.ForgetLeftCopy(copy.m_strCopy);
    }
    // Only the live instance's files are left.
    const std::string strLive = std::to_string(live);
    EXPECT_EQ(DirectoryNames(strFolder),
              (std::vector<std::string>{strLive + "-1", strLive + "-1.path", strLive + ".lock"}));
    ASSERT_EQ(write(toLive[1], &c, 1), 1);
    int nStatus = 0;
    waitpid(live, &nStatus, 0);
}

// What a killed instance leaves beside its copies or in their place: a lock file
// without copies, a path file without its copy. Both go once nobody holds the lock.
TEST(RecoveryStoreTest, StaleLockAndPathFilesAreRemoved)
{
    CTempDir dir;
    const std::string strFolder = dir / "recovery";
    InChild(
        [&]
        {
            CRecoveryStore dead(strFolder);
            const int nKey = dead.NewKey();
            dead.Write(nKey, Origin("/docs/one"), Texts("one", "1"));
            dead.Remove(nKey);
            dead.KeepCopies(); // killed after its save: the lock file stays
        });
    WriteFile(strFolder + "/2147480002-3.path", "/docs/half");
    ASSERT_EQ(DirectoryNames(strFolder).size(), 2u);
    CRecoveryStore starting(strFolder);
    EXPECT_TRUE(starting.LeftCopies().empty());
    EXPECT_EQ(DirectoryNames(strFolder), std::vector<std::string>());
}
