// halvern-gen run as a crowd, killed at random moments, and made to wait for the
// lock of its stem: real processes, as users start them from scripts.

#include "TestSupport.h"
#include "support/FileLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The seed of a test's kill moments: HALVERN_TEST_SEED when it is set, so that a
// failure can be run again with the delays it had (as fractions of a run's span),
// else a fresh one. The tests name it in each failure.
unsigned KillSeed()
{
    if (const char* szSeed = std::getenv("HALVERN_TEST_SEED"); szSeed && *szSeed)
        return static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10));
    return std::random_device{}();
}

// True once process pid waits in flock() for a lock that another holds, as
// /proc/locks shows its waiters ("-> FLOCK ... PID ..."); false when it has not come
// to wait within ten seconds.
bool WaitsForALock(pid_t pid)
{
    const std::string strPid = " " + std::to_string(pid) + " ";
    for (int i = 0; i < 1000; ++i)
    {
        std::istringstream locks(ReadFile("/proc/locks"));
        for (std::string strLine; std::getline(locks, strLine);)
            if (strLine.find("-> FLOCK") != std::string::npos &&
                strLine.find(strPid) != std::string::npos)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string SeedNote(unsigned nSeed)
{
    return "kill moments of seed " + std::to_string(nSeed) +
           " (HALVERN_TEST_SEED=" + std::to_string(nSeed) + " replays them)";
}

// Starts halvern-gen in dir with standard input, output and error on /dev/null.
pid_t Start(const fs::path& dir, const std::vector<std::string>& args)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int fdNull = open("/dev/null", O_RDWR);
    if (chdir(dir.c_str()) != 0 || fdNull < 0)
        _exit(127);
    dup2(fdNull, 0);
    dup2(fdNull, 1);
    dup2(fdNull, 2);
    std::vector<char*> argv{const_cast<char*>(HALVERN_GEN)};
    for (const std::string& strArg : args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    execv(HALVERN_GEN, argv.data());
    _exit(127);
}

// The exit status, or -1 for a run that did not exit.
int Wait(pid_t pid)
{
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// The class whose header and implementation file are in dir, or why there is none.
std::string PairClass(const CTempDir& dir)
{
    const std::string strH = ReadFile(dir / "same.h");
    const std::string strCpp = ReadFile(dir / "same.cpp");
    const auto nClass = strH.find("\r\nclass ");
    if (nClass == std::string::npos)
        return "no header";
    const std::string strClass =
        strH.substr(nClass + 8, strH.find_first_of(" \r", nClass + 8) - nClass - 8);
    if (strCpp.find("\r\n" + strClass + "::~" + strClass) == std::string::npos)
        return "header of " + strClass + " beside another implementation file";
    return strClass;
}

const std::vector<std::string> kPair = {"same.cpp", "same.h"};

} // namespace

TEST(Concurrency, RunsIntoOneStemTakeTurns)
{
    constexpr int kRuns = 40;
    for (const bool bYes : {true, false})
    {
        CTempDir dir;
        std::vector<pid_t> pids;
        for (int i = 0; i < kRuns; ++i)
        {
            std::vector<std::string> args = {"-c", "C" + std::to_string(i), "-f", "same"};
            if (bYes)
                args.push_back("-y");
            pids.push_back(Start(dir.Path(), args));
        }
        int nWriters = 0, nDeclined = 0;
        for (const pid_t pid : pids)
        {
            const int nStatus = Wait(pid);
            nWriters += nStatus == 0;
            nDeclined += nStatus == 1;
        }
        // With --yes every run writes in its turn; without, the first one writes and
        // every later one finds the files and declines.
        EXPECT_EQ(nWriters, bYes ? kRuns : 1) << bYes;
        EXPECT_EQ(nDeclined, bYes ? 0 : kRuns - 1) << bYes;
        EXPECT_EQ(PairClass(dir).substr(0, 1), "C") << PairClass(dir);
        EXPECT_EQ(DirectoryNames(dir.Path()), kPair);
    }
}

TEST(Concurrency, NewTemplatesWithoutYesLeaveOneWriter)
{
    constexpr int kRuns = 40;
    CTempDir dir;
    std::vector<pid_t> pids;
    for (int i = 0; i < kRuns; ++i)
    {
        // Each run's own header text tells whose document is left.
        const std::string strText = "h" + std::to_string(i) + ".txt";
        WriteFile(dir / strText, "run " + std::to_string(i) + ".");
        pids.push_back(Start(dir.Path(), {"--new-template", "doc.tpl", "--header-text", strText}));
    }
    std::vector<int> writers;
    int nDeclined = 0;
    for (int i = 0; i < kRuns; ++i)
    {
        const int nStatus = Wait(pids[static_cast<std::size_t>(i)]);
        if (nStatus == 0)
            writers.push_back(i);
        nDeclined += nStatus == 1;
    }
    // The first one to put its document in place writes; every other one finds it,
    // at the start or only when it comes to put its own there, and keeps it.
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_EQ(nDeclined, kRuns - 1);
    EXPECT_NE(ReadFile(dir / "doc.tpl").find("run " + std::to_string(writers[0]) + "."),
              std::string::npos);
    EXPECT_EQ(DirectoryNames(dir.Path()).size(), kRuns + 1u);
}

TEST(Concurrency, ARunWaitsWhileTheStemIsLocked)
{
    CTempDir dir;
    pid_t pid;
    {
        // Held as a desktop program's Create Files holds it.
        const CFileLock lock(dir / ".same.halvern-lock");
        pid = Start(dir.Path(), {"-y", "-c", "CWaiting", "-f", "same"});
        EXPECT_TRUE(WaitsForALock(pid));
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);
        EXPECT_FALSE(fs::exists(dir / "same.h"));
    }
    EXPECT_EQ(Wait(pid), 0);
    EXPECT_EQ(PairClass(dir), "CWaiting");
    EXPECT_EQ(DirectoryNames(dir.Path()), kPair);
}

TEST(Concurrency, KilledRunsAndSavesLeaveNothingOnceOneHasRun)
{
    constexpr int kKills = 40;
    const struct
    {
        std::vector<std::string> args;
        std::vector<std::string> names; // what a complete run leaves
    } cases[] = {
        {{"-y", "-c", "CItem", "-f", "same"}, kPair},
        {{"-y", "--new-template", "doc.tpl"}, {"doc.tpl"}},
    };
    const unsigned nSeed = KillSeed();
    SCOPED_TRACE(SeedNote(nSeed));
    std::mt19937 random{nSeed};
    for (const auto& c : cases)
    {
        CTempDir dir;
        const auto tStart = std::chrono::steady_clock::now();
        ASSERT_EQ(Wait(Start(dir.Path(), c.args)), 0);
        const auto nSpan = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - tStart)
                               .count() *
                           3 / 2;
        std::uniform_int_distribution<long> delay(0, nSpan);
        for (int i = 0; i < kKills; ++i)
        {
            const pid_t pid = Start(dir.Path(), c.args);
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            kill(pid, SIGKILL);
            Wait(pid);
        }
        ASSERT_EQ(Wait(Start(dir.Path(), c.args)), 0);
        EXPECT_EQ(DirectoryNames(dir.Path()), c.names) << c.args.back();
        if (c.names == kPair)
        {
            EXPECT_EQ(PairClass(dir), "CItem");
        }
    }
}

