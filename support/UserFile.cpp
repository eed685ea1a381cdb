#include "UserFile.h"

#include "FileErrors.h"
#include "FollowLinks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{

constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A file's bytes come in reads of at most this much beyond what its size promised.
constexpr std::size_t kChunk = 64 * 1024;

UserFileFault KindFault(mode_t nMode)
{
    if (S_ISREG(nMode))
        return UserFileFault::None;
    if (S_ISLNK(nMode))
        return UserFileFault::Link;
    if (S_ISDIR(nMode))
        return UserFileFault::Folder;
    if (S_ISFIFO(nMode))
        return UserFileFault::Pipe;
    if (S_ISSOCK(nMode))
        return UserFileFault::Socket;
    return UserFileFault::Device;
}

bool IsMissing(int nErr)
{
    return nErr == ENOENT || nErr == ENOTDIR;
}

} // namespace

UserFileFault CheckUserFile(const struct stat& st, const CUserFileRules& rules)
{
    if (!IsPermittedOwner(st.st_uid, rules.m_nOwners))
        return UserFileFault::ForeignOwner;
    if (const UserFileFault nKind = KindFault(st.st_mode); nKind != UserFileFault::None)
        return nKind;
    if (rules.m_nMaxBytes != 0 && static_cast<std::uint64_t>(st.st_size) > rules.m_nMaxBytes)
        return UserFileFault::TooLarge;
    return UserFileFault::None;
}

std::string DescribeUserFileFault(UserFileFault nFault, const struct stat& st, int nErrno)
{
    switch (nFault)
    {
    case UserFileFault::None:
        return {};
    case UserFileFault::Link:
        return "a symbolic link, not a file of its own";
    case UserFileFault::Folder:
        return "a folder, not a file";
    case UserFileFault::Pipe:
        return "a named pipe, not a file";
    case UserFileFault::Socket:
        return "a socket, not a file";
    case UserFileFault::Device:
        return "a device, not a file";
    case UserFileFault::ForeignOwner:
        return "owned by " + AccountName(st.st_uid, "uid ");
    case UserFileFault::TooLarge:
        return "too large";
    case UserFileFault::Replaced:
        return "was replaced while it was read";
    case UserFileFault::Missing:
    case UserFileFault::Failed:
        break;
    }
    return std::strerror(nErrno);
}

CUserFile::~CUserFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

CUserFile::CUserFile(CUserFile&& other) noexcept
    : m_fd(other.m_fd), m_st(other.m_st), m_nFault(other.m_nFault), m_nErrno(other.m_nErrno),
      m_strPath(std::move(other.m_strPath))
{
    other.m_fd = -1;
}

CUserFile& CUserFile::operator=(CUserFile&& other) noexcept
{
    if (this != &other)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.m_fd;
        m_st = other.m_st;
        m_nFault = other.m_nFault;
        m_nErrno = other.m_nErrno;
        m_strPath = std::move(other.m_strPath);
        other.m_fd = -1;
    }
    return *this;
}

std::string CUserFile::Describe() const
{
    return DescribeUserFileFault(m_nFault, m_st, m_nErrno);
}

int CUserFile::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

