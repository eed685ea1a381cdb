/*
 * Tests opening a folder below a root when links stand in the way, and writing through the
 * descriptor this yields. The fixture builds a fresh temporary tree, a test opens a folder in it
 * with OpenConfinedFolder, and the result is checked against the disk or, for a refusal, by
 * exception type and often its text. An opened folder is then passed on to RefuseLinkAt, CFileLock
 * and CReplacementFile, so that later steps work on the folder that was opened, whatever its path
 * has come to mean.
 */
#include "support/ConfinedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "support/FileErrors.h"
#include "support/FileLock.h"
#include "support/ReplacementFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// A project below a home folder; "outside" is a folder of the home, beside the project.
class ConfinedFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir.Path() / "project/real/deep");
        fs::create_directories(m_dir.Path() / "outside");
    }
    std::string Project() const { return m_dir / "project"; }
    // The text is stored as given: a relative one is resolved from the project folder, where the
    // link stands, and its target need not exist yet.
    void Link(const std::string& strText, const std::string& strName) const
    {
        fs::create_symlink(strText, m_dir.Path() / "project" / strName);
    }

    CTempDir m_dir;
};

} // namespace

// Where a folder below the root ends up, link by link; empty: refused as outside.
TEST_F(ConfinedFolder, FollowsLinksOnlyToFoldersBelowTheRoot)
{
    // A null szText makes no link. In "real/../.." the first ".." returns from real to the project
    // and the second reaches the home, so it is refused; "real/deep/../.." stops at the project
    // itself, so "in/real" ends at "real".
    const struct
    {
        const char* szName;
        const char* szText;     // the link "project/in"
        const char* szBelow;    // the folder asked for, below the root
        std::string strReached; // below the project; empty when refused
    } cases[] = {
        {"plain folders", nullptr, "real/deep", "real/deep"},
        {"a link to a folder below", "real", "in/deep", "real/deep"},
        {"a link that climbs and comes back", "real/deep/../..", "in/real", "real"},
        {"a link out of the project", "../outside", "in", ""},
        {"a link above through a folder below", "real/../..", "in", ""},
        {"an absolute link into the project", "@/project/real", "in/deep", "real/deep"},
        {"an absolute link outside", "@/outside", "in", ""},
        {"an absolute link that climbs", "@/project/real/../../outside", "in", ""},
    };
    for (const auto& c : cases)
    {
        // Removes the link itself, not its target, and does nothing in the first case. Creating
        // the next link would fail if the name were still taken.
        fs::remove(m_dir.Path() / "project/in");
        if (c.szText)
        {
            // "@" stands for the temporary folder, whose path is known only at run time:
            // "@/outside" becomes that path followed by "/outside".
            std::string strText = c.szText;
            if (strText.starts_with('@'))
                strText = m_dir.Path().string() + strText.substr(1);
            Link(strText, "in");
        }
        // The path asked for is spelled below the root in every case, so a refusal has to come
        // from where the link leads.
        const std::string strFolder = Project() + "/" + c.szBelow;
        if (c.strReached.empty())
        {
            try
            {
                OpenConfinedFolder(Project(), strFolder, false, "x.h");
                ADD_FAILURE() << c.szName << ": not refused";
            }
            catch (const CPathRefusal& refusal)
            {
                const std::string strWhat = refusal.what();
                EXPECT_TRUE(
                    strWhat.starts_with("x.h is not written: " + Project() + "/in is a link to "))
                    << c.szName << ": " << strWhat;
                EXPECT_TRUE(strWhat.ends_with(", which leads outside " + Project())) << strWhat;
            }
            continue;
        }
        const CConfinedFolder folder = OpenConfinedFolder(Project(), strFolder, false, "x.h");
        struct stat stOpen, stExpected;
        // Equal inode numbers show that the descriptor holds the expected folder itself, whatever
        // path led there.
        ASSERT_EQ(fstat(folder.Descriptor(), &stOpen), 0);
        ASSERT_EQ(stat((Project() + "/" + c.strReached).c_str(), &stExpected), 0);
        EXPECT_EQ(stOpen.st_ino, stExpected.st_ino) << c.szName;
        EXPECT_EQ(folder.Path(), Project() + "/" + c.strReached) << c.szName;
    }
    // A folder that is not below the root at all, and links that go round.
    EXPECT_THROW(OpenConfinedFolder(Project(), m_dir / "outside", false, "x.h"), CPathRefusal);
    fs::remove(m_dir.Path() / "project/in");
    // "in" leads to "loop" and "loop" back to "in", so following them never ends at a folder.
    Link("loop", "in");
    Link("in", "loop");
    try
    {
        OpenConfinedFolder(Project(), Project() + "/in", false, "x.h");
        ADD_FAILURE() << "a loop of links is opened";
    }
    catch (const CFileError& error)
    {
        EXPECT_EQ(error.m_nErrno, ELOOP);
        EXPECT_EQ(error.m_strPath, "x.h");
    }
}

