/*
 * Takes paths apart, makes them absolute, compares them and rewrites file names. The functions
 * that return a string_view give a slice of their argument or a literal, so the caller's string
 * must outlive the result. CleanPath alone asks the file system about the links along a path; its
 * one-argument form starts from CurrentDirectory. RelativePath compares text only and so needs
 * both paths clean beforehand.
 */
#include "Path.h"

#include "SplitText.h"
#include "Utf8.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Where the final component starts, with the given separators.
std::size_t FinalComponentStart(std::string_view strPath, std::string_view strSeparators)
{
    const auto nSlash = strPath.find_last_of(strSeparators);
    // A path that ends in a separator gives its own length, so its final component is empty: "/a/"
    // gives 3.
    return nSlash == std::string_view::npos ? 0 : nSlash + 1;
}

std::string Join(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return "/";
    std::string str;
    for (const std::string& strPart : parts)
        str += "/" + strPart;
    return str;
}

bool IsSymbolicLink(const std::string& strPath)
{
    // lstat looks at the link itself, not its target; a path that does not exist counts as no
    // link.
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

std::string_view DirectoryOf(std::string_view strPath)
{
    const void* pSlash = strPath.empty() ? nullptr : memrchr(strPath.data(), '/', strPath.size());
    if (pSlash == nullptr)
        return ".";
    const auto nSlash = static_cast<std::size_t>(static_cast<const char*>(pSlash) - strPath.data());
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

std::string_view FileNameOf(std::string_view strPath)
{
    return strPath.substr(FinalComponentStart(strPath, "/"));
}

std::string_view StemOf(std::string_view strPath)
{
    const std::size_t nNameStart = FinalComponentStart(strPath, "/");
    const std::size_t nDot = strPath.find_last_of('.');
    // A dot before the final component belongs to a folder: in "/v1.0/Foo" the dot is at 3 and the
    // name starts at 6, so the path stays whole.
    if (nDot == std::string_view::npos || nDot < nNameStart)
        return strPath;
    return strPath.substr(0, nDot);
}

std::string CleanPath(std::string_view strPath, std::string_view strCurrentDir)
{
    if (strPath.empty())
        return {};
    std::vector<std::string> parts;
    // parts holds the components of the absolute path so far; those of strCurrentDir are taken
    // over as they are.
    if (strPath.front() != '/')
        parts = SplitNonEmpty(strCurrentDir, '/');
    for (std::string& strPart : SplitNonEmpty(strPath, '/'))
    {
        if (strPart == ".")
            continue;
        if (strPart != "..")
        {
            parts.push_back(std::move(strPart));
            continue;
        }
        if (parts.empty())
            continue; // "/.." is "/"
        // With /a/link pointing to /x/y, "/a/link/../f" turns parts into x and y, drops y and
        // gives "/x/f". If realpath fails, the link's own name is dropped instead.
        const std::string strSoFar = Join(parts);
        if (IsSymbolicLink(strSoFar))
        {
            std::unique_ptr<char, decltype(&std::free)> pReal(realpath(strSoFar.c_str(), nullptr),
                                                              &std::free);
            if (pReal)
                parts = SplitNonEmpty(pReal.get(), '/');
        }
        // The link may lead to the root, which leaves no part to drop.
        if (!parts.empty())
            parts.pop_back();
    }
    return Join(parts);
}

std::string CleanPath(std::string_view strPath)
{
    return CleanPath(strPath, CurrentDirectory());
}

std::string CurrentDirectory()
{
    std::unique_ptr<char, decltype(&std::free)> pDir(getcwd(nullptr, 0), &std::free);
    return pDir ? std::string(pDir.get()) : std::string("/proc/self/cwd");
}

void LowerCaseFileName(std::string& strPath)
{
    for (std::size_t i = FinalComponentStart(strPath, "/\\"); i < strPath.size(); ++i)
    {
        auto& c = reinterpret_cast<unsigned char&>(strPath[i]);
        if (c >= 'A' && c <= 'Z')
            c += 0x20;
        else if (c == 0xC3 && i + 1 < strPath.size())
        {
            // U+00C0..U+00DE are C3 80..C3 9E; U+00D7 (×) is C3 97.
            auto& n = reinterpret_cast<unsigned char&>(strPath[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97)
                n += 0x20;
            // Steps over the second byte, changed or not: À (C3 80) has become C3 A0, which is à.
            ++i;
        }
    }
}

void SnakeCaseFileName(std::string& strPath)
{
    const std::size_t nStart = FinalComponentStart(strPath, "/\\");
    std::string strSnake = strPath.substr(0, nStart);
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto isLowerOrDigit = [](char c)
    { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    for (std::size_t i = nStart; i < strPath.size(); ++i)
    {
        char c = strPath[i];
        if (c == '-' || c == ' ')
            c = '_';
        if (isUpper(c) && i > nStart)
        {
            const char cBefore = strPath[i - 1];
            const bool bNextLower =
                i + 1 < strPath.size() && strPath[i + 1] >= 'a' && strPath[i + 1] <= 'z';
            // In "HTTPServer" the S follows a capital and precedes a small letter, so it starts a
            // word; the first T does not, as another capital follows it.
            if (isLowerOrDigit(cBefore) || (isUpper(cBefore) && bNextLower))
                strSnake += '_';
        }
        // Runs of separators shrink to one: "a - b" gives "a_b".
        if (c == '_' && !strSnake.empty() && strSnake.size() > nStart && strSnake.back() == '_')
            continue;
        strSnake += c;
    }
    strPath = std::move(strSnake);
    LowerCaseFileName(strPath);
}

std::string BaseNameOf(std::string_view strPath)
{
    // The drive goes first, since "C:name" has no separator for the next step to find.
    if (strPath.size() >= 2 && strPath[1] == ':')
        strPath.remove_prefix(2);
    strPath.remove_prefix(FinalComponentStart(strPath, "/\\"));
    if (const auto nDot = strPath.rfind('.'); nDot != std::string_view::npos)
        strPath = strPath.substr(0, nDot);
    return std::string(FirstUtf8Characters(strPath, 255));
}

std::string RelativePath(std::string_view strPath, std::string_view strFrom)
{
    const std::vector<std::string> path = SplitNonEmpty(strPath, '/');
    const std::vector<std::string> from = SplitNonEmpty(strFrom, '/');
    std::size_t nCommon = 0;
    // Whole components are compared, so /ab and /a share nothing. "/p/inc/x.h" from "/p/src"
    // shares p, climbs once out of src and gives "../inc/x.h".
    while (nCommon < path.size() && nCommon < from.size() && path[nCommon] == from[nCommon])
        ++nCommon;
    std::string str;
    for (std::size_t i = nCommon; i < from.size(); ++i)
        str += str.empty() ? ".." : "/..";
    for (std::size_t i = nCommon; i < path.size(); ++i)
        str += (str.empty() ? "" : "/") + path[i];
    return str.empty() ? "." : str;
}
