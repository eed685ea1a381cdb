#include "FileLock.h"

#include "FileErrors.h"
#include "FileOwner.h"
#include "Path.h"
#include "UserFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

} // namespace

int CFileLock::Open(bool& bMade) const
{
    int fd;
    for (;;)
    {
        // Made here, the file is a new regular file of this account.
        fd = openat(m_nFolderFd, m_strName.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
        bMade = fd >= 0;
        if (bMade)
            return fd;
        if (errno != EEXIST)
        {
            fd = openat(m_nFolderFd, m_strName.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
            break;
        }
        fd = openat(m_nFolderFd, m_strName.c_str(), O_RDWR | kOpenFlags);
        // Gone again between the two: its holder has ended.
        if (fd >= 0 || errno != ENOENT)
            break;
    }
    if (fd < 0 && errno == EACCES)
    {
        // A folder or lock file we may not write: a lock file that is there can still
        // be locked; when there is none the first reason is the one to tell.
        fd = openat(m_nFolderFd, m_strName.c_str(), O_RDONLY | kOpenFlags);
        if (fd < 0)
            errno = EACCES;
    }
    if (fd < 0)
    {
        const int nErr = errno;
        struct stat st;
        // O_NOFOLLOW says ELOOP for a link; one of another account is said as such.
        if (fstatat(m_nFolderFd, m_strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !IsOwnFile(st.st_uid))
            throw CForeignFileError(m_strPath, st.st_uid);
        throw CFileError(CFileError::Create, nErr, m_strPath);
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        const int nErr = errno;
        close(fd);
        throw CFileError(CFileError::Create, nErr, m_strPath);
    }
    switch (CheckUserFile(st, {.m_nOwners = FileOwners::Account}))
    {
    case UserFileFault::None:
        return fd;
    case UserFileFault::ForeignOwner:
        close(fd);
        throw CForeignFileError(m_strPath, st.st_uid);
    default:
        close(fd);
        throw CFileError(CFileError::Create, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, m_strPath);
    }
}

CFileLock::CFileLock(std::string strPath, const std::function<void()>& onWait,
                     const std::function<bool()>& keepWaiting, int nFolderFd)
    : m_strPath(std::move(strPath)), m_nFolderFd(nFolderFd)
{
    m_strName = nFolderFd == AT_FDCWD ? m_strPath : std::string(FileNameOf(m_strPath));
    bool bToldWait = !onWait;
    for (;;)
    {
        bool bMade = false;
        const int fd = Open(bMade);
        int nLocked;
        while ((nLocked = flock(fd, LOCK_EX | LOCK_NB)) != 0 &&
               (errno == EWOULDBLOCK || errno == EINTR))
        {
            if (errno == EINTR)
                continue;
            if (!bToldWait)
            {
                bToldWait = true;
                onWait();
            }
            if (!keepWaiting)
            {
                while ((nLocked = flock(fd, LOCK_EX)) != 0 && errno == EINTR)
                {
                }
                break;
            }
            if (!keepWaiting())
            {
                close(fd);
                throw CLockWaitCancelled();
            }
        }
        if (nLocked != 0)
        {
            // A file system without locks: the lock file is all there is.
            m_fd = fd;
            m_bLeftBehind = !bMade;
            return;
        }
        struct stat stOpen, stName;
        if (fstat(fd, &stOpen) == 0 &&
            fstatat(m_nFolderFd, m_strName.c_str(), &stName, AT_SYMLINK_NOFOLLOW) == 0 &&
            stOpen.st_dev == stName.st_dev && stOpen.st_ino == stName.st_ino)
        {
            m_fd = fd;
            m_bLeftBehind = !bMade;
            return;
        }
        close(fd);
    }
}

CFileLock::~CFileLock()
{
    // Removed while still held, so that nobody locks a name that is about to vanish.
    if (!m_bKeepFile)
        unlinkat(m_nFolderFd, m_strName.c_str(), 0);
    close(m_fd);
}