// Runs that add their files to a CMake target, killed at random moments: each leaves
// the CMakeLists.txt as it was or with both files once, and the next run completes or
// undoes what it left, temporaries and all.
TEST(Concurrency, KilledRunsLeaveTheCMakeListsWholeOnceOneHasRun)
{
    constexpr int kKills = 200;
    const std::string strLists = "project(p)\nadd_library(geo STATIC\n    other.cpp\n)\n";
    const std::string strEdited =
        "project(p)\nadd_library(geo STATIC\n    other.cpp\n    same.h\n    same.cpp\n)\n";
    const std::vector<std::string> args = {"-y", "-c", "CItem", "-f", "same", "--add-to", "geo"};
    CTempDir dir;
    WriteFile(dir / "CMakeLists.txt", strLists);
    const auto tStart = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start(dir.Path(), args)), 0);
    ASSERT_EQ(ReadFile(dir / "CMakeLists.txt"), strEdited);
    const auto nSpan = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - tStart)
                           .count() *
                       3 / 2;
    const unsigned nSeed = KillSeed();
    SCOPED_TRACE(SeedNote(nSeed));
    std::mt19937 random{nSeed};
    std::uniform_int_distribution<long> delay(0, nSpan);
    const std::vector<std::string> complete = {"CMakeLists.txt", "same.cpp", "same.h"};
    for (int i = 0; i < kKills; ++i)
    {
        // Each killed run starts from the list without the files, so that it edits it.
        WriteFile(dir / "CMakeLists.txt", strLists);
        fs::remove(dir / "same.h");
        fs::remove(dir / "same.cpp");
        const pid_t pid = Start(dir.Path(), args);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        Wait(pid);
        const std::string strLeft = ReadFile(dir / "CMakeLists.txt");
        ASSERT_TRUE(strLeft == strLists || strLeft == strEdited) << strLeft;
        ASSERT_EQ(Wait(Start(dir.Path(), args)), 0);
        ASSERT_EQ(ReadFile(dir / "CMakeLists.txt"), strEdited) << i;
        ASSERT_EQ(DirectoryNames(dir.Path()), complete) << i;
        ASSERT_EQ(PairClass(dir), "CItem");
    }
}
