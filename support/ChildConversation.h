#pragma once

#include "ChildProcess.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A child process kept running to answer one request after another: its standard
// input and output are pipes to this process, its standard error is /dev/null. Every
// exchange has a deadline; a child that misses one is killed.
class CChildConversation
{
public:
    using Deadline = CChildProcess::Deadline;
    using Outcome = CChildProcess::Outcome;

    // Starts the program at the absolute path args[0] (not looked up on PATH) with
    // the arguments args[1...], its address space at most nMaxAddressSpace bytes (0:
    // as this process has it). 0, or the errno of the failure.
    int Start(const std::vector<std::string>& args, std::size_t nMaxAddressSpace = 0);
    bool IsRunning() const { return m_child.IsRunning(); }

    // Writes all of str to the child's standard input.
    Outcome Send(std::string_view str, Deadline deadline) { return m_child.Write(str, deadline); }
    // Reads up to and without the next line end, at most nMax bytes.
    Outcome ReceiveLine(std::string& strLine, std::size_t nMax, Deadline deadline);
    // Reads exactly nBytes.
    Outcome Receive(std::string& strInto, std::size_t nBytes, Deadline deadline);

    // Kills the child if it has not ended within nGraceMilliseconds (as one that has
    // closed its output is ending) and waits for it: how it ended, as Exited or
    // Signalled with its status.
    CChildResult End(int nGraceMilliseconds = 0);
    // Kills the child now, from any thread: the exchange under way ends (Ended).
    void KillNow() { m_child.KillNow(); }

private:
    CChildProcess m_child;
    // What the child wrote that no Receive has taken yet.
    std::string m_strBuffer;
};
