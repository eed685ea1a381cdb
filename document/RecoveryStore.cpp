#include "RecoveryStore.h"

#include "DocumentFile.h"
#include "support/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Creates strFolder and the folders above it (mode 0700: the copies hold the
// user's texts).
bool MakeFolders(const std::string& strFolder)
{
    for (std::size_t nPos = 1; nPos <= strFolder.size(); ++nPos)
    {
        if (nPos < strFolder.size() && strFolder[nPos] != '/')
            continue;
        const std::string strPart = strFolder.substr(0, nPos);
        if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(strFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

std::string ReadWhole(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

CRecoveryStore::CRecoveryStore(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

CRecoveryStore::~CRecoveryStore()
{
    ReleaseTakenLocks();
    if (m_nOwnLock >= 0)
    {
        // Copies kept for the next start stay with the lock file; otherwise the lock
        // file goes with this instance.
        if (!m_bKeep)
            ::unlink((m_strFolder + "/" + std::to_string(::getpid()) + ".lock").c_str());
        ::close(m_nOwnLock);
    }
}

int CRecoveryStore::NewKey()
{
    // A copy that an earlier process of the same id left may still be waiting to be
    // offered under a key.
    struct stat st;
    do
        ++m_nLastKey;
    while (::lstat(CopyPath(::getpid(), m_nLastKey).c_str(), &st) == 0);
    return m_nLastKey;
}

std::string CRecoveryStore::CopyPath(long nPid, int nKey) const
{
    return m_strFolder + "/" + std::to_string(nPid) + "-" + std::to_string(nKey);
}

bool CRecoveryStore::TakeOwnLock()
{
    if (m_nOwnLock >= 0)
        return true;
    if (m_strFolder.empty() || !MakeFolders(m_strFolder))
        return false;
    const std::string strLock = m_strFolder + "/" + std::to_string(::getpid()) + ".lock";
    // An earlier process of the same id left copies that are being offered: their
    // lock, held already, becomes this instance's own.
    for (auto it = m_takenLocks.begin(); it != m_takenLocks.end(); ++it)
    {
        if (it->m_strPath == strLock)
        {
            m_nOwnLock = it->m_fd;
            m_takenLocks.erase(it);
            return true;
        }
    }
    const int fd = ::open(strLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    m_nOwnLock = fd;
    return true;
}

bool CRecoveryStore::Write(int nKey, const std::string& strDocumentPath,
                           const CTolvaneFileInfo& info)
{
    if (!TakeOwnLock())
        return false;
    const std::string strCopy = CopyPath(::getpid(), nKey);
    try
    {
        // The path first: a copy is never without it.
        ReplaceFileContent(strCopy + ".path", strDocumentPath);
    }
    catch (const std::exception&)
    {
        return false;
    }
    std::string strMessage;
    return WriteTemplateDocument(strCopy, info, strMessage);
}

void CRecoveryStore::Remove(int nKey)
{
    if (m_bKeep || m_nOwnLock < 0)
        return;
    const std::string strCopy = CopyPath(::getpid(), nKey);
    ::unlink(strCopy.c_str());
    ::unlink((strCopy + ".path").c_str());
}

std::vector<CRecoveryStore::CLeftCopy> CRecoveryStore::LeftCopies()
{
    std::vector<CLeftCopy> copies;
    DIR* pDir = ::opendir(m_strFolder.c_str());
    if (!pDir)
        return copies;
    struct CFound
    {
        long m_nPid;
        long m_nKey;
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
        if (::stat((m_strFolder + "/" + strName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        found.push_back({nPid, nKey, strName, static_cast<std::int64_t>(st.st_mtime)});
    }
    ::closedir(pDir);
    std::sort(found.begin(), found.end(),
              [](const CFound& a, const CFound& b) {
                  return a.m_nTime != b.m_nTime ? a.m_nTime < b.m_nTime : a.m_strName < b.m_strName;
              });

    for (const CFound& f : found)
    {
        // The owner's lock: held by a live instance, else taken by this one.
        const std::string strLock = m_strFolder + "/" + std::to_string(f.m_nPid) + ".lock";
        auto itTaken = std::find_if(m_takenLocks.begin(), m_takenLocks.end(),
                                    [&](const CTakenLock& l) { return l.m_strPath == strLock; });
        if (itTaken == m_takenLocks.end())
        {
            const int fd = ::open(strLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            {
                ::close(fd); // its instance is running
                continue;
            }
            m_takenLocks.push_back({strLock, fd, 0});
            itTaken = m_takenLocks.end() - 1;
        }
        CLeftCopy copy;
        copy.m_strCopy = m_strFolder + "/" + f.m_strName;
        std::string strMessage;
        if (!ReadTemplateDocument(copy.m_strCopy, copy.m_info, strMessage))
        {
            ::unlink(copy.m_strCopy.c_str());
            ::unlink((copy.m_strCopy + ".path").c_str());
            continue;
        }
        copy.m_strDocumentPath = ReadWhole(copy.m_strCopy + ".path");
        ++itTaken->m_nCopiesLeft;
        copies.push_back(std::move(copy));
    }
    RemoveStaleFiles(names);
    // Locks whose instance left nothing readable go at once.
    for (auto it = m_takenLocks.begin(); it != m_takenLocks.end();)
    {
        if (it->m_nCopiesLeft == 0)
        {
            ::unlink(it->m_strPath.c_str());
            ::close(it->m_fd);
            it = m_takenLocks.erase(it);
        }
        else
            ++it;
    }
    return copies;
}

void CRecoveryStore::RemoveStaleFiles(const std::vector<std::string>& names)
{
    // A killed instance may leave its lock file without copies, or a path file whose
    // copy it never wrote; once nobody holds that lock, they go.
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
        const std::string strLock = m_strFolder + "/" + std::to_string(nPid) + ".lock";
        if (std::any_of(m_takenLocks.begin(), m_takenLocks.end(),
                        [&](const CTakenLock& l) { return l.m_strPath == strLock; }))
            continue;
        const int fd = ::open(strLock.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd); // its instance is running
            continue;
        }
        ::unlink((m_strFolder + "/" + strStale).c_str());
        if (fd >= 0)
            ::close(fd);
    }
}

void CRecoveryStore::ForgetLeftCopy(const CLeftCopy& copy)
{
    ::unlink(copy.m_strCopy.c_str());
    ::unlink((copy.m_strCopy + ".path").c_str());
    long nPid = 0;
    long nKey = 0;
    const std::string strName = copy.m_strCopy.substr(copy.m_strCopy.find_last_of('/') + 1);
    if (!ParseCopyName(strName, nPid, nKey))
        return;
    const std::string strLock = m_strFolder + "/" + std::to_string(nPid) + ".lock";
    for (auto it = m_takenLocks.begin(); it != m_takenLocks.end(); ++it)
    {
        if (it->m_strPath == strLock && --it->m_nCopiesLeft == 0)
        {
            // The last copy of that instance: its lock file goes too.
            ::unlink(it->m_strPath.c_str());
            ::close(it->m_fd);
            m_takenLocks.erase(it);
            return;
        }
    }
}

void CRecoveryStore::ReleaseTakenLocks()
{
    for (const CTakenLock& lock : m_takenLocks)
        ::close(lock.m_fd);
    m_takenLocks.clear();
}
