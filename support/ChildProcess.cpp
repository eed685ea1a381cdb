#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

using Deadline = CChildProcess::Deadline;

int MillisecondsLeft(Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 60 * 60 * 1000));
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Descriptors of a start that go once it is done, whatever happens.
class CStartFds
{
public:
    CStartFds() = default;
    ~CStartFds()
    {
        for (int& fd : m_fds)
            CloseFd(fd);
    }
    CStartFds(const CStartFds&) = delete;
    CStartFds& operator=(const CStartFds&) = delete;

    // Keeps fd, moved above the standard three so that setting them up in the child
    // cannot overwrite it; -1 with errno on failure.
    int Keep(int fd)
    {
        if (fd >= 0 && fd <= STDERR_FILENO)
        {
            const int fdMoved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            const int nErr = errno;
            close(fd);
            errno = nErr;
            fd = fdMoved;
        }
        if (fd >= 0)
            m_fds.push_back(fd);
        return fd;
    }
    // Hands fd over to the caller: it is no longer closed here.
    int Release(int fd)
    {
        std::erase(m_fds, fd);
        return fd;
    }

private:
    std::vector<int> m_fds;
};

// A file that holds strInput, read from its start.
int InputFile(std::string_view strInput)
{
    int fd = memfd_create("halvern-input", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    while (!strInput.empty())
    {
        const ssize_t n = write(fd, strInput.data(), strInput.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // close may change errno, and the caller reports errno as the reason.
            const int nErr = errno;
            close(fd);
            errno = nErr;
            return -1;
        }
        // write may take only part of the bytes; the rest goes in the next round.
        strInput.remove_prefix(static_cast<std::size_t>(n));
    }
    // The child shares this descriptor's file offset, so without the rewind it would start at the
    // end and read nothing.
    if (lseek(fd, 0, SEEK_SET) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::vector<std::string> ProgramCandidates(const std::string& strProgram)
{
    if (strProgram.find('/') != std::string::npos)
        return {strProgram};
    const char* pPath = std::getenv("PATH");
    std::string_view strPath = pPath ? pPath : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    for (;;)
    {
        const std::size_t nColon = strPath.find(':');
        const std::string_view strFolder = strPath.substr(0, nColon);
        // An empty entry is the working folder.
        candidates.push_back(strFolder.empty() ? strProgram
                                               : std::string(strFolder) + "/" + strProgram);
        if (nColon == std::string_view::npos)
            return candidates;
        strPath.remove_prefix(nColon + 1);
    }
}

namespace
{

// The limits of a child, each at most the hard limit this process has (which no
// process but root's can raise).
rlimit Limit(const CChildLimit& limit)
{
    rlimit current;
    rlim_t nValue = limit.m_nValue;
    if (getrlimit(limit.m_nResource, &current) == 0 && current.rlim_max != RLIM_INFINITY &&
        current.rlim_max < nValue)
        nValue = current.rlim_max;
    return {nValue, nValue};
}

// Starts a program: posix_spawn, which does not copy this process's memory (a fork of
// the desktop program would copy the page tables of every mapping). The child gets its
// limits from prlimit at once, while it is still starting: a program grows its address
// space only once it runs.
int SpawnProgram(const CChildStart& start, const int stdFds[3], pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int nStd = 0; nStd < 3; ++nStd)
        if (stdFds[nStd] >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdFds[nStd], nStd);
    // Nothing of this process's but the three: not even a descriptor another part of
    // it made without O_CLOEXEC.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!start.m_strFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, start.m_strFolder.c_str());
    // A group of its own, so that a kill reaches what it starts; no signal blocked and
    // SIGPIPE at its default, whatever this process does with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& strArg : start.m_args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (start.m_environment)
    {
        for (const std::string& strEntry : *start.m_environment)
            envp.push_back(const_cast<char*>(strEntry.c_str()));
        envp.push_back(nullptr);
    }
    char** ppEnvironment = start.m_environment ? envp.data() : environ;
    const int nSpawn =
        start.m_bSearchPath
            ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), ppEnvironment)
            : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), ppEnvironment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (nSpawn != 0)
        return nSpawn;
    for (const CChildLimit& limit : start.m_limits)
    {
        const rlimit value = Limit(limit);
        prlimit(pid, static_cast<__rlimit_resource>(limit.m_nResource), &value, nullptr);
    }
    return 0;
}

