/*
 * Reads files through the user-file functions and checks which fault each kind of file, link or
 * owner gives. The first test opens by path and varies what stands there; the second opens a name
 * below a folder's descriptor; the third varies who owns the file and the link to it. Tables drive
 * the first and the third, with a fresh folder for each row so that no row meets another's files.
 * In the owner test the files are prepared with root's rights and then read as an ordinary
 * account, so the order of those two steps matters.
 */
#include "support/UserFile.h"
#include "TestSupport.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Whatever stands at the path: only a regular file within the cap is opened and read,
// a link only where links are followed, and nothing waits (a FIFO without a writer
// would hang an open without O_NONBLOCK, and a read of a device never ends).
TEST(UserFile, OnlyARegularFileWithinTheCapIsRead)
{
    // The cap equals the length of "text", so that file just fits and "texts" is one byte over.
    // Any owner is accepted, which leaves the kind and the size of the file as the only grounds
    // for a fault.
    const CUserFileRules kPlain{.m_nOwners = FileOwners::Anyone, .m_nMaxBytes = 4};
    CUserFileRules kFollow = kPlain;
    kFollow.m_bFollowLinks = true;
    // Links have an owner rule of their own; opening it to anyone keeps ownership out of the link
    // cases as well.
    kFollow.m_nLinkOwners = FileOwners::Anyone;
    const struct
    {
        const char* szCase;
        std::function<void(const CTempDir& dir)> make; // makes dir / "f"
        // A reference to one of the two rule sets above, which outlive the table.
        const CUserFileRules& rules;
        UserFileFault nFault;
        std::string strBytes;
        const char* szPath = "f"; // the path opened, below dir unless absolute
    } cases[] = {
        {"a file", [](const CTempDir& dir) { WriteFile(dir / "f", "text"); }, kPlain,
         UserFileFault::None, "text"},
        {"an empty file", [](const CTempDir& dir) { WriteFile(dir / "f", ""); }, kPlain,
         UserFileFault::None, ""},
        {"over the cap", [](const CTempDir& dir) { WriteFile(dir / "f", "texts"); }, kPlain,
         UserFileFault::TooLarge, ""},
        {"nothing", [](const CTempDir&) {}, kPlain, UserFileFault::Missing, ""},
        {"a folder", [](const CTempDir& dir) { fs::create_directory(dir / "f"); }, kPlain,
         UserFileFault::Folder, ""},
        {"a FIFO", [](const CTempDir& dir) { mkfifo((dir / "f").c_str(), 0666); }, kPlain,
         UserFileFault::Pipe, ""},
        {"a device", [](const CTempDir&) {}, kPlain, UserFileFault::Device, "", "/dev/null"},
        {"a link to a file",
         [](const CTempDir& dir)
         {
             // The link's target is relative and resolves in the link's own folder, so it names
             // the file just written.
             WriteFile(dir / "g", "text");
             fs::create_symlink("g", dir / "f");
         },
         kPlain, UserFileFault::Link, ""},
        {"a link to a file, followed",
         [](const CTempDir& dir)
         {
             WriteFile(dir / "g", "text");
             fs::create_symlink("g", dir / "f");
         },
         kFollow, UserFileFault::None, "text"},
        {"a link to a FIFO, followed",
         [](const CTempDir& dir)
         {
             // Following a link does not widen what may be read: the kind of the target is judged
             // as if it had been named directly.
             mkfifo((dir / "g").c_str(), 0666);
             fs::create_symlink("g", dir / "f");
         },
         kFollow, UserFileFault::Pipe, ""},
        {"a link to a device, followed",
         [](const CTempDir& dir) { fs::create_symlink("/dev/zero", dir / "f"); }, kFollow,
         UserFileFault::Device, ""},
        {"a link to nothing, followed",
         [](const CTempDir& dir) { fs::create_symlink("g", dir / "f"); }, kFollow,
         UserFileFault::Missing, ""},
        {"links that go round, followed",
         [](const CTempDir& dir)
         {
             // Each link leads to the other and no file is ever reached. This counts as Failed and
             // not as Missing, which is kept for a path where nothing stands.
             fs::create_symlink("g", dir / "f");
             fs::create_symlink("f", dir / "g");
         },
         kFollow, UserFileFault::Failed, ""},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        c.make(dir);
        const std::string strPath = c.szPath[0] == '/' ? c.szPath : dir / c.szPath;
        // Text left from before must not pass for the file's content: a fault has to empty the
        // string, and so does an empty file.
        std::string strBytes = "before";
        const CUserFile file = ReadUserFile(strPath, c.rules, strBytes);
        EXPECT_EQ(file.Fault(), c.nFault) << c.szCase << ": " << file.Describe();
        EXPECT_EQ(strBytes, c.strBytes) << c.szCase;
        // Reading by path leaves no open descriptor in the result, after success as after a fault,
        // so the caller has nothing to close.
        EXPECT_EQ(file.Descriptor(), -1) << c.szCase;
    }
}

