#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Makes a child process, started to read files that another account may have written
// (a parse of a project's headers), into a sandbox: it works in an empty folder of its
// own that is gone at once (so that no relative path, and no empty entry of a library
// search path, reaches the folder the program was started in), writes no file
// (RLIMIT_FSIZE 0), has a limited address space and CPU time, and no core file. Where
// the kernel has seccomp's user notifications, every open of the process is checked by
// a thread of its own before it happens: only reading, only regular files of at most
// m_nMaxFileBytes and folders, nothing of /proc or /sys; the other calls that change
// files, execute programs or open sockets fail with EPERM. A refused open fails with
// EACCES and is noted, for the message that says why the file was not read.

struct CSandboxLimits
{
    std::uint64_t m_nAddressSpace = 2ULL * 1024 * 1024 * 1024;
    unsigned m_nCpuSeconds = 30;
    std::uint64_t m_nMaxFileBytes = 64ULL * 1024 * 1024;
};

// Call once, in the child only, before it reads anything. Empty when every part is in
// place, else what is missing ("no seccomp user notifications: ..."); the limits and
// the empty folder are set in any case. bChecked says whether the opens are checked.
// fnBeforeChecks runs in the empty folder within the limits, before the opens are
// checked: for loading the libraries the child needs, which may be larger than any
// file it reads.
std::string EnterSandbox(const CSandboxLimits& limits, bool& bChecked,
                         const std::function<void()>& fnBeforeChecks = {});

// The opens refused so far, each as "PATH is a device", "PATH is a named pipe",
// "PATH is larger than 64 MiB", "PATH is not opened for writing".
std::vector<std::string> SandboxRefusals();