// Every descriptor from nFirst up, closed.
void CloseFrom(int nFirst)
{
#ifdef SYS_close_range
    if (syscall(SYS_close_range, nFirst, ~0U, 0U) == 0)
        return;
#endif
    rlimit limit;
    const long nMax = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                          : 65536;
    for (long fd = nFirst; fd < nMax; ++fd)
        close(static_cast<int>(fd));
}

// The child that runs a function: a copy of this process, in a group of its own, with
// its three standard streams and no other descriptor, within its limits.
[[noreturn]] void RunFunction(const CChildStart& start, const int stdFds[3], pid_t nParent)
{
    setpgid(0, 0);
    // Its group hears no Ctrl-C of the terminal: it ends with the thread that started
    // it, which waits for it (or with this process).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != nParent)
        _exit(127);
    struct sigaction deflt = {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    sigaction(SIGPIPE, &deflt, nullptr);
    for (int nStd = 0; nStd < 3; ++nStd)
        if (stdFds[nStd] >= 0 && dup2(stdFds[nStd], nStd) < 0)
            _exit(127);
    CloseFrom(STDERR_FILENO + 1);
    if (!start.m_strFolder.empty() && chdir(start.m_strFolder.c_str()) != 0)
        _exit(127);
    for (const CChildLimit& limit : start.m_limits)
    {
        const rlimit value = Limit(limit);
        setrlimit(limit.m_nResource, &value);
    }
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    int nStatus = 127;
    try
    {
        nStatus = start.m_fnInChild();
    }
    catch (...)
    {
    }
    _exit(nStatus);
}

// Opens what one standard stream of the child is; the descriptor the child gets (-1:
// this process's own) and, for a pipe, this process's end in fdMine.
int OpenStream(ChildStream nStream, int nStd, std::string_view strInput, CStartFds& fds,
               int& fdMine, int& nErr)
{
    fdMine = -1;
    int fd = -1;
    switch (nStream)
    {
    case ChildStream::Inherit:
        return -1;
    case ChildStream::Null:
        fd = fds.Keep(open("/dev/null", (nStd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CLOEXEC));
        break;
    case ChildStream::Bytes:
        fd = nStd == STDIN_FILENO ? fds.Keep(InputFile(strInput)) : (errno = EINVAL, -1);
        break;
    case ChildStream::Pipe:
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            break;
        const int fdRead = fds.Keep(ends[0]);
        const int fdWrite = fds.Keep(ends[1]);
        if (fdRead < 0 || fdWrite < 0)
            break;
        fdMine = nStd == STDIN_FILENO ? fdWrite : fdRead;
        fd = nStd == STDIN_FILENO ? fdRead : fdWrite;
        // No end of this process's may block it: every wait goes through poll.
        fcntl(fdMine, F_SETFL, O_NONBLOCK);
        break;
    }
    }
    if (fd < 0)
        nErr = errno != 0 ? errno : EINVAL;
    return fd;
}

void ExitStatus(int nStatus, CChildResult& result)
{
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
}

// One read of what fd has now into strInto: false when it had nothing yet (or at its
// end or an error, when fd is closed).
bool ReadSome(int& fd, std::string& strInto)
{
    for (;;)
    {
        char buffer[65536];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
        {
            strInto.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 0 && errno == EAGAIN)
            return false;
        CloseFd(fd);
        return false;
    }
}

// Waits until fd is ready for nEvents: Done, or why not.
CChildProcess::Outcome WaitFor(int fd, short nEvents, Deadline deadline)
{
    for (;;)
    {
        const int nLeft = MillisecondsLeft(deadline);
        if (nLeft == 0)
            return CChildProcess::Outcome::TimedOut;
        pollfd pfd = {fd, nEvents, 0};
        const int nReady = poll(&pfd, 1, nLeft);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
            return CChildProcess::Outcome::Ended;
        if (nReady > 0)
            return CChildProcess::Outcome::Done;
    }
}

} // namespace

CChildProcess::~CChildProcess()
{
    End();
}

