#pragma once

#include "support/Sandbox.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Formatting a generated file with the project's own code style, as the clang-format
// program does: it is given the path the file will have, so that its own lookup
// finds the project's .clang-format.

// Why a text could not be formatted (UTF-8): clang-format missing, failed (with its
// first error line), too slow, or answering with text that is not UTF-8.
class CFormatFailure : public std::runtime_error
{
public:
    CFormatFailure(const std::string& strPath, const std::string& strReason);
    std::string m_strPath;
    std::string m_strReason;
};

// The user gave up waiting for the formatter (the desktop's Cancel): the run ends
// without writing and without a message.
struct CFormatCancelled
{
};

// How long clang-format may take for one file.
inline constexpr int kFormatTimeoutMilliseconds = 5000;
// The most address space clang-format may take, the limit of every child that reads a
// project's files: a style or a text that makes it grow further ends it.
inline constexpr std::size_t kFormatMaxAddressSpace = CSandboxLimits{}.m_nAddressSpace;

// One text (UTF-8, LF line ends) to format for a file at m_strPath.
struct CFormatJob
{
    std::string m_strText;
    std::string m_strPath;
    bool operator==(const CFormatJob&) const = default;
};

// What formats texts for a run.
class CCodeFormatter
{
public:
    virtual ~CCodeFormatter() = default;
    // Each job's text as clang-format formats it, in the jobs' order. Throws the
    // CFormatFailure of the first job that cannot be formatted.
    virtual std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) = 0;
    // Called from another thread: the Format under way may end soon, with a failure.
    virtual void Interrupt() {}
};

// The clang-format program, one process for each job, all of them at once.
class CClangFormatProgram : public CCodeFormatter
{
public:
    std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) override;
};

// The formatter of a run that is given none: halvern-format, one process for the
// program's life, where it can stand in for the clang-format program; else that
// program (FormatServer.h).
CCodeFormatter& DefaultFormatter();

// strText as clang-format formats it for a file at strPath. Throws CFormatFailure.
std::string FormatWithClangFormat(std::string_view strText, const std::string& strPath,
                                  int nTimeoutMilliseconds = kFormatTimeoutMilliseconds);

// What the style files that clang-format would read for a file at strPath are now:
// the identity, size and time of each .clang-format and _clang-format in its folder
// and the folders above it. Two equal answers mean clang-format finds the same style.
std::string StyleFilesState(const std::string& strPath);

// Where the clang-format program that a run starts is: the first on PATH, its links
// resolved; empty when there is none.
std::string ClangFormatOnPath();

struct CChildResult;
// The formatted text of a formatter's run that ended as result says, for strText at
// strPath; throws the CFormatFailure that tells why there is none. The words are
// clang-format's whichever program did the work.
std::string CheckFormatterResult(const CChildResult& result, std::string_view strText,
                                 const std::string& strPath, int nTimeoutMilliseconds);
