/*
 * Picks an account without root's rights and runs code as it in forked children, since a process
 * that has given up root cannot take it back. Each child sends its answer as bytes through a pipe,
 * and the parent closes its own write end, reads to end of file and only then waits. Waiting first
 * could block both sides once the child had written more than a pipe holds. The constructor
 * settles and tries out the account, and the other methods rely on that choice. Copies of programs
 * are kept in one table for the whole process, shared by all objects.
 */
#include "Unprivileged.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <grp.h>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The account of last resort, as most systems number "nobody".
constexpr uid_t kNobodyId = 65534;

void WriteAll(int fd, const std::string& str)
{
    std::size_t nDone = 0;
    while (nDone < str.size())
    {
        // A pipe may take only part of the bytes, so each round goes on from nDone.
        const ssize_t n = write(fd, str.data() + nDone, str.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        nDone += static_cast<std::size_t>(n);
    }
}

std::string ReadAll(int fd)
{
    std::string str;
    char buf[4096];
    for (;;)
    {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means end of file, which comes only when no process holds the write end any more.
        if (n <= 0)
            return str;
        str.append(buf, static_cast<std::size_t>(n));
    }
}

// One failure of the child as the parent reports it: file, line and message, each
// ended by a NUL.
std::string Failure(const char* szFile, int nLine, const std::string& strMessage)
{
    // Failure("a.cpp", 12, "bad") gives 13 bytes: "a.cpp", "12" and "bad" with a NUL after each. A
    // null file name becomes an empty field, so that a record still has three.
    std::string str = szFile ? szFile : "";
    str += '\0';
    str += std::to_string(nLine);
    str += '\0';
    str += strMessage;
    str += '\0';
    return str;
}

std::string OctalMode(const fs::path& path)
{
    struct stat st
    {
    };
    if (stat(path.c_str(), &st) != 0)
        return "unknown";
    char sz[8];
    // The mask drops the file type and keeps the special bits: 0100644 prints as "0644".
    std::snprintf(sz, sizeof sz, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return sz;
}

// The copies Runnable made, removed when the process that made them ends (not by the
// children it forks, which leave with _exit or exec).
class CProgramCopies
{
public:
    ~CProgramCopies()
    {
        // A forked child inherits this object with the parent's m_pid, so the comparison keeps it
        // from deleting folders the parent still uses.
        if (getpid() != m_pid)
            return;
        std::error_code ec;
        // Each copy sits alone in a folder made for it, so the parent folder goes as a whole.
        for (const auto& [program, copy] : m_copies)
            fs::remove_all(copy.parent_path(), ec);
    }
    std::map<fs::path, fs::path>& Copies() { return m_copies; }

private:
    pid_t m_pid = getpid();
    std::map<fs::path, fs::path> m_copies;
};

CProgramCopies& ProgramCopies()
{
    static CProgramCopies copies;
    return copies;
}

} // namespace

CUnprivileged::CUnprivileged() : m_uid(geteuid()), m_gid(getegid())
{
    // The account is then the caller's own; the reason stays empty, so Available() is true without
    // a trial.
    if (m_uid != 0)
        return;
    m_bDrops = true;
    m_uid = kNobodyId;
    m_gid = kNobodyId;
    // An entry with uid 0 is passed over, as changing to it would give up nothing.
    if (const passwd* pw = getpwnam("nobody"); pw && pw->pw_uid != 0)
    {
        m_uid = pw->pw_uid;
        m_gid = pw->pw_gid;
    }

    // A child tries: a container may map no uid but root's.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
    {
        m_strReason = std::string("cannot make a pipe: ") + std::strerror(errno);
        return;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeFds[0]);
        std::string strWhy;
        // The change must succeed and also be final: a process that can still return to root is no
        // ordinary account.
        if (!Become())
            strWhy =
                "root cannot become uid " + std::to_string(m_uid) + ": " + std::strerror(errno);
        else if (setuid(0) == 0 || geteuid() == 0)
            strWhy = "uid " + std::to_string(m_uid) + " could become root again";
        WriteAll(pipeFds[1], strWhy);
        _exit(0);
    }
    close(pipeFds[1]);
    if (pid < 0)
    {
        m_strReason = std::string("cannot start a child process: ") + std::strerror(errno);
        close(pipeFds[0]);
        return;
    }
    m_strReason = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    // A child that died before writing leaves the pipe as empty as one that succeeded; only its
    // exit status tells them apart.
    if (m_strReason.empty() && !(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0))
        m_strReason = "the child that tried to leave root failed";
    if (!m_strReason.empty())
        m_strReason = "no unprivileged account to run as (" + m_strReason + ")";
}

