// Recovery copies: written as document files with their document's path, title and
// file beside them, removed unless kept, and offered only once their instance is no
// longer running; whatever else the folder holds is left alone and told.

#include "document/RecoveryStore.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "document/DocumentFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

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
// without copies, a path file without its copy. Both go once nobody holds the lock;
// a pipe in the place of such a file stays, and is told.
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
    ASSERT_EQ(mkfifo((strFolder + "/2147480003-1.path").c_str(), 0600), 0);
    ASSERT_EQ(DirectoryNames(strFolder).size(), 3u);
    CRecoveryStore starting(strFolder);
    std::vector<std::string> skipped;
    EXPECT_TRUE(starting.LeftCopies(&skipped).empty());
    EXPECT_EQ(DirectoryNames(strFolder), std::vector<std::string>{"2147480003-1.path"});
    EXPECT_EQ(skipped,
              std::vector<std::string>{strFolder + "/2147480003-1.path: a named pipe, not a file"});
}

namespace
{

// The files of the one copy that an ended instance left in strFolder.
struct CLeftFiles
{
    std::string m_strCopy;
    std::string m_strCompanion;
    std::string m_strLock;
};

CLeftFiles LeaveOneCopy(const std::string& strFolder)
{
    LeaveCopiesOfEndedInstance(strFolder, {{"/docs/one", Texts("one", "1")}});
    CLeftFiles files;
    for (const std::string& strName : DirectoryNames(strFolder))
    {
        const std::string strPath = strFolder + "/" + strName;
        if (strName.ends_with(".path"))
            files.m_strCompanion = strPath;
        else if (strName.ends_with(".lock"))
            files.m_strLock = strPath;
        else
            files.m_strCopy = strPath;
    }
    return files;
}

} // namespace

// Whatever stands in the place of a copy, its companion or its owner's lock is left
// as it is and named once with what it is; nothing blocks, follows a link, or goes.
TEST(RecoveryStoreTest, WhatIsNoFileOfTheStoresIsLeftAndTold)
{
    CTempDir dir;
    WriteFile(dir / "elsewhere", "\x03one\x01"
                                 "1");
    const auto link = [&](const char* szTo)
    { return [&, szTo](const std::string& str) { fs::create_symlink(szTo, str); }; };
    const auto pipe = [](const std::string& str) { mkfifo(str.c_str(), 0600); };
    const auto folder = [](const std::string& str) { fs::create_directory(str); };
    const std::string strElsewhere = dir / "elsewhere";
    const struct
    {
        const char* szWhat;
        std::string CLeftFiles::*pFile;
        std::function<void(const std::string&)> put;
        std::string strWhy;
    } cases[] = {
        {"copy: link to a document", &CLeftFiles::m_strCopy,
         [&](const std::string& str) { fs::create_symlink(strElsewhere, str); },
         "a symbolic link, not a file of its own"},
        {"copy: link to /dev/zero", &CLeftFiles::m_strCopy, link("/dev/zero"),
         "a symbolic link, not a file of its own"},
        {"copy: pipe", &CLeftFiles::m_strCopy, pipe, "a named pipe, not a file"},
        {"copy: folder", &CLeftFiles::m_strCopy, folder, "a folder, not a file"},
        {"copy: no document", &CLeftFiles::m_strCopy,
         [](const std::string& str)
         {
             WriteFile(str, "\x05"
                            "ab");
         },
         "no recovery copy (its content is no document)"},
        {"copy: too large", &CLeftFiles::m_strCopy,
         [](const std::string& str) { WriteFile(str, std::string(200 * 1024, 'x')); },
         "larger than a recovery file can be"},
        {"companion: link to /dev/zero", &CLeftFiles::m_strCompanion, link("/dev/zero"),
         "a symbolic link, not a file of its own"},
        {"companion: pipe", &CLeftFiles::m_strCompanion, pipe, "a named pipe, not a file"},
        {"companion: folder", &CLeftFiles::m_strCompanion, folder, "a folder, not a file"},
        {"lock: link", &CLeftFiles::m_strLock,
         [&](const std::string& str) { fs::create_symlink(strElsewhere, str); },
         "a symbolic link, not a file of its own"},
        {"lock: pipe", &CLeftFiles::m_strLock, pipe, "a named pipe, not a file"},
        {"lock: folder", &CLeftFiles::m_strLock, folder, "a folder, not a file"},
    };
    for (const auto& c : cases)
    {
        const std::string strFolder = dir / "recovery";
        const CLeftFiles files = LeaveOneCopy(strFolder);
        const std::string& strFile = files.*c.pFile;
        fs::remove(strFile);
        c.put(strFile);
        const std::vector<std::string> before = DirectoryNames(strFolder);
        std::vector<std::string> skipped;
        {
            CRecoveryStore starting(strFolder);
            EXPECT_TRUE(starting.LeftCopies(&skipped).empty()) << c.szWhat;
        }
        EXPECT_EQ(skipped, std::vector<std::string>{strFile + ": " + c.strWhy}) << c.szWhat;
        EXPECT_EQ(DirectoryNames(strFolder), before) << c.szWhat;
        EXPECT_EQ(ReadFile(strElsewhere), "\x03one\x01"
                                          "1");
        fs::remove_all(strFolder);
    }

    // A copy without its companion is no copy of the store's either.
    const CLeftFiles files = LeaveOneCopy(dir / "alone");
    fs::remove(files.m_strCompanion);
    std::vector<std::string> skipped;
    CRecoveryStore starting(dir / "alone");
    EXPECT_TRUE(starting.LeftCopies(&skipped).empty());
    EXPECT_EQ(skipped, std::vector<std::string>{files.m_strCopy + ": its companion " +
                                                files.m_strCopy + ".path is missing"});
    EXPECT_TRUE(fs::exists(files.m_strCopy));
}

