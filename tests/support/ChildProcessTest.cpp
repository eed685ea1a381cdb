#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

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
