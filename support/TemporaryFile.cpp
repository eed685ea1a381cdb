#include "TemporaryFile.h"

#include "FileOwner.h"
#include "Path.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Counted in bytes. TemporaryName and IsTemporaryNameOf must cut alike, or leftovers of long names
// go unrecognised. A 250-byte name with kind "new" becomes 1 + 200 + 4 + 7 = 212 bytes.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr int kMaxTries = 100;

// Numbers for the temporaries' names, different in each process (splitmix64 from a
// seed of the kernel's): a name only has to be unlikely to be taken, as O_EXCL makes
// the one that is taken fail and another is tried.
std::uint64_t NextRandom()
{
    static std::uint64_t s_nState = []
    {
        std::uint64_t nSeed = 0;
        if (getrandom(&nSeed, sizeof nSeed, GRND_NONBLOCK) != sizeof nSeed)
            nSeed = static_cast<std::uint64_t>(time(nullptr)) * 0x9e3779b97f4a7c15ull ^
                    static_cast<std::uint64_t>(getpid()) << 32 ^
                    reinterpret_cast<std::uintptr_t>(&nSeed);
        return nSeed;
    }();
    std::uint64_t n = (s_nState += 0x9e3779b97f4a7c15ull);
    n = (n ^ (n >> 30)) * 0xbf58476d1ce4e5b9ull;
    n = (n ^ (n >> 27)) * 0x94d049bb133111ebull;
    return n ^ (n >> 31);
}

// The temporary's name in its folder.
std::string TemporaryName(const std::string& strTarget, const char* szKind)
{
    return TemporaryNameOf(FileNameOf(strTarget), szKind, static_cast<unsigned>(NextRandom()));
}

std::string InFolderOf(const std::string& strTarget, const std::string& strName)
{
    return std::string(DirectoryOf(strTarget)) + "/" + strName;
}

