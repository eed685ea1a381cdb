#include "support/ChildProcess.h"
#include "TestSupport.h"
#include "support/ChildConversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(ChildProcess, RunsWithoutAShellAndTellsHowItEnded)
{
    CChildResult result = RunChildProcess({"cat"}, "the input\n", 5000);
    EXPECT_EQ(result.m_nOutcome, CChildResult::Exited);
    EXPECT_EQ(result.m_nStatus, 0);
    EXPECT_EQ(result.m_strOut, "the input\n");

    // Arguments reach the program as they are: no shell splits or expands them.
    result = RunChildProcess({"printf", "%s|", "a b", "$HOME", "*"}, "", 5000);
    EXPECT_EQ(result.m_strOut, "a b|$HOME|*|");

    result = RunChildProcess({"sh", "-c", "echo oops >&2; exit 3"}, "", 5000);
    EXPECT_EQ(result.m_nOutcome, CChildResult::Exited);
    EXPECT_EQ(result.m_nStatus, 3);
    EXPECT_EQ(result.m_strErr, "oops\n");

    result = RunChildProcess({"sh", "-c", "kill -TERM $$"}, "", 5000);
    EXPECT_EQ(result.m_nOutcome, CChildResult::Signalled);
    EXPECT_EQ(result.m_nStatus, SIGTERM);

    result = RunChildProcess({"halvern-no-such-program"}, "", 5000);
    EXPECT_EQ(result.m_nOutcome, CChildResult::NotFound);

    // A large input is not read at all: the run neither blocks nor dies of SIGPIPE.
    result = RunChildProcess({"true"}, std::string(4 * 1024 * 1024, 'x'), 5000);
    EXPECT_EQ(result.m_nOutcome, CChildResult::Exited);
}

TEST(ChildProcess, KillsAChildThatHangsOrWritesWithoutEnd)
{
    const struct
    {
        std::vector<std::string> args;
        CChildResult::Outcome nOutcome;
    } cases[] = {
        {{"sleep", "30"}, CChildResult::TimedOut},
        // Its output closed, the child goes on: the time limit still holds.
        {{"sh", "-c", "exec >&- 2>&-; sleep 30"}, CChildResult::TimedOut},
        {{"yes"}, CChildResult::TooMuch},
    };
    for (const auto& c : cases)
    {
        const auto tStart = std::chrono::steady_clock::now();
        const CChildResult result = RunChildProcess(c.args, "", 300, 1024 * 1024);
        EXPECT_EQ(result.m_nOutcome, c.nOutcome) << c.args[0];
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(10));
    }
}

namespace
{

// Whether the process nPid still runs (a zombie its new parent has not reaped yet
// does not).
bool IsRunning(pid_t nPid)
{
    std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
    std::string strLine;
    if (!std::getline(stat, strLine))
        return false;
    const std::size_t nClose = strLine.rfind(')');
    return nClose != std::string::npos && nClose + 2 < strLine.size() &&
           strLine[nClose + 2] != 'Z' && strLine[nClose + 2] != 'X';
}

// Whether nPid has stopped running within a few seconds of its kill.
bool Gone(pid_t nPid)
{
    for (int i = 0; i < 500 && IsRunning(nPid); ++i)
        usleep(10000);
    return !IsRunning(nPid);
}

// The descriptors of /proc/self/fd, numbers sorted, but the one listing them.
std::string OwnDescriptors()
{
    std::vector<int> fds;
    DIR* pDir = opendir("/proc/self/fd");
    if (!pDir)
        return "no /proc";
    while (const dirent* pEntry = readdir(pDir))
        if (pEntry->d_name[0] != '.' && std::atoi(pEntry->d_name) != dirfd(pDir))
            fds.push_back(std::atoi(pEntry->d_name));
    closedir(pDir);
    std::sort(fds.begin(), fds.end());
    std::string str;
    for (int fd : fds)
        str += std::to_string(fd) + " ";
    return str;
}

// A descriptor of this process that is not closed at exec, as a library might leave one.
class CInheritable
{
public:
    CInheritable() : m_fd(open("/dev/null", O_RDONLY)) {}
    ~CInheritable() { close(m_fd); }
    CInheritable(const CInheritable&) = delete;
    CInheritable& operator=(const CInheritable&) = delete;

private:
    int m_fd;
};

CChildStart Program(std::vector<std::string> args)
{
    CChildStart start;
    start.m_args = std::move(args);
    return start;
}

CChildStart InChild(std::function<int()> fn)
{
    CChildStart start;
    start.m_fnInChild = std::move(fn);
    return start;
}

} // namespace

