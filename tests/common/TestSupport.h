#pragma once

#include "support/CommitIntent.h"
#include "support/TemporaryFile.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// Joins lines, each followed by CR LF.
inline std::string CrLfLines(const std::vector<std::string>& lines)
{
    std::string str;
    for (const std::string& strLine : lines)
        str += strLine + "\r\n";
    return str;
}

// The moment the engine's runs take as now in the tests: 7 March 1995, 09:05 UTC.
inline constexpr std::time_t kTestNow = 794567100;

// Makes local time UTC, so that <Today> reads the same on every machine.
inline void UseUtc()
{
    setenv("TZ", "UTC", 1);
    tzset();
}

inline const std::string kSlashRule77(77, '/');
inline const std::string kStarRule = "//" + std::string(65, '*');

// A fresh directory for one test, removed afterwards.
class CTempDir
{
public:
    CTempDir()
    {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "halvern-test-XXXXXX").string();
        m_path = mkdtemp(strTemplate.data());
    }
    ~CTempDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& strName) const { return (m_path / strName).string(); }

private:
    std::filesystem::path m_path;
};

std::string ReadFile(const std::string& strPath);
void WriteFile(const std::string& strPath, const std::string& strBytes);
// The names in a directory, sorted.
std::vector<std::string> DirectoryNames(const std::filesystem::path& dir);

// A temporary beside strTarget holding strContent, made into temp as a run makes its
// files before it records their moves, and the move of it onto strTarget. Throws when
// the temporary cannot be made.
CIntentEntry MakeTemporary(COwnedTemporary& temp, const std::string& strTarget,
                           const std::string& strContent, bool bNoReplace = false);
