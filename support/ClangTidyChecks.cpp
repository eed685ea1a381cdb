#include "ClangTidyChecks.h"

#include "Path.h"
#include "UserFile.h"

namespace
{

constexpr std::size_t kMaxConfigBytes = 256 * 1024;

// A project's .clang-tidy, or one above it, is read whoever it belongs to, through the
// links the project has.
constexpr CUserFileRules kConfigFile = {.m_nOwners = FileOwners::Anyone,
                                        .m_nMaxBytes = kMaxConfigBytes,
                                        .m_bFollowLinks = true,
                                        .m_nLinkOwners = FileOwners::Anyone};

// '*' matches any run of characters, as in clang-tidy's globs.
bool GlobMatches(std::string_view strPattern, std::string_view strText)
{
    if (strPattern.empty())
        return strText.empty();
    if (strPattern.front() == '*')
    {
        for (std::size_t n = 0; n <= strText.size(); ++n)
            if (GlobMatches(strPattern.substr(1), strText.substr(n)))
                return true;
        return false;
    }
    return !strText.empty() && strPattern.front() == strText.front() &&
           GlobMatches(strPattern.substr(1), strText.substr(1));
}

std::string_view Trimmed(std::string_view str)
{
    while (!str.empty() && (str.front() == ' ' || str.front() == '\t' || str.front() == '\r'))
        str.remove_prefix(1);
    while (!str.empty() && (str.back() == ' ' || str.back() == '\t' || str.back() == '\r'))
        str.remove_suffix(1);
    return str;
}

// The lines of a text, without their line breaks.
std::vector<std::string_view> Lines(std::string_view strText)
{
    std::vector<std::string_view> lines;
    while (!strText.empty())
    {
        const std::size_t nFeed = strText.find('\n');
        lines.push_back(strText.substr(0, nFeed));
        strText.remove_prefix(nFeed == std::string_view::npos ? strText.size() : nFeed + 1);
    }
    return lines;
}

// The value of a top-level key "strKey:" on its own line, with the lines that
// continue it (indented ones, or those up to the closing quote).
std::string TopLevelValue(std::string_view strText, std::string_view strKey)
{
    const std::vector<std::string_view> lines = Lines(strText);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string_view strLine = lines[i];
        if (!strLine.starts_with(strKey) || strLine.substr(strKey.size(), 1) != ":")
            continue;
        std::string_view strFirst = Trimmed(strLine.substr(strKey.size() + 1));
        std::string strValue;
        const char cQuote = strFirst.empty() ? 0 : strFirst.front();
        if (cQuote == '\'' || cQuote == '"')
        {
            // Up to the closing quote, on this line or a later one.
            std::string strAll(strFirst.substr(1));
            for (std::size_t j = i + 1;
                 strAll.find(cQuote) == std::string::npos && j < lines.size(); ++j)
                strAll += "\n" + std::string(lines[j]);
            return strAll.substr(0, strAll.find(cQuote));
        }
        // A block scalar (> or |) or a list on the following lines, or a plain scalar
        // that may go on on indented lines.
        if (!strFirst.empty() && strFirst.front() != '>' && strFirst.front() != '|' &&
            strFirst.front() != '#')
            strValue = strFirst;
        for (std::size_t j = i + 1; j < lines.size(); ++j)
        {
            const std::string_view strNext = lines[j];
            if (!strNext.empty() && strNext.front() != ' ' && strNext.front() != '\t' &&
                strNext.front() != '-')
                break;
            std::string_view strItem = Trimmed(strNext);
            if (strItem.starts_with('#'))
                continue;
            if (strItem.starts_with("- "))
                strItem = Trimmed(strItem.substr(2));
            if ((strItem.starts_with('\'') || strItem.starts_with('"')) && strItem.size() >= 2)
                strItem = strItem.substr(1, strItem.size() - 2);
            strValue += "\n" + std::string(strItem);
        }
        return strValue;
    }
    return {};
}

} // namespace

std::string ClangTidyChecksValue(std::string_view strText, bool& bInherit)
{
    const std::string strInherit = TopLevelValue(strText, "InheritParentConfig");
    bInherit = Trimmed(strInherit) == "true";
    return TopLevelValue(strText, "Checks");
}

void CClangTidyChecks::AddGlobs(std::string_view strGlobs)
{
    std::size_t nStart = 0;
    while (nStart <= strGlobs.size())
    {
        const std::size_t nEnd = strGlobs.find_first_of(",\n", nStart);
        std::string_view strGlob = Trimmed(strGlobs.substr(
            nStart, nEnd == std::string_view::npos ? std::string_view::npos : nEnd - nStart));
        nStart = nEnd == std::string_view::npos ? strGlobs.size() + 1 : nEnd + 1;
        if (strGlob.empty())
            continue;
        const bool bPositive = !strGlob.starts_with('-');
        if (!bPositive)
            strGlob = Trimmed(strGlob.substr(1));
        m_globs.push_back({bPositive, std::string(strGlob)});
    }
}

bool CClangTidyChecks::Enables(std::string_view strCheck) const
{
    bool bEnabled = false;
    for (const CGlob& glob : m_globs)
        if (GlobMatches(glob.m_strPattern, strCheck))
            bEnabled = glob.m_bPositive;
    return bEnabled;
}

CClangTidyChecks CClangTidyChecks::Nearest(std::string_view strFolder)
{
    // The files from the nearest up to the first that does not inherit, then read from
    // the top down so that the nearer ones' globs come last.
    std::vector<std::string> texts;
    std::string strNearest;
    std::string strDir(strFolder);
    while (!strDir.empty())
    {
        const std::string strPath = (strDir == "/" ? std::string() : strDir) + "/.clang-tidy";
        std::string strBytes;
        if (ReadUserFile(strPath, kConfigFile, strBytes).Ok())
        {
            if (strNearest.empty())
                strNearest = strPath;
            texts.push_back(strBytes);
            bool bInherit = false;
            ClangTidyChecksValue(strBytes, bInherit);
            if (!bInherit)
                break;
        }
        if (strDir == "/")
            break;
        strDir = DirectoryOf(strDir);
    }
    CClangTidyChecks checks;
    checks.m_strFile = strNearest;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
    {
        bool bInherit = false;
        checks.AddGlobs(ClangTidyChecksValue(*it, bInherit));
    }
    return checks;
}