// A copy that cannot be read at the moment (no descriptor left, no access to it now)
// is kept and offered at the next start; one of another account is left alone.
TEST(RecoveryStoreTest, CopiesThatCannotBeReadNowAreKept)
{
    CTempDir dir;
    const std::string strFolder = dir / "recovery";
    const CLeftFiles files = LeaveOneCopy(strFolder);
    const std::string strNote =
        files.m_strCopy +
        ": cannot be read now (Too many open files); it is kept for the next start";
    // One descriptor free: the folder is listed and the lock taken, the copy not read.
    EXPECT_EQ(InChild(
                  [&]
                  {
                      const int fd = dup(0);
                      close(fd);
                      const rlimit limit{static_cast<rlim_t>(fd + 1), static_cast<rlim_t>(fd + 1)};
                      setrlimit(RLIMIT_NOFILE, &limit);
                      std::vector<std::string> skipped;
                      CRecoveryStore starting(strFolder);
                      const bool bNone = starting.LeftCopies(&skipped).empty();
                      _exit(bNone && skipped == std::vector<std::string>{strNote} ? 0 : 1);
                  }),
              0);
    EXPECT_TRUE(fs::exists(files.m_strCopy));
    EXPECT_TRUE(fs::exists(files.m_strCompanion));

    CUnprivileged user;
    if (!user.Available() || !user.DropsRoot())
        GTEST_SKIP() << "needs root to make files of two accounts";
    user.Give(dir.Path());
    user.Run(
        [&]
        {
            // Denied now (the user took the right away), offered once it is back.
            chmod(files.m_strCopy.c_str(), 0);
            std::vector<std::string> skipped;
            {
                CRecoveryStore starting(strFolder);
                EXPECT_TRUE(starting.LeftCopies(&skipped).empty());
            }
            EXPECT_EQ(skipped, std::vector<std::string>{
                                   files.m_strCopy +
                                   ": cannot be read now (Permission denied); it is kept for "
                                   "the next start"});
            chmod(files.m_strCopy.c_str(), 0600);
            CRecoveryStore later(strFolder);
            EXPECT_EQ(later.LeftCopies().size(), 1u);
        });
    // Another account's copy in the user's folder is no copy of the user's.
    ASSERT_EQ(chown(files.m_strCopy.c_str(), 4243, 4243), 0);
    user.Run(
        [&]
        {
            std::vector<std::string> skipped;
            CRecoveryStore starting(strFolder);
            EXPECT_TRUE(starting.LeftCopies(&skipped).empty());
            EXPECT_EQ(skipped, std::vector<std::string>{files.m_strCopy + ": owned by uid 4243"});
        });
    EXPECT_TRUE(fs::exists(files.m_strCopy));
}
