#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

// An ordinary account for the cases that root would pass anyway: a file root may
// write whatever its mode says, a folder root may enter without the right to. The
// tests run as root in CI, so such a case runs in a child process that has given up
// root for this account.
//
// Run as root, the account is "nobody" (uid 65534 when there is no such entry), taken
// with setresuid after dropping the groups; run as anyone else, it is the caller's own
// account and the child changes nothing. When root cannot change its uid (a container
// that maps no other uid), Available() is false and Reason() says why; the test then
// skips itself with that reason:
//
//     CUnprivileged user;
//     if (!user.Available())
//         GTEST_SKIP() << user.Reason();
//     CTempDir dir;
//     user.Give(dir.Path());
//     user.Run([&] { EXPECT_THROW(..., CFileError); });
//
// A body that starts one of our programs runs the path Runnable gives: the program
// itself where the account can reach it, else a copy in a folder it can (a clone in a
// private folder, as mkdtemp makes, keeps the build out of its reach).
//
// The failures of the body (EXPECT_*, ASSERT_*) are reported in the test that called
// Run, at their own file and line; an ASSERT_* ends the body only. A body that dies
// or hangs for a minute fails the test.
class CUnprivileged
{
public:
    CUnprivileged();

    bool Available() const { return m_strReason.empty(); }
    const std::string& Reason() const { return m_strReason; }
    // Whether Run changes the user, or the caller is already an ordinary one.
    bool DropsRoot() const { return m_bDrops; }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }

    // Makes path, and everything below it, the account's, so that the body may use a
    // folder the test made. A no-op when the caller is the account.
    void Give(const std::filesystem::path& path) const;
    // Runs body in a child process as the account and waits for it.
    void Run(const std::function<void()>& body) const;

    // Why the account cannot reach path (enter every folder on the way and open the
    // path itself for nMode, as access() takes it), or empty when it can.
    std::string CannotReach(const std::filesystem::path& path, int nMode) const;
    // A path the account can run program from: the program where it can reach it,
    // else a copy in a folder of mode 0755 that lasts as long as this process (the
    // program must need nothing beside it). Empty, with strWhy, when neither can be.
    std::filesystem::path Runnable(const std::filesystem::path& program, std::string& strWhy) const;

private:
    // Changes the calling process to the account; false, with errno, when it cannot.
    bool Become() const;

    uid_t m_uid;
    gid_t m_gid;
    bool m_bDrops = false;
    std::string m_strReason;
};
