/*
 * Opens a folder below a root one name at a time, so that no symbolic link on the way can carry
 * the result outside that root. OpenConfinedFolder keeps a descriptor for each level and reads
 * each link itself, putting the link's text back into the queue of names still to walk. The
 * outcome is a CConfinedFolder, which owns the last descriptor and the path reached. A way out of
 * the root throws CPathRefusal, and a failing system call throws CFileError. LinkTextAt and
 * RefuseLinkAt serve callers that accept no link at all at a name.
 */
#include "ConfinedFolder.h"

#include "ControlEscapes.h"
#include "FileErrors.h"
#include "Path.h"
#include "SplitText.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

// The root "/" already ends in the separator, so names "a", "b" give "/a/b" there and "/w/a/b"
// below "/w".
std::string Joined(const std::string& strRoot, const std::vector<std::string>& names)
{
    std::string str = strRoot;
    for (const std::string& strName : names)
        str += (str == "/" ? "" : "/") + strName;
    return str;
}

} // namespace

CPathRefusal::CPathRefusal(const std::string& strMessage) : std::runtime_error(strMessage) {}

CConfinedFolder::~CConfinedFolder()
{
    if (m_fd >= 0)
        close(m_fd);
}

CConfinedFolder::CConfinedFolder(CConfinedFolder&& other) noexcept
    : m_fd(other.m_fd), m_strPath(std::move(other.m_strPath))
{
    // The descriptor has one owner: without this both destructors would close the same number,
    // which may belong to another file by then.
    other.m_fd = -1;
}

CConfinedFolder& CConfinedFolder::operator=(CConfinedFolder&& other) noexcept
{
    if (this != &other)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.m_fd;
        m_strPath = std::move(other.m_strPath);
        other.m_fd = -1;
    }
    return *this;
}

// Compares text only and resolves neither ".." nor links. The separator test keeps siblings out:
// with root "/w/p", "/w/p/a" passes, while "/w/pq" has 'q' where the '/' must be.
bool IsAtOrBelow(std::string_view strPath, std::string_view strRoot)
{
    if (strPath == strRoot || strRoot == "/")
        return strPath.starts_with('/');
    return strPath.size() > strRoot.size() && strPath.starts_with(strRoot) &&
           strPath[strRoot.size()] == '/';
}

// For messages: with "/w/p" current, "/w/p/a" is shown as "a". The current folder itself and paths
// elsewhere stay as they are.
std::string ShownBelowCurrent(const std::string& strPath)
{
    const std::string strCurrent = CurrentDirectory();
    const std::string strPrefix = strCurrent == "/" ? strCurrent : strCurrent + "/";
    return strPath.starts_with(strPrefix) && strPath.size() > strPrefix.size()
               ? strPath.substr(strPrefix.size())
               : strPath;
}

