#include "ReplacementFile.h"

#include "CommitIntent.h"
#include "FileErrors.h"
#include "FollowLinks.h"
#include "Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

CReplacementFile::CReplacementFile(std::string strTarget, bool bMayReplace)
    : m_strGiven(std::move(strTarget)), m_bMayReplace(bMayReplace)
{
    // A new file goes exactly where it was asked for; what may appear there later,
    // a link among it, is not followed until someone allows replacing it.
    m_strTarget = bMayReplace ? FollowLinks(m_strGiven) : m_strGiven;

    m_strName = m_strTarget;

    struct stat st;
    if (bMayReplace && LookAtTarget(st))
    {
        CheckTarget(st);
        m_bReplaces = true;
    }

    if (!m_temp.Create(m_strTarget, "new"))
        throw CFileError(CFileError::Create, errno, m_strGiven);
    m_fd = fcntl(m_temp.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        throw CFileError(CFileError::Create, errno, m_strGiven);
    if (m_bReplaces)
        TakeOverMode(st);
}

CReplacementFile::CReplacementFile(const CConfinedFolder& folder, std::string strTarget,
                                   bool bMayReplace)
    : m_strGiven(strTarget), m_strTarget(std::move(strTarget)), m_bMayReplace(bMayReplace)
{
    m_strName = FileNameOf(m_strTarget);
    m_nFolderFd = folder.Descriptor();
    try
    {
        struct stat st;
        if (bMayReplace && LookAtTarget(st))
        {
            CheckTarget(st);
            m_bReplaces = true;
        }
        if (!m_temp.Create(m_strTarget, "new", m_nFolderFd))
            throw CFileError(CFileError::Create, errno, m_strGiven);
        m_fd = fcntl(m_temp.Descriptor(), F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            throw CFileError(CFileError::Create, errno, m_strGiven);
        if (m_bReplaces)
            TakeOverMode(st);
    }
    catch (...)
    {
        // No destructor runs for an object that was never made.
        if (m_fd >= 0)
            close(m_fd);
        m_temp.Remove();
        throw;
    }
}

CReplacementFile::~CReplacementFile()
{
    if (m_fd >= 0)
        close(m_fd);
    if (m_bPlaced)
        ReleasePlaced();
    m_temp.Remove();
}

bool CReplacementFile::LookAtTarget(struct stat& st) const
{
    if (m_nFolderFd == AT_FDCWD
            ? stat(m_strTarget.c_str(), &st) == 0
            : fstatat(m_nFolderFd, m_strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (S_ISLNK(st.st_mode))
            RefuseLinkAt(m_nFolderFd, m_strName, m_strGiven, "replaced");
        return true;
    }
    if (errno != ENOENT)
        throw CFileError(CFileError::Create, errno, m_strGiven);
    return false;
}

void CReplacementFile::CheckTarget(const struct stat& st) const
{
    if (S_ISDIR(st.st_mode))
        throw CFileError(CFileError::Create, EISDIR, m_strGiven);
    if (!S_ISREG(st.st_mode))
        throw CFileError(CFileError::Create, EINVAL, m_strGiven);
    if (faccessat(m_nFolderFd, m_strName.c_str(), W_OK, 0) != 0)
        throw CFileError(CFileError::Create, errno, m_strGiven);
}

void CReplacementFile::TakeOverMode(const struct stat& st)
{
    // The new content takes over the old file's permissions and owner, where they
    // differ from those it was made with.
    if ((st.st_mode & 07777) != m_temp.Mode() &&
        fchmod(m_temp.Descriptor(), st.st_mode & 07777) != 0)
        throw CFileError(CFileError::Create, errno, m_strGiven);
    if ((st.st_uid != m_temp.Owner() || st.st_gid != m_temp.Group()) &&
        fchown(m_temp.Descriptor(), st.st_uid, st.st_gid) != 0)
    {
        // Only a privileged user may give a file away; keep ours otherwise.
    }
}

void CReplacementFile::AllowReplacing()
{
    if (m_nFolderFd == AT_FDCWD)
        m_strName = m_strTarget = FollowLinks(m_strGiven);
    m_bMayReplace = true;
    struct stat st;
    if (!LookAtTarget(st))
        return;
    CheckTarget(st);
    TakeOverMode(st);
    m_bReplaces = true;
}

void CReplacementFile::Write(std::string_view strBytes)
{
    m_nSize += strBytes.size();
    m_checksum.Add(strBytes);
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

void CReplacementFile::Finish(bool bSync)
{
    if (m_fd < 0)
        return;
    // A file that replaces older content must be on the disk before the rename,
    // or a crash could leave neither version.
    if (bSync && m_bReplaces && fsync(m_fd) != 0)
        throw CFileError(CFileError::Write, errno, m_strGiven);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0)
        throw CFileError(CFileError::Write, errno, m_strGiven);
}

bool CReplacementFile::Place(bool bNoReplace)
{
    if (MoveFileAt(m_nFolderFd, m_temp.Name(), m_nFolderFd, m_strName, bNoReplace) == 0)
    {
        m_bPlaced = true;
        return true;
    }
    if (bNoReplace && errno == EEXIST)
        return false;
    throw CFileError(CFileError::Commit, errno, m_strGiven);
}

bool CReplacementFile::Exchange()
{
#ifdef RENAME_EXCHANGE
    if (renameat2(m_nFolderFd, m_temp.Name().c_str(), m_nFolderFd, m_strName.c_str(),
                  RENAME_EXCHANGE) == 0)
    {
        m_bPlaced = m_bExchanged = true;
        return true;
    }
    // A file system that cannot swap two names, or a target that has gone meanwhile.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOENT)
        return false;
    throw CFileError(CFileError::Commit, errno, m_strGiven);
#else
    return false;
#endif
}

void CReplacementFile::Unexchange()
{
#ifdef RENAME_EXCHANGE
    if (m_bExchanged && renameat2(m_nFolderFd, m_temp.Name().c_str(), m_nFolderFd,
                                  m_strName.c_str(), RENAME_EXCHANGE) == 0)
        m_bPlaced = m_bExchanged = false;
#endif
}

void CReplacementFile::Sync()
{
    if (fsync(m_temp.Descriptor()) != 0)
        throw CFileError(CFileError::Write, errno, m_strGiven);
}

void CReplacementFile::ReleasePlaced()
{
    // An exchanged temporary's name holds the old content now.
    if (m_bExchanged)
        m_temp.Remove();
    else
        m_temp.Release();
}

void CReplacementFile::Unplace()
{
    struct stat st;
    if (m_bPlaced && fstatat(m_nFolderFd, m_strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == m_temp.Device() && st.st_ino == m_temp.Inode() &&
        renameat(m_nFolderFd, m_strName.c_str(), m_nFolderFd, m_temp.Name().c_str()) == 0)
        m_bPlaced = false;
}

void CReplacementFile::Commit()
{
    Finish();
    if (!Place(!m_bMayReplace))
        throw CFileError(CFileError::Commit, EEXIST, m_strGiven);
    ReleasePlaced();
}

std::size_t CReplacementFile::MoveTogether(const std::vector<CReplacementFile*>& files)
{
    // Each replaced file but the last swaps names with its temporary, so that its old
    // content stays reachable until all new ones are in place; where names cannot be
    // swapped, a hard link keeps it.
    std::vector<COwnedTemporary> backups(files.size());
    std::size_t nDone = 0;
    try
    {
        for (; nDone < files.size(); ++nDone)
        {
            CReplacementFile& file = *files[nDone];
            if (file.m_bReplaces && nDone + 1 < files.size())
            {
                if (file.Exchange())
                    continue;
                backups[nDone].Link(file.m_strTarget, "old",
                                    file.m_nFolderFd == AT_FDCWD ? -1 : file.m_nFolderFd);
            }
            if (!file.Place(!file.m_bMayReplace))
            {
                // Only new files come before a new one: nothing was replaced yet.
                for (std::size_t i = 0; i < nDone; ++i)
                    files[i]->Unplace();
                return nDone;
            }
        }
    }
    catch (const CFileError&)
    {
        // File nDone failed and still holds its old content; put back the ones before it.
        backups[nDone].Remove();
        while (nDone-- > 0)
        {
            CReplacementFile& file = *files[nDone];
            if (file.m_bExchanged)
                file.Unexchange();
            else if (backups[nDone].IsHeld())
            {
                if (renameat(file.m_nFolderFd, backups[nDone].Name().c_str(), file.m_nFolderFd,
                             file.m_strName.c_str()) == 0)
                    backups[nDone].Release();
            }
            else if (!file.m_bReplaces)
                file.Unplace();
        }
        throw;
    }
    return files.size();
}

bool CommitTogether(const std::vector<CReplacementFile*>& files, const std::string& strIntentPath,
                    const std::function<bool(const std::string&)>& mayReplace)
{
    // With a record, the content is flushed together with it, below.
    for (CReplacementFile* pFile : files)
        pFile->Finish(strIntentPath.empty());

    for (;;)
    {
        std::vector<CReplacementFile*> order = files;
        std::stable_partition(order.begin(), order.end(),
                              [](const CReplacementFile* pFile) { return !pFile->m_bMayReplace; });
        // The record as a seal on the temporary moved last, or as a file of its own.
        CReplacementFile& last = *order.back();
        bool bSealed = false, bRecordFile = false;
        const auto DropRecord = [&]
        {
            if (bSealed)
                fremovexattr(last.m_temp.Descriptor(), kCommitSealAttribute);
            if (bRecordFile)
                unlink(strIntentPath.c_str());
            bSealed = bRecordFile = false;
        };
        if (!strIntentPath.empty())
        {
            std::vector<CIntentEntry> entries;
            bool bSync = false;
            for (const CReplacementFile* pFile : order)
            {
                entries.push_back({pFile->m_temp.Path(), pFile->m_strTarget, pFile->m_temp.Device(),
                                   pFile->m_temp.Inode(), !pFile->m_bMayReplace, pFile->m_nSize,
                                   pFile->m_checksum.Value()});
                bSync = bSync || pFile->m_bReplaces;
            }
            const std::string strSeal = CommitSealBytes(last.m_temp.Path(), entries);
            bSealed = fsetxattr(last.m_temp.Descriptor(), kCommitSealAttribute, strSeal.data(),
                                strSeal.size(), 0) == 0;
            if (!bSealed)
            {
                // A file system without extended attributes (or without room for
                // this one) keeps the record in a file.
                WriteCommitIntent(strIntentPath, entries, bSync);
                bRecordFile = true;
            }
            // An old file is about to be replaced: the new content and its record must
            // be on the disk before the first move, each file flushed on its own.
            if (bSync)
                try
                {
                    for (CReplacementFile* pFile : order)
                        pFile->Sync();
                }
                catch (const CFileError&)
                {
                    DropRecord();
                    throw;
                }
        }

        std::size_t nTaken;
        try
        {
            nTaken = CReplacementFile::MoveTogether(order);
        }
        catch (const CFileError&)
        {
            DropRecord();
            throw;
        }
        // Once the last move is made, the seal leaves the file it is on.
        DropRecord();
        if (nTaken == order.size())
        {
            for (CReplacementFile* pFile : files)
                pFile->ReleasePlaced();
            return true;
        }

        CReplacementFile& taken = *order[nTaken];
        if (!mayReplace || !mayReplace(taken.m_strGiven))
            return false;
        taken.AllowReplacing();
        // Without a record it is flushed on its own, as every replacing file is.
        if (strIntentPath.empty())
            taken.Sync();
    }
}

void RemoveAbandonedReplacements(const std::string& strTarget)
{
    try
    {
        RemoveAbandonedTemporaries(FollowLinks(strTarget));
    }
    catch (const CFileError&)
    {
        // A link that leads nowhere has no temporaries beside it.
    }
}

void ReplaceFileContent(const std::string& strTarget, std::string_view strBytes)
{
    RemoveAbandonedReplacements(strTarget);
    CReplacementFile file(strTarget);
    file.Write(strBytes);
    file.Commit();
}

bool WriteNewFileContent(const std::string& strTarget, std::string_view strBytes,
                         const std::function<bool(const std::string&)>& mayReplace)
{
    RemoveAbandonedReplacements(strTarget);
    CReplacementFile file(strTarget, false);
    file.Write(strBytes);
    return CommitTogether({&file}, {}, mayReplace);
}
