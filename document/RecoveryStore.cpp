#include "RecoveryStore.h"

#include "DocumentFile.h"
#include "support/ControlEscapes.h"
#include "support/FileErrors.h"
#include "support/ReplacementFile.h"
#include "support/UserFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A companion holds a path, a title and a stamp: far less than this.
constexpr std::size_t kMaxCompanionBytes = 64 * 1024;

// The first field of a companion of this version; an older one held the path alone.
constexpr std::string_view kCompanionMagic = "halvern-recovery-2";

// Creates strFolder and the folders above it (mode 0700: the copies hold the
// user's texts). Returns 0 or the errno.
int MakeFolders(const std::string& strFolder)
{
    for (std::size_t nPos = 1; nPos <= strFolder.size(); ++nPos)
    {
        if (nPos < strFolder.size() && strFolder[nPos] != '/')
            continue;
        const std::string strPart = strFolder.substr(0, nPos);
        if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st;
    if (::stat(strFolder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// "<pid>-<n>" gives pid and n; false for any other name.
bool ParseCopyName(const std::string& strName, long& nPid, long& nKey)
{
    char* pEnd = nullptr;
    nPid = std::strtol(strName.c_str(), &pEnd, 10);
    if (pEnd == strName.c_str() || *pEnd != '-')
        return false;
    const char* pKey = pEnd + 1;
    nKey = std::strtol(pKey, &pEnd, 10);
    return pEnd != pKey && *pEnd == '\0' && nPid > 0 && nKey > 0;
}

std::string LockPathOf(const std::string& strFolder, long nPid)
{
    return strFolder + "/" + std::to_string(nPid) + ".lock";
}

// Failures that say nothing about the file itself: it may be read at another start.
bool IsPassing(int nErr)
{
    return nErr == EMFILE || nErr == ENFILE || nErr == EACCES || nErr == EPERM || nErr == EIO ||
           nErr == ENOMEM || nErr == EAGAIN || nErr == EINTR;
}

// The files of the store are the user's own: no other account's, root's included.
constexpr CUserFileRules kOurFile = {.m_nOwners = FileOwners::Account};

// Why a file that is there is no file of ours, or empty: its kind first, then its
// owner.
std::string NotOurFile(const struct stat& st)
{
    UserFileFault nFault = CheckUserFile(st, {.m_nOwners = FileOwners::Anyone});
    if (nFault == UserFileFault::None)
        nFault = CheckUserFile(st, kOurFile);
    return DescribeUserFileFault(nFault, st, 0);
}

std::string PassingNote(int nErr)
{
    return "cannot be read now (" + std::string(std::strerror(nErr)) +
           "); it is kept for the next start";
}

enum class StoreRead
{
    Read,    // strBytes holds the file
    Gone,    // nothing is there (any more)
    Skipped, // strWhy says why it is not read
    Later,   // strWhy says why it cannot be read now
};

// Reads a file of the store: a regular file of the user's, opened without following
// a link or blocking, of at most nMax bytes.
StoreRead ReadStoreFile(const std::string& strPath, std::size_t nMax, std::string& strBytes,
                        std::string& strWhy)
{
    CUserFile file = OpenUserFile(strPath, {.m_nOwners = FileOwners::Account, .m_nMaxBytes = nMax});
    // A read that fails leaves the file for the next start, whatever the reason.
    if (file.Ok() && ReadUserFile(file, nMax, strBytes) == UserFileFault::Failed)
    {
        strWhy = PassingNote(file.Errno());
        return StoreRead::Later;
    }
    switch (file.Fault())
    {
    case UserFileFault::None:
        return StoreRead::Read;
    case UserFileFault::Missing:
        return StoreRead::Gone;
    case UserFileFault::Failed:
        if (IsPassing(file.Errno()))
        {
            strWhy = PassingNote(file.Errno());
            return StoreRead::Later;
        }
        strWhy = file.Describe();
        return StoreRead::Skipped;
    case UserFileFault::TooLarge:
        strWhy = "larger than a recovery file can be";
        return StoreRead::Skipped;
    case UserFileFault::ForeignOwner:
        strWhy = NotOurFile(file.Status());
        return StoreRead::Skipped;
    default:
        strWhy = file.Describe();
        return StoreRead::Skipped;
    }
}

// Opens (with bCreate, makes) a lock file of the store: a regular file of the user's,
// never through a link. Returns the descriptor, or -1 with strWhy set (empty when
// there is no such file) and nErr the errno (EEXIST for a file that is not ours).
int OpenLockFile(const std::string& strPath, bool bCreate, std::string& strWhy, int& nErr)
{
    nErr = 0;
    constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(strPath.c_str(), O_RDWR | kFlags | (bCreate ? O_CREAT : 0), 0600);
    // A store that cannot be written: a lock taken for reading locks all the same.
    // When that fails too, the first failure is the one to tell.
    if (fd < 0 && (errno == EROFS || errno == EACCES))
    {
        const int nFirst = errno;
        fd = ::open(strPath.c_str(), O_RDONLY | kFlags);
        if (fd < 0)
            errno = nFirst;
    }
    if (fd < 0)
    {
        nErr = errno;
        strWhy = nErr == ELOOP     ? DescribeUserFileFault(UserFileFault::Link, {}, 0)
                 : nErr == EISDIR  ? DescribeUserFileFault(UserFileFault::Folder, {}, 0)
                 : nErr == ENOENT  ? std::string()
                 : IsPassing(nErr) ? PassingNote(nErr)
                                   : std::string(std::strerror(nErr));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !(strWhy = NotOurFile(st)).empty())
    {
        nErr = EEXIST;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes strPath when it is a regular file of the user's; anything else stays.
void RemoveOurFile(const std::string& strPath)
{
    struct stat st;
    if (::lstat(strPath.c_str(), &st) == 0 && CheckUserFile(st, kOurFile) == UserFileFault::None)
        ::unlink(strPath.c_str());
}

// How many other instances' locks may be held at once: half the descriptors this
// process may open, so that the windows and the saves still have theirs.
std::size_t MaxTakenLocks()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 4096;
    return std::max<std::size_t>(8, static_cast<std::size_t>(limit.rlim_cur) / 2);
}

std::string Field(std::string_view& strRest)
{
    const std::size_t nEnd = strRest.find('\0');
    const std::string str(strRest.substr(0, nEnd));
    strRest.remove_prefix(nEnd == std::string_view::npos ? strRest.size() : nEnd + 1);
    return str;
}

} // namespace

std::string CompanionBytes(const CRecoveryStore::COrigin& origin)
{
    // NUL between the fields: a path may hold any other byte.
    std::string str(kCompanionMagic);
    const auto add = [&str](const std::string& strField) { (str += '\0') += strField; };
    add(origin.m_strDocumentPath);
    add(origin.m_strTitle);
    const CFileStamp& stamp = origin.m_stamp;
    add(stamp.m_bExists ? "1" : "0");
    add(std::to_string(stamp.m_nDevice));
    add(std::to_string(stamp.m_nInode));
    add(std::to_string(stamp.m_nSize));
    add(std::to_string(stamp.m_nModifiedSeconds));
    add(std::to_string(stamp.m_nModifiedNanoseconds));
    return str;
}

CRecoveryStore::COrigin OriginOfCompanion(const std::string& strBytes)
{
    CRecoveryStore::COrigin origin;
    std::string_view strRest = strBytes;
    if (Field(strRest) != kCompanionMagic)
    {
        origin.m_strDocumentPath = strBytes;
        return origin;
    }
    origin.m_strDocumentPath = Field(strRest);
    origin.m_strTitle = Field(strRest);
    CFileStamp& stamp = origin.m_stamp;
    stamp.m_bExists = Field(strRest) == "1";
    const auto number = [&strRest]
    {
        const std::string str = Field(strRest);
        return std::strtoll(str.c_str(), nullptr, 10);
    };
    stamp.m_nDevice = static_cast<std::uint64_t>(number());
    stamp.m_nInode = static_cast<std::uint64_t>(number());
    stamp.m_nSize = number();
    stamp.m_nModifiedSeconds = number();
    stamp.m_nModifiedNanoseconds = static_cast<long>(number());
    return origin;
}

CRecoveryStore::CRecoveryStore(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

CRecoveryStore::~CRecoveryStore()
{
    ReleaseTakenLocks();
    if (m_nOwnLock >= 0)
    {
        // Copies kept for the next start stay with the lock file; otherwise the lock
        // file goes with this instance.
        if (!m_bKeep)
            ::unlink(LockPathOf(m_strFolder, ::getpid()).c_str());
        ::close(m_nOwnLock);
    }
}

int CRecoveryStore::NewKey()
{
    // A copy that an earlier process of the same id left may still be waiting to be
    // offered under a key; a name taken by anything is passed over.
    struct stat st;
    do
        ++m_nLastKey;
    while (::lstat(CopyPath(::getpid(), m_nLastKey).c_str(), &st) == 0 ||
           ::lstat((CopyPath(::getpid(), m_nLastKey) + ".path").c_str(), &st) == 0);
    return m_nLastKey;
}

std::string CRecoveryStore::CopyPath(long nPid, int nKey) const
{
    return m_strFolder + "/" + std::to_string(nPid) + "-" + std::to_string(nKey);
}

int CRecoveryStore::TakeOwnLock()
{
    if (m_nOwnLock >= 0)
        return 0;
    if (m_strFolder.empty())
        return ENOENT;
    if (const int nErr = MakeFolders(m_strFolder))
        return nErr;
    const std::string strLock = LockPathOf(m_strFolder, ::getpid());
    // An earlier process of the same id left copies that are being offered: their
    // lock, held already, becomes this instance's own.
    for (auto it = m_takenLocks.begin(); it != m_takenLocks.end(); ++it)
    {
        if (it->m_strPath == strLock)
        {
            m_nOwnLock = it->m_fd;
            m_takenLocks.erase(it);
            return 0;
        }
    }
    std::string strWhy;
    int nErr = 0;
    const int fd = OpenLockFile(strLock, true, strWhy, nErr);
    if (fd < 0)
        return nErr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int nErr = errno;
        ::close(fd);
        return nErr;
    }
    m_nOwnLock = fd;
    return 0;
}

int CRecoveryStore::Write(int nKey, const COrigin& origin, const CTolvaneFileInfo& info)
{
    if (const int nErr = TakeOwnLock())
        return nErr;
    const std::string strCopy = CopyPath(::getpid(), nKey);
    try
    {
        // The companion first: a copy is never without it.
        ReplaceFileContent(strCopy + ".path", CompanionBytes(origin));
    }
    catch (const CFileError& error)
    {
        return error.m_nErrno != 0 ? error.m_nErrno : EIO;
    }
    catch (const std::exception&)
    {
        return ENOMEM;
    }
    CDocumentFailure failure;
    if (WriteTemplateDocument(strCopy, info, failure))
        return 0;
    // A text too long for a document file has no errno of its own.
    return failure.m_nErrno != 0 ? failure.m_nErrno : EFBIG;
}

void CRecoveryStore::Remove(int nKey)
{
    if (m_bKeep || m_nOwnLock < 0)
        return;
    const std::string strCopy = CopyPath(::getpid(), nKey);
    RemoveOurFile(strCopy);
    RemoveOurFile(strCopy + ".path");
}

std::vector<CRecoveryStore::CLeftCopy>
CRecoveryStore::LeftCopies(std::vector<std::string>* pSkipped)
{
    std::vector<CLeftCopy> copies;
    std::vector<std::string> notes;
    const auto skip = [&notes](const std::string& strPath, const std::string& strWhy)
    { notes.push_back(EscapeControls(strPath) + ": " + strWhy); };
    DIR* pDir = ::opendir(m_strFolder.c_str());
    if (!pDir)
    {
        if (errno != ENOENT && pSkipped)
            pSkipped->push_back(EscapeControls(m_strFolder) + ": " + std::strerror(errno));
        return copies;
    }
    struct CFound
    {
        long m_nPid;
        std::string m_strName;
        std::int64_t m_nTime;
    };
    std::vector<CFound> found;
    std::vector<std::string> names;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        long nPid = 0;
        long nKey = 0;
        const std::string strName = pEntry->d_name;
        names.push_back(strName);
        // This instance's own copies, once it holds its lock; before that a copy
        // under its process id is one an earlier process of that id left.
        if (!ParseCopyName(strName, nPid, nKey) || (nPid == ::getpid() && m_nOwnLock >= 0))
            continue;
        struct stat st;
        if (::lstat((m_strFolder + "/" + strName).c_str(), &st) != 0)
            continue;
        found.push_back({nPid, strName, static_cast<std::int64_t>(st.st_mtime)});
    }
    ::closedir(pDir);
    std::sort(found.begin(), found.end(),
              [](const CFound& a, const CFound& b) {
                  return a.m_nTime != b.m_nTime ? a.m_nTime < b.m_nTime : a.m_strName < b.m_strName;
              });

    const std::size_t nMaxLocks = MaxTakenLocks();
    std::size_t nPutOff = 0; // copies left for the next start, beyond nMaxLocks instances
    std::vector<std::string> failedLocks;
    for (const CFound& f : found)
    {
        const std::string strCopy = m_strFolder + "/" + f.m_strName;
        // The owner's lock: held by a live instance, else taken by this one.
        const std::string strLock = LockPathOf(m_strFolder, f.m_nPid);
        if (std::find(failedLocks.begin(), failedLocks.end(), strLock) != failedLocks.end())
            continue;
        auto itTaken = std::find_if(m_takenLocks.begin(), m_takenLocks.end(),
                                    [&](const CTakenLock& l) { return l.m_strPath == strLock; });
        if (itTaken == m_takenLocks.end())
        {
            if (m_takenLocks.size() >= nMaxLocks)
            {
                ++nPutOff;
                continue;
            }
            std::string strWhy;
            int nErr = 0;
            const int fd = OpenLockFile(strLock, true, strWhy, nErr);
            if (fd < 0)
            {
                // Named once; the copies of that instance stay as they are.
                failedLocks.push_back(strLock);
                skip(strLock, strWhy.empty() ? std::string("cannot be made") : strWhy);
                continue;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            {
                ::close(fd); // its instance is running
                failedLocks.push_back(strLock);
                continue;
            }
            m_takenLocks.push_back({strLock, fd, 0});
            itTaken = m_takenLocks.end() - 1;
        }
        std::string strWhy;
        std::string strBytes;
        CLeftCopy copy;
        copy.m_strCopy = strCopy;
        copy.m_nTime = f.m_nTime;
        const StoreRead nCopy =
            ReadStoreFile(strCopy, MaxTemplateDocumentBytes(), strBytes, strWhy);
        if (nCopy == StoreRead::Gone)
            continue;
        if (nCopy != StoreRead::Read)
        {
            skip(strCopy, strWhy);
            continue;
        }
        if (!ParseTemplateDocument(std::move(strBytes), copy.m_info))
        {
            skip(strCopy, "no recovery copy (its content is no document)");
            continue;
        }
        const StoreRead nCompanion =
            ReadStoreFile(strCopy + ".path", kMaxCompanionBytes, strBytes, strWhy);
        if (nCompanion == StoreRead::Gone)
        {
            skip(strCopy, "its companion " + EscapeControls(strCopy) + ".path is missing");
            continue;
        }
        if (nCompanion != StoreRead::Read)
        {
            skip(strCopy + ".path", strWhy);
            continue;
        }
        copy.m_origin = OriginOfCompanion(strBytes);
        ++itTaken->m_nCopiesLeft;
        copies.push_back(std::move(copy));
    }
    if (nPutOff > 0)
        skip(m_strFolder, std::to_string(nPutOff) +
                              " more copies are not offered at this start, as the copies of " +
                              std::to_string(nMaxLocks) +
                              " ended instances are offered at most at once; they are kept for "
                              "the next start");
    RemoveStaleFiles(names, notes);
    // Locks whose instance left nothing that can be offered are let go; their files
    // stay while anything of that instance is left.
    for (auto it = m_takenLocks.begin(); it != m_takenLocks.end();)
    {
        if (it->m_nCopiesLeft == 0)
        {
            ::close(it->m_fd);
            it = m_takenLocks.erase(it);
        }
        else
            ++it;
    }
    if (pSkipped)
        pSkipped->insert(pSkipped->end(), notes.begin(), notes.end());
    return copies;
}

void CRecoveryStore::RemoveStaleFiles(const std::vector<std::string>& names,
                                      std::vector<std::string>& notes)
{
    // A killed instance may leave its lock file without copies, or a companion whose
    // copy it never wrote; once nobody holds that lock, they go (when they are
    // regular files of the user's).
    const auto has = [&](const std::string& str)
    { return std::find(names.begin(), names.end(), str) != names.end(); };
    for (const std::string& strName : names)
    {
        long nPid = 0;
        long nKey = 0;
        std::string strStale;
        if (strName.ends_with(".path") &&
            ParseCopyName(strName.substr(0, strName.size() - 5), nPid, nKey) &&
            !has(strName.substr(0, strName.size() - 5)))
            strStale = strName;
        else if (strName.ends_with(".lock"))
        {
            char* pEnd = nullptr;
            nPid = std::strtol(strName.c_str(), &pEnd, 10);
            if (pEnd == strName.c_str() || std::string_view(pEnd) != ".lock" || nPid <= 0)
                continue;
            const std::string strPrefix = std::to_string(nPid) + "-";
            if (std::any_of(names.begin(), names.end(),
                            [&](const std::string& str) { return str.starts_with(strPrefix); }))
                continue;
            strStale = strName;
        }
        if (strStale.empty() || (nPid == ::getpid() && m_nOwnLock >= 0))
            continue;
        const std::string strLock = LockPathOf(m_strFolder, nPid);
        if (std::any_of(m_takenLocks.begin(), m_takenLocks.end(),
                        [&](const CTakenLock& l) { return l.m_strPath == strLock; }))
            continue;
        std::string strWhy;
        int nErr = 0;
        const int fd = OpenLockFile(strLock, false, strWhy, nErr);
        if (fd < 0 && !strWhy.empty())
            continue; // a lock that is no file of ours proves nothing
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd); // its instance is running
            continue;
        }
        const std::string strPath = m_strFolder + "/" + strStale;
        struct stat st;
        if (::lstat(strPath.c_str(), &st) == 0)
        {
            if (const std::string strWhy = NotOurFile(st); strWhy.empty())
                ::unlink(strPath.c_str());
            else
                notes.push_back(EscapeControls(strPath) + ": " + strWhy);
        }
        if (fd >= 0)
            ::close(fd);
    }
}

void CRecoveryStore::ForgetLeftCopy(const std::string& strCopy)
{
    ReleaseTakenLock(strCopy, true);
}

void CRecoveryStore::KeepLeftCopy(const std::string& strCopy)
{
    ReleaseTakenLock(strCopy, false);
}

void CRecoveryStore::ReleaseTakenLock(const std::string& strCopy, bool bRemoveCopy)
{
    if (bRemoveCopy)
    {
        RemoveOurFile(strCopy);
        RemoveOurFile(strCopy + ".path");
    }
    long nPid = 0;
    long nKey = 0;
    const std::string strName = strCopy.substr(strCopy.find_last_of('/') + 1);
    if (!ParseCopyName(strName, nPid, nKey))
        return;
    const std::string strLock = LockPathOf(m_strFolder, nPid);
    for (auto it = m_takenLocks.begin(); it != m_takenLocks.end(); ++it)
    {
        if (it->m_strPath != strLock || --it->m_nCopiesLeft > 0)
            continue;
        // The last copy of that instance offered here: its lock file goes too, unless
        // something of that instance is left.
        bool bLeft = false;
        if (DIR* pDir = ::opendir(m_strFolder.c_str()))
        {
            const std::string strPrefix = std::to_string(nPid) + "-";
            while (const dirent* pEntry = ::readdir(pDir))
                bLeft = bLeft || std::string_view(pEntry->d_name).starts_with(strPrefix);
            ::closedir(pDir);
        }
        if (!bLeft)
            RemoveOurFile(it->m_strPath);
        ::close(it->m_fd);
        m_takenLocks.erase(it);
        return;
    }
}

void CRecoveryStore::ReleaseTakenLocks()
{
    for (const CTakenLock& lock : m_takenLocks)
        ::close(lock.m_fd);
    m_takenLocks.clear();
}
