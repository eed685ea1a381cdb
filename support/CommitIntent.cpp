#include "CommitIntent.h"

#include "FileErrors.h"
#include "Path.h"
#include "TemporaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Fields end with a NUL byte, which no path holds: the signature, five fields for each
// move (kind, temporary, target, device, inode), then the end mark.
constexpr std::string_view kSignature = "halvern-commit-1";
constexpr std::string_view kEndMark = "end";
constexpr std::size_t kFieldsPerEntry = 5;
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// A path in the record's own directory is kept as its name, so that the record
// still holds when the directory is reached another way; any other path is made
// absolute.
std::string StoredPath(const std::string& strPath, const std::string& strRecord)
{
    if (DirectoryOf(strPath) == DirectoryOf(strRecord))
        return std::string(FileNameOf(strPath));
    if (!strPath.empty() && strPath[0] == '/')
        return strPath;
    std::string strDirectory(4096, '\0');
    while (!getcwd(strDirectory.data(), strDirectory.size()))
    {
        if (errno != ERANGE)
            throw CFileError(CFileError::Write, errno, strRecord);
        strDirectory.resize(strDirectory.size() * 2);
    }
    strDirectory.resize(strDirectory.find('\0'));
    return strDirectory + "/" + strPath;
}

std::string LoadedPath(const std::string& strStored, const std::string& strRecord)
{
    if (strStored.find('/') != std::string::npos)
        return strStored;
    return std::string(DirectoryOf(strRecord)) + "/" + strStored;
}

bool ReadRecord(const std::string& strPath, std::string& strBytes)
{
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || strBytes.size() > kMaxRecordBytes)
            break;
        strBytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

bool ParseRecord(const std::string& strBytes, const std::string& strRecord,
                 std::vector<CIntentEntry>& entries)
{
    std::vector<std::string> fields;
    std::size_t nStart = 0;
    for (std::size_t nEnd; (nEnd = strBytes.find('\0', nStart)) != std::string::npos;
         nStart = nEnd + 1)
        fields.push_back(strBytes.substr(nStart, nEnd - nStart));
    if (nStart != strBytes.size() || fields.size() < 2 || fields.front() != kSignature ||
        fields.back() != kEndMark || (fields.size() - 2) % kFieldsPerEntry != 0)
        return false;
    for (std::size_t i = 1; i + 1 < fields.size(); i += kFieldsPerEntry)
    {
        CIntentEntry entry;
        if (fields[i] != "new" && fields[i] != "replace")
            return false;
        entry.m_bNoReplace = fields[i] == "new";
        entry.m_strTemporary = LoadedPath(fields[i + 1], strRecord);
        entry.m_strTarget = LoadedPath(fields[i + 2], strRecord);
        try
        {
            entry.m_nDevice = static_cast<dev_t>(std::stoull(fields[i + 3]));
            entry.m_nInode = static_cast<ino_t>(std::stoull(fields[i + 4]));
        }
        catch (const std::exception&)
        {
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool IsFile(const std::string& strPath, const CIntentEntry& entry)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && st.st_dev == entry.m_nDevice &&
           st.st_ino == entry.m_nInode;
}

} // namespace

void WriteCommitIntent(const std::string& strPath, const std::vector<CIntentEntry>& entries,
                       bool bSync)
{
    std::string strBytes;
    const auto Add = [&strBytes](std::string_view strField)
    {
        strBytes += strField;
        strBytes += '\0';
    };
    Add(kSignature);
    for (const CIntentEntry& entry : entries)
    {
        Add(entry.m_bNoReplace ? "new" : "replace");
        Add(StoredPath(entry.m_strTemporary, strPath));
        Add(StoredPath(entry.m_strTarget, strPath));
        Add(std::to_string(entry.m_nDevice));
        Add(std::to_string(entry.m_nInode));
    }
    Add(kEndMark);

    const int fd =
        open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        throw CFileError(CFileError::Create, errno, strPath);
    std::string_view strRest = strBytes;
    while (!strRest.empty())
    {
        const ssize_t n = write(fd, strRest.data(), strRest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int nErr = errno;
            close(fd);
            unlink(strPath.c_str());
            throw CFileError(CFileError::Write, nErr, strPath);
        }
        strRest.remove_prefix(static_cast<std::size_t>(n));
    }
    if ((bSync && fsync(fd) != 0) || close(fd) != 0)
    {
        const int nErr = errno;
        unlink(strPath.c_str());
        throw CFileError(CFileError::Write, nErr, strPath);
    }
}

void RecoverInterruptedCommit(const std::string& strPath)
{
    std::string strBytes;
    if (!ReadRecord(strPath, strBytes))
        return;
    std::vector<CIntentEntry> entries;
    if (!ParseRecord(strBytes, strPath, entries))
    {
        unlink(strPath.c_str());
        return;
    }

    // Each temporary still there is locked before anything moves; one that cannot be
    // locked belongs to a process that is alive after all.
    struct CState
    {
        int fd = -1; // holds the temporary still to be moved
        bool bPlaced = false;
    };
    std::vector<CState> states(entries.size());
    const auto CloseAll = [&states]()
    {
        for (CState& state : states)
            if (state.fd >= 0)
                close(state.fd);
    };
    bool bComplete = true;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const CIntentEntry& entry = entries[i];
        if (IsFile(entry.m_strTarget, entry))
        {
            states[i].bPlaced = true;
            // A move made as a link and an unlink may have stopped in between.
            if (IsFile(entry.m_strTemporary, entry))
                unlink(entry.m_strTemporary.c_str());
            continue;
        }
        states[i].fd =
            LockAbandonedTemporary(entry.m_strTemporary, entry.m_nDevice, entry.m_nInode);
        if (states[i].fd >= 0)
            continue;
        if (IsFile(entry.m_strTemporary, entry))
        {
            CloseAll();
            return;
        }
        bComplete = false;
    }

    for (std::size_t i = 0; bComplete && i < entries.size(); ++i)
    {
        const CIntentEntry& entry = entries[i];
        if (states[i].fd < 0)
            continue;
        if (MoveFile(entry.m_strTemporary, entry.m_strTarget, entry.m_bNoReplace) == 0)
        {
            states[i].bPlaced = true;
            continue;
        }
        if (errno == EEXIST && entry.m_bNoReplace)
        {
            // New files come first in the record, so nothing was replaced yet.
            for (std::size_t j = 0; j < i; ++j)
                if (states[j].bPlaced && entries[j].m_bNoReplace &&
                    IsFile(entries[j].m_strTarget, entries[j]))
                    unlink(entries[j].m_strTarget.c_str());
            bComplete = false;
        }
        unlink(entry.m_strTemporary.c_str());
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (states[i].fd >= 0 && !states[i].bPlaced)
            unlink(entries[i].m_strTemporary.c_str());
    unlink(strPath.c_str());
    CloseAll();
}