// Sets the real, effective and saved ids together. No saved root id remains to return to, and
// access(), which checks the real ids, answers for the account.
bool CUnprivileged::Become() const
{
    if (!m_bDrops)
        return true;
    // Groups first: once the uid is not root, they cannot be changed.
    return setgroups(0, nullptr) == 0 && setresgid(m_gid, m_gid, m_gid) == 0 &&
           setresuid(m_uid, m_uid, m_uid) == 0;
}

void CUnprivileged::Give(const fs::path& path) const
{
    if (!m_bDrops)
        return;
    auto give = [this](const fs::path& p)
    {
        // lchown changes a link itself, so a target outside the tree keeps its owner.
        if (lchown(p.c_str(), m_uid, m_gid) != 0)
            ADD_FAILURE() << "cannot give " << p << " to uid " << m_uid << ": "
                          << std::strerror(errno);
    };
    give(path);
    std::error_code ec;
    // symlink_status does not follow path, so a link to a folder is given but not walked.
    if (fs::is_directory(fs::symlink_status(path, ec)))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, ec))
            give(entry.path());
}

void CUnprivileged::Run(const std::function<void()>& body) const
{
    ASSERT_TRUE(Available()) << m_strReason;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0) << std::strerror(errno);
    // The child flushes its streams before it ends; text still buffered at the fork would be
    // printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeFds[0]);
        if (!Become())
        {
            WriteAll(pipeFds[1], Failure(__FILE__, __LINE__,
                                         "cannot become uid " + std::to_string(m_uid) + ": " +
                                             std::strerror(errno)));
            _exit(1);
        }
        // SIGALRM's default action kills the child, and the parent then reports a hang.
        alarm(60);
        ::testing::TestPartResultArray results;
        std::string strOut;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            // An exception that got past here would unwind into the caller's test inside the
            // child, which would then carry on as a second test process.
            try
            {
                body();
            }
            catch (const std::exception& e)
            {
                strOut += Failure(__FILE__, __LINE__, std::string("the body threw: ") + e.what());
            }
            catch (...)
            {
                strOut += Failure(__FILE__, __LINE__, "the body threw");
            }
        }
        for (int i = 0; i < results.size(); ++i)
        {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (result.failed())
                strOut += Failure(result.file_name(), result.line_number(), result.message());
        }
        WriteAll(pipeFds[1], strOut);
        std::fflush(nullptr);
        // Failures travel by the pipe, so the status is 0 even when there are some. _exit skips
        // the exit handlers and static destructors inherited from the parent.
        _exit(0);
    }
    close(pipeFds[1]);
    if (pid < 0)
    {
        close(pipeFds[0]);
        FAIL() << "cannot start a child process: " << std::strerror(errno);
    }
    const std::string strFailures = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
    {
    }

    const std::string strWho = "as uid " + std::to_string(m_uid) + ": ";
    std::size_t nAt = 0;
    while (nAt < strFailures.size())
    {
        // For the 13 bytes of "a.cpp", "12", "bad", the NULs are found at 5, 8 and 12, and the
        // next record would begin at 13.
        const std::size_t nFileEnd = strFailures.find('\0', nAt);
        const std::size_t nLineEnd = strFailures.find('\0', nFileEnd + 1);
        const std::size_t nMessageEnd = strFailures.find('\0', nLineEnd + 1);
        if (nMessageEnd == std::string::npos)
            break;
        const std::string strFile = strFailures.substr(nAt, nFileEnd - nAt);
        const int nLine =
            std::atoi(strFailures.substr(nFileEnd + 1, nLineEnd - nFileEnd - 1).c_str());
        ADD_FAILURE_AT(strFile.c_str(), nLine)
            << strWho << strFailures.substr(nLineEnd + 1, nMessageEnd - nLineEnd - 1);
        nAt = nMessageEnd + 1;
    }
    // A child that could not change its account exits with 1 and a record, already reported above;
    // a nonzero status is therefore told only when the pipe brought nothing.
    if (WIFSIGNALED(nStatus))
        ADD_FAILURE() << strWho << "the child died of signal " << WTERMSIG(nStatus)
                      << (WTERMSIG(nStatus) == SIGALRM ? " (it hung)" : "");
    else if (!WIFEXITED(nStatus) || (WEXITSTATUS(nStatus) != 0 && strFailures.empty()))
        ADD_FAILURE() << strWho << "the child ended with status " << nStatus;
}

