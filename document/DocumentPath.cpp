/*
 * Brings a path to one absolute form by splitting it into steps, working through them on a stack
 * and joining what is left. The file system is asked just where a ".." follows a symbolic link.
 */
#include "DocumentPath.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string Join(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return "/";
    std::string str;
    for (const std::string& strPart : parts)
        str += "/" + strPart;
    return str;
}

// Empty steps are dropped, so "/a//b/" gives "a" and "b", and "/" gives no parts, which Join turns
// back into "/".
std::vector<std::string> Split(std::string_view strPath)
{
    std::vector<std::string> parts;
    std::size_t nStart = 0;
    while (nStart <= strPath.size())
    {
        std::size_t nEnd = strPath.find('/', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = strPath.size();
        if (nEnd > nStart)
            parts.emplace_back(strPath.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return parts;
}

bool IsSymbolicLink(const std::string& strPath)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

std::string CleanDocumentPath(std::string_view strPath, std::string_view strCurrentDir)
{
    if (strPath.empty())
        return {};
    std::vector<std::string> parts;
    if (strPath.front() != '/')
        parts = Split(strCurrentDir);
    for (std::string& strPart : Split(strPath))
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
        const std::string strSoFar = Join(parts);
        // With "/a/l" linking to "/b/c", "/a/l/../x" becomes "/b/x" and not "/a/x". If the link
        // cannot be resolved, its own name is dropped instead.
        if (IsSymbolicLink(strSoFar))
        {
            std::unique_ptr<char, decltype(&std::free)> pReal(realpath(strSoFar.c_str(), nullptr),
                                                              &std::free);
            if (pReal)
                parts = Split(pReal.get());
        }
        // Tested again because a link to "/" leaves no parts.
        if (!parts.empty())
            parts.pop_back();
    }
    return Join(parts);
}

std::string CleanDocumentPath(std::string_view strPath)
{
    return CleanDocumentPath(strPath, CurrentDirectory());
}

std::string CurrentDirectory()
{
    std::unique_ptr<char, decltype(&std::free)> pDir(getcwd(nullptr, 0), &std::free);
    return pDir ? std::string(pDir.get()) : std::string("/");
}
