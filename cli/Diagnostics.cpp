/*
 * Carries the tool's messages to standard error and its results to standard output, and words the
 * failures of file operations. Messages go through PrintMessage to WriteError, and while a list is
 * registered with KeepMessages each one is collected there too, without the prefix. The text
 * functions for failures only build strings from an error record and leave the printing to their
 * caller. WriteOutput, by contrast, reports its own failure through PrintMessage.
 */
#include "Diagnostics.h"

#include "resources/StringTable.h"
#include "support/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Not owned: the caller's vector must stay alive until another one, or nullptr, is registered.
std::vector<std::string>* g_pKeptMessages = nullptr;

} // namespace

void PrintMessage(std::string_view strText)
{
    // The line is put together first so that prefix, text and line feed go out in one write.
    std::string strLine = "halvern-gen: ";
    strLine += strText;
    strLine += '\n';
    WriteError(strLine);
    if (g_pKeptMessages != nullptr)
        g_pKeptMessages->emplace_back(strText);
}

void WriteError(std::string_view strText)
{
    std::fwrite(strText.data(), 1, strText.size(), stderr);
    std::fflush(stderr);
}

void KeepMessages(std::vector<std::string>* pMessages)
{
    g_pKeptMessages = pMessages;
}

bool WriteOutput(std::string_view strText)
{
    // Cleared so that a short write which sets no errno is not explained by a stale one;
    // FailureText leaves the reason out for 0.
    errno = 0;
    if (std::fwrite(strText.data(), 1, strText.size(), stdout) == strText.size() &&
        std::fflush(stdout) == 0)
        return true;
    // Saved at once, because clearerr and the messages below make calls that may change errno.
    const int nErrno = errno;
    std::clearerr(stdout);
    PrintMessage(LoadResString(IDS_IO_ERROR));
    PrintMessage(FailureText("write", "standard output", nErrno));
    return false;
}

// Has to run before the program opens files of its own, since one of those could already have
// taken a number from 0 to 2.
void KeepStandardStreamsApart()
{
    // One look at all three: poll marks a closed descriptor POLLNVAL.
    pollfd streams[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    if (poll(streams, 3, 0) < 0)
        return;
    for (const pollfd& stream : streams)
    {
        const int fd = stream.fd;
        if ((stream.revents & POLLNVAL) == 0)
            continue;
        const int nOpened = open("/dev/null", O_RDONLY);
        // open returns the lowest free number, and the loop goes upwards, so that is normally fd
        // itself: with 0 and 2 closed, the first open gives 0 and the second gives 2. Only a
        // different number has to be moved with dup2.
        if (nOpened >= 0 && nOpened != fd)
        {
            dup2(nOpened, fd);
            close(nOpened);
        }
    }
}

std::string FailureText(std::string_view strVerb, std::string_view strPath, int nErrno)
{
    std::string str = "cannot " + std::string(strVerb) + " " + std::string(strPath);
    if (nErrno != 0)
        str += std::string(": ") + std::strerror(nErrno);
    return str;
}

std::string FailureText(const CFileError& error)
{
    const char* szVerb = "create";
    if (error.m_nStage == CFileError::Write)
        szVerb = "write";
    else if (error.m_nStage == CFileError::Commit)
        szVerb = "put in place";
    return FailureText(szVerb, error.m_strPath, error.m_nErrno);
}

std::string FailureWayOut(const CFileError& error)
{
    std::string strFolder(DirectoryOf(error.m_strPath));
    if (strFolder.empty())
        strFolder = ".";
    switch (error.m_nErrno)
    {
    case ENOENT:
    {
        struct stat st;
        // ENOENT alone does not prove that the folder is missing, so the advice to make it is
        // given only when stat fails on it too.
        if (stat(strFolder.c_str(), &st) != 0)
        {
            // As a shell takes it.
            const bool bPlain =
                strFolder.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789/._-+") == std::string::npos;
            return "the folder " + strFolder + " does not exist: make it first (mkdir -p " +
                   (bPlain ? strFolder : "'" + strFolder + "'") + ")";
        }
        return {};
    }
    case EACCES:
    case EPERM:
        return "this account may not write " + error.m_strPath + " (or in " + strFolder +
               "): choose another --file, or ask the owner";
    case EROFS:
        return strFolder + " is on a read-only file system: choose another folder with --file";
    case ENOSPC:
    case EDQUOT:
        return "the disk is full: free some space and run again (the files on disk are as "
               "they were)";
    default:
        return {};
    }
}

std::vector<std::string> DocumentFailureMessages(const std::string& strPath,
                                                 const CDocumentFailure& failure)
{
    const char* szVerb = failure.m_bWriting ? "write" : "read";
    const int nErr = failure.m_nErrno;
    if (nErr == EACCES || nErr == EPERM || nErr == EISDIR)
        return {FailureText(szVerb, strPath, nErr)};
    std::vector<std::string> messages = {failure.m_strMessage};
    if (nErr != 0)
        messages.push_back(FailureText(szVerb, strPath, nErr));
    else if (failure.m_strMessage == LoadResString(IDS_DOC_BAD_FORMAT))
        messages.push_back(strPath + " ends before its two texts are complete");
    return messages;
}
