#include "FileLock.h"

#include "FileErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CFileLock::CFileLock(std::string strPath, const std::function<void()>& onWait)
    : m_strPath(std::move(strPath))
{
    bool bToldWait = !onWait;
    for (;;)
    {
        int fd = open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EACCES)
            fd = open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            throw CFileError(CFileError::Create, errno, m_strPath);
        int nLocked = flock(fd, LOCK_EX | LOCK_NB);
        if (nLocked != 0 && (errno == EWOULDBLOCK || errno == EINTR))
        {
            if (!bToldWait && errno == EWOULDBLOCK)
            {
                bToldWait = true;
                onWait();
            }
            while ((nLocked = flock(fd, LOCK_EX)) != 0 && errno == EINTR)
            {
            }
        }
        if (nLocked != 0)
        {
            // A file system without locks: the lock file is all there is.
            m_fd = fd;
            return;
        }
        struct stat stOpen, stName;
        if (fstat(fd, &stOpen) == 0 && stat(m_strPath.c_str(), &stName) == 0 &&
            stOpen.st_dev == stName.st_dev && stOpen.st_ino == stName.st_ino)
        {
            m_fd = fd;
            return;
        }
        close(fd);
    }
}

CFileLock::~CFileLock()
{
    // Removed while still held, so that nobody locks a name that is about to vanish.
    unlink(m_strPath.c_str());
    close(m_fd);
}