// In a folder opened as a descriptor the name is opened there, never through a link.
TEST(UserFile, ANameInAnOpenFolder)
{
    CTempDir dir;
    WriteFile(dir / "f", "text");
    fs::create_symlink("f", dir / "link");
    // Opened and closed by the test itself; it has to stay open for both opens below.
    const int fdFolder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdFolder, 0);
    CUserFile file = OpenUserFile(fdFolder, "f", {});
    ASSERT_TRUE(file.Ok()) << file.Describe();
    // The descriptor blocks again: a caller's reads are the ordinary ones.
    EXPECT_EQ(fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
    std::string strBytes;
    // With 0 as the second argument the four bytes still come back in full.
    EXPECT_EQ(ReadUserFile(file, 0, strBytes), UserFileFault::None);
    EXPECT_EQ(strBytes, "text");
    // Asking for links to be followed changes nothing here: a name opened below a descriptor is
    // refused if it is a link, even one to a good file in the same folder.
    const CUserFile link = OpenUserFile(fdFolder, "link", {.m_bFollowLinks = true});
    EXPECT_EQ(link.Fault(), UserFileFault::Link);
    EXPECT_EQ(link.Describe(), "a symbolic link, not a file of its own");
    close(fdFolder);
}

// Seen by an ordinary account: whose file, and whose link on the way, each rule takes.
TEST(UserFile, TheOwnerRules)
{
    const CUnprivileged user;
    if (!user.Available())
        GTEST_SKIP() << user.Reason();
    // Giving files to other accounts takes root, so without it the cases cannot be set up.
    if (!user.DropsRoot())
        GTEST_SKIP() << "needs root to make files of another account";
    constexpr uid_t kOther = 4343; // an account with no name
    // The owner of the target and the owner of the link must each pass: the user's own link does
    // not make another's file acceptable, nor does the user's own file excuse another's link.
    // Root's file passes as the system's but not under AccountOrPrivileged, since the account
    // reading here is not privileged.
    const struct
    {
        const char* szCase;
        uid_t nFileOwner; // kOther, 0 or the user (1)
        uid_t nLinkOwner; // the same; 2 for no link
        FileOwners nOwners;
        UserFileFault nFault;
        std::string strDescribed;
    } cases[] = {
        {"the user's file, the user's only", 1, 2, FileOwners::Account, UserFileFault::None, ""},
        {"root's file, the user's only", 0, 2, FileOwners::Account, UserFileFault::ForeignOwner,
         "owned by root"},
        {"root's file, the user's or the system's", 0, 2, FileOwners::AccountOrSystem,
         UserFileFault::None, ""},
        {"root's file, the user's unless privileged", 0, 2, FileOwners::AccountOrPrivileged,
         UserFileFault::ForeignOwner, "owned by root"},
        {"another's file, the user's or the system's", kOther, 2, FileOwners::AccountOrSystem,
         UserFileFault::ForeignOwner, "owned by uid 4343"},
        {"another's file, anyone's", kOther, 2, FileOwners::Anyone, UserFileFault::None, ""},
        {"the user's link to another's file", kOther, 1, FileOwners::AccountOrSystem,
         UserFileFault::ForeignOwner, "owned by uid 4343"},
        {"another's link to the user's file", 1, kOther, FileOwners::AccountOrSystem,
         UserFileFault::ForeignOwner, "owned by uid 4343"},
        {"root's link to the user's file", 1, 0, FileOwners::AccountOrSystem, UserFileFault::None,
         ""},
    };
    // Turns the table's 1 into the account's real uid, which is known only at run time; 0 and
    // kOther pass through unchanged.
    const auto Uid = [&user](uid_t n) { return n == 1 ? user.Uid() : n; };
    for (const auto& c : cases)
    {
        CTempDir dir;
        user.Give(dir.Path());
        WriteFile(dir / "f", "text");
        ASSERT_EQ(chown((dir / "f").c_str(), Uid(c.nFileOwner), Uid(c.nFileOwner)), 0);
        std::string strPath = dir / "f";
        if (c.nLinkOwner != 2)
        {
            strPath = dir / "link";
            fs::create_symlink("f", strPath);
            // Changes the owner of the link itself, where chown would follow it and change the
            // file instead.
            ASSERT_EQ(lchown(strPath.c_str(), Uid(c.nLinkOwner), Uid(c.nLinkOwner)), 0);
        }
        // Ownership is settled by now, as the account that runs this part could not change it.
        user.Run(
            [&]
            {
                std::string strBytes;
                // Links are followed in every case, so the outcome depends on the owners alone. A
                // row with no link opens the file by its own path.
                const CUserFile file = ReadUserFile(
                    strPath, {.m_nOwners = c.nOwners, .m_bFollowLinks = true}, strBytes);
                EXPECT_EQ(file.Fault(), c.nFault) << c.szCase << ": " << file.Describe();
                // An accepted file has an empty description; a refused one names the owner, by
                // number where the account has no name.
                EXPECT_EQ(file.Describe(), c.strDescribed) << c.szCase;
                EXPECT_EQ(strBytes, c.nFault == UserFileFault::None ? "text" : "") << c.szCase;
            });
    }
}

} // namespace
