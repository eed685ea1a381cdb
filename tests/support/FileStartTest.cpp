#include "support/FileStart.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

// A regular file is read in one read sized from the file; what comes back must be
// its first nMax bytes whatever its size against nMax.
TEST(FileStart, ReadsTheFirstBytesOfFilesOfEverySize)
{
    CTempDir dir;
    const std::size_t nMax = 100 * 1024;
    for (const std::size_t nSize :
         {std::size_t(0), std::size_t(1), std::size_t(4096), nMax - 1, nMax, nMax + 1, 3 * nMax})
    {
        std::string strContent(nSize, 'x');
        for (std::size_t i = 0; i < nSize; ++i)
            strContent[i] = static_cast<char>('a' + i % 26);
        WriteFile(dir / "f", strContent);
        std::string strBytes = "old";
        EXPECT_EQ(ReadFileStart(dir / "f", nMax, strBytes), 0) << nSize;
        EXPECT_EQ(strBytes, strContent.substr(0, nMax)) << nSize;
    }

    std::string strBytes;
    EXPECT_EQ(ReadFileStart(dir / "missing", nMax, strBytes), ENOENT);
    EXPECT_EQ(ReadFileStart(dir.Path().string(), nMax, strBytes), EISDIR);
}
