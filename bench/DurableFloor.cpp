// The least a program can do to replace two files durably, the floor a replacing
// halvern-gen run is measured against in bench/run: for each file, its bytes into a
// new temporary beside the target, fsync, rename over the target.
//
//     durable_floor SOURCE TARGET [SOURCE TARGET]...

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

bool ReadAll(const char* szPath, std::string& strBytes)
{
    const int fd = open(szPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        strBytes.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return n == 0;
}

bool Replace(const char* szTarget, const std::string& strBytes)
{
    const std::string strTemp = std::string(szTarget) + ".tmp";
    const int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool bWritten =
        write(fd, strBytes.data(), strBytes.size()) == static_cast<ssize_t>(strBytes.size()) &&
        fsync(fd) == 0;
    return close(fd) == 0 && bWritten && rename(strTemp.c_str(), szTarget) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string strBytes;
        if (!ReadAll(argv[i], strBytes) || !Replace(argv[i + 1], strBytes))
        {
            std::perror(argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
