/*
 * Reads and writes whole files byte for byte, lists directories and makes filled temporaries for
 * the tests to compare or commit.
 */
#include "TestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& strPath, const std::string& strBytes)
{
    std::ofstream out(strPath, std::ios::binary);
    out << strBytes;
}

std::vector<std::string> DirectoryNames(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so comparing lists needs the sort.
    std::sort(names.begin(), names.end());
    return names;
}

CIntentEntry MakeTemporary(COwnedTemporary& temp, const std::string& strTarget,
                           const std::string& strContent, bool bNoReplace)
{
    // A short write counts as a failure too, so the size and checksum returned below describe what
    // the temporary really holds.
    if (!temp.Create(strTarget, "new") ||
        write(temp.Descriptor(), strContent.data(), strContent.size()) !=
            static_cast<ssize_t>(strContent.size()))
        throw std::runtime_error("cannot make a temporary beside " + strTarget);
    return {temp.Path(),
            strTarget,
            temp.Device(),
            temp.Inode(),
            bNoReplace,
            strContent.size(),
            ContentChecksum(strContent)};
}
