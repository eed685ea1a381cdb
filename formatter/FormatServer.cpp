// halvern-format: formats C++ texts with the formatting library of clang-format for as
// long as its standard input stays open, so that a program formatting text after text
// (the desktop's Preview, at each key) starts no process for each. Each text is
// formatted exactly as `clang-format --assume-filename=PATH` formats it from its
// standard input: the style from the .clang-format found above PATH (LLVM without
// one, read once for as long as the style files stay as they are), the includes
// sorted, then the text reformatted, and a failure told in the words clang-format
// prints.
//
// The protocol, one request after another on standard input and standard output:
//   request: "PATHBYTES TEXTBYTES\n" PATH TEXT
//   answer:  "STATUS OUTBYTES ERRBYTES\n" OUT ERR
// STATUS 0 with the formatted text as OUT, or 1 with what clang-format would have
// written to standard error as ERR. The program takes no more than 2 GiB of address
// space: a text or a style that makes the library grow past it ends the program, and
// its client starts another.

#include "generator/format/CodeFormatter.h"
#include "support/AddressSanitizer.h"

#include <clang/Basic/SourceManager.h>
#include <clang/Format/Format.h>
#include <clang/Tooling/Core/Replacement.h>
#include <llvm/Support/Error.h>
#include <llvm/Support/raw_ostream.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

constexpr rlim_t kMaxAddressSpace = rlim_t(2) << 30;
// The largest text or path a request may carry.
constexpr std::size_t kMaxRequest = std::size_t(256) << 20;
// How many styles are kept: those of the few folders a program writes into.
constexpr std::size_t kStylesKept = 16;

bool ReadAll(int fd, std::string& strInto, std::size_t nBytes)
{
    strInto.resize(nBytes);
    std::size_t nDone = 0;
    while (nDone < nBytes)
    {
        const ssize_t n = read(fd, strInto.data() + nDone, nBytes - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, std::string_view str)
{
    while (!str.empty())
    {
        const ssize_t n = write(fd, str.data(), str.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        str.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The request's first line: two decimal numbers.
bool ReadHeader(std::size_t& nPath, std::size_t& nText)
{
    std::string strLine;
    char c;
    for (;;)
    {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            break;
        if (strLine.size() > 64)
            return false;
        strLine += c;
    }
    char* pEnd = nullptr;
    nPath = std::strtoull(strLine.c_str(), &pEnd, 10);
    if (*pEnd != ' ')
        return false;
    nText = std::strtoull(pEnd + 1, &pEnd, 10);
    return *pEnd == '\0' && nPath <= kMaxRequest && nText <= kMaxRequest;
}

// Formats strCode for strPath as clang-format does; false with what it would have
// printed to standard error in strErr.
bool Format(const std::string& strPath, const std::string& strCode, std::string& strOut)
{
    namespace format = clang::format;
    namespace tooling = clang::tooling;
    // An empty text is formatted already, and clang-format writes nothing for it.
    if (strCode.empty())
    {
        strOut.clear();
        return true;
    }
    if (const char* pBom = clang::SrcMgr::ContentCache::getInvalidBOM(strCode))
    {
        llvm::errs() << "error: encoding with unsupported byte order mark \"" << pBom
                     << "\" detected.\n";
        return false;
    }
    if (strPath.empty())
    {
        llvm::errs() << "error: empty filenames are not allowed\n";
        return false;
    }
    // The style is read anew only where the style files or the language differ from
    // those of a text before: a large .clang-format takes longer to read than a
    // text to format.
    const std::string strKey =
        std::to_string(format::guessLanguage(strPath, strCode)) + '\0' + StyleFilesState(strPath);
    static std::map<std::string, format::FormatStyle> styles;
    auto it = styles.find(strKey);
    if (it == styles.end())
    {
        llvm::Expected<format::FormatStyle> read = format::getStyle(
            format::DefaultFormatStyle, strPath, format::DefaultFallbackStyle, strCode);
        if (!read)
        {
            llvm::errs() << llvm::toString(read.takeError()) << "\n";
            return false;
        }
        if (styles.size() >= kStylesKept)
            styles.clear();
        it = styles.emplace(strKey, std::move(*read)).first;
    }
    const format::FormatStyle* style = &it->second;
    std::vector<tooling::Range> ranges = {tooling::Range(0, strCode.size())};
    unsigned nCursor = ~0u;
    tooling::Replacements replaces =
        format::sortIncludes(*style, strCode, ranges, strPath, &nCursor);
    llvm::Expected<std::string> sorted = tooling::applyAllReplacements(strCode, replaces);
    if (!sorted)
    {
        llvm::errs() << llvm::toString(sorted.takeError()) << "\n";
        return false;
    }
    ranges = tooling::calculateRangesAfterReplacements(replaces, ranges);
    format::FormattingAttemptStatus status;
    const tooling::Replacements changes =
        format::reformat(*style, *sorted, ranges, strPath, &status);
    replaces = replaces.merge(changes);
    llvm::Expected<std::string> formatted = tooling::applyAllReplacements(strCode, replaces);
    if (!formatted)
    {
        llvm::errs() << llvm::toString(formatted.takeError()) << "\n";
        return false;
    }
    strOut = std::move(*formatted);
    return true;
}

} // namespace

int main()
{
    // Not under AddressSanitizer, whose shadow memory needs far more address space.
#ifndef HALVERN_ASAN
    const rlimit limit = {kMaxAddressSpace, kMaxAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
#endif
    // What the library prints to standard error goes to a file in memory of its own,
    // read back after each text; the real standard error is not written.
    const int nErrFile = memfd_create("halvern-format-errors", MFD_CLOEXEC);
    if (nErrFile < 0 || dup2(nErrFile, STDERR_FILENO) < 0)
        return 2;
    std::size_t nPath = 0;
    std::size_t nText = 0;
    std::string strPath, strText, strOut, strErr;
    while (ReadHeader(nPath, nText))
    {
        if (!ReadAll(STDIN_FILENO, strPath, nPath) || !ReadAll(STDIN_FILENO, strText, nText))
            return 2;
        const bool bFormatted = Format(strPath, strText, strOut);
        llvm::errs().flush();
        const off_t nErr = lseek(nErrFile, 0, SEEK_END);
        strErr.clear();
        if (nErr > 0 && (lseek(nErrFile, 0, SEEK_SET) != 0 ||
                         !ReadAll(nErrFile, strErr, static_cast<std::size_t>(nErr))))
            return 2;
        if (ftruncate(nErrFile, 0) != 0 || lseek(nErrFile, 0, SEEK_SET) != 0)
            return 2;
        if (bFormatted)
            strErr.clear();
        else
            strOut.clear();
        const std::string strHeader = std::string(bFormatted ? "0 " : "1 ") +
                                      std::to_string(strOut.size()) + " " +
                                      std::to_string(strErr.size()) + "\n";
        if (!WriteAll(STDOUT_FILENO, strHeader) || !WriteAll(STDOUT_FILENO, strOut) ||
            !WriteAll(STDOUT_FILENO, strErr))
            return 2;
    }
    return 0;
}
