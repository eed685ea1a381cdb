#include "ChildConversation.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

int MillisecondsLeft(CChildConversation::Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 60 * 60 * 1000));
}

// Waits until fd is ready for nEvents; Done, or why not.
CChildConversation::Outcome WaitFor(int fd, short nEvents, CChildConversation::Deadline deadline)
{
    for (;;)
    {
        const int nLeft = MillisecondsLeft(deadline);
        if (nLeft == 0)
            return CChildConversation::Outcome::TimedOut;
        pollfd pfd = {fd, nEvents, 0};
        const int nReady = poll(&pfd, 1, nLeft);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
            return CChildConversation::Outcome::Ended;
        if (nReady > 0)
            return CChildConversation::Outcome::Done;
    }
}

} // namespace

CChildConversation::~CChildConversation()
{
    End();
}

int CChildConversation::Start(const std::vector<std::string>& args, std::size_t nMaxAddressSpace)
{
    End();
    if (args.empty() || args[0].empty() || args[0][0] != '/')
        return EINVAL;
    int inPipe[2];
    int outPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0)
        return errno;
    if (pipe2(outPipe, O_CLOEXEC) != 0)
    {
        const int nErr = errno;
        close(inPipe[0]);
        close(inPipe[1]);
        return nErr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts with no signal blocked and SIGPIPE at its default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& strArg : args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int nSpawn =
        posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(inPipe[0]);
    close(outPipe[1]);
    if (nSpawn != 0)
    {
        close(inPipe[1]);
        close(outPipe[0]);
        return nSpawn;
    }
    if (nMaxAddressSpace != 0)
    {
        const rlimit limit = {nMaxAddressSpace, nMaxAddressSpace};
        prlimit(pid, RLIMIT_AS, &limit, nullptr);
    }
    // Neither end may block this process: every wait goes through poll and its deadline.
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    {
        std::lock_guard lock(m_pidMutex);
        m_pid = pid;
    }
    m_fdIn = inPipe[1];
    m_fdOut = outPipe[0];
    m_strBuffer.clear();
    return 0;
}

CChildConversation::Outcome CChildConversation::Send(std::string_view str, Deadline deadline)
{
    if (m_fdIn < 0)
        return Outcome::Ended;
    while (!str.empty())
    {
        // A write to a child that has closed its input fails with EPIPE; the caller
        // keeps SIGPIPE from ending this process (MSG_NOSIGNAL has no pipe form).
        sigset_t pipeSignal, saved;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
        const ssize_t n = write(m_fdIn, str.data(), str.size());
        const int nErr = errno;
        if (n < 0 && nErr == EPIPE)
        {
            // Takes the pending SIGPIPE of this write, so that it is not delivered later.
            const timespec now = {0, 0};
            sigtimedwait(&pipeSignal, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        if (n < 0 && nErr == EINTR)
            continue;
        if (n < 0 && nErr == EAGAIN)
        {
            if (const Outcome nWait = WaitFor(m_fdIn, POLLOUT, deadline); nWait != Outcome::Done)
                return nWait;
            continue;
        }
        if (n <= 0)
            return Outcome::Ended;
        str.remove_prefix(static_cast<std::size_t>(n));
    }
    return Outcome::Done;
}

CChildConversation::Outcome CChildConversation::Fill(Deadline deadline)
{
    if (m_fdOut < 0)
        return Outcome::Ended;
    for (;;)
    {
        char buffer[65536];
        const ssize_t n = read(m_fdOut, buffer, sizeof buffer);
        if (n > 0)
        {
            m_strBuffer.append(buffer, static_cast<std::size_t>(n));
            return Outcome::Done;
        }
        if (n == 0)
            return Outcome::Ended;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Outcome::Ended;
        if (const Outcome nWait = WaitFor(m_fdOut, POLLIN, deadline); nWait != Outcome::Done)
            return nWait;
    }
}

CChildConversation::Outcome CChildConversation::ReceiveLine(std::string& strLine, std::size_t nMax,
                                                            Deadline deadline)
{
    for (;;)
    {
        const std::size_t nEnd = m_strBuffer.find('\n');
        if (nEnd != std::string::npos && nEnd <= nMax)
        {
            strLine.assign(m_strBuffer, 0, nEnd);
            m_strBuffer.erase(0, nEnd + 1);
            return Outcome::Done;
        }
        // A line longer than any answer: the child is not speaking the protocol.
        if (m_strBuffer.size() > nMax)
            return Outcome::Ended;
        if (const Outcome nFill = Fill(deadline); nFill != Outcome::Done)
            return nFill;
    }
}

CChildConversation::Outcome CChildConversation::Receive(std::string& strInto, std::size_t nBytes,
                                                        Deadline deadline)
{
    while (m_strBuffer.size() < nBytes)
        if (const Outcome nFill = Fill(deadline); nFill != Outcome::Done)
            return nFill;
    strInto.assign(m_strBuffer, 0, nBytes);
    m_strBuffer.erase(0, nBytes);
    return Outcome::Done;
}

void CChildConversation::KillNow()
{
    std::lock_guard lock(m_pidMutex);
    if (m_pid > 0)
        kill(m_pid, SIGKILL);
}

CChildResult CChildConversation::End(int nGraceMilliseconds)
{
    CChildResult result;
    if (m_fdIn >= 0)
        close(m_fdIn);
    if (m_fdOut >= 0)
        close(m_fdOut);
    m_fdIn = m_fdOut = -1;
    m_strBuffer.clear();
    std::lock_guard lock(m_pidMutex);
    if (m_pid <= 0)
        return result;
    int nStatus = 0;
    pid_t nDone;
    const Deadline grace =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(nGraceMilliseconds);
    while (((nDone = waitpid(m_pid, &nStatus, WNOHANG)) < 0 && errno == EINTR) ||
           (nDone == 0 && std::chrono::steady_clock::now() < grace && usleep(1000) == 0))
    {
    }
    if (nDone == 0)
    {
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, &nStatus, 0) < 0 && errno == EINTR)
        {
        }
    }
    m_pid = -1;
    if (WIFEXITED(nStatus))
    {
        result.m_nOutcome = CChildResult::Exited;
        result.m_nStatus = WEXITSTATUS(nStatus);
    }
    else
    {
        result.m_nOutcome = CChildResult::Signalled;
        result.m_nStatus = WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
    }
    return result;
}
