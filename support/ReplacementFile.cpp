#include "ReplacementFile.h"

#include "FileErrors.h"
#include "Path.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Follows symbolic links until the path names something else, or nothing.
std::string ResolveLinks(const std::string& strGiven)
{
    std::string strPath = strGiven;
    for (int nHops = 0; nHops < 40; ++nHops)
    {
        struct stat st;
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return strPath;
        std::string strLink(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(strPath.c_str(), strLink.data(), strLink.size());
        if (n < 0)
            throw CFileError(CFileError::Create, errno, strGiven);
        strLink.resize(static_cast<std::size_t>(n));
        if (!strLink.empty() && strLink[0] == '/')
            strPath = strLink;
        else
            strPath = std::string(DirectoryOf(strPath)) + "/" + strLink;
    }
    throw CFileError(CFileError::Create, ELOOP, strGiven);
}

std::string TemporaryName(const std::string& strTarget, const char* szKind)
{
    static std::mt19937 s_random{std::random_device{}()};
    char szSuffix[32];
    std::snprintf(szSuffix, sizeof szSuffix, ".%s-%06x", szKind,
                  static_cast<unsigned>(s_random() & 0xFFFFFF));
    // Leave room for the suffix within the file system's 255-byte name limit.
    return std::string(DirectoryOf(strTarget)) + "/." +
           std::string(FileNameOf(strTarget).substr(0, 200)) + szSuffix;
}

} // namespace

CReplacementFile::CReplacementFile(std::string strTarget) : m_strGiven(std::move(strTarget))
{
    m_strTarget = ResolveLinks(m_strGiven);

    struct stat st;
    if (stat(m_strTarget.c_str(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
            throw CFileError(CFileError::Create, EISDIR, m_strGiven);
        if (!S_ISREG(st.st_mode))
            throw CFileError(CFileError::Create, EINVAL, m_strGiven);
        if (access(m_strTarget.c_str(), W_OK) != 0)
            throw CFileError(CFileError::Create, errno, m_strGiven);
        m_bReplaces = true;
    }
    else if (errno != ENOENT)
        throw CFileError(CFileError::Create, errno, m_strGiven);

    for (int nTry = 0; m_fd < 0; ++nTry)
    {
        m_strTemp = TemporaryName(m_strTarget, "new");
        m_fd = open(m_strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || nTry > 100))
        {
            const int nErr = errno;
            m_strTemp.clear();
            throw CFileError(CFileError::Create, nErr, m_strGiven);
        }
    }
    if (m_bReplaces)
    {
        // The new content takes over the old file's permissions and owner.
        if (fchmod(m_fd, st.st_mode & 07777) != 0)
        {
            const int nErr = errno;
            close(m_fd);
            unlink(m_strTemp.c_str());
            throw CFileError(CFileError::Create, nErr, m_strGiven);
        }
        if (fchown(m_fd, st.st_uid, st.st_gid) != 0)
        {
            // Only a privileged user may give a file away; keep ours otherwise.
        }
    }
}

CReplacementFile::~CReplacementFile()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_bCommitted && !m_strTemp.empty())
        unlink(m_strTemp.c_str());
}

void CReplacementFile::Write(std::string_view strBytes)
{
    while (!strBytes.empty())
    {
        const ssize_t n = write(m_fd, strBytes.data(), strBytes.size());
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            throw CFileError(CFileError::Write, errno, m_strGiven);
        }
        strBytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void CReplacementFile::Finish()
{
    if (m_fd < 0)
        return;
    // A file that replaces older content must be on the disk before the rename,
    // or a crash could leave neither version.
    if (m_bReplaces && fsync(m_fd) != 0)
        throw CFileError(CFileError::Write, errno, m_strGiven);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0)
        throw CFileError(CFileError::Write, errno, m_strGiven);
}

void CReplacementFile::Commit()
{
    Finish();
    if (rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
        throw CFileError(CFileError::Commit, errno, m_strGiven);
    m_bCommitted = true;
}

void CommitTogether(const std::vector<CReplacementFile*>& files)
{
    for (CReplacementFile* pFile : files)
        pFile->Finish();

    // A hard link keeps each old file reachable until all new ones are in place.
    std::vector<std::string> backups(files.size());
    std::size_t nDone = 0;
    try
    {
        for (; nDone < files.size(); ++nDone)
        {
            CReplacementFile& file = *files[nDone];
            if (file.m_bReplaces && nDone + 1 < files.size())
            {
                std::string strBackup = TemporaryName(file.m_strTarget, "old");
                if (link(file.m_strTarget.c_str(), strBackup.c_str()) == 0)
                    backups[nDone] = std::move(strBackup);
            }
            file.Commit();
        }
    }
    catch (const CFileError&)
    {
        // File nDone failed and still holds its old content; put back the ones before it.
        if (!backups[nDone].empty())
            unlink(backups[nDone].c_str());
        while (nDone-- > 0)
        {
            const CReplacementFile& file = *files[nDone];
            if (!backups[nDone].empty())
                rename(backups[nDone].c_str(), file.m_strTarget.c_str());
            else if (!file.m_bReplaces)
                unlink(file.m_strTarget.c_str());
        }
        throw;
    }
    for (const std::string& strBackup : backups)
        if (!strBackup.empty())
            unlink(strBackup.c_str());
}

void ReplaceFileContent(const std::string& strTarget, std::string_view strBytes)
{
    CReplacementFile file(strTarget);
    file.Write(strBytes);
    file.Commit();
}
