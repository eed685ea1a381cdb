#include "CodeFormatter.h"

#include "support/ChildProcess.h"
#include "support/Path.h"
#include "support/Utf8.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr const char* kProgram = "clang-format";

// The first line of a program's error output that says something.
std::string FirstLine(std::string_view strText)
{
    // Blank lines are skipped: "\r\n  \nerror: x\n" gives "error: x".
    while (!strText.empty())
    {
        const std::size_t nEnd = strText.find('\n');
        std::string_view strLine = strText.substr(0, nEnd);
        while (!strLine.empty() && (strLine.back() == '\r' || strLine.back() == ' '))
            strLine.remove_suffix(1);
        if (!strLine.empty())
            return std::string(FirstUtf8Characters(strLine, 300));
        // Needed for a blank last line without a line end: npos + 1 wraps to 0, nothing would be
        // removed and the loop would not end.
        if (nEnd == std::string_view::npos)
            break;
        strText.remove_prefix(nEnd + 1);
    }
    return {};
}

} // namespace

CFormatFailure::CFormatFailure(const std::string& strPath, const std::string& strReason)
    : std::runtime_error(strPath + ": " + strReason), m_strPath(strPath), m_strReason(strReason)
{
}

std::string ClangFormatOnPath()
{
    // The first that a run would start.
    for (const std::string& strProgram : ProgramCandidates(kProgram))
        if (access(strProgram.c_str(), X_OK) == 0)
        {
            char resolved[PATH_MAX];
            return realpath(strProgram.c_str(), resolved) ? std::string(resolved) : strProgram;
        }
    return {};
}

std::string StyleFilesState(const std::string& strPath)
{
    // A relative path is taken from the working folder, so that the folders above that one are
    // searched too.
    std::string strFolder = strPath;
    if (strFolder.empty() || strFolder[0] != '/')
    {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer))
            strFolder = std::string(buffer) + "/" + strFolder;
    }
    strFolder = CleanPath(strFolder);
    std::string strState;
    // clang-format reads what a name leads to, as long as that is a regular file.
    for (;;)
    {
        const std::size_t nSlash = strFolder.find_last_of('/');
        if (nSlash == std::string::npos)
            break;
        // The first cut drops the file name, each later one a folder: "/a/b/c.h" gives "/a/b",
        // "/a" and then "", which stands for the root. The empty text has no slash left, and that
        // ends the loop.
        strFolder.resize(nSlash);
        for (const char* pName : {"/.clang-format", "/_clang-format"})
        {
            struct stat st;
            const std::string strFile = strFolder + pName;
            // A missing file adds nothing, so creating or deleting a style file changes the answer
            // just as editing one does.
            if (stat(strFile.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                strState += strFile + ':' + std::to_string(st.st_dev) + ':' +
                            std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' +
                            std::to_string(st.st_mtim.tv_sec) + '.' +
                            std::to_string(st.st_mtim.tv_nsec) + ';';
        }
    }
    return strState;
}

std::string FormatWithClangFormat(std::string_view strText, const std::string& strPath,
                                  int nTimeoutMilliseconds)
{
    // The text goes in through the pipe and the path is a name for the style lookup, so the file
    // itself need not exist yet.
    const CChildResult result =
        RunChildProcess({kProgram, "--assume-filename=" + CleanPath(strPath)}, strText,
                        nTimeoutMilliseconds, 64 * 1024 * 1024, kFormatMaxAddressSpace);
    return CheckFormatterResult(result, strText, strPath, nTimeoutMilliseconds);
}

std::string CheckFormatterResult(const CChildResult& result, std::string_view strText,
                                 const std::string& strPath, int nTimeoutMilliseconds)
{
    // Rounded up, so that a short limit is not reported as 0 seconds: 1500 ms gives 2499 / 1000 =
    // 2.
    const std::string strSeconds = std::to_string((nTimeoutMilliseconds + 999) / 1000);
    switch (result.m_nOutcome)
    {
    case CChildResult::Exited:
        if (result.m_nStatus != 0)
        {
            std::string strReason =
                "clang-format failed (exit status " + std::to_string(result.m_nStatus) + ")";
            if (const std::string strLine = FirstLine(result.m_strErr); !strLine.empty())
                strReason += ": " + strLine;
            throw CFormatFailure(strPath, strReason);
        }
        // Exit status 0 is the one outcome that goes on to the checks of the output below.
        break;
    case CChildResult::Signalled:
        throw CFormatFailure(strPath, "clang-format was ended by signal " +
                                          std::to_string(result.m_nStatus) + " (" +
                                          strsignal(result.m_nStatus) + ")");
    case CChildResult::TimedOut:
        throw CFormatFailure(strPath, "clang-format did not finish within " + strSeconds +
                                          (strSeconds == "1" ? " second" : " seconds"));
    case CChildResult::TooMuch:
        throw CFormatFailure(strPath, "clang-format wrote far more than the file it was given");
    case CChildResult::NotFound:
        throw CFormatFailure(strPath, "clang-format is not installed (Debian's clang-format "
                                      "package has it)");
    case CChildResult::StartFailed:
        throw CFormatFailure(strPath, std::string("clang-format could not be run: ") +
                                          std::strerror(result.m_nErrno));
    }
    if (FirstNonUtf8(result.m_strOut) != std::string_view::npos)
        throw CFormatFailure(strPath, "clang-format wrote text that is not UTF-8");
    // An empty answer is right for an empty text alone; otherwise a caller would replace a file's
    // content with nothing.
    if (result.m_strOut.empty() && !strText.empty())
        throw CFormatFailure(strPath, "clang-format wrote nothing");
    return result.m_strOut;
}

std::vector<std::string> CClangFormatProgram::Format(const std::vector<CFormatJob>& jobs)
{
    // Each process spends most of its time starting; side by side they take as long
    // as one.
    std::vector<std::string> results(jobs.size());
    // An exception that left a thread's function would end the whole program, so each job's is
    // kept here until the threads are joined.
    std::vector<std::exception_ptr> failures(jobs.size());
    std::vector<std::thread> threads;
    // Both vectors have their full size before a thread starts, and each call writes to its own
    // index, so no lock is needed.
    const auto run = [&](std::size_t i)
    {
        try
        {
            results[i] = FormatWithClangFormat(jobs[i].m_strText, jobs[i].m_strPath);
        }
        catch (...)
        {
            failures[i] = std::current_exception();
        }
    };
    // Job 0 is left for the calling thread, so job i belongs to threads[i - 1]. The empty thread
    // added on failure keeps that numbering.
    for (std::size_t i = 1; i < jobs.size(); ++i)
    {
        try
        {
            threads.emplace_back(run, i);
        }
        catch (const std::system_error&)
        {
            // No thread to be had: this one runs it after the first.
            threads.emplace_back();
        }
    }
    if (!jobs.empty())
        run(0);
    // Every thread is joined before anything is thrown or returned, because they all refer to this
    // function's locals.
    for (std::size_t i = 1; i < jobs.size(); ++i)
    {
        if (threads[i - 1].joinable())
            threads[i - 1].join();
        else
            run(i);
    }
    // Goes by the jobs' order, not by time: if jobs 1 and 3 fail, job 1's failure is thrown even
    // when job 3 failed earlier.
    for (const std::exception_ptr& pFailure : failures)
        if (pFailure)
            std::rethrow_exception(pFailure);
    return results;
}