CUserFile OpenUserFile(int nFolderFd, const std::string& strName, const CUserFileRules& rules)
{
    CUserFile file;
    const auto Fail = [&file](UserFileFault nFault, int nErr = 0)
    {
        file.m_nFault = nFault;
        file.m_nErrno = nErr;
        return std::move(file);
    };
    file.m_strPath = strName;
    if (rules.m_bFollowLinks && nFolderFd == AT_FDCWD)
    {
        bool bRefused = false;
        try
        {
            file.m_strPath =
                FollowLinks(strName,
                            [&](const std::string&, const struct stat& stLink)
                            {
                                if (IsPermittedOwner(stLink.st_uid, rules.m_nLinkOwners))
                                    return true;
                                bRefused = true;
                                file.m_st = stLink;
                                return false;
                            });
        }
        catch (const CFileError& error)
        {
            return Fail(UserFileFault::Failed, error.m_nErrno);
        }
        if (bRefused)
            return Fail(UserFileFault::ForeignOwner);
    }
    const char* szName = file.m_strPath.c_str();
    // The name first: nothing but a regular file of a permitted owner is opened, as
    // an open may already act (a device's) or wait (a pipe's, without O_NONBLOCK).
    if (fstatat(nFolderFd, szName, &file.m_st, AT_SYMLINK_NOFOLLOW) != 0)
        return Fail(IsMissing(errno) ? UserFileFault::Missing : UserFileFault::Failed, errno);
    if (const UserFileFault nFault = CheckUserFile(file.m_st, rules); nFault != UserFileFault::None)
        return Fail(nFault);
    const int fd = openat(nFolderFd, szName, kOpenFlags);
    if (fd < 0)
    {
        // A link put in the file's place since it was looked at says ELOOP.
        if (errno == ELOOP)
            return Fail(UserFileFault::Replaced);
        return Fail(IsMissing(errno) ? UserFileFault::Missing : UserFileFault::Failed, errno);
    }
    struct stat stOpen;
    if (fstat(fd, &stOpen) != 0)
    {
        const int nErr = errno;
        close(fd);
        return Fail(UserFileFault::Failed, nErr);
    }
    const bool bSame = stOpen.st_dev == file.m_st.st_dev && stOpen.st_ino == file.m_st.st_ino;
    file.m_st = stOpen;
    const UserFileFault nFault = bSame ? CheckUserFile(stOpen, rules) : UserFileFault::Replaced;
    if (nFault != UserFileFault::None)
    {
        close(fd);
        return Fail(nFault);
    }
    // Reads of a regular file never wait in any case; the flag goes so that the
    // caller's reads are the ordinary ones. (O_NONBLOCK is the one flag of the open
    // that F_SETFL changes.)
    fcntl(fd, F_SETFL, 0);
    file.m_fd = fd;
    return file;
}

CUserFile OpenUserFile(const std::string& strPath, const CUserFileRules& rules)
{
    return OpenUserFile(AT_FDCWD, strPath, rules);
}

UserFileFault ReadUserFile(CUserFile& file, std::uint64_t nMaxBytes, std::string& strBytes)
{
    strBytes.clear();
    if (file.m_fd < 0)
        return file.m_nFault == UserFileFault::None ? UserFileFault::Failed : file.m_nFault;
    // A cap of one more byte tells a file over the cap from one that ends at it.
    const std::uint64_t nLimit =
        nMaxBytes == 0 || nMaxBytes >= strBytes.max_size() ? strBytes.max_size() : nMaxBytes + 1;
    const auto nSize = static_cast<std::uint64_t>(std::max<off_t>(file.m_st.st_size, 0));
    // One read into a buffer of the file's size and one byte more tells, when it gives
    // the size, that the file ends there; one that grew meanwhile goes on in chunks.
    strBytes.resize(static_cast<std::size_t>(std::min(nSize + 1, nLimit)));
    std::size_t nHave = 0;
    int nErr = 0;
    for (;;)
    {
        if (nHave == strBytes.size())
        {
            if (nHave >= nLimit)
                break;
            strBytes.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(nHave + kChunk, nLimit)));
        }
        const std::size_t nWanted = strBytes.size() - nHave;
        const ssize_t n = read(file.m_fd, strBytes.data() + nHave, nWanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            nErr = errno;
        if (n <= 0)
            break;
        nHave += static_cast<std::size_t>(n);
        // A regular file gives less than asked for only at its end.
        if (static_cast<std::size_t>(n) < nWanted)
            break;
    }
    close(file.m_fd);
    file.m_fd = -1;
    strBytes.resize(nHave);
    if (nErr != 0)
    {
        file.m_nFault = UserFileFault::Failed;
        file.m_nErrno = nErr;
    }
    else if (nMaxBytes != 0 && nHave > nMaxBytes)
    {
        strBytes.resize(static_cast<std::size_t>(nMaxBytes));
        file.m_nFault = UserFileFault::TooLarge;
    }
    return file.m_nFault;
}

CUserFile ReadUserFile(const std::string& strPath, const CUserFileRules& rules,
                       std::string& strBytes)
{
    CUserFile file = OpenUserFile(strPath, rules);
    strBytes.clear();
    if (file.Ok())
        ReadUserFile(file, rules.m_nMaxBytes, strBytes);
    return file;
}
