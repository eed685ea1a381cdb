// halvern-gen among files it did not make: records committed into a repository,
// another account's record and lock in a shared folder, things that are no lock in
// the lock's place. Each run is a real process, as an ordinary account where
// ownership matters (Unprivileged.h), beside files of another account.

#include "TestSupport.h"
#include "Unprivileged.h"
#include "support/FileLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// One finished run. strErr holds what the run wrote to standard output as well as to standard
// error, because Start points both at the same file.
struct CRun
{
    // Stays -1 for a run that a signal ended, so it can't be mistaken for an exit status.
    int nStatus = -1;
    std::string strErr;
};

// What a child that could not start halvern-gen writes in place of its output.
constexpr const char* kNotStarted = "[the test could not start halvern-gen] ";

// Starts program (halvern-gen, or the copy an ordinary account can reach) in dir with
// standard input from /dev/null and standard error into the file strErr.
pid_t Start(const fs::path& program, const fs::path& dir, const std::vector<std::string>& args,
            const std::string& strErr)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int fdIn = open("/dev/null", O_RDONLY);
    const int fdErr = open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (chdir(dir.c_str()) != 0 || fdIn < 0 || fdErr < 0)
        _exit(127);
    dup2(fdIn, 0);
    dup2(fdErr, 1);
    dup2(fdErr, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& strArg : args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    alarm(20);
    execv(program.c_str(), argv.data());
    const std::string strWhy = kNotStarted + program.string() + ": " + std::strerror(errno);
    const ssize_t n = write(2, strWhy.data(), strWhy.size());
    static_cast<void>(n);
    _exit(127);
}

// Waits for the run. One that never started fails the test with the reason, and its
// status is -1 rather than the 127 that could pass for halvern-gen's own.
CRun Finish(pid_t pid, const std::string& strErr)
{
    CRun run;
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    run.nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    run.strErr = ReadFile(strErr);
    fs::remove(strErr);
    if (run.nStatus == 127 && run.strErr.starts_with(kNotStarted))
    {
        ADD_FAILURE() << run.strErr;
        run.nStatus = -1;
    }
    else if (run.nStatus == 127)
    {
        ADD_FAILURE() << "the child could not enter its folder or open its files";
        run.nStatus = -1;
    }
    return run;
}

// Ends each field with a NUL, the last one too: {"a", "end"} becomes the six bytes a, NUL, e, n,
// d, NUL.
std::string Record(const std::vector<std::string>& fields)
{
    std::string str;
    for (const std::string& strField : fields)
        str += strField + '\0';
    return str;
}

} // namespace