std::string CUnprivileged::CannotReach(const fs::path& path, int nMode) const
{
    // The normal form has no "." or ".." parts, so each step of the child's walk is a folder, and
    // the parent can compare the answer with the same text.
    const fs::path target = fs::absolute(path).lexically_normal();
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::string("cannot make a pipe: ") + std::strerror(errno);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The child names the first folder it cannot enter, then, with a NUL before
        // it, the path itself if that is what fails.
        close(pipeFds[0]);
        std::string strFailed;
        if (!Become())
            strFailed = std::string(1, '\0') + "cannot become uid " + std::to_string(m_uid);
        else
        {
            // For /srv/a/prog this tries "/", "/srv" and "/srv/a" in turn, and stops at the first
            // that cannot be entered.
            fs::path folder;
            for (const fs::path& part : target.parent_path())
            {
                folder /= part;
                if (access(folder.c_str(), X_OK) != 0)
                {
                    strFailed = folder.string();
                    break;
                }
            }
            if (strFailed.empty() && access(target.c_str(), nMode) != 0)
                strFailed = std::string(1, '\0') + target.string();
        }
        WriteAll(pipeFds[1], strFailed);
        _exit(0);
    }
    close(pipeFds[1]);
    if (pid < 0)
    {
        close(pipeFds[0]);
        return std::string("cannot start a child process: ") + std::strerror(errno);
    }
    const std::string strFailed = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
    {
    }
    if (strFailed.empty())
        return {};
    // The mode is read here in the parent, which may still have root's rights where the account
    // has none.
    if (strFailed[0] != '\0')
        return "the ordinary account cannot enter " + target.string() + ": a folder above it, " +
               strFailed + ", has mode " + OctalMode(strFailed);
    if (strFailed.compare(1, std::string::npos, target.string()) == 0)
        return "the ordinary account cannot use " + target.string() + ": it has mode " +
               OctalMode(target);
    // What is left is the child's own sentence, that it could not become the account.
    return strFailed.substr(1);
}

fs::path CUnprivileged::Runnable(const fs::path& program, std::string& strWhy) const
{
    strWhy = CannotReach(program, X_OK);
    if (strWhy.empty())
        return program;
    std::map<fs::path, fs::path>& copies = ProgramCopies().Copies();
    // The key is the path as the caller gave it, so another spelling of the same program gets its
    // own copy.
    if (const auto it = copies.find(program); it != copies.end())
    {
        strWhy.clear();
        return it->second;
    }
    std::string strTemplate = (fs::temp_directory_path() / "halvern-program-XXXXXX").string();
    if (!mkdtemp(strTemplate.data()))
    {
        strWhy += "; no folder for a copy: " + std::string(std::strerror(errno));
        return {};
    }
    const fs::path folder = strTemplate;
    const fs::path copy = folder / program.filename();
    std::error_code ec;
    fs::copy_file(program, copy, ec);
    // mkdtemp makes the folder for its owner alone; others need the right to enter it.
    if (!ec)
        fs::permissions(folder, fs::perms(0755), ec);
    // copy_file carries the mode over, so a program private to its owner would stay closed in the
    // copy.
    if (!ec)
        fs::permissions(copy, fs::perms(0755), ec);
    // The copy is tried as well, because the temporary folder may itself lie below one the account
    // cannot enter.
    std::string strCopyWhy = ec ? "cannot copy it: " + ec.message() : CannotReach(copy, X_OK);
    if (!strCopyWhy.empty())
    {
        fs::remove_all(folder, ec);
        strWhy += ", nor a copy of it (" + strCopyWhy + ")";
        return {};
    }
    // Only a copy that passed the check is entered; the table's destructor removes it later, while
    // a failed one was removed above.
    copies.emplace(program, copy);
    strWhy.clear();
    return copy;
}
