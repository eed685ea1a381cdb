/*
 * Walks a chain of symbolic links one hop at a time, with lstat to tell a link from anything else
 * and readlink to get its target, and gives up after 40 hops.
 */
#include "FollowLinks.h"

#include "FileErrors.h"
#include "Path.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::string FollowLinks(
    const std::string& strGiven,
    const std::function<bool(const std::string& strLink, const struct stat& stLink)>& mayFollow)
{
    std::string strPath = strGiven;
    for (int nHops = 0; nHops < 40; ++nHops)
    {
        struct stat st;
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return strPath;
        if (mayFollow && !mayFollow(strPath, st))
            return strPath;
        // Some file systems, such as /proc, report a size of 0 for a link, so 255 stands in for
        // the length then.
        std::string strLink(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(strPath.c_str(), strLink.data(), strLink.size());
        if (n < 0)
            throw CFileError(CFileError::Create, errno, strGiven);
        strLink.resize(static_cast<std::size_t>(n));
        if (!strLink.empty() && strLink[0] == '/')
            strPath = strLink;
        else
            strPath = std::string(DirectoryOf(strPath)) + "/" + strLink;
    }
    throw CFileError(CFileError::Create, ELOOP, strGiven);
}
