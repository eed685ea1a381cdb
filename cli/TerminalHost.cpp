#include "TerminalHost.h"

#include "Diagnostics.h"
#include "document/SettingsLocation.h"
#include "resources/StringTable.h"
#include "support/Clock.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace
{

// The signals that end a question: Ctrl-C, a polite kill, the terminal gone.
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_nInterruption = 0;

extern "C" void NoteInterruption(int nSignal)
{
    g_nInterruption = nSignal;
}

// Reads a line from standard input, without its line feed. False at the end of the
// input, on an error, or when one of kInterruptions arrived: those are caught only
// while the line is awaited (ppoll lets them in atomically, so none is missed
// between a check and the wait), and a signal the process ignored stays ignored.
bool ReadAnswerLine(std::string& strLine)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int nSignal : kInterruptions)
        sigaddset(&blocked, nSignal);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    struct sigaction saved[std::size(kInterruptions)];
    bool bCaught[std::size(kInterruptions)] = {};
    for (std::size_t i = 0; i < std::size(kInterruptions); ++i)
    {
        sigaction(kInterruptions[i], nullptr, &saved[i]);
        if (saved[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction note = {};
        note.sa_handler = NoteInterruption;
        sigemptyset(&note.sa_mask);
        sigaction(kInterruptions[i], &note, nullptr);
        bCaught[i] = true;
    }
    sigset_t waiting = previous;
    for (const int nSignal : kInterruptions)
        sigdelset(&waiting, nSignal);

    bool bLine = false;
    while (g_nInterruption == 0)
    {
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        if (ppoll(&pfd, 1, nullptr, &waiting) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        char ch;
        const ssize_t n = read(STDIN_FILENO, &ch, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (ch == '\n')
        {
            bLine = true;
            break;
        }
        strLine += ch;
    }
    // Unblocked before the handlers go, so that one pending arrives as a note.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    for (std::size_t i = 0; i < std::size(kInterruptions); ++i)
        if (bCaught[i])
            sigaction(kInterruptions[i], &saved[i], nullptr);
    return bLine && g_nInterruption == 0;
}

} // namespace

void CTerminalHost::ShowMessage(const std::string& strText)
{
    PrintMessage(strText);
}

void CTerminalHost::ShowRefusal(const std::string& strText, const std::string& strReason)
{
    PrintMessage(strText);
    if (!strReason.empty())
        PrintMessage(strReason);
}

bool CTerminalHost::AskToReplace(const std::string& strText, const std::string& strPath)
{
    if (m_bYesToAll || isatty(STDIN_FILENO))
        return AskYesNo(strText);
    // Nobody can answer: the answer is No, and the line after the question says how
    // to have the file replaced or see what would change.
    PrintMessage(strText);
    PrintMessage(strPath + " exists: --yes replaces it, --diff shows what would change");
    return false;
}

void CTerminalHost::ShowFileFailure(const std::string& strText, const CFileError& error)
{
    PrintMessage(strText);
    PrintMessage(FailureText(error));
    if (const std::string strWayOut = FailureWayOut(error); !strWayOut.empty())
        PrintMessage(strWayOut);
}

void CTerminalHost::ShowNotice(const std::string& strText)
{
    if (!m_bQuiet)
        PrintMessage(strText);
}

bool CTerminalHost::AskYesNo(const std::string& strText)
{
    if (m_bYesToAll)
        return true;
    PrintMessage(strText);
    if (!isatty(STDIN_FILENO))
    {
        WriteError("[y/N] n (standard input is not a terminal; --yes replaces)\n");
        return false;
    }
    WriteError("[y/N] ");
    std::string strAnswer;
    if (!ReadAnswerLine(strAnswer))
    {
        WriteError("\n");
        return false;
    }
    return !strAnswer.empty() && (strAnswer[0] == 'y' || strAnswer[0] == 'Y');
}

bool CTerminalHost::WaitsForAnswers() const
{
    return !m_bYesToAll && isatty(STDIN_FILENO);
}

void CTerminalHost::WaitBegins(const std::string& strItem)
{
    PrintMessage(FormatResString(IDS_WAITING_FOR_RUN_CLI, {strItem}));
}

std::string CTerminalHost::CacheFolder() const
{
    return CacheFolderPath();
}

std::time_t CTerminalHost::Now()
{
    // One moment for the whole run: what --json shows before the run writes is what
    // it writes.
    if (!m_bHasNow)
    {
        m_tNow = CurrentTime();
        m_bHasNow = true;
    }
    return m_tNow;
}

void CTerminalHost::EndIfInterrupted()
{
    if (const int nSignal = g_nInterruption; nSignal != 0)
    {
        std::signal(nSignal, SIG_DFL);
        std::raise(nSignal);
    }
}