TEST_F(ConfinedFolder, MakesMissingFoldersAndRefusesLinksAtFiles)
{
    const CConfinedFolder folder =
        OpenConfinedFolder(Project(), Project() + "/new/sub", true, "x.h");
    EXPECT_TRUE(fs::is_directory(m_dir.Path() / "project/new/sub"));
    // A missing folder is not made unless asked.
    EXPECT_THROW(OpenConfinedFolder(Project(), Project() + "/other", false, "x.h"), CFileError);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "project/other"));

    // From project/new/sub the three ".." climb to the home, so the link points at outside/rc,
    // which does not exist.
    fs::create_symlink("../../../outside/rc", m_dir.Path() / "project/new/sub/x.h");
    try
    {
        RefuseLinkAt(folder.Descriptor(), "x.h", "new/sub/x.h", "replaced");
        ADD_FAILURE() << "a dangling link is taken";
    }
    catch (const CPathRefusal& refusal)
    {
        EXPECT_STREQ(refusal.what(),
                     "new/sub/x.h is a link to ../../../outside/rc; it is not replaced");
    }
    EXPECT_THROW(CReplacementFile(folder, Project() + "/new/sub/x.h", true), CPathRefusal);
    // Creating a file through the dangling link would have made its target appear here.
    EXPECT_FALSE(fs::exists(m_dir.Path() / "outside/rc"));
    EXPECT_NO_THROW(RefuseLinkAt(folder.Descriptor(), "y.h", "y.h", "replaced"));
}

// A folder swapped for a link after it was opened: the files and the lock still go
// into the folder that was opened, never where the link leads.
TEST_F(ConfinedFolder, ALinkSwappedInAfterTheOpenLeadsNowhere)
{
    const CConfinedFolder folder =
        OpenConfinedFolder(Project(), Project() + "/real/deep", false, "x.h");
    // A rename keeps the same directory, so the open descriptor now refers to project/moved, while
    // the old path is free for the link.
    fs::rename(m_dir.Path() / "project/real/deep", m_dir.Path() / "project/moved");
    fs::create_directory_symlink(m_dir.Path() / "outside", m_dir.Path() / "project/real/deep");

    {
        // The path now leads to "outside"; only the descriptor ties the lock to the moved folder.
        // The block ends the lock before the listings below, which expect no lock file.
        const CFileLock lock(Project() + "/real/deep/.x.halvern-lock", {}, {}, folder.Descriptor());
        EXPECT_TRUE(fs::exists(m_dir.Path() / "project/moved/.x.halvern-lock"));
        CReplacementFile file(folder, Project() + "/real/deep/x.h", false);
        file.Write("new");
        EXPECT_TRUE(CommitTogether({&file}));
    }
    EXPECT_EQ(ReadFile(m_dir / "project/moved/x.h"), "new");
    EXPECT_EQ(DirectoryNames(m_dir.Path() / "outside"), std::vector<std::string>{});
    EXPECT_EQ(DirectoryNames(m_dir.Path() / "project/moved"), std::vector<std::string>{"x.h"});
}

// A folder that cannot be made is a file failure; root could make it, so the case
// runs as an ordinary account.
TEST_F(ConfinedFolder, AFolderThatCannotBeMadeIsAFileFailure)
{
    const CUnprivileged user;
    if (!user.Available())
        GTEST_SKIP() << user.Reason();
    user.Give(m_dir.Path());
    // Without write permission on "real", an ordinary account cannot create "new" in it, which
    // gives EACCES.
    chmod((m_dir / "project/real").c_str(), 0555);
    user.Run(
        [&]
        {
            try
            {
                OpenConfinedFolder(Project(), Project() + "/real/new", true, "real/new/x.h");
                ADD_FAILURE() << "made in a read-only folder";
            }
            catch (const CFileError& error)
            {
                EXPECT_EQ(error.m_nErrno, EACCES);
                EXPECT_EQ(error.m_strPath, "real/new/x.h");
            }
        });
    // Removing "deep" needs write permission on "real", so the mode is restored before the tree is
    // cleared.
    chmod((m_dir / "project/real").c_str(), 0755);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "project/real/new"));
}
