#include "AuthorIdentity.h"

#include "FileOwner.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// How long git may take to answer before the run does without it.
constexpr int kGitTimeoutMs = 2000;
// How long an answer of git's holds for a folder.
constexpr auto kCacheLife = std::chrono::seconds(10);

std::string Environment(const char* szName)
{
    const char* szValue = std::getenv(szName);
    return szValue != nullptr ? std::string(szValue) : std::string();
}

// One line of text: what comes before the first line break, without trailing blanks.
std::string FirstLine(std::string str)
{
    str = str.substr(0, str.find('\n'));
    while (!str.empty() && (str.back() == ' ' || str.back() == '\r' || str.back() == '\t'))
        str.pop_back();
    return str;
}

// "git -C FOLDER config --get KEY": its first line, or empty when git is missing,
// fails or takes too long.
std::string GitConfig(const std::string& strFolder, const char* szKey)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"git", "-C", strFolder.c_str(), "config", "--get", szKey, nullptr};
    pid_t pid = -1;
    const int nSpawn =
        posix_spawnp(&pid, "git", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string strOut;
    if (nSpawn != 0)
    {
        close(fds[0]);
        return {};
    }
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGitTimeoutMs);
    bool bComplete = false;
    while (strOut.size() < 4096)
    {
        const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
                               tEnd - std::chrono::steady_clock::now())
                               .count();
        pollfd pfd{fds[0], POLLIN, 0};
        if (nLeft <= 0 || poll(&pfd, 1, static_cast<int>(nLeft)) <= 0)
            break;
        char buffer[512];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
        {
            bComplete = n == 0;
            break;
        }
        strOut.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!bComplete)
        kill(pid, SIGKILL);
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
    {
    }
    if (!bComplete || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
        return {};
    return FirstLine(strOut);
}

struct CCachedGit
{
    std::string m_strName;
    std::string m_strEmail;
    std::chrono::steady_clock::time_point m_tAsked;
};

CCachedGit GitIdentity(const std::string& strFolder)
{
    static std::mutex s_mutex;
    static std::map<std::string, CCachedGit> s_cache;
    const auto tNow = std::chrono::steady_clock::now();
    {
        const std::lock_guard lock(s_mutex);
        if (const auto it = s_cache.find(strFolder);
            it != s_cache.end() && tNow - it->second.m_tAsked < kCacheLife)
            return it->second;
    }
    CCachedGit git{GitConfig(strFolder, "user.name"), GitConfig(strFolder, "user.email"), tNow};
    const std::lock_guard lock(s_mutex);
    s_cache[strFolder] = git;
    return git;
}

} // namespace

CAuthorIdentity FindAuthorIdentity(std::string_view strFolder)
{
    CAuthorIdentity identity{FirstLine(Environment("GIT_AUTHOR_NAME")),
                             FirstLine(Environment("GIT_AUTHOR_EMAIL"))};
    if (identity.m_strName.empty() || identity.m_strEmail.empty())
    {
        const CCachedGit git = GitIdentity(std::string(strFolder.empty() ? "." : strFolder));
        if (identity.m_strName.empty())
            identity.m_strName = git.m_strName;
        if (identity.m_strEmail.empty())
            identity.m_strEmail = git.m_strEmail;
    }
    if (!identity.m_strName.empty() && !identity.m_strEmail.empty())
        return identity;

    // The account: the full name is the first field of the comment of its entry.
    const CAccountEntry account = LookUpAccount(getuid());
    std::string strLogin = account.m_strLogin;
    const std::string strFullName = FirstLine(account.m_strFullName);
    if (strLogin.empty())
        strLogin = FirstLine(Environment("LOGNAME"));
    if (strLogin.empty())
        strLogin = FirstLine(Environment("USER"));
    if (identity.m_strName.empty())
        identity.m_strName = !strFullName.empty() ? strFullName : strLogin;
    if (identity.m_strEmail.empty())
        identity.m_strEmail = FirstLine(Environment("EMAIL"));
    if (identity.m_strEmail.empty() && !strLogin.empty())
    {
        char szHost[256] = {};
        if (gethostname(szHost, sizeof szHost - 1) != 0 || szHost[0] == '\0')
            std::snprintf(szHost, sizeof szHost, "localhost");
        identity.m_strEmail = strLogin + "@" + szHost;
    }
    return identity;
}
