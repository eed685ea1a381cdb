#pragma once

#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Two unprivileged accounts for the cases that root, who may do anything, never sees:
// the code under test runs as kUser in a child process, beside files of kOther. Both
// need no entry in the account database.
inline constexpr uid_t kUser = 4242;
inline constexpr uid_t kOther = 4343;

// Only root can make files of other accounts and become kUser.
inline bool CanUseOtherAccounts()
{
    return geteuid() == 0;
}

// Runs fn in a child process as kUser (user and group, no other groups) and returns
// what it returned, 0 to 125; 126 when the child could not become kUser, -1 when it
// did not end normally.
inline int RunAsUser(const std::function<int()>& fn)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 ||
            setresuid(kUser, kUser, kUser) != 0)
            _exit(126);
        _exit(fn());
    }
    int nStatus = 0;
    if (pid < 0 || waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return -1;
    return WEXITSTATUS(nStatus);
}
