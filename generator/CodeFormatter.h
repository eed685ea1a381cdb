#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Formatting a generated file with the project's own code style, through the
// clang-format program: it is given the path the file will have, so that its own
// lookup finds the project's .clang-format.

// Why a text could not be formatted (UTF-8): clang-format missing, failed (with its
// first error line), too slow, or answering with text that is not UTF-8.
class CFormatFailure : public std::runtime_error
{
public:
    CFormatFailure(const std::string& strPath, const std::string& strReason);
    std::string m_strPath;
    std::string m_strReason;
};

// How long clang-format may take for one file.
inline constexpr int kFormatTimeoutMilliseconds = 5000;

// strText (UTF-8, LF line ends) as clang-format formats it for a file at strPath.
// Throws CFormatFailure.
std::string FormatWithClangFormat(std::string_view strText, const std::string& strPath,
                                  int nTimeoutMilliseconds = kFormatTimeoutMilliseconds);
