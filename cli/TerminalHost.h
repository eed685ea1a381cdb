#pragma once

#include "generator/Host.h"

// The host of a run on the terminal: messages go to standard error, a file failure
// with its path and reason; a question is
// asked with a [y/N] prompt when standard input is a terminal and is answered No
// otherwise, unless every replacement was allowed beforehand (--yes).
//
// Interrupted at the question (Ctrl-C, SIGTERM, SIGHUP), the question is answered
// No, so that the run ends as a declined one and takes away what it made (its lock,
// its temporaries); the caller then ends the process by that signal with
// EndIfInterrupted.
class CTerminalHost : public CHost
{
public:
    explicit CTerminalHost(bool bYesToAll) : m_bYesToAll(bYesToAll) {}

    void ShowMessage(const std::string& strText) override;
    void ShowRefusal(const std::string& strText, const std::string& strReason) override;
    bool AskToReplace(const std::string& strText, const std::string& strPath) override;
    // -q: notes are not said, only errors.
    void SetQuiet(bool bQuiet) { m_bQuiet = bQuiet; }
    void AlsoWrote(const std::string& strPath) override { m_strCMakeWritten = strPath; }
    // The CMakeLists.txt the run wrote, or empty.
    const std::string& CMakeWritten() const { return m_strCMakeWritten; }
    void ShowFileFailure(const std::string& strText, const CFileError& error) override;
    bool AskYesNo(const std::string& strText) override;
    void ShowNotice(const std::string& strText) override;
    bool WaitsForAnswers() const override;
    std::time_t Now() override;
    std::string CacheFolder() const override;
    // "waiting for another run into STEM" on standard error.
    void WaitBegins(const std::string& strItem) override;

    // Ends the process by the signal that interrupted a question, if one did.
    static void EndIfInterrupted();

private:
    bool m_bYesToAll;
    bool m_bQuiet = false;
    bool m_bHasNow = false;
    std::time_t m_tNow = 0;
    std::string m_strCMakeWritten;
};
