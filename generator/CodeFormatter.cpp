#include "CodeFormatter.h"

#include "support/ChildProcess.h"
#include "support/Path.h"
#include "support/Utf8.h"

#include <cstring>

namespace
{

constexpr const char* kProgram = "clang-format";

// The first line of a program's error output that says something.
std::string FirstLine(std::string_view strText)
{
    while (!strText.empty())
    {
        // Without a line feed nEnd is npos, so substr takes the whole rest and the loop stops
        // after it.
        const std::size_t nEnd = strText.find('\n');
        std::string_view strLine = strText.substr(0, nEnd);
        while (!strLine.empty() && (strLine.back() == '\r' || strLine.back() == ' '))
            strLine.remove_suffix(1);
        // The cut at 300 characters keeps a long error line from swelling the message.
        if (!strLine.empty())
            return std::string(FirstUtf8Characters(strLine, 300));
        if (nEnd == std::string_view::npos)
            break;
        strText.remove_prefix(nEnd + 1);
    }
    return {};
}

} // namespace

// what() gives path and reason joined, while the two members keep them apart for a caller that
// shows them separately.
CFormatFailure::CFormatFailure(const std::string& strPath, const std::string& strReason)
    : std::runtime_error(strPath + ": " + strReason), m_strPath(strPath), m_strReason(strReason)
{
}

std::string FormatWithClangFormat(std::string_view strText, const std::string& strPath,
                                  int nTimeoutMilliseconds)
{
    // Rounded up, so that a limit below one second is not reported as 0: 5000 gives 5, 1500 gives
    // 2 and 1 gives 1.
    const std::string strSeconds = std::to_string((nTimeoutMilliseconds + 999) / 1000);
    const CChildResult result = RunChildProcess(
        {kProgram, "--assume-filename=" + CleanPath(strPath)}, strText, nTimeoutMilliseconds);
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
    // Empty output is right only for empty input; otherwise returning it would replace the file's
    // text with nothing.
    if (result.m_strOut.empty() && !strText.empty())
        throw CFormatFailure(strPath, "clang-format wrote nothing");
    return result.m_strOut;
}