int CChildProcess::Start(const CChildStart& start)
{
    End();
    m_bNotFound = false;
    const bool bProgram = !start.m_fnInChild;
    if (bProgram && (start.m_args.empty() || start.m_args[0].empty() ||
                     (!start.m_bSearchPath && start.m_args[0][0] != '/')))
        return EINVAL;

    CStartFds fds;
    int nErr = 0;
    const ChildStream streams[3] = {start.m_nIn, start.m_nOut, start.m_nErr};
    int stdFds[3] = {-1, -1, -1};
    int fdMine[3] = {-1, -1, -1};
    for (int nStd = 0; nStd < 3; ++nStd)
    {
        stdFds[nStd] = OpenStream(streams[nStd], nStd, start.m_strInput, fds, fdMine[nStd], nErr);
        if (nErr != 0)
            return nErr;
    }
    pid_t pid = -1;
    if (bProgram)
    {
        if (const int nSpawn = SpawnProgram(start, stdFds, pid); nSpawn != 0)
        {
            // ENOENT is also a working folder that is not there.
            struct stat st;
            m_bNotFound = nSpawn == ENOENT &&
                          (start.m_strFolder.empty() ||
                           (stat(start.m_strFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)));
            return nSpawn;
        }
    }
    else
    {
        // Every signal stays blocked across fork, so that no handler of this process
        // runs in the child before it has set its own.
        sigset_t all;
        sigset_t saved;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &saved);
        const pid_t nParent = getpid();
        pid = fork();
        if (pid == 0)
            RunFunction(start, stdFds, nParent);
        const int nForkErr = errno;
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        if (pid < 0)
            return nForkErr;
        // Also here, so that a kill right after Start reaches the group.
        setpgid(pid, pid);
    }
    m_fdIn = fdMine[0] >= 0 ? fds.Release(fdMine[0]) : -1;
    m_fdOut = fdMine[1] >= 0 ? fds.Release(fdMine[1]) : -1;
    m_fdErr = fdMine[2] >= 0 ? fds.Release(fdMine[2]) : -1;
#ifdef SYS_pidfd_open
    m_fdPid = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    const std::lock_guard lock(m_pidMutex);
    m_pid = pid;
    return 0;
}

