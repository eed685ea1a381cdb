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

int ReadFileStart(const std::string& strPath, std::size_t nMax, std::string& strBytes,
                  PipeWriter writer, std::int64_t* pnSize)
{
    if (pnSize)
        *pnSize = -1;
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    // A pipe is read to its end, however slowly its writer writes. Without a writer
    // a pipe reads as ended at once, so the open without blocking is what guards a
    // named pipe nobody writes to.
    struct stat st;
    const bool bStat = fstat(fd, &st) == 0;
    if (bStat && S_ISFIFO(st.st_mode))
    {
        // A pipe that has never had a writer polls as not ready (not as ended) until
        // one opens it; one that had a writer that went polls as ended.
        if (writer == PipeWriter::Wait)
        {
            pollfd wait{fd, POLLIN, 0};
            while (poll(&wait, 1, -1) < 0 && errno == EINTR)
                ;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (bStat && S_ISREG(st.st_mode) && pnSize)
        *pnSize = st.st_size;
    int nErr = 0;
    std::size_t nHave = 0;
    strBytes.clear();
    // A regular file is read with one read into a buffer of its size and one byte
    // more: when that read gives exactly the size, the file ends there. A file that
    // changed its size meanwhile goes on to the reads below.
    if (bStat && S_ISREG(st.st_mode))
    {
        const auto nSize = static_cast<std::size_t>(st.st_size);
        strBytes.resize(nSize < nMax ? nSize + 1 : nMax);
        ssize_t n;
        do
            n = read(fd, strBytes.data(), strBytes.size());
        while (n < 0 && errno == EINTR);
        if (n < 0)
            nErr = errno;
        else
            nHave = static_cast<std::size_t>(n);
        if (n < 0 || nHave == nSize || nHave >= nMax)
        {
            close(fd);
            strBytes.resize(nHave);
            return nErr;
        }
    }
    while (nHave < nMax)
    {
        // Grow as the bytes come, so that a small file costs a small buffer.
        if (nHave == strBytes.size())
            strBytes.resize(std::min(nMax, nHave + kChunk));
        const ssize_t n = read(fd, strBytes.data() + nHave, strBytes.size() - nHave);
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
    close(fd);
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
