#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// Closes a descriptor once the object goes.
class CDescriptor
{
public:
    CDescriptor() = default;
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor() { Close(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_fd; }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// A file that holds strInput, read from its start: the child's standard input. A
// file, not a pipe, so that a child that stops reading cannot block this process
// and no write can meet a closed pipe.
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
            const int nErr = errno;
            close(fd);
            errno = nErr;
            return -1;
        }
        strInput.remove_prefix(static_cast<std::size_t>(n));
    }
    if (lseek(fd, 0, SEEK_SET) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

CChildResult StartFailure(int nErrno)
{
    CChildResult result;
    result.m_nOutcome = nErrno == ENOENT ? CChildResult::NotFound : CChildResult::StartFailed;
    result.m_nErrno = nErrno;
    return result;
}

} // namespace

CChildResult RunChildProcess(const std::vector<std::string>& args, std::string_view strInput,
                             int nTimeoutMilliseconds, std::size_t nMaxOutput,
                             std::size_t nMaxAddressSpace)
{
    if (args.empty())
        return StartFailure(EINVAL);
    CDescriptor input(InputFile(strInput));
    if (input.Get() < 0)
        return StartFailure(errno);
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0)
        return StartFailure(errno);
    CDescriptor outRead(outPipe[0]);
    CDescriptor outWrite(outPipe[1]);
    if (pipe2(errPipe, O_CLOEXEC) != 0)
        return StartFailure(errno);
    CDescriptor errRead(errPipe[0]);
    CDescriptor errWrite(errPipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.Get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), STDERR_FILENO);
    // The child starts with no signal blocked and SIGPIPE at its default, whatever
    // this process does with them.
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
        posix_spawnp(&pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (nSpawn != 0)
        return StartFailure(nSpawn);
    // Set at once, while the child is still starting: a program grows its address
    // space only once it runs.
    if (nMaxAddressSpace != 0)
    {
        const rlimit limit = {nMaxAddressSpace, nMaxAddressSpace};
        prlimit(pid, RLIMIT_AS, &limit, nullptr);
    }
    input.Close();
    outWrite.Close();
    errWrite.Close();

    CChildResult result;
    result.m_nOutcome = CChildResult::Exited;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMilliseconds);
    const auto remaining = [&deadline]()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    bool bKill = false;
    while (outRead.Get() >= 0 || errRead.Get() >= 0)
    {
        pollfd fds[2] = {{outRead.Get(), POLLIN, 0}, {errRead.Get(), POLLIN, 0}};
        const int nLeft = remaining();
        if (nLeft == 0)
        {
            result.m_nOutcome = CChildResult::TimedOut;
            bKill = true;
            break;
        }
        const int nReady = poll(fds, 2, nLeft);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
        {
            result.m_nOutcome = CChildResult::StartFailed;
            result.m_nErrno = errno;
            bKill = true;
            break;
        }
        CDescriptor* sources[2] = {&outRead, &errRead};
        std::string* targets[2] = {&result.m_strOut, &result.m_strErr};
        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
            {
                sources[i]->Close();
                continue;
            }
            targets[i]->append(buffer, static_cast<std::size_t>(n));
        }
        if (result.m_strOut.size() + result.m_strErr.size() > nMaxOutput)
        {
            result.m_nOutcome = CChildResult::TooMuch;
            bKill = true;
            break;
        }
    }

    // Both pipes are closed: the child is ending, or has passed them on to a child of
    // its own. It gets what is left of its time to end.
    int nStatus = 0;
    while (!bKill)
    {
        const pid_t nDone = waitpid(pid, &nStatus, WNOHANG);
        if (nDone == pid)
        {
            if (WIFEXITED(nStatus))
                result.m_nStatus = WEXITSTATUS(nStatus);
            else
            {
                result.m_nOutcome = CChildResult::Signalled;
                result.m_nStatus = WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
            }
            return result;
        }
        if (nDone < 0 && errno != EINTR)
        {
            result.m_nOutcome = CChildResult::StartFailed;
            result.m_nErrno = errno;
            return result;
        }
        if (remaining() == 0)
        {
            result.m_nOutcome = CChildResult::TimedOut;
            break;
        }
        usleep(1000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
    {
    }
    return result;
}
