#pragma once

#include "CodeFormatter.h"
#include "support/ChildConversation.h"

#include <string>
#include <vector>

// The formatter a program keeps running: halvern-format (formatter/), clang-format's
// own formatting library behind a pipe, started for the first text and kept for the
// next ones, so that a text costs the formatting and not a process's start. One that
// fails or takes too long is ended and started again for the next text. Where it
// cannot be had, or the clang-format on PATH is not the one of its own LLVM (so that
// the bytes could differ), the clang-format program formats instead. Not for use by
// two threads at once.
class CFormatServer : public CCodeFormatter
{
public:
    explicit CFormatServer(std::string strProgram);
    std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) override;
    // Kills halvern-format; the text under way fails and the next starts another.
    void Interrupt() override { m_child.KillNow(); }

private:
    std::string FormatOne(const CFormatJob& job);

    std::string m_strProgram;
    CChildConversation m_child;
    // The program answered once: a failure to start it again is a failure, not a
    // reason to do without it.
    bool m_bAnswered = false;
    CClangFormatProgram m_fallback;
};

// Where halvern-format is: $HALVERN_FORMAT_SERVER where that is an absolute path,
// else beside this program's installation (BINDIR/../libexec/halvern/halvern-format);
// empty when it is not there.
std::string FormatServerProgram();
