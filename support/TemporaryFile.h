#pragma once

#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/types.h>

// Hidden temporary files beside a target, named ".NAME.KIND-XXXXXX": NAME the
// target's name (cut to 200 bytes, within the file system's 255-byte limit), KIND
// what the file is for ("new" content, an "old" one kept for putting back), XXXXXX
// six lower-case hexadecimal digits.
//
// The process that makes one holds a shared lock (flock) on it for as long as the
// name is in use. The kernel drops the lock when that process ends, however it ends,
// so a temporary that can be locked exclusively is one whose maker is gone; only
// such temporaries are ever removed by another process.

// The name of a file this process made or took over, and the descriptor that holds
// the lock on it. The name is removed when the object is destroyed, unless Release()
// said that it has been moved elsewhere.
class COwnedTemporary
{
public:
    COwnedTemporary() = default;
    ~COwnedTemporary();
    COwnedTemporary(COwnedTemporary&& other) noexcept;
    COwnedTemporary& operator=(COwnedTemporary&& other) noexcept;

    // Creates an empty temporary of the kind beside strTarget, open for reading and
    // writing with mode 0666 less the umask. False with errno set when it cannot.
    // With nFolderFd (the open folder of strTarget, which must outlive the object) the
    // temporary is made, removed and linked in that folder, whatever its path names
    // meanwhile; Path() still names it by strTarget's folder.
    bool Create(const std::string& strTarget, const char* szKind, int nFolderFd = -1);
    // Gives the existing file strTarget a second name, a temporary of the kind. False
    // when it cannot (the file is then left as it was).
    bool Link(const std::string& strTarget, const char* szKind, int nFolderFd = -1);

    bool IsHeld() const { return m_fd >= 0; }
    const std::string& Path() const { return m_strPath; }
    // The folder's descriptor (AT_FDCWD without one) and the name relative to it.
    int FolderDescriptor() const { return m_nFolderFd; }
    const std::string& Name() const { return m_strName; }
    int Descriptor() const { return m_fd; }
    dev_t Device() const { return m_nDevice; }
    ino_t Inode() const { return m_nInode; }
    // The file as it was when made or linked: its permission bits and owner.
    mode_t Mode() const { return m_nMode; }
    uid_t Owner() const { return m_nOwner; }
    gid_t Group() const { return m_nGroup; }

    // The name was moved away (renamed onto a target): only the lock is dropped.
    void Release();
    // Removes the name, then drops the lock.
    void Remove();

private:
    bool Adopt(int fd, std::string strPath, std::string strName, int nFolderFd);

    std::string m_strPath;
    std::string m_strName;
    int m_nFolderFd = AT_FDCWD;
    int m_fd = -1;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
    mode_t m_nMode = 0;
    uid_t m_nOwner = 0;
    gid_t m_nGroup = 0;
};

// True once this process could not remove a temporary name it made (the file system
// failed it): a later process should look for the temporaries left behind.
bool SomeTemporaryLeftBehind();

// The name of the temporary of the kind for a target named strTargetName whose six
// digits are those of nRandom (its lowest 24 bits).
std::string TemporaryNameOf(std::string_view strTargetName, std::string_view strKind,
                            unsigned nRandom);

// True when strName is exactly the name of a temporary of the kind for a target named
// strTargetName: ".NAME.KIND-XXXXXX", with NAME cut as above.
bool IsTemporaryNameOf(std::string_view strName, std::string_view strTargetName,
                       std::string_view strKind);

// Opens the temporary at strPath and locks it exclusively when no process holds it,
// it is a regular file of this account and it is still the file (nDevice, nInode).
// Returns the descriptor that holds the lock, or -1 when the file is gone, is another
// one, is another account's or is in use. (A privileged process takes a temporary of
// another account when its identity is given: the one it made for a file it replaces
// took that file's owner.)
int LockAbandonedTemporary(const std::string& strPath, dev_t nDevice, ino_t nInode);

// Removes every temporary beside strTarget (of any kind) that no process holds and
// that belongs to this account.
void RemoveAbandonedTemporaries(const std::string& strTarget);

// Renames strFrom to strTo. With bNoReplace an existing strTo is left alone and the
// rename fails with EEXIST, also where the file system cannot rename that way (a
// hard link and an unlink then do the same). Returns 0, or -1 with errno set.
int MoveFile(const std::string& strFrom, const std::string& strTo, bool bNoReplace);
// The same with each name relative to a folder's descriptor (or AT_FDCWD).
int MoveFileAt(int nFromFolder, const std::string& strFrom, int nToFolder, const std::string& strTo,
               bool bNoReplace);