CChildProcess::Outcome CChildProcess::Write(std::string_view str, Deadline deadline)
{
    if (m_fdIn < 0)
        return Outcome::Ended;
    while (!str.empty())
    {
        // A write to a child that has closed its input fails with EPIPE; SIGPIPE is
        // held back for it (MSG_NOSIGNAL has no pipe form), and the one it raises taken.
        sigset_t pipeSignal;
        sigset_t saved;
        sigset_t pending;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
        sigpending(&pending);
        const bool bWasPending = sigismember(&pending, SIGPIPE) == 1;
        const ssize_t n = write(m_fdIn, str.data(), str.size());
        const int nErr = errno;
        if (n < 0 && nErr == EPIPE && !bWasPending)
        {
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

CChildProcess::Outcome CChildProcess::Read(std::string& strInto, Deadline deadline)
{
    for (;;)
    {
        if (m_fdOut < 0)
            return Outcome::Ended;
        if (ReadSome(m_fdOut, strInto))
            return Outcome::Done;
        if (m_fdOut < 0)
            return Outcome::Ended;
        if (const Outcome nWait = WaitFor(m_fdOut, POLLIN, deadline); nWait != Outcome::Done)
            return nWait;
    }
}

bool CChildProcess::WaitForEnd(Deadline deadline)
{
    while (m_pid > 0)
    {
        siginfo_t info = {};
        if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == m_pid)
            return true;
        const int nLeft = MillisecondsLeft(deadline);
        if (nLeft == 0)
            return false;
        if (m_fdPid >= 0)
        {
            pollfd pfd = {m_fdPid, POLLIN, 0};
            poll(&pfd, 1, nLeft);
        }
        else
            usleep(static_cast<useconds_t>(std::min(nLeft, 5) * 1000));
    }
    return true;
}

CChildResult CChildProcess::Reap()
{
    CChildResult result;
    ClosePipes();
    CloseFd(m_fdPid);
    if (m_pid <= 0)
        return result;
    // The group first, while its leader's number is still taken: what it started goes
    // with it.
    KillGroup();
    const std::lock_guard lock(m_pidMutex);
    int nStatus = 0;
    while (waitpid(m_pid, &nStatus, 0) < 0 && errno == EINTR)
    {
    }
    m_pid = -1;
    ExitStatus(nStatus, result);
    return result;
}

void CChildProcess::ClosePipes()
{
    CloseFd(m_fdIn);
    CloseFd(m_fdOut);
    CloseFd(m_fdErr);
}

CChildResult CChildProcess::Finish(Deadline deadline, std::size_t nMaxOutput)
{
    CloseFd(m_fdIn);
    std::string strOut;
    std::string strErr;
    CChildResult::Outcome nFailure = CChildResult::Exited;
    int nErrno = 0;
    bool bEnded = false;
    while (m_pid > 0)
    {
        if (WaitForEnd(std::chrono::steady_clock::now()))
        {
            bEnded = true;
            break;
        }
        const int nLeft = MillisecondsLeft(deadline);
        if (nLeft == 0)
        {
            nFailure = CChildResult::TimedOut;
            break;
        }
        // With its output closed the child may still be running (or have passed the
        // pipes on to a child of its own): its end is waited for in any case. Without
        // a pidfd it is looked for every few milliseconds.
        pollfd fds[3] = {{m_fdOut, POLLIN, 0}, {m_fdErr, POLLIN, 0}, {m_fdPid, POLLIN, 0}};
        const int nReady = poll(fds, 3, m_fdPid >= 0 ? nLeft : std::min(nLeft, 5));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
        {
            nFailure = CChildResult::StartFailed;
            nErrno = errno;
            break;
        }
        if (fds[0].revents != 0)
            ReadSome(m_fdOut, strOut);
        if (fds[1].revents != 0)
            ReadSome(m_fdErr, strErr);
        if (strOut.size() + strErr.size() > nMaxOutput)
        {
            nFailure = CChildResult::TooMuch;
            break;
        }
    }
    // Ended: what it wrote is in the pipes, whoever else of its group still holds
    // them; they go first, so that nothing is added while the pipes are emptied.
    if (bEnded)
    {
        KillGroup();
        while (nFailure == CChildResult::Exited && ((m_fdOut >= 0 && ReadSome(m_fdOut, strOut)) ||
                                                    (m_fdErr >= 0 && ReadSome(m_fdErr, strErr))))
            if (strOut.size() + strErr.size() > nMaxOutput)
                nFailure = CChildResult::TooMuch;
    }
    CChildResult result = Reap();
    if (nFailure != CChildResult::Exited)
    {
        result = {};
        result.m_nOutcome = nFailure;
        result.m_nErrno = nErrno;
    }
    result.m_strOut = std::move(strOut);
    result.m_strErr = std::move(strErr);
    return result;
}

CChildResult CChildProcess::End(int nGraceMilliseconds)
{
    ClosePipes();
    if (m_pid > 0 && nGraceMilliseconds > 0)
        WaitForEnd(std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(nGraceMilliseconds));
    return Reap();
}

void CChildProcess::KillNow()
{
    KillGroup();
}

void CChildProcess::KillGroup()
{
    const std::lock_guard lock(m_pidMutex);
    if (m_pid > 0)
    {
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
    }
}

CChildResult RunChild(const CChildStart& start, int nTimeoutMilliseconds, std::size_t nMaxOutput)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMilliseconds);
    CChildProcess child;
    if (const int nErr = child.Start(start); nErr != 0)
    {
        CChildResult result;
        result.m_nOutcome = child.NotFound() ? CChildResult::NotFound : CChildResult::StartFailed;
        result.m_nErrno = nErr;
        return result;
    }
    return child.Finish(deadline, nMaxOutput);
}

CChildResult RunChildProcess(const std::vector<std::string>& args, std::string_view strInput,
                             int nTimeoutMilliseconds, std::size_t nMaxOutput,
                             std::size_t nMaxAddressSpace)
{
    CChildStart start;
    start.m_args = args;
    start.m_nIn = ChildStream::Bytes;
    start.m_strInput = strInput;
    if (nMaxAddressSpace != 0)
        start.m_limits.push_back({RLIMIT_AS, nMaxAddressSpace});
    return RunChild(start, nTimeoutMilliseconds, nMaxOutput);
}
