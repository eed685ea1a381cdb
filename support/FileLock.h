#pragma once

#include <functional>
#include <string>

// An exclusive lock shared by every process that names the same lock file, held from
// construction to destruction. Waits while another process holds it.
//
// The lock file is created when missing and removed on release, so none stays behind
// once the last holder is done; one left by a killed holder is simply taken over, as
// the kernel drops a dead holder's lock. A waiter that wakes on a lock file that was
// removed meanwhile starts again on the one now at the path, so two holders never
// overlap. onWait, when given, is called once before the first wait, when another
// process holds the lock.
class CFileLock
{
public:
    // Throws CFileError (Create) naming strPath when the lock file cannot be made.
    explicit CFileLock(std::string strPath, const std::function<void()>& onWait = {});
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

private:
    std::string m_strPath;
    int m_fd = -1;
};