// Each attack leaves every file it targets as it was, and the user is told.
TEST(SharedFolder, PlantedRecordsAndLocksChangeNothingAndAreTold)
{
    const CUnprivileged user;
    if (!user.Available())
        GTEST_SKIP() << user.Reason();
    if (!user.DropsRoot())
        GTEST_SKIP() << "needs root to make files of another account";
    std::string strWhy;
    const fs::path program = user.Runnable(HALVERN_GEN, strWhy);
    if (program.empty())
        GTEST_SKIP() << strWhy;
    const uid_t nUser = user.Uid(), nOther = 4343;
    CTempDir outside;
    user.Give(outside.Path());
    const std::string strOutside = outside / "outside.txt";
    const std::string strRecord = "./.widget.halvern-intent";
    const std::string strLock = "./.widget.halvern-lock";
    const std::string strIgnoring =
        "halvern-gen: ignoring " + strRecord + ": it names files that are not this run's\n";
    const struct
    {
        const char* szCase;
        std::function<void(const CTempDir& dir)> plant; // as root; chown for the owner
        std::vector<std::string> args;
        int nStatus;
        std::string strErr; // what standard error begins with
        bool bWritten;      // the class's pair is there afterwards
    } cases[] = {
        {"a committed record installing a git hook",
         [&](const CTempDir& dir)
         {
             WriteFile(dir / "payload.sh", "echo owned");
             fs::create_directories(dir.Path() / ".git/hooks");
             WriteFile(dir / ".widget.halvern-intent",
                       Record({"halvern-commit-2", "replace", "payload.sh", ".git/hooks/pre-commit",
                               "0", "0", "10", "0000000000000000", "end"}));
         },
         {"-c", "CWidget", "-f", "widget"},
         0,
         strIgnoring,
         true},
        {"a record naming a file elsewhere, the user answering No",
         [&](const CTempDir& dir)
         {
             WriteFile(dir / "widget.h", "mine");
             WriteFile(dir / ".widget.halvern-intent",
                       Record({"halvern-commit-2", "replace", strOutside, "widget.h", "1", "2", "7",
                               "0123456789abcdef", "end"}));
         },
         {"-c", "CWidget", "-f", "widget"},
         1,
         strIgnoring,
         false},
        {"another account's record",
         [&](const CTempDir& dir)
         {
             WriteFile(dir / ".widget.halvern-intent", Record({"halvern-commit-2", "end"}));
             chown((dir / ".widget.halvern-intent").c_str(), nOther, nOther);
         },
         {"-y", "-c", "CWidget", "-f", "widget"},
         3,
         "halvern-gen: " + strRecord +
             " belongs to 4343: a run cannot put its own file there, so nothing was written.\n",
         false},
        {"another account's lock",
         [&](const CTempDir& dir)
         {
             WriteFile(dir / ".widget.halvern-lock", "");
             chown((dir / ".widget.halvern-lock").c_str(), nOther, nOther);
         },
         {"-y", "-c", "CWidget", "-f", "widget"},
         3,
         "halvern-gen: " + strLock +
             " belongs to 4343: a run cannot put its own file there, so nothing was written.\n",
         false},
        {"a link in the lock's place",
         [&](const CTempDir& dir)
         {
             fs::create_symlink(strOutside + ".new", dir / ".widget.halvern-lock");
             lchown((dir / ".widget.halvern-lock").c_str(), nUser, user.Gid());
         },
         {"-y", "-c", "CWidget", "-f", "widget"},
         3,
         "halvern-gen: I/O Error\nhalvern-gen: cannot create " + strLock +
             ": Too many levels of symbolic links\n",
         false},
        {"a FIFO in the lock's place",
         [&](const CTempDir& dir)
         {
             mkfifo((dir / ".widget.halvern-lock").c_str(), 0666);
             chown((dir / ".widget.halvern-lock").c_str(), nUser, user.Gid());
         },
         {"-y", "-c", "CWidget", "-f", "widget"},
         3,
         "halvern-gen: I/O Error\nhalvern-gen: cannot create " + strLock + ": Invalid argument\n",
         false},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
        WriteFile(strOutside, "outside");
        c.plant(dir);
        for (const std::string& strName : DirectoryNames(dir.Path()))
        {
            struct stat st;
            if (lstat((dir / strName).c_str(), &st) == 0 && st.st_uid == 0)
                lchown((dir / strName).c_str(), nUser, user.Gid());
        }
        std::vector<std::string> before = DirectoryNames(dir.Path());
        std::map<std::string, std::string> contents;
        for (const std::string& strName : before)
            if (fs::is_regular_file(fs::symlink_status(dir / strName)))
                contents[strName] = ReadFile(dir / strName);

        const std::string strErr = outside / "err";
        user.Run(
            [&]
            {
                const CRun run = Finish(Start(program, dir.Path(), c.args, strErr), strErr);
                EXPECT_EQ(run.nStatus, c.nStatus) << c.szCase << "\n" << run.strErr;
                EXPECT_EQ(run.strErr.substr(0, c.strErr.size()), c.strErr) << c.szCase;
            });
        EXPECT_EQ(ReadFile(strOutside), "outside") << c.szCase;
        EXPECT_FALSE(fs::exists(strOutside + ".new")) << c.szCase;
        EXPECT_FALSE(fs::exists(dir.Path() / ".git/hooks/pre-commit")) << c.szCase;
        if (c.bWritten)
        {
            before.push_back("widget.cpp");
            before.push_back("widget.h");
            std::sort(before.begin(), before.end());
        }
        EXPECT_EQ(DirectoryNames(dir.Path()), before) << c.szCase;
        for (const auto& [strName, strBytes] : contents)
            EXPECT_EQ(ReadFile(dir / strName), strBytes) << c.szCase << ": " << strName;
    }
}

// A run that has to wait for another one into its stem says so on the terminal.
TEST(SharedFolder, AWaitingRunSaysSo)
{
    CTempDir dir, outside;
    const std::string strErr = outside / "err";
    pid_t pid;
    {
        const CFileLock lock(dir / ".same.halvern-lock");
        pid = Start(HALVERN_GEN, dir.Path(), {"-y", "-c", "CWaiting", "-f", "same"}, strErr);
        for (int i = 0; i < 200 && ReadFile(strErr).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(fs::exists(dir / "same.h"));
    }
    const CRun run = Finish(pid, strErr);
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strErr, "halvern-gen: waiting for another run into same\n");
}