// An empty result means that no link was found at the name, which includes a name that does not
// exist. Since the text is escaped, it is fit for messages but not for following the link.
std::string LinkTextAt(int nFolderFd, const std::string& strName)
{
    struct stat st;
    if (fstatat(nFolderFd, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return {};
    std::string strText(4096, '\0');
    const ssize_t n = readlinkat(nFolderFd, strName.c_str(), strText.data(), strText.size());
    strText.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    // An empty text still marks the name as a link.
    return strText.empty() ? std::string("?") : EscapeControls(strText);
}

void RefuseLinkAt(int nFolderFd, const std::string& strName, const std::string& strShown,
                  std::string_view strVerb)
{
    const std::string strText = LinkTextAt(nFolderFd, strName);
    if (!strText.empty())
        throw CPathRefusal(EscapeControls(strShown) + " is a link to " + strText + "; it is not " +
                           std::string(strVerb));
}

CConfinedFolder OpenConfinedFolder(const std::string& strRoot, const std::string& strFolder,
                                   bool bMake, const std::string& strShown)
{
    // The root as a refusal names it; only a refusal asks where the current folder is.
    const auto ShownRoot = [&strRoot] { return EscapeControls(ShownBelowCurrent(strRoot)); };
    const auto Outside = [&](const std::string& strWhy)
    { return CPathRefusal(EscapeControls(strShown) + " is not written: " + strWhy); };
    if (!IsAtOrBelow(strFolder, strRoot))
        throw Outside("it is outside " + ShownRoot());

    // The folders opened so far, the root first, and the names of those below it.
    std::vector<int> opened;
    // There is one descriptor more than there are names, as the root has none here; each step down
    // or up changes both together.
    std::vector<std::string> names;
    const auto CloseAll = [&opened]
    {
        for (const int fd : opened)
            close(fd);
        opened.clear();
    };
    // Opened without O_NOFOLLOW: links in the root's own path are followed, and confinement starts
    // below it.
    const int fdRoot = open(strRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdRoot < 0)
        throw CFileError(CFileError::Create, errno, strShown);
    opened.push_back(fdRoot);

    std::deque<std::string> rest;
    for (std::string& strPart :
         SplitNonEmpty(std::string_view(strFolder).substr(strRoot.size()), '/'))
        rest.push_back(std::move(strPart));
    int nLinks = 0;
    while (!rest.empty())
    {
        const std::string strName = std::move(rest.front());
        rest.pop_front();
        if (strName == ".")
            continue;
        if (strName == "..")
        {
            // Only a link's text brings "..": the walk climbs where the link leads.
            if (opened.size() == 1)
            {
                CloseAll();
                throw Outside("a link on the way leads outside " + ShownRoot());
            }
            close(opened.back());
            opened.pop_back();
            names.pop_back();
            continue;
        }
        int fd =
            openat(opened.back(), strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && bMake)
        {
            // EEXIST is no failure, as another process may have made the folder since the first
            // attempt. The second open still refuses links, so a link put there meanwhile goes
            // through the checks below.
            if (mkdirat(opened.back(), strName.c_str(), 0777) != 0 && errno != EEXIST)
            {
                // Saved before CloseAll, whose close calls may change errno.
                const int nErr = errno;
                CloseAll();
                throw CFileError(CFileError::Create, nErr, strShown);
            }
            fd = openat(opened.back(), strName.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd >= 0)
        {
            opened.push_back(fd);
            names.push_back(strName);
            continue;
        }
        const int nErr = errno;
        std::string strText;
        // A link opened with O_NOFOLLOW and O_DIRECTORY may give either error. ENOTDIR also comes
        // from a plain file, so the type is checked; a plain file leaves strText empty and its
        // error is reported.
        if (nErr == ELOOP || nErr == ENOTDIR)
        {
            struct stat st;
            if (fstatat(opened.back(), strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
            {
                strText.resize(4096);
                const ssize_t n =
                    readlinkat(opened.back(), strName.c_str(), strText.data(), strText.size());
                strText.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            }
        }
        // Only links that could be read are counted, and the 41st ends the walk with ELOOP, which
        // stops links that lead in a circle.
        if (strText.empty() || ++nLinks > kMaxLinks)
        {
            CloseAll();
            throw CFileError(CFileError::Create, strText.empty() ? nErr : ELOOP, strShown);
        }
        // The link's own path, for the message should it lead outside.
        std::vector<std::string> linkNames = names;
        linkNames.push_back(strName);
        const std::string strLink = ShownBelowCurrent(Joined(strRoot, linkNames));
        const std::string strWhy = EscapeControls(strLink) + " is a link to " +
                                   EscapeControls(strText) + ", which leads outside " + ShownRoot();
        std::vector<std::string> parts = SplitNonEmpty(strText, '/');
        if (strText.front() == '/')
        {
            // An absolute link is followed only into the root as the run names it, by
            // plain names.
            const std::vector<std::string> rootParts = SplitNonEmpty(strRoot, '/');
            // Compared by whole names: with root "/w/p", a link to "/w/p/out" continues from the
            // root with "out", while one to "/w/pq" is refused.
            bool bBelow = parts.size() >= rootParts.size() &&
                          std::equal(rootParts.begin(), rootParts.end(), parts.begin());
            for (const std::string& strPart : parts)
                bBelow = bBelow && strPart != "." && strPart != "..";
            if (!bBelow)
            {
                CloseAll();
                throw Outside(strWhy);
            }
            // Back to the root's descriptor, since the names left after the erase below count from
            // there.
            while (opened.size() > 1)
            {
                close(opened.back());
                opened.pop_back();
            }
            names.clear();
            parts.erase(parts.begin(),
                        parts.begin() + static_cast<std::ptrdiff_t>(rootParts.size()));
        }
        // Pushed last to first so that they come out in order: parts "a", "b" before a waiting "c"
        // give "a", "b", "c".
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            rest.push_front(*it);
        // A ".." that climbs above the root names the link that led there.
        int nDepth = static_cast<int>(names.size());
        for (const std::string& strPart : rest)
        {
            if (strPart == "..")
                --nDepth;
            else if (strPart != ".")
                ++nDepth;
            if (nDepth < 0)
            {
                CloseAll();
                throw Outside(strWhy);
            }
        }
    }
    // The last descriptor leaves the list before CloseAll, so it stays open for the caller. The
    // path is built from the names walked, with links below the root already replaced by where
    // they led.
    CConfinedFolder folder;
    folder.m_fd = opened.back();
    opened.pop_back();
    CloseAll();
    folder.m_strPath = Joined(strRoot, names);
    return folder;
}