// Each case one child: how it ends, what it wrote, and what of it is left afterwards.
TEST(ChildProcess, EndsEveryChildAndWhatItStarted)
{
    CTempDir dir;
    const CInheritable inheritable;
    const auto environment = [&]
    {
        CChildStart start = Program({"sh", "-c", "pwd; echo \"$HALVERN_CHILD\"; ulimit -n"});
        start.m_environment = std::vector<std::string>{"HALVERN_CHILD=given"};
        start.m_strFolder = dir.Path().string();
        start.m_limits = {{RLIMIT_NOFILE, 99}};
        return start;
    };
    const auto stdinClosed = [] { return Program({"sh", "-c", "exec <&-; cat /dev/null"}); };
    const struct
    {
        const char* szWhat;
        CChildStart start;
        CChildResult::Outcome nOutcome;
        int nStatus;
        std::function<void(const CChildResult&)> fnCheck;
    } cases[] = {
        {"exit status and error output", Program({"sh", "-c", "echo out; echo err >&2; exit 7"}),
         CChildResult::Exited, 7,
         [](const CChildResult& r)
         {
             EXPECT_EQ(r.m_strOut, "out\n");
             EXPECT_EQ(r.m_strErr, "err\n");
         }},
        {"a signal", Program({"sh", "-c", "kill -KILL $$"}), CChildResult::Signalled, SIGKILL, {}},
        {"environment, folder and limits", environment(), CChildResult::Exited, 0,
         [&](const CChildResult& r)
         { EXPECT_EQ(r.m_strOut, dir.Path().string() + "\ngiven\n99\n"); }},
        {"a folder that is not there",
         [&]
         {
             CChildStart start = Program({"true"});
             start.m_strFolder = dir / "none";
             return start;
         }(),
         CChildResult::StartFailed, 0,
         [](const CChildResult& r) { EXPECT_EQ(r.m_nErrno, ENOENT); }},
        {"not a program", Program({dir.Path().string()}), CChildResult::StartFailed, 0,
         [](const CChildResult& r) { EXPECT_EQ(r.m_nErrno, EACCES); }},
        // At the deadline the group goes: the child that ignores SIGTERM and the one
        // it started.
        {"ignores SIGTERM, with a grandchild",
         Program({"sh", "-c", "trap '' TERM; sleep 30 & echo $!; wait"}), CChildResult::TimedOut, 0,
         [](const CChildResult& r)
         {
             ASSERT_FALSE(r.m_strOut.empty());
             EXPECT_TRUE(Gone(std::stoi(r.m_strOut)));
         }},
        // A child that has ended is done, whatever it left holding its output.
        {"ends, a grandchild holding its output", Program({"sh", "-c", "sleep 30 & echo $!"}),
         CChildResult::Exited, 0,
         [](const CChildResult& r)
         {
             ASSERT_FALSE(r.m_strOut.empty());
             EXPECT_TRUE(Gone(std::stoi(r.m_strOut)));
         }},
        {"closes its output and hangs",
         Program({"sh", "-c", "exec >&- 2>&-; sleep 30"}),
         CChildResult::TimedOut,
         0,
         {}},
        {"writes without end", Program({"yes"}), CChildResult::TooMuch, 0, {}},
        {"closes its input", stdinClosed(), CChildResult::Exited, 0, {}},
        // Nothing of this process's reaches the program but the three it is given.
        {"descriptors of a program", Program({"ls", "-l", "/proc/self/fd"}), CChildResult::Exited,
         0,
         [](const CChildResult& r)
         {
             std::istringstream lines(r.m_strOut);
             for (std::string strLine; std::getline(lines, strLine);)
             {
                 const std::size_t nArrow = strLine.find(" -> ");
                 if (nArrow == std::string::npos)
                     continue;
                 // "... 3 -> /proc/PID/fd": ls's own, listing the folder.
                 const std::size_t nFd = strLine.rfind(' ', nArrow - 1) + 1;
                 const std::string strFd = strLine.substr(nFd, nArrow - nFd);
                 if (strFd != "0" && strFd != "1" && strFd != "2")
                 {
                     EXPECT_TRUE(strLine.substr(nArrow + 4).starts_with("/proc/")) << strLine;
                 }
             }
         }},
        {"descriptors of a copy of this process",
         InChild(
             []
             {
                 // Not through stdio: a copy ends with _exit, which flushes nothing.
                 const std::string strFds = OwnDescriptors();
                 return write(STDOUT_FILENO, strFds.data(), strFds.size()) < 0;
             }),
         CChildResult::Exited, 0, [](const CChildResult& r) { EXPECT_EQ(r.m_strOut, "0 1 2 "); }},
        {"a copy's status", InChild([] { return 5; }), CChildResult::Exited, 5, {}},
        {"a copy that closes its output and hangs",
         InChild(
             []
             {
                 close(STDOUT_FILENO);
                 close(STDERR_FILENO);
                 pause();
                 return 0;
             }),
         CChildResult::TimedOut,
         0,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        CChildStart start = c.start;
        start.m_nIn = ChildStream::Bytes;
        start.m_strInput = "input\n";
        const auto tStart = std::chrono::steady_clock::now();
        const CChildResult result = RunChild(start, 500, 1024 * 1024);
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(5));
        EXPECT_EQ(result.m_nOutcome, c.nOutcome);
        EXPECT_EQ(result.m_nStatus, c.nStatus);
        if (c.fnCheck)
            c.fnCheck(result);
        // Reaped: this process has no child left.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    }
}

// A copy of this process is in a group of its own, which no Ctrl-C of the terminal
// reaches: it ends with the process that started it, killed, say.
TEST(ChildProcess, ACopyEndsWithTheProcessThatStartedIt)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t nStarter = fork();
    ASSERT_GE(nStarter, 0);
    if (nStarter == 0)
    {
        // The copy tells its number on the standard output it is given, then waits.
        dup2(fds[1], STDOUT_FILENO);
        CChildProcess child;
        CChildStart start = InChild(
            []
            {
                const pid_t nPid = getpid();
                (void)!write(STDOUT_FILENO, &nPid, sizeof nPid);
                return pause();
            });
        start.m_nOut = ChildStream::Inherit;
        if (child.Start(start) != 0)
            _exit(1);
        pause();
        _exit(0);
    }
    close(fds[1]);
    pid_t nCopy = 0;
    ASSERT_EQ(read(fds[0], &nCopy, sizeof nCopy), static_cast<ssize_t>(sizeof nCopy));
    close(fds[0]);
    kill(nStarter, SIGKILL);
    waitpid(nStarter, nullptr, 0);
    EXPECT_TRUE(Gone(nCopy));
    if (IsRunning(nCopy))
        kill(nCopy, SIGKILL); // left running by a failure
}

