#include "AuthorIdentity.h"

#include "ChildProcess.h"
#include "FileOwner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unistd.h>

namespace
{

// How long git may take to answer before the run does without it.
constexpr int kGitTimeoutMs = 2000;
// More than any name or address: git is not answering the question.
constexpr std::size_t kMaxGitAnswer = 4096;
// How long an answer of git's holds for a folder.
constexpr auto kCacheLife = std::chrono::seconds(10);

std::string Environment(const char* szName)
{
    // An unset variable and an empty one come out alike; a std::string must not be built from
    // null.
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
    CChildStart start;
    start.m_args = {"git", "-C", strFolder, "config", "--get", szKey};
    start.m_nErr = ChildStream::Null;
    const CChildResult result = RunChild(start, kGitTimeoutMs, kMaxGitAnswer);
    if (result.m_nOutcome != CChildResult::Exited || result.m_nStatus != 0)
        return {};
    return FirstLine(result.m_strOut);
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
    // The mutex is free while git runs, so a slow folder does not hold up the others; two threads
    // may both ask, and the later store stays. Empty answers are cached too.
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
