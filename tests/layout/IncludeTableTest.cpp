// Every quoted #include of the project's sources checked against the table of layers
// in HACKING.md, which is the rule: a file may include the files of its own part and
// those of the parts its row names. The build already refuses an include of a library
// a target does not link; this also covers the tests, the benchmarks, headers that no
// target compiles alone, and the parts that share one folder (resources/).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const fs::path kRoot = HALVERN_SOURCE_DIR;

// One row of the table: the paths that make a part (a folder ends with '/'), and
// the parts it may include, by the first path of their rows.
struct CRow
{
    std::vector<std::string> m_paths;
    std::vector<std::string> m_mayInclude;
    bool m_bAnything = false; // "anything of ours"
};

std::vector<std::string> Quoted(const std::string& strCell)
{
    std::vector<std::string> quoted;
    static const std::regex reQuoted("`([^`]+)`");
    for (auto it = std::sregex_iterator(strCell.begin(), strCell.end(), reQuoted);
         it != std::sregex_iterator(); ++it)
        quoted.push_back((*it)[1]);
    return quoted;
}

// The rows of the first table under "## Layout": lines "| part | may include | library |".
std::vector<CRow> ReadTable()
{
    std::ifstream file(kRoot / "HACKING.md");
    std::string strLine;
    bool bLayout = false;
    std::vector<CRow> rows;
    while (std::getline(file, strLine))
    {
        if (strLine.starts_with("## "))
            bLayout = strLine == "## Layout";
        if (!rows.empty() && !strLine.starts_with("|"))
            break;
        if (!bLayout || !strLine.starts_with("| `"))
            continue;
        std::vector<std::string> cells;
        std::stringstream stream(strLine.substr(1));
        std::string strCell;
        while (std::getline(stream, strCell, '|'))
            cells.push_back(strCell);
        if (cells.size() < 2)
            continue;
        CRow row;
        row.m_paths = Quoted(cells[0]);
        row.m_mayInclude = Quoted(cells[1]);
        row.m_bAnything = cells[1].find("anything of ours") != std::string::npos;
        rows.push_back(row);
    }
    return rows;
}

// The row a file of the project (its path from the root) belongs to: the row of the
// longest path that names it or a folder above it.
std::optional<std::size_t> RowOf(const std::vector<CRow>& rows, const std::string& strFile)
{
    std::optional<std::size_t> nBest;
    std::size_t nBestLength = 0;
    for (std::size_t n = 0; n < rows.size(); ++n)
        for (const std::string& strPath : rows[n].m_paths)
        {
            const bool bMatch =
                strPath.ends_with('/') ? strFile.starts_with(strPath) : strFile == strPath;
            if (bMatch && strPath.size() > nBestLength)
            {
                nBest = n;
                nBestLength = strPath.size();
            }
        }
    return nBest;
}

// The folders a quoted include is looked for in after the includer's own, as the
// targets' include folders give them: the project's layers by their paths from the
// root (the desktop's from ui/), and the tests' helpers.
const char* const kIncludeRoots[] = {"", "ui", "tests/common", "tests/ui", "tests/ui/app"};

std::optional<std::string> Resolve(const std::string& strFile, const std::string& strInclude)
{
    std::vector<fs::path> candidates = {fs::path(strFile).parent_path() / strInclude};
    for (const char* pszRoot : kIncludeRoots)
        candidates.push_back(fs::path(pszRoot) / strInclude);
    for (const fs::path& candidate : candidates)
    {
        const fs::path clean = candidate.lexically_normal();
        if (fs::is_regular_file(kRoot / clean))
            return clean.generic_string();
    }
    return std::nullopt;
}

std::vector<std::string> Sources()
{
    std::vector<std::string> sources;
    for (const char* pszTop : {"support", "resources", "generator", "document", "formatter", "cli",
                               "ui", "tests", "bench"})
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / pszTop))
        {
            const std::string strExtension = entry.path().extension().string();
            if (entry.is_regular_file() &&
                (strExtension == ".h" || strExtension == ".cpp" || strExtension == ".def"))
                sources.push_back(fs::relative(entry.path(), kRoot).generic_string());
        }
    std::sort(sources.begin(), sources.end());
    return sources;
}

TEST(IncludeTable, TheTableReadsAsRowsOfParts)
{
    const std::vector<CRow> rows = ReadTable();
    ASSERT_FALSE(rows.empty()) << "no table of layers under \"## Layout\" in HACKING.md";
    std::set<std::string> known;
    for (const CRow& row : rows)
        known.insert(row.m_paths.begin(), row.m_paths.end());
    for (const CRow& row : rows)
        for (const std::string& strPart : row.m_mayInclude)
            EXPECT_TRUE(known.count(strPart))
                << row.m_paths.front() << " may include " << strPart << ", which has no row";
}

TEST(IncludeTable, EveryIncludeIsOneTheTableAllows)
{
    const std::vector<CRow> rows = ReadTable();
    static const std::regex reInclude(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const std::string& strFile : Sources())
    {
        const std::optional<std::size_t> nRow = RowOf(rows, strFile);
        if (!nRow)
        {
            ADD_FAILURE() << strFile << " is in no row of the table";
            continue;
        }
        const CRow& row = rows[*nRow];
        std::ifstream file(kRoot / strFile);
        std::string strLine;
        for (int nLine = 1; std::getline(file, strLine); ++nLine)
        {
            std::smatch match;
            if (!std::regex_search(strLine, match, reInclude))
                continue;
            const std::string strInclude = match[1];
            // What the build makes: Qt's moc files.
            if (strInclude.ends_with(".moc") || strInclude.starts_with("moc_"))
                continue;
            const std::optional<std::string> strTarget = Resolve(strFile, strInclude);
            if (!strTarget)
            {
                ADD_FAILURE() << strFile << ":" << nLine << ": \"" << strInclude
                              << "\" is no file of the project";
                continue;
            }
            const std::optional<std::size_t> nTargetRow = RowOf(rows, *strTarget);
            if (row.m_bAnything || nTargetRow == nRow)
                continue;
            const bool bAllowed =
                nTargetRow && std::any_of(row.m_mayInclude.begin(), row.m_mayInclude.end(),
                                          [&](const std::string& strPart)
                                          { return RowOf(rows, strPart) == nTargetRow; });
            EXPECT_TRUE(bAllowed) << strFile << ":" << nLine << ": includes " << *strTarget
                                  << ", which its row (" << row.m_paths.front()
                                  << ") does not name";
        }
    }
}

} // namespace
