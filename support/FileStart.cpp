#include "FileStart.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t kChunk = 64 * 1024;

} // namespace

CFileStart::~CFileStart()
{
    Close();
}

int CFileStart::Open(const std::string& strPath, PipeWriter writer)
{
    Close();
    m_nSize = -1;
    m_fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return errno;
    // A pipe is read to its end, however slowly its writer writes. Without a writer
    // a pipe reads as ended at once, so the open without blocking is what guards a
    // named pipe nobody writes to.
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return 0;
    if (S_ISFIFO(st.st_mode))
    {
        // A pipe that has never had a writer polls as not ready (not as ended) until
        // one opens it; one that had a writer that went polls as ended.
        if (writer == PipeWriter::Wait)
        {
            pollfd wait{m_fd, POLLIN, 0};
            while (poll(&wait, 1, -1) < 0 && errno == EINTR)
                ;
        }
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (S_ISREG(st.st_mode))
        m_nSize = st.st_size;
    return 0;
}

int CFileStart::Read(char* p, std::size_t nBytes, std::size_t& nRead)
{
    nRead = 0;
    while (nRead < nBytes)
    {
        std::size_t n = 0;
        if (const int nErr = ReadSome(p + nRead, nBytes - nRead, n))
            return nErr;
        if (n == 0)
            break;
        nRead += n;
    }
    return 0;
}

int CFileStart::ReadSome(char* p, std::size_t nBytes, std::size_t& nRead)
{
    nRead = 0;
    ssize_t n;
    do
        n = read(m_fd, p, nBytes);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno;
    nRead = static_cast<std::size_t>(n);
    return 0;
}

void CFileStart::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

int ReadFileStart(const std::string& strPath, std::size_t nMax, std::string& strBytes,
                  PipeWriter writer, std::int64_t* pnSize)
{
    if (pnSize)
        *pnSize = -1;
    CFileStart file;
    if (const int nErr = file.Open(strPath, writer))
        return nErr;
    if (pnSize)
        *pnSize = file.Size();
    int nErr = 0;
    std::size_t nHave = 0;
    strBytes.clear();
    // A regular file is read with one read into a buffer of its size and one byte
    // more: when that read gives exactly the size, the file ends there. A file that
    // changed its size meanwhile goes on to the reads below.
    if (file.Size() >= 0)
    {
        const auto nSize = static_cast<std::size_t>(file.Size());
        strBytes.resize(nSize < nMax ? nSize + 1 : nMax);
        nErr = file.ReadSome(strBytes.data(), strBytes.size(), nHave);
        if (nErr != 0 || nHave == nSize || nHave >= nMax)
        {
            strBytes.resize(nHave);
            return nErr;
        }
    }
    while (nHave < nMax && nErr == 0)
    {
        // Grow as the bytes come, so that a small file costs a small buffer.
        if (nHave == strBytes.size())
            strBytes.resize(std::min(nMax, nHave + kChunk));
        std::size_t n = 0;
        nErr = file.ReadSome(strBytes.data() + nHave, strBytes.size() - nHave, n);
        if (n == 0)
            break;
        nHave += n;
    }
    strBytes.resize(nHave);
    return nErr;
}

int ReadStandardInput(std::size_t nMax, std::string& strBytes)
{
    strBytes.clear();
    std::size_t nHave = 0;
    int nErr = 0;
    while (nHave < nMax)
    {
        if (nHave == strBytes.size())
            strBytes.resize(std::min(nMax, nHave + kChunk));
        const ssize_t n = read(STDIN_FILENO, strBytes.data() + nHave, strBytes.size() - nHave);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            nErr = errno;
            break;
        }
        if (n == 0)
            break;
        nHave += static_cast<std::size_t>(n);
    }
    strBytes.resize(nHave);
    return nErr;
}