// True for "-XXXXXX" with six lower-case hexadecimal digits.
bool IsRandomSuffix(std::string_view strSuffix)
{
    if (strSuffix.size() != 7 || strSuffix[0] != '-')
        return false;
    for (const char c : strSuffix.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool s_bLeftBehind = false;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock, waiting if bWait, retrying after signals. A file system without
// locks counts as locked: nobody else could tell otherwise either.
bool LockFile(int fd, int nOperation, bool bWait)
{
    for (;;)
    {
        if (flock(fd, nOperation | (bWait ? 0 : LOCK_NB)) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Only a lock held elsewhere counts as a failure.
        return errno != EWOULDBLOCK;
    }
}

} // namespace

COwnedTemporary::~COwnedTemporary()
{
    Remove();
}

COwnedTemporary::COwnedTemporary(COwnedTemporary&& other) noexcept
    : m_strPath(std::move(other.m_strPath)), m_strName(std::move(other.m_strName)),
      m_nFolderFd(other.m_nFolderFd), m_fd(other.m_fd), m_nDevice(other.m_nDevice),
      m_nInode(other.m_nInode), m_nMode(other.m_nMode), m_nOwner(other.m_nOwner),
      m_nGroup(other.m_nGroup)
{
    other.m_fd = -1;
}

COwnedTemporary& COwnedTemporary::operator=(COwnedTemporary&& other) noexcept
{
    if (this != &other)
    {
        Remove();
        m_strPath = std::move(other.m_strPath);
        m_strName = std::move(other.m_strName);
        m_nFolderFd = other.m_nFolderFd;
        m_fd = other.m_fd;
        m_nDevice = other.m_nDevice;
        m_nInode = other.m_nInode;
        m_nMode = other.m_nMode;
        m_nOwner = other.m_nOwner;
        m_nGroup = other.m_nGroup;
        other.m_fd = -1;
    }
    return *this;
}

bool COwnedTemporary::Adopt(int fd, std::string strPath, std::string strName, int nFolderFd)
{
    // Between the name's creation and the lock another process may have found the name
    // unlocked and removed it: then the name is not ours, and another must be chosen.
    struct stat stOpen, stName;
    const bool bLooked = fstat(fd, &stOpen) == 0 &&
                         fstatat(nFolderFd, strName.c_str(), &stName, AT_SYMLINK_NOFOLLOW) == 0;
    if (!bLooked || !SameFile(stOpen, stName))
    {
        // Where the file system failed the check, the name may still be this one's.
        if (!bLooked && errno != ENOENT)
            s_bLeftBehind = true;
        close(fd);
        return false;
    }
    m_strPath = std::move(strPath);
    m_strName = std::move(strName);
    m_nFolderFd = nFolderFd;
    m_fd = fd;
    m_nDevice = stOpen.st_dev;
    m_nInode = stOpen.st_ino;
    m_nMode = stOpen.st_mode & 07777;
    m_nOwner = stOpen.st_uid;
    m_nGroup = stOpen.st_gid;
    return true;
}

bool COwnedTemporary::Create(const std::string& strTarget, const char* szKind, int nFolderFd)
{
    Remove();
    for (int nTry = 0; nTry < kMaxTries; ++nTry)
    {
        std::string strName = TemporaryName(strTarget, szKind);
        std::string strPath = InFolderOf(strTarget, strName);
        if (nFolderFd < 0)
        {
            nFolderFd = AT_FDCWD;
            strName = strPath;
        }
        const int fd = openat(nFolderFd, strName.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // Only a remover holds this file's lock, and only for a moment.
        LockFile(fd, LOCK_SH, true);
        if (Adopt(fd, std::move(strPath), std::move(strName), nFolderFd))
            return true;
    }
    errno = EEXIST;
    return false;
}

bool COwnedTemporary::Link(const std::string& strTarget, const char* szKind, int nFolderFd)
{
    Remove();
    const std::string strTargetName =
        nFolderFd < 0 ? strTarget : std::string(FileNameOf(strTarget));
    for (int nTry = 0; nTry < kMaxTries; ++nTry)
    {
        std::string strName = TemporaryName(strTarget, szKind);
        std::string strPath = InFolderOf(strTarget, strName);
        const int nFolder = nFolderFd < 0 ? AT_FDCWD : nFolderFd;
        if (nFolderFd < 0)
            strName = strPath;
        if (linkat(nFolder, strTargetName.c_str(), nFolder, strName.c_str(), 0) != 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const int fd =
            openat(nFolder, strName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
        {
            unlinkat(nFolder, strName.c_str(), 0);
            return false;
        }
        // The lock is on the target's own file, which another program may hold; then
        // there is no second name rather than a wait for it.
        if (!LockFile(fd, LOCK_SH, false))
        {
            close(fd);
            unlinkat(nFolder, strName.c_str(), 0);
            return false;
        }
        if (Adopt(fd, std::move(strPath), std::move(strName), nFolder))
            return true;
    }
    return false;
}

// Gives up the file without deleting its name, for use once it has been moved into place. The lock
// lasts until duplicates of the descriptor, such as CReplacementFile's m_fd, are closed too.
void COwnedTemporary::Release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void COwnedTemporary::Remove()
{
    if (m_fd < 0)
        return;
    if (unlinkat(m_nFolderFd, m_strName.c_str(), 0) != 0 && errno != ENOENT)
        s_bLeftBehind = true;
    Release();
}

bool SomeTemporaryLeftBehind()
{
    return s_bLeftBehind;
}

std::string TemporaryNameOf(std::string_view strTargetName, std::string_view strKind,
                            unsigned nRandom)
{
    char szDigits[8];
    std::snprintf(szDigits, sizeof szDigits, "%06x", nRandom & 0xFFFFFFu);
    std::string strName = ".";
    strName += strTargetName.substr(0, kMaxNameInTemporary);
    strName += '.';
    strName += strKind;
    strName += '-';
    strName += szDigits;
    return strName;
}

bool IsTemporaryNameOf(std::string_view strName, std::string_view strTargetName,
                       std::string_view strKind)
{
    const std::string_view strCut = strTargetName.substr(0, kMaxNameInTemporary);
    // For "a.h" and "new", ".a.h.new-01ab2f" has 2 + 3 + 3 + 7 = 15 bytes. The length is tested
    // first, which keeps the indexes and substr calls after it in range.
    if (strName.size() != 2 + strCut.size() + strKind.size() + 7 || strName[0] != '.' ||
        strName.substr(1, strCut.size()) != strCut || strName[1 + strCut.size()] != '.' ||
        strName.substr(2 + strCut.size(), strKind.size()) != strKind)
        return false;
    return IsRandomSuffix(strName.substr(2 + strCut.size() + strKind.size()));
}

int LockAbandonedTemporary(const std::string& strPath, dev_t nDevice, ino_t nInode)
{
    struct stat stName;
    if (lstat(strPath.c_str(), &stName) != 0 || !S_ISREG(stName.st_mode))
        return -1;
    const bool bIdentified = nDevice || nInode;
    if (bIdentified && (stName.st_dev != nDevice || stName.st_ino != nInode))
        return -1;
    // A temporary of another account is a privileged run's own only where a record or
    // seal names it by its identity.
    if (!IsPermittedOwner(stName.st_uid,
                          bIdentified ? FileOwners::AccountOrPrivileged : FileOwners::Account))
        return -1;
    int fd = open(strPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == EACCES)
        fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat stOpen;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &stOpen) != 0 ||
        lstat(strPath.c_str(), &stName) != 0 || !SameFile(stOpen, stName))
    {
        close(fd);
        return -1;
    }
    return fd;
}

void RemoveAbandonedTemporaries(const std::string& strTarget)
{
    const std::string strDirectory(DirectoryOf(strTarget));
    const std::string_view strTargetName = FileNameOf(strTarget);
    DIR* pDir = opendir(strDirectory.c_str());
    if (!pDir)
        return;
    while (const dirent* pEntry = readdir(pDir))
    {
        const std::string_view strName = pEntry->d_name;
        if (!IsTemporaryNameOf(strName, strTargetName, "new") &&
            !IsTemporaryNameOf(strName, strTargetName, "old"))
            continue;
        const std::string strPath = strDirectory + "/" + std::string(strName);
        const int fd = LockAbandonedTemporary(strPath, 0, 0);
        if (fd >= 0)
        {
            // Unlinking under the lock lets a creator waiting in Create notice: its Adopt finds
            // the name gone and it picks another.
            unlink(strPath.c_str());
            close(fd);
        }
    }
    closedir(pDir);
}

int MoveFile(const std::string& strFrom, const std::string& strTo, bool bNoReplace)
{
    return MoveFileAt(AT_FDCWD, strFrom, AT_FDCWD, strTo, bNoReplace);
}

int MoveFileAt(int nFromFolder, const std::string& strFrom, int nToFolder, const std::string& strTo,
               bool bNoReplace)
{
    const char* szFrom = strFrom.c_str();
    const char* szTo = strTo.c_str();
    if (!bNoReplace)
        return renameat(nFromFolder, szFrom, nToFolder, szTo);
#ifdef RENAME_NOREPLACE
    if (renameat2(nFromFolder, szFrom, nToFolder, szTo, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
#endif
    // A hard link is never made over an existing name.
    if (linkat(nFromFolder, szFrom, nToFolder, szTo, 0) == 0)
    {
        unlinkat(nFromFolder, szFrom, 0);
        return 0;
    }
    if (errno == EEXIST)
        return -1;
    // A file system without hard links: only a check before the rename is left.
    struct stat st;
    if (fstatat(nToFolder, szTo, &st, AT_SYMLINK_NOFOLLOW) == 0)
    {
        errno = EEXIST;
        return -1;
    }
    return renameat(nFromFolder, szFrom, nToFolder, szTo);
}
