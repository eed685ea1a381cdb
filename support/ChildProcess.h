#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Runs a program as a child process, without a shell: the program is looked up on
// PATH, standard input reads the given bytes, standard output and standard error are
// collected. A child that takes longer than its time limit, or writes more than its
// limit, is killed. With an address-space limit the child gets it as soon as it
// runs: a child that grows past it fails to allocate and ends.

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

// Runs args[0] with the arguments args[1...], feeding strInput to its standard input.
// nMaxAddressSpace 0 leaves the child's address space as this process has it.
CChildResult RunChildProcess(const std::vector<std::string>& args, std::string_view strInput,
                             int nTimeoutMilliseconds, std::size_t nMaxOutput = 64 * 1024 * 1024,
                             std::size_t nMaxAddressSpace = 0);