// A child spoken to over pipes: answers, a child that stops reading or closes its
// input, a kill from another thread.
TEST(ChildConversation, ExchangesWithinTheDeadlineAndSurvivesAClosedInput)
{
    const auto deadline = []
    { return std::chrono::steady_clock::now() + std::chrono::milliseconds(300); };
    using Outcome = CChildConversation::Outcome;
    CChildConversation child;
    EXPECT_EQ(child.Start({"cat"}), EINVAL); // not an absolute path
    ASSERT_EQ(child.Start({"/bin/cat"}), 0);
    std::string strLine;
    std::string strBytes;
    EXPECT_EQ(child.Send("one\ntwo", deadline()), Outcome::Done);
    EXPECT_EQ(child.ReceiveLine(strLine, 10, deadline()), Outcome::Done);
    EXPECT_EQ(strLine, "one");
    EXPECT_EQ(child.Receive(strBytes, 3, deadline()), Outcome::Done);
    EXPECT_EQ(strBytes, "two");
    EXPECT_EQ(child.ReceiveLine(strLine, 10, deadline()), Outcome::TimedOut);
    EXPECT_EQ(child.Send("a line far too long\n", deadline()), Outcome::Done);
    EXPECT_EQ(child.ReceiveLine(strLine, 4, deadline()), Outcome::Ended);
    CChildResult result = child.End(1000);
    EXPECT_EQ(result.m_nOutcome, CChildResult::Exited);
    EXPECT_EQ(result.m_nStatus, 0);

    // One that never reads: the writing stops at the deadline.
    ASSERT_EQ(child.Start({"/bin/sleep", "30"}), 0);
    EXPECT_EQ(child.Send(std::string(8 * 1024 * 1024, 'x'), deadline()), Outcome::TimedOut);
    result = child.End();
    EXPECT_EQ(result.m_nOutcome, CChildResult::Signalled);
    EXPECT_EQ(result.m_nStatus, SIGKILL);

    // One that has closed its input: the writing ends, this process goes on.
    ASSERT_EQ(child.Start({"/bin/sh", "-c", "exec <&-; sleep 30"}), 0);
    EXPECT_EQ(child.Send(std::string(1024 * 1024, 'x'), deadline()), Outcome::Ended);

    ASSERT_EQ(child.Start({"/bin/sleep", "30"}), 0);
    std::thread killer(
        [&child]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            child.KillNow();
        });
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_EQ(
        child.ReceiveLine(strLine, 10, std::chrono::steady_clock::now() + std::chrono::seconds(20)),
        Outcome::Ended);
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(10));
    killer.join();
    child.End();
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}
