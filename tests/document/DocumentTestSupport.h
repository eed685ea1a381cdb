/*
 * Gives a test a private directory on disk and helpers to fill, read and list it. A test builds
 * paths with operator/, hands them to the byte helpers or to the code it checks, and compares what
 * is there afterwards. Leaving the scope deletes the directory with everything in it.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// A fresh directory for one test, removed afterwards.
class CScratchDir
{
public:
    CScratchDir()
    {
        // mkdtemp replaces the X's in place, so it needs a writable buffer and not a literal.
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "halvern-doc-XXXXXX").string();
        m_path = mkdtemp(strTemplate.data());
    }
    ~CScratchDir() { std::filesystem::remove_all(m_path); }
    // A copy would remove the same directory while the other object may still use it.
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& strName) const { return (m_path / strName).string(); }

    // The names in the directory, sorted: shows a temporary file left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& strPath)
{
    // A file that cannot be opened reads as empty, just like one of zero bytes.
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out on
    // return.
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

// Joins lines, each followed by CR LF.
inline std::string CrLfLines(const std::vector<std::string>& lines)
{
    std::string str;
    for (const std::string& strLine : lines)
        str += strLine + "\r\n";
    return str;
}
