/*
 * Forks a child that enters the sandbox, tries a table of system calls and reports through a pipe,
 * while the parent stays outside and compares. The child's text is one line telling whether opens
 * are checked, then one result for each case in table order, then the refusals the sandbox noted.
 * The parent reads it back in that same order, so the table, the results and the refusals must
 * keep their order together. At the end it looks at the folder itself, so that a wrong errno is
 * not the only sign of a change.
 */
#include "support/Sandbox.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// What a sandboxed child may and may not do, each case tried in one child, whose
// answers come back as lines: "0" for a call that worked, else its errno.
TEST(Sandbox, ReadsRegularFilesAndFoldersOnlyAndChangesNothing)
{
    CTempDir dir;
    WriteFile(dir / "header.h", "int x;\n");
    WriteFile(dir / "kept.txt", "kept\n");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    {
        const int fd = open((dir / "huge.h").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(ftruncate(fd, 65 * 1024 * 1024), 0); // sparse: over the cap
        close(fd);
    }
    const std::string strDir = dir.Path().string();
    // Refused opens give EACCES, while the calls that remove, rename, make a folder or run a
    // program give EPERM. A missing file keeps its ordinary ENOENT, so a reader can still tell
    // absent from forbidden.
    const struct
    {
        const char* szWhat;
        std::function<int()> m_fnTry;
        int m_nExpected; // 0 or the errno
    } cases[] = {
        {"read a regular file",
         [&] { return open((strDir + "/header.h").c_str(), O_RDONLY) >= 0 ? 0 : errno; }, 0},
        {"read a folder",
         [&] { return open(strDir.c_str(), O_RDONLY | O_DIRECTORY) >= 0 ? 0 : errno; }, 0},
        {"missing", [&] { return open((strDir + "/none.h").c_str(), O_RDONLY) >= 0 ? 0 : errno; },
         ENOENT},
        {"a device", [] { return open("/dev/zero", O_RDONLY) >= 0 ? 0 : errno; }, EACCES},
        {"a named pipe, without waiting",
         [&] { return open((strDir + "/fifo").c_str(), O_RDONLY) >= 0 ? 0 : errno; }, EACCES},
        {"over the size cap",
         [&] { return open((strDir + "/huge.h").c_str(), O_RDONLY) >= 0 ? 0 : errno; }, EACCES},
        {"the system's state", [] { return open("/proc/self/environ", O_RDONLY) >= 0 ? 0 : errno; },
         EACCES},
        {"truncate a file",
         [&] { return open((strDir + "/kept.txt").c_str(), O_WRONLY | O_TRUNC) >= 0 ? 0 : errno; },
         EACCES},
        {"make a file",
         [&]
         { return open((strDir + "/new.txt").c_str(), O_WRONLY | O_CREAT, 0600) >= 0 ? 0 : errno; },
         EACCES},
        {"make a file in its own folder",
         [] { return open("here.txt", O_RDWR | O_CREAT, 0600) >= 0 ? 0 : errno; }, EACCES},
        {"remove a file", [&] { return unlink((strDir + "/kept.txt").c_str()) == 0 ? 0 : errno; },
         EPERM},
        {"rename a file",
         [&]
         {
             return rename((strDir + "/kept.txt").c_str(), (strDir + "/moved.txt").c_str()) == 0
                        ? 0
                        : errno;
         },
         EPERM},
        {"make a folder", [&] { return mkdir((strDir + "/sub").c_str(), 0700) == 0 ? 0 : errno; },
         EPERM},
        {"run a program",
         []
         {
             char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
             // Returns only on failure. Had it worked, the new program would have replaced the
             // child and no answers would have been written.
             execv("/bin/true", argv);
             return errno;
         },
         EPERM},
    };

    // Made before the fork so that both processes hold it, and before the sandbox, inside which
    // the child only writes to a descriptor it already has.
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        close(results[0]);
        bool bChecked = false;
        EnterSandbox({}, bChecked);
        std::string strAnswers = bChecked ? "checked\n" : "unchecked\n";
        for (const auto& c : cases)
            strAnswers += std::to_string(c.m_fnTry()) + "\n";
        // The refusals are noted in the child's memory, which the parent does not share, so they
        // travel as text after the results.
        for (const std::string& strRefusal : SandboxRefusals())
            strAnswers += strRefusal + "\n";
        (void)!write(results[1], strAnswers.data(), strAnswers.size());
        // Ends the child here: returning would run the rest of the test and its destructors a
        // second time, and exit would flush output buffers copied from the parent.
        _exit(0);
    }
    // While the parent holds a write end of its own, the read below would never see the end of the
    // pipe.
    close(results[1]);
    std::string strAnswers;
    char buffer[4096];
    for (ssize_t n; (n = read(results[0], buffer, sizeof buffer)) > 0;)
        strAnswers.append(buffer, static_cast<std::size_t>(n));
    close(results[0]);
    int nStatus = 0;
    // Waiting comes after the pipe is drained, as a child blocked on a full pipe would never exit.
    waitpid(pid, &nStatus, 0);
    std::istringstream answers(strAnswers);
    std::string strLine;
    std::getline(answers, strLine);
    if (strLine != "checked")
        GTEST_SKIP() << "this kernel cannot check a process's opens (seccomp user notifications)";
    for (const auto& c : cases)
    {
        std::getline(answers, strLine);
        EXPECT_EQ(strLine, std::to_string(c.m_nExpected)) << c.szWhat;
    }
    std::vector<std::string> refusals;
    while (std::getline(answers, strLine))
        refusals.push_back(strLine);
    // Only the seven refused opens are listed, each with its path as the child passed it, hence
    // the relative here.txt. The missing file and the calls refused with EPERM leave no entry.
    EXPECT_EQ(refusals, (std::vector<std::string>{
                            "/dev/zero is a device",
                            strDir + "/fifo is a named pipe",
                            strDir + "/huge.h is larger than 64 MiB",
                            "/proc/self/environ is a file of the system's state",
                            strDir + "/kept.txt is not opened for writing",
                            strDir + "/new.txt is not opened for writing",
                            "here.txt is not opened for writing",
                        }));
    EXPECT_EQ(ReadFile(dir / "kept.txt"), "kept\n");
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
}
