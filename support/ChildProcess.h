#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

// The one way this program starts another: a child process run without a shell, in a
// process group of its own, with no descriptor of this process but the three standard
// ones it is given. It starts with no signal blocked and SIGPIPE at its default. Its
// end is always waited for: a deadline, or the end of a conversation, kills what is
// left of its group (a child that ignores SIGTERM, and the children it started) and
// reaps it, so no zombie and no stray process stays behind.

struct CChildResult
{
    enum Outcome
    {
        Exited,     // m_nStatus is its exit status
        Signalled,  // m_nStatus is the signal that ended it
        TimedOut,   // killed after the time limit
        TooMuch,    // killed after writing more than the limit
        NotFound,   // no such program on PATH
        StartFailed // it could not be started: m_nErrno tells why
    };
    Outcome m_nOutcome = StartFailed;
    int m_nStatus = 0;
    int m_nErrno = 0;
    std::string m_strOut;
    std::string m_strErr;
};

// Where one of the child's standard streams goes.
enum class ChildStream
{
    Null,    // /dev/null
    Inherit, // this process's own
    Pipe,    // a pipe to this process
    Bytes,   // standard input only: CChildStart::m_strInput, from a file (not a pipe, so
             // that a child that does not read it blocks nothing)
};

struct CChildLimit
{
    int m_nResource; // RLIMIT_AS, ...
    rlim_t m_nValue; // soft and hard, at most the hard limit this process has
};

struct CChildStart
{
    // The program and its arguments. args[0] is looked up on PATH unless it holds a
    // '/'; with m_bSearchPath false it must be an absolute path.
    std::vector<std::string> m_args;
    bool m_bSearchPath = true;
    // NAME=VALUE entries; none: this process's environment.
    std::optional<std::vector<std::string>> m_environment;
    // The working folder; empty: this process's.
    std::string m_strFolder;
    // Set on the child as it starts: a program's at once after its exec (while it is
    // still starting: a program grows its address space only once it runs), a
    // function's before it runs.
    std::vector<CChildLimit> m_limits;
    ChildStream m_nIn = ChildStream::Null;
    ChildStream m_nOut = ChildStream::Pipe;
    ChildStream m_nErr = ChildStream::Pipe;
    std::string_view m_strInput;
    // Instead of a program: the child, a copy of this process (fork without exec), runs
    // this within its limits and exits with what it returns (127 for an exception). Its
    // descriptors but the standard three are closed first, and it is killed when the
    // thread that started it ends (with this process, say). Only for a process with
    // one thread: a copy of a program with threads may find a lock held for ever.
    std::function<int()> m_fnInChild;
};

class CChildProcess
{
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Outcome
    {
        Done,     // all was written, or something was read
        Ended,    // the child closed its end, or has ended
        TimedOut, // the deadline passed first
    };

    CChildProcess() = default;
    // Kills the child's group if it is still there, and reaps it.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // 0, or the errno of the failure.
    int Start(const CChildStart& start);
    // The last Start failed because no such program was found.
    bool NotFound() const { return m_bNotFound; }
    bool IsRunning() const { return m_pid > 0; }

    // Writes all of str to the child's standard input (a Pipe). A child that has
    // closed it gives Ended, not SIGPIPE.
    Outcome Write(std::string_view str, Deadline deadline);
    // Appends to strInto what the child's standard output (a Pipe) has, waiting for at
    // least a byte.
    Outcome Read(std::string& strInto, Deadline deadline);

    // Closes the child's input and collects its output and error output (where they
    // are Pipes) until it ends. At the deadline, or once the two hold more than
    // nMaxOutput bytes, its group is killed (TimedOut, TooMuch). Once the child has
    // ended, what is left of its group is killed and what the pipes hold is read.
    CChildResult Finish(Deadline deadline, std::size_t nMaxOutput);
    // Closes the pipes, gives the child nGraceMilliseconds to end (as one whose input
    // has closed is ending), kills its group and reaps it: Exited or Signalled.
    CChildResult End(int nGraceMilliseconds = 0);
    // Kills the child's group now, from any thread: the exchange under way ends (Ended).
    void KillNow();

private:
    bool WaitForEnd(Deadline deadline);
    void KillGroup();
    CChildResult Reap();
    void ClosePipes();

    // Guards m_pid between KillNow and the reaping, so that a kill never meets a
    // number the system has given to another process since.
    std::mutex m_pidMutex;
    pid_t m_pid = -1;
    int m_fdPid = -1; // the child's pidfd where the kernel has them
    int m_fdIn = -1;
    int m_fdOut = -1;
    int m_fdErr = -1;
    bool m_bNotFound = false;
};

// The paths at which a child's program strProgram is tried, in order: strProgram
// itself where it holds a '/', else each folder of PATH (an empty entry is the working
// folder; without PATH, /bin and /usr/bin).
std::vector<std::string> ProgramCandidates(const std::string& strProgram);

// Starts the child, collects its output and reaps it within nTimeoutMilliseconds.
CChildResult RunChild(const CChildStart& start, int nTimeoutMilliseconds,
                      std::size_t nMaxOutput = 64 * 1024 * 1024);

// Runs args[0] (on PATH) with the arguments args[1...], feeding strInput to its
// standard input and collecting its output and error output. nMaxAddressSpace 0
// leaves the child's address space as this process has it.
CChildResult RunChildProcess(const std::vector<std::string>& args, std::string_view strInput,
                             int nTimeoutMilliseconds, std::size_t nMaxOutput = 64 * 1024 * 1024,
                             std::size_t nMaxAddressSpace = 0);
