#pragma once

#include <fcntl.h>
#include <functional>
#include <string>

// An exclusive lock shared by every process that names the same lock file, held from
// construction to destruction. Waits while another process holds it.
//
// The lock file is created when missing and removed on release, so none stays behind
// once the last holder is done; one left by a killed holder is simply taken over, as
// the kernel drops a dead holder's lock. A waiter that wakes on a lock file that was
// removed meanwhile starts again on the one now at the path, so two holders never
// overlap.
//
// The lock file is never followed or blocked on: it must be a regular file of this
// account. A symbolic link, a FIFO or a directory in its place is a CFileError, and
// nothing is created through it; one of another account is a CForeignFileError
// (FileOwner.h).
//
// onWait, when given, is called once before the first wait, when another process
// holds the lock. Without keepWaiting the wait is a blocking one; with it the lock is
// tried again after each call of keepWaiting, which spends a moment as its caller
// likes (a desktop keeps its windows painting) and returns false to give up, which
// throws CLockWaitCancelled.
class CFileLock
{
public:
    // Throws CFileError (Create) naming strPath when the lock file cannot be made or
    // opened, with the reason of the first attempt. With nFolderFd, the open folder of
    // strPath (which must outlive the lock), the lock file is made, opened and removed
    // in that folder.
    explicit CFileLock(std::string strPath, const std::function<void()>& onWait = {},
                       const std::function<bool()>& keepWaiting = {}, int nFolderFd = AT_FDCWD);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // True when the lock file taken was there before this holder made it: a holder
    // before it may have been killed while it held the lock (a holder that ends
    // removes it), and what it was doing may need finishing. False when this holder
    // made the lock file itself.
    bool LeftBehind() const { return m_bLeftBehind; }
    // Leaves the lock file behind on release, so that the next holder finishes what
    // this one could not (LeftBehind).
    void KeepFile() { m_bKeepFile = true; }

private:
    // Opens the lock file, checked to be a regular file of ours; bMade tells whether
    // this call made it.
    int Open(bool& bMade) const;

    std::string m_strPath;
    // The lock file's folder, when it was opened as one (ConfinedFolder.h), and the
    // name in it: the lock is made and removed there, whatever its path names meanwhile.
    int m_nFolderFd = AT_FDCWD;
    std::string m_strName;
    int m_fd = -1;
    bool m_bLeftBehind = true;
    bool m_bKeepFile = false;
};

// The wait for a lock was given up (see CFileLock).
struct CLockWaitCancelled
{
};
