#include "ProjectStyle.h"

#include "CompileCommands.h"
#include "ProjectStandard.h"
#include "generator/model/CppNames.h"
#include "support/Ascii.h"
#include "support/CMakeLexer.h"
#include "support/Path.h"
#include "support/SplitText.h"
#include "support/UserFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// A file is read whole up to this size; a larger one is no source file to learn from.
constexpr std::size_t kMaxFileBytes = 256 * 1024;
// The files learnt from: the folder's, then those around it, up to this many.
constexpr std::size_t kMaxFiles = 300;
// With fewer files of its own, the folder's target's files are asked as well, else
// those of the part of the project it is in.
constexpr std::size_t kEnoughFiles = 6;

constexpr std::string_view kHeaderExtensions[] = {".h", ".hpp", ".hh", ".hxx"};
constexpr std::string_view kSourceExtensions[] = {".cpp", ".cc", ".cxx"};

struct CSourceFile
{
    std::string m_strPath; // absolute
    std::string m_strExtension;
    bool m_bHeader = false;
    std::string m_strText;
};

bool IsOneOf(std::string_view str, const auto& list)
{
    return std::find(std::begin(list), std::end(list), str) != std::end(list);
}

// The regular file at strPath (a link is not followed), read when it is small enough.
bool ReadSource(const std::string& strPath, std::string& strText)
{
    return ReadUserFile(strPath, {.m_nOwners = FileOwners::Anyone, .m_nMaxBytes = kMaxFileBytes},
                        strText)
               .Ok() &&
           strText.find('\0') == std::string::npos;
}

// The C++ files directly in strFolder, in name order.
std::vector<std::string> SourcesIn(const std::string& strFolder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator it(strFolder, error), end; !error && it != end; it.increment(error))
    {
        const std::string strExtension = it->path().extension().string();
        if (it->is_regular_file(error) && !it->is_symlink(error) &&
            (IsOneOf(strExtension, kHeaderExtensions) || IsOneOf(strExtension, kSourceExtensions)))
            paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Folders below a project's part that hold no code of its own: hidden ones, build
// trees, third-party code and the test frameworks kept in the tree (googletest-1.16.0).
bool IsForeignFolder(const std::string& strPath)
{
    const std::string strName = LowerAscii(FileNameOf(strPath));
    constexpr std::string_view kForeign[] = {"third_party", "thirdparty", "third-party", "3rdparty",
                                             "external",    "extern",     "vendor",      "vendored",
                                             "deps",        "submodules"};
    constexpr std::string_view kFrameworks[] = {"googletest", "gtest",  "gmock",
                                                "catch",      "catch2", "doctest"};
    const std::string strStem = strName.substr(0, strName.find_first_of("-_."));
    struct stat st;
    return strName.starts_with('.') || strName.starts_with("build") ||
           strName.starts_with("cmake-build") || IsOneOf(strName, kForeign) ||
           IsOneOf(strStem, kFrameworks) || lstat((strPath + "/CMakeCache.txt").c_str(), &st) == 0;
}

bool Exists(const std::string& strPath, bool bFolder)
{
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && (bFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

// The top of the project: the nearest folder from strFolder up with a .git, else the
// highest one of the CMakeLists.txt folders above it, else strFolder.
std::string ProjectTop(const std::string& strFolder)
{
    std::string strTop = strFolder;
    std::string strDir = strFolder;
    for (int n = 0; n < 12 && strDir != "/"; ++n, strDir = std::string(DirectoryOf(strDir)))
    {
        if (Exists(strDir + "/.git", true) || Exists(strDir + "/.git", false))
            return strDir;
        if (Exists(strDir + "/CMakeLists.txt", false))
            strTop = strDir;
    }
    return strTop;
}

// The part of the project the folder belongs to: the nearest folder from it up with a
// CMakeLists.txt, within the project.
std::string ProjectPart(const std::string& strFolder, const std::string& strTop)
{
    for (std::string strDir = strFolder; strDir.size() >= strTop.size();
         strDir = std::string(DirectoryOf(strDir)))
    {
        if (Exists(strDir + "/CMakeLists.txt", false))
            return strDir;
        if (strDir == strTop || strDir == "/")
            break;
    }
    return strTop;
}

// The C++ files of the CMake target whose sources in strLists's folder (the part's
// CMakeLists.txt) include one in strFolder: add_library, add_executable and
// target_sources, their plain file names; none when no target lists one.
std::vector<std::string> TargetSources(const std::string& strLists, const std::string& strFolder)
{
    std::string strText;
    CCMakeFile file;
    CCMakeSyntaxError error;
    if (!ReadSource(strLists, strText) || !ReadCMakeFile(strText, file, error))
        return {};
    const std::string strBase(DirectoryOf(strLists));
    std::map<std::string, std::vector<std::string>> targets;
    for (const CCMakeCommand& command : file.m_commands)
    {
        if ((command.m_strLowered != "add_library" && command.m_strLowered != "add_executable" &&
             command.m_strLowered != "target_sources") ||
            command.m_args.empty())
            continue;
        std::vector<std::string>& sources = targets[std::string(command.m_args[0].m_strValue)];
        for (std::size_t i = 1; i < command.m_args.size(); ++i)
        {
            const CCMakeArgument& arg = command.m_args[i];
            if (arg.m_bVariable || arg.m_bGeneratorExpression)
                continue;
            const std::string strExtension = fs::path(arg.m_strValue).extension().string();
            if (!IsOneOf(strExtension, kHeaderExtensions) &&
                !IsOneOf(strExtension, kSourceExtensions))
                continue;
            const std::string strPath = CleanPath(arg.m_strValue, strBase);
            if (Exists(strPath, false))
                sources.push_back(strPath);
        }
    }
    for (auto& [strTarget, sources] : targets)
        if (std::any_of(sources.begin(), sources.end(),
                        [&](const std::string& strPath)
                        { return DirectoryOf(strPath) == strFolder; }))
            return sources;
    return {};
}

// The paths of the submodules of the project at strTop (its .gitmodules' "path ="
// lines), absolute.
std::set<std::string> Submodules(const std::string& strTop)
{
    std::set<std::string> paths;
    std::string strText;
    if (!ReadSource(strTop + "/.gitmodules", strText))
        return paths;
    for (const std::string& strWhole : SplitNonEmpty(strText, '\n'))
    {
        std::string_view strLine = strWhole;
        while (!strLine.empty() && (strLine.front() == ' ' || strLine.front() == '\t'))
            strLine.remove_prefix(1);
        if (!strLine.starts_with("path"))
            continue;
        strLine.remove_prefix(4);
        const std::size_t nEquals = strLine.find_first_not_of(" \t");
        if (nEquals == std::string_view::npos || strLine[nEquals] != '=')
            continue;
        strLine.remove_prefix(nEquals + 1);
        const std::size_t nStart = strLine.find_first_not_of(" \t");
        const std::size_t nEnd = strLine.find_last_not_of(" \t\r");
        if (nStart != std::string_view::npos)
            paths.insert(CleanPath(strLine.substr(nStart, nEnd - nStart + 1), strTop));
    }
    return paths;
}

// The C++ files every target of strLists (a CMakeLists.txt) lists by plain name:
// add_library, add_executable and target_sources.
std::vector<std::string> ListedSources(const std::string& strLists)
{
    std::string strText;
    CCMakeFile file;
    CCMakeSyntaxError error;
    if (!ReadSource(strLists, strText) || !ReadCMakeFile(strText, file, error))
        return {};
    const std::string strBase(DirectoryOf(strLists));
    std::vector<std::string> sources;
    for (const CCMakeCommand& command : file.m_commands)
    {
        if ((command.m_strLowered != "add_library" && command.m_strLowered != "add_executable" &&
             command.m_strLowered != "target_sources") ||
            command.m_args.empty())
            continue;
        for (std::size_t i = 1; i < command.m_args.size(); ++i)
        {
            const CCMakeArgument& arg = command.m_args[i];
            if (arg.m_bVariable || arg.m_bGeneratorExpression)
                continue;
            const std::string strExtension = fs::path(arg.m_strValue).extension().string();
            if (!IsOneOf(strExtension, kHeaderExtensions) &&
                !IsOneOf(strExtension, kSourceExtensions))
                continue;
            const std::string strPath = CleanPath(arg.m_strValue, strBase);
            if (Exists(strPath, false) &&
                std::find(sources.begin(), sources.end(), strPath) == sources.end())
                sources.push_back(strPath);
        }
    }
    return sources;
}

// Whether strPath is strFolder or below it.
bool IsWithin(std::string_view strPath, std::string_view strFolder)
{
    return strPath == strFolder ||
           (strPath.starts_with(strFolder) && strPath.size() > strFolder.size() &&
            (strFolder == "/" || strPath[strFolder.size()] == '/'));
}

// The project's own C++ files below strPart: first those its targets list, then the
// files of the folders below it, breadth first, without the folders of others' code
// (IsForeignFolder, the submodules); where the targets list files, only the folders
// that hold them, those above them and those below them, and an include folder.
void AddProjectFiles(const std::string& strPart, const std::string& strTop,
                     const std::string& strSkip, std::vector<std::string>& paths)
{
    const std::set<std::string> submodules = Submodules(strTop);
    const auto isForeign = [&](const std::string& strPath)
    {
        for (std::string strDir = strPath; strDir.size() > strPart.size();
             strDir = std::string(DirectoryOf(strDir)))
            if (IsForeignFolder(strDir) || submodules.contains(strDir))
                return true;
        return false;
    };
    std::vector<std::string> homes;
    for (std::string& strPath : ListedSources(strPart + "/CMakeLists.txt"))
    {
        if (isForeign(std::string(DirectoryOf(strPath))) || paths.size() >= kMaxFiles ||
            std::find(paths.begin(), paths.end(), strPath) != paths.end())
            continue;
        const std::string strHome(DirectoryOf(strPath));
        if (std::find(homes.begin(), homes.end(), strHome) == homes.end())
            homes.push_back(strHome);
        paths.push_back(std::move(strPath));
    }
    if (!homes.empty())
        homes.push_back(strPart + "/include");
    const auto isWalked = [&](const std::string& strDir)
    {
        return homes.empty() ||
               std::any_of(homes.begin(), homes.end(),
                           [&](const std::string& strHome)
                           { return IsWithin(strDir, strHome) || IsWithin(strHome, strDir); });
    };
    std::vector<std::string> queue = {strPart};
    for (std::size_t i = 0; i < queue.size() && paths.size() < kMaxFiles; ++i)
    {
        if (queue[i] != strSkip)
            for (std::string& strPath : SourcesIn(queue[i]))
                if (std::find(paths.begin(), paths.end(), strPath) == paths.end())
                    paths.push_back(std::move(strPath));
        std::error_code error;
        std::vector<std::string> folders;
        for (fs::directory_iterator it(queue[i], error), end; !error && it != end;
             it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error) &&
                !IsForeignFolder(it->path().string()) &&
                !submodules.contains(it->path().string()) && isWalked(it->path().string()))
                folders.push_back(it->path().string());
        std::sort(folders.begin(), folders.end());
        queue.insert(queue.end(), folders.begin(), folders.end());
    }
}

std::vector<CSourceFile> CollectFiles(const std::string& strFolder, const std::string& strPart,
                                      const std::string& strTop, std::string& strFrom,
                                      bool& bTarget)
{
    bTarget = false;
    std::vector<std::string> paths = SourcesIn(strFolder);
    strFrom = strFolder;
    // Then the files of the folder's target, as the part's CMakeLists.txt lists them.
    if (paths.size() < kEnoughFiles)
    {
        std::vector<std::string> target = TargetSources(strPart + "/CMakeLists.txt", strFolder);
        if (target.size() > paths.size())
        {
            for (std::string& strPath : target)
                if (std::find(paths.begin(), paths.end(), strPath) == paths.end())
                    paths.push_back(std::move(strPath));
            strFrom = strPart;
            bTarget = true;
        }
    }
    // Else the project's own files of the part it is in, or, at the part's top (the
    // project's top), those below it.
    if (paths.size() < kEnoughFiles && !bTarget)
    {
        strFrom = strPart;
        AddProjectFiles(strPart, strTop, strFolder, paths);
    }
    std::vector<CSourceFile> files;
    for (const std::string& strPath : paths)
    {
        if (files.size() >= kMaxFiles)
            break;
        CSourceFile file;
        file.m_strPath = strPath;
        file.m_strExtension = fs::path(strPath).extension().string();
        file.m_bHeader = IsOneOf(file.m_strExtension, kHeaderExtensions);
        if (ReadSource(strPath, file.m_strText))
            files.push_back(std::move(file));
    }
    return files;
}

std::vector<std::string> Lines(std::string_view strText)
{
    std::vector<std::string> lines;
    while (!strText.empty())
    {
        const std::size_t nFeed = strText.find('\n');
        std::string strLine(strText.substr(0, nFeed));
        if (strLine.ends_with('\r'))
            strLine.pop_back();
        lines.push_back(std::move(strLine));
        strText.remove_prefix(nFeed == std::string_view::npos ? strText.size() : nFeed + 1);
    }
    return lines;
}

std::string Trimmed(std::string_view str)
{
    while (!str.empty() && (str.front() == ' ' || str.front() == '\t'))
        str.remove_prefix(1);
    while (!str.empty() && (str.back() == ' ' || str.back() == '\t'))
        str.remove_suffix(1);
    return std::string(str);
}

// The text with comments and the insides of string and character literals as blanks,
// line breaks kept.
std::string CodeOf(std::string_view strText)
{
    std::string str(strText);
    for (std::size_t i = 0; i < str.size(); ++i)
    {
        if (str.compare(i, 2, "//") == 0)
            while (i < str.size() && str[i] != '\n')
                str[i++] = ' ';
        else if (str.compare(i, 2, "/*") == 0)
        {
            const std::size_t nEnd = str.find("*/", i + 2);
            const std::size_t nStop = nEnd == std::string::npos ? str.size() : nEnd + 2;
            for (; i < nStop; ++i)
                if (str[i] != '\n')
                    str[i] = ' ';
            --i;
        }
        else if (str[i] == '"' || str[i] == '\'')
        {
            const char cQuote = str[i++];
            while (i < str.size() && str[i] != cQuote && str[i] != '\n')
            {
                if (str[i] == '\\' && i + 1 < str.size())
                    str[i++] = ' ';
                str[i++] = ' ';
            }
        }
    }
    return str;
}

// The comment block a file opens with: "//" lines up to the first other line, or one
// "/* */" comment; empty when the file opens with code.
std::vector<std::string> OpeningComment(std::string_view strText)
{
    std::vector<std::string> block;
    const std::vector<std::string> lines = Lines(strText);
    std::size_t i = 0;
    while (i < lines.size() && Trimmed(lines[i]).empty())
        ++i;
    if (i < lines.size() && Trimmed(lines[i]).starts_with("//"))
    {
        while (i < lines.size() && Trimmed(lines[i]).starts_with("//"))
            block.push_back(lines[i++]);
    }
    else if (i < lines.size() && Trimmed(lines[i]).starts_with("/*"))
    {
        for (; i < lines.size(); ++i)
        {
            block.push_back(lines[i]);
            if (lines[i].find("*/") != std::string::npos)
                break;
        }
        if (i == lines.size())
            block.clear();
    }
    return block;
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '@' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The value most of the counted ones agree on, with its count; empty when none has
// more than half.
template <class TKey>
std::pair<TKey, std::size_t> Majority(const std::map<TKey, std::size_t>& counts, std::size_t nAll)
{
    std::pair<TKey, std::size_t> best{};
    for (const auto& [key, n] : counts)
        if (n > best.second)
            best = {key, n};
    if (best.second * 2 <= nAll)
        return {};
    return best;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsIdentChar(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The length of a year of four digits at n in str, standing alone, or 0.
std::size_t YearAt(std::string_view str, std::size_t n)
{
    if (n + 4 > str.size() || (n > 0 && IsIdentChar(str[n - 1])))
        return 0;
    for (std::size_t i = n; i < n + 4; ++i)
        if (!IsDigit(str[i]))
            return 0;
    return n + 4 < str.size() && IsIdentChar(str[n + 4]) ? 0 : 4;
}

// The line with each run of years ("2011", "2011-2014", "2011, 2014",
// "2015-present") as <Year>.
std::string WithYearVariable(const std::string& strLine)
{
    std::string str;
    for (std::size_t n = 0; n < strLine.size();)
    {
        std::size_t nYear = YearAt(strLine, n);
        if (nYear == 0)
        {
            str += strLine[n++];
            continue;
        }
        std::size_t nEnd = n + nYear;
        for (;;)
        {
            std::size_t m = nEnd;
            while (m < strLine.size() && strLine[m] == ' ')
                ++m;
            if (m >= strLine.size() || (strLine[m] != '-' && strLine[m] != ','))
                break;
            ++m;
            while (m < strLine.size() && strLine[m] == ' ')
                ++m;
            if (const std::size_t nNext = YearAt(strLine, m); nNext > 0)
                nEnd = m + nNext;
            else if (strLine.compare(m, 7, "present") == 0)
                nEnd = m + 7;
            else
                break;
        }
        str += "<Year>";
        n = nEnd;
    }
    return str;
}

// One line of the opening block over all files that have it: the line itself where
// they all agree, else the one most have once their years are <Year>; else, on a copyright line,
// the part where they differ as <Author>; else empty (no convention).
std::string MergedLine(const std::vector<std::string>& lines)
{
    if (std::all_of(lines.begin(), lines.end(),
                    [&](const std::string& strLine) { return strLine == lines.front(); }))
        return lines.front();
    std::vector<std::string> variants;
    std::map<std::string, std::size_t> counts;
    for (const std::string& strLine : lines)
        ++counts[variants.emplace_back(WithYearVariable(strLine))];
    if (const auto [strLine, n] = Majority(counts, variants.size()); n > 0)
        return strLine;
    const std::string& strFirst = variants.front();
    std::string strLower = strFirst;
    std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (strLower.find("copyright") == std::string::npos &&
        strLower.find("(c)") == std::string::npos)
        return {};
    std::size_t nPrefix = strFirst.size();
    std::size_t nSuffix = strFirst.size();
    for (const std::string& str : variants)
    {
        std::size_t n = 0;
        while (n < nPrefix && n < str.size() && str[n] == strFirst[n])
            ++n;
        nPrefix = n;
        std::size_t m = 0;
        while (m < nSuffix && m < str.size() &&
               str[str.size() - 1 - m] == strFirst[strFirst.size() - 1 - m])
            ++m;
        nSuffix = m;
    }
    // Whole words only, and after the years.
    while (nPrefix > 0 && IsWordChar(strFirst[nPrefix - 1]))
        --nPrefix;
    while (nSuffix > 0 && IsWordChar(strFirst[strFirst.size() - nSuffix]))
        --nSuffix;
    if (nPrefix + nSuffix >= strFirst.size())
        return {};
    for (const std::string& str : variants)
        if (nPrefix + nSuffix > str.size())
            return {};
    const std::string strMiddle = strFirst.substr(nPrefix, strFirst.size() - nSuffix - nPrefix);
    const std::size_t nLead = strMiddle.find_first_not_of(' ');
    const std::size_t nTrail = strMiddle.find_last_not_of(' ');
    std::string strVariable = "<Author>";
    if (strMiddle.substr(nLead).starts_with("<Year>"))
        strVariable = "<Year> <Author>";
    return strFirst.substr(0, nPrefix) + strMiddle.substr(0, nLead) + strVariable +
           strMiddle.substr(nTrail + 1) + strFirst.substr(strFirst.size() - nSuffix);
}

// "n of m headers in FOLDER".
std::string Count(std::size_t n, std::size_t nOf, std::string_view strWhat,
                  const std::string& strFrom)
{
    return std::to_string(n) + " of " + std::to_string(nOf) + " " + std::string(strWhat) + " in " +
           strFrom;
}

// "#pragma once", or the macro of an #ifndef/#define pair, as the header opens with.
std::string GuardOf(const std::string& strCode)
{
    const std::vector<std::string> lines = Lines(strCode);
    std::vector<std::string> directives;
    for (const std::string& strLine : lines)
    {
        const std::string str = Trimmed(strLine);
        if (str.empty())
            continue;
        if (!str.starts_with('#'))
            break;
        directives.push_back(str);
        if (directives.size() == 2)
            break;
    }
    const auto words = [](const std::string& strDirective)
    {
        std::vector<std::string> found;
        for (std::size_t n = 1; n < strDirective.size() && found.size() < 3;)
        {
            if (!IsIdentChar(strDirective[n]))
            {
                ++n;
                continue;
            }
            const std::size_t nStart = n;
            while (n < strDirective.size() && IsIdentChar(strDirective[n]))
                ++n;
            found.push_back(strDirective.substr(nStart, n - nStart));
        }
        return found;
    };
    if (directives.empty())
        return {};
    const std::vector<std::string> first = words(directives[0]);
    if (first.size() >= 2 && first[0] == "pragma" && first[1] == "once")
        return "#pragma once";
    if (directives.size() < 2 || first.size() != 2 || first[0] != "ifndef")
        return {};
    const std::vector<std::string> second = words(directives[1]);
    if (second.size() >= 2 && second[0] == "define" && second[1] == first[1])
        return first[1];
    return {};
}

// The words (identifiers, "a::b" joined) and the punctuation { } ; = : of a file's code
// (CodeOf's), without its preprocessor lines.
std::vector<std::string> TokensOf(std::string_view strCode)
{
    std::vector<std::string> tokens;
    bool bLineStart = true;
    for (std::size_t n = 0; n < strCode.size();)
    {
        const char c = strCode[n];
        if (c == '\n')
        {
            bLineStart = true;
            ++n;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++n;
            continue;
        }
        if (c == '#' && bLineStart)
        {
            // To the end of the line, and of the lines a backslash continues.
            while (n < strCode.size() && strCode[n] != '\n')
                n += strCode[n] == '\\' && n + 1 < strCode.size() ? 2 : 1;
            continue;
        }
        bLineStart = false;
        if (IsIdentChar(c) && !IsDigit(c))
        {
            std::string strWord;
            for (;;)
            {
                while (n < strCode.size() && IsIdentChar(strCode[n]))
                    strWord += strCode[n++];
                std::size_t m = n;
                while (m < strCode.size() && (strCode[m] == ' ' || strCode[m] == '\t'))
                    ++m;
                if (strCode.compare(m, 2, "::") != 0)
                    break;
                m += 2;
                while (m < strCode.size() && (strCode[m] == ' ' || strCode[m] == '\t'))
                    ++m;
                if (m >= strCode.size() || !IsIdentChar(strCode[m]) || IsDigit(strCode[m]))
                    break;
                strWord += "::";
                n = m;
            }
            tokens.push_back(std::move(strWord));
            continue;
        }
        if (c == '{' || c == '}' || c == ';' || c == '=' || c == ':')
            tokens.emplace_back(1, c);
        ++n;
    }
    return tokens;
}

// The namespace a file's code opens first at the top level, nested ones joined.
std::string NamespaceOf(const std::vector<std::string>& tokens)
{
    std::string strChain;
    int nDepth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& str = tokens[i];
        if (str == "{")
            ++nDepth;
        else if (str == "}")
            --nDepth;
        if (nDepth > 0 || str != "namespace")
            continue;
        if (i > 0 && tokens[i - 1] == "using")
            continue;
        // namespace a { namespace b { ... as far as they go.
        std::size_t j = i;
        while (j + 2 < tokens.size() && tokens[j] == "namespace")
        {
            std::size_t nName = j + 1;
            if (tokens[nName] == "inline" && nName + 2 < tokens.size())
                ++nName;
            if (tokens[nName] == "{" || tokens[nName + 1] != "{")
                break; // anonymous, or an alias
            strChain += (strChain.empty() ? "" : "::") + tokens[nName];
            j = nName + 2;
        }
        if (!strChain.empty())
            return strChain;
    }
    return strChain;
}

// The export macro before the name of the first class the code defines ("GEO_API" of
// "class GEO_API Shape : public Base"), and whether it defines one.
std::pair<std::string, bool> ClassMacroOf(const std::vector<std::string>& tokens)
{
    const auto isMacro = [](const std::string& str)
    {
        return str.size() > 1 && str.find("::") == std::string::npos &&
               std::all_of(str.begin(), str.end(),
                           [](char c)
                           { return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_'; }) &&
               str.front() >= 'A' && str.front() <= 'Z';
    };
    const auto isHeadEnd = [](const std::string& str) { return str == "{" || str == ":"; };
    bool bClass = false;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i)
    {
        if (tokens[i] != "class" && tokens[i] != "struct")
            continue;
        std::size_t j = i + 1;
        std::string strMacro;
        if (isMacro(tokens[j]) && j + 1 < tokens.size() && tokens[j + 1].size() > 1)
            strMacro = tokens[j++];
        if (j + 1 >= tokens.size() || tokens[j].size() < 1 || !IsIdentChar(tokens[j][0]))
            continue;
        std::size_t k = j + 1;
        if (k < tokens.size() && tokens[k] == "final")
            ++k;
        if (k >= tokens.size() || !isHeadEnd(tokens[k]))
            continue;
        if (!strMacro.empty())
            return {strMacro, true};
        bClass = true;
    }
    return {{}, bClass};
}

// Where the argument of the preprocessor directive strName starts in a trimmed line:
// "#  define X" gives the place of X. npos for a line that is no such directive.
std::size_t DirectiveArgument(const std::string& str, std::string_view strName)
{
    if (!str.starts_with('#'))
        return std::string::npos;
    std::size_t n = 1;
    const auto SkipBlanks = [&]
    {
        while (n < str.size() && (str[n] == ' ' || str[n] == '\t'))
            ++n;
    };
    SkipBlanks();
    if (str.compare(n, strName.size(), strName) != 0)
        return std::string::npos;
    n += strName.size();
    SkipBlanks();
    return n;
}

// Whether the text defines the macro strMacro (#define strMacro).
bool DefinesMacro(std::string_view strText, std::string_view strMacro)
{
    for (const std::string& strLine : Lines(strText))
    {
        const std::string str = Trimmed(strLine);
        const std::size_t n = DirectiveArgument(str, "define");
        if (n == std::string::npos)
            continue;
        if (str.compare(n, strMacro.size(), strMacro) == 0 &&
            (n + strMacro.size() == str.size() || !IsIdentChar(str[n + strMacro.size()])))
            return true;
    }
    return false;
}

struct CInclude
{
    bool m_bAngle = false;
    std::string m_strPath;
};

std::vector<CInclude> IncludesOf(const std::string& strText)
{
    std::vector<CInclude> includes;
    for (const std::string& strLine : Lines(strText))
    {
        const std::string str = Trimmed(strLine);
        const std::size_t n = DirectiveArgument(str, "include");
        if (n == std::string::npos || n >= str.size() || (str[n] != '<' && str[n] != '"'))
            continue;
        const bool bAngle = str[n] == '<';
        const std::size_t nEnd = str.find(bAngle ? '>' : '"', n + 1);
        if (nEnd == std::string::npos || nEnd == n + 1)
            continue;
        includes.push_back({bAngle, str.substr(n + 1, nEnd - n - 1)});
    }
    return includes;
}

std::string NearestClangFormat(const std::string& strFolder)
{
    for (std::string strDir = strFolder;; strDir = std::string(DirectoryOf(strDir)))
    {
        for (const char* szName : {"/.clang-format", "/_clang-format"})
            if (const std::string strPath = (strDir == "/" ? "" : strDir) + szName;
                Exists(strPath, false))
                return strPath;
        if (strDir == "/" || strDir.empty())
            return {};
    }
}

// The path strPath from strRoot, for a note; "." for the root itself.
std::string Shown(const std::string& strPath, const std::string& strTop)
{
    const std::string str = RelativePath(strPath, strTop);
    return str.starts_with("..") ? strPath : str;
}

// The folder below strFolder that most of the files keep to: of the folders below
// the one that holds more than half of them ("include"; never the tests' or the
// examples'), the one that holds the most (include/geo), with a note saying so;
// empty where they keep to none.
std::pair<std::string, std::string> HomeOf(const std::vector<const CSourceFile*>& list,
                                           const std::string& strFolder, std::string_view strWhat,
                                           const std::string& strTop)
{
    std::map<std::string, std::size_t> firsts;
    std::map<std::string, std::size_t> folders;
    std::size_t nTests = 0;
    for (const CSourceFile* pFile : list)
    {
        const std::string strDir(DirectoryOf(pFile->m_strPath));
        const std::string strRelative = RelativePath(strDir, strFolder);
        // A new class goes beside the project's code, not among its tests or examples.
        const std::string strFirst = strRelative.substr(0, strRelative.find('/'));
        constexpr std::string_view kNoHomes[] = {"test", "tests", "example", "examples"};
        if (IsOneOf(LowerAscii(strFirst), kNoHomes))
        {
            ++nTests;
            continue;
        }
        if (strRelative == "." || strRelative.starts_with(".."))
            continue;
        ++firsts[strFirst];
        ++folders[strDir];
    }
    const std::size_t nCounted = list.size() - nTests;
    const auto [strFirst, nFirst] = Majority(firsts, nCounted);
    if (nFirst == 0)
        return {};
    std::pair<std::string, std::size_t> best;
    for (const auto& [strDir, n] : folders)
        if (IsWithin(strDir, strFolder + "/" + strFirst) && n > best.second)
            best = {strDir, n};
    return {best.first, Count(best.second, nCounted, strWhat, Shown(best.first, strTop)) +
                            (best.first == strFolder + "/" + strFirst
                                 ? ""
                                 : ", " + std::to_string(nFirst) + " below " + strFirst)};
}

// How a file's code (CodeOf's) indents: "tab", the number of spaces of one level
// ("4": the step most lines that go in by spaces go in by), or empty where it does
// not show. Access lines and preprocessor lines do not count.
std::string IndentOf(const std::string& strCode)
{
    std::size_t nTabs = 0;
    std::size_t nSpaces = 0;
    std::map<std::size_t, std::size_t> steps;
    std::size_t nPrevious = 0;
    for (const std::string& strLine : Lines(strCode))
    {
        const std::size_t nText = strLine.find_first_not_of(" \t");
        if (nText == std::string::npos || strLine[nText] == '#')
            continue;
        const std::string strText = Trimmed(strLine.substr(nText));
        if (strText == "public:" || strText == "protected:" || strText == "private:")
            continue;
        if (nText > 0 && strLine[0] == '\t')
            ++nTabs;
        else if (nText > 0 && strLine.find('\t') >= nText)
        {
            ++nSpaces;
            if (nText > nPrevious)
                ++steps[nText - nPrevious];
        }
        nPrevious = strLine.find('\t') < nText ? 0 : nText;
    }
    if (nTabs > nSpaces)
        return "tab";
    std::pair<std::size_t, std::size_t> best;
    for (const auto& [nStep, n] : steps)
        if (n > best.second)
            best = {nStep, n};
    if (best.first == 2 || best.first == 4 || best.first == 8)
        return std::to_string(best.first);
    return {};
}

} // namespace

CLearntStyle LearnProjectStyle(std::string_view strFolderGiven, const COutputStyle& base)
{
    CLearntStyle learnt;
    learnt.m_style = base;
    COutputStyle& style = learnt.m_style;
    const std::string strFolder(strFolderGiven);
    const std::string strTop = ProjectTop(strFolder);
    const std::string strPart = ProjectPart(strFolder, strTop);
    std::string strFromFolder;
    bool bTarget = false;
    const std::vector<CSourceFile> files =
        CollectFiles(strFolder, strPart, strTop, strFromFolder, bTarget);
    const std::string strFrom =
        Shown(strFromFolder,
              DirectoryOf(strTop).empty() ? strTop : std::string(DirectoryOf(strTop))) +
        (bTarget ? "'s target" : "");
    const auto note = [&](std::string_view strKey, std::string strNote)
    { learnt.m_notes[FindStyleKey(strKey)] = std::move(strNote); };
    const auto setKey =
        [&](std::string_view strKey, const std::string& strValue, std::string strNote)
    {
        if (SetStyleValue(style, FindStyleKey(strKey), strValue).empty())
            note(strKey, std::move(strNote));
    };

    std::vector<const CSourceFile*> headers;
    std::vector<const CSourceFile*> sources;
    for (const CSourceFile& file : files)
        (file.m_bHeader ? headers : sources).push_back(&file);
    std::vector<std::string> codes(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        codes[i] = CodeOf(files[i].m_strText);
    const auto codeOf = [&](const CSourceFile* pFile) -> const std::string&
    { return codes[static_cast<std::size_t>(pFile - files.data())]; };
    std::vector<std::vector<std::string>> tokens(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        tokens[i] = TokensOf(codes[i]);
    const auto tokensOf = [&](const CSourceFile* pFile) -> const std::vector<std::string>&
    { return tokens[static_cast<std::size_t>(pFile - files.data())]; };

    // Extensions.
    for (const auto& [pList, strKey, strWhat] :
         {std::tuple{&headers, "header-extension", "headers"},
          std::tuple{&sources, "source-extension", "implementation files"}})
    {
        std::map<std::string, std::size_t> counts;
        for (const CSourceFile* pFile : *pList)
            ++counts[pFile->m_strExtension];
        if (const auto [strValue, n] = Majority(counts, pList->size()); n > 0)
            setKey(strKey, strValue, Count(n, pList->size(), strWhat, strFrom));
    }

    // File-name case: a capital anywhere, words joined by _, or one lower-case word
    // (which either of the two lower-case forms writes alike).
    {
        std::size_t nTyped = 0, nSnake = 0, nLower = 0;
        for (const CSourceFile& file : files)
        {
            const std::string strStem = fs::path(file.m_strPath).stem().string();
            if (std::any_of(strStem.begin(), strStem.end(),
                            [](char c) { return c >= 'A' && c <= 'Z'; }))
                ++nTyped;
            else if (strStem.find('_') != std::string::npos)
                ++nSnake;
            else
                ++nLower;
        }
        const std::size_t nAll = files.size();
        if (nAll > 0 && nTyped * 2 > nAll)
            setKey("file-names", "as-typed",
                   Count(nTyped, nAll, "file names with capitals (as typed)", strFrom));
        else if (nAll > 0 && nSnake > 0 && nSnake + nLower > nTyped)
            setKey("file-names", "snake-case",
                   Count(nSnake + nLower, nAll, "file names in snake_case", strFrom));
        else if (nAll > 0 && nLower * 2 > nAll)
            setKey("file-names", "lower", Count(nLower, nAll, "lower-case file names", strFrom));
    }

    // Learning from the files below a folder with few of its own (a project's top):
    // the folders below it that the headers and the implementation files keep to.
    // The headers of the folder are then those of the header folder.
    std::string strHeaderHome = strFolder;
    if (!bTarget && strFromFolder == strFolder && SourcesIn(strFolder).size() < kEnoughFiles)
        for (const auto& [pList, strKey, strWhat] :
             {std::tuple{&headers, "header-folder", "headers"},
              std::tuple{&sources, "source-folder", "implementation files"}})
        {
            const auto [strHome, strNote] = HomeOf(*pList, strFolder, strWhat, strTop);
            if (strHome.empty())
                continue;
            setKey(strKey, RelativePath(strHome, strFolder), strNote);
            if (pList == &headers)
                strHeaderHome = strHome;
        }

    // The include root and form of the project's own headers: how the files include
    // the headers of the folder.
    std::vector<std::string> roots = {strHeaderHome};
    for (std::string strDir = strHeaderHome; strDir != strTop && strDir != "/";)
    {
        strDir = std::string(DirectoryOf(strDir));
        roots.push_back(strDir);
    }
    for (const char* szSub : {"/include", "/src"})
        if (Exists(strTop + szSub, true))
            roots.push_back(strTop + szSub);
    std::string strIncludeRoot = strHeaderHome;
    {
        // How the implementation files include their own headers decides, where they
        // do; else how all the files include the folder's headers.
        std::map<std::pair<bool, std::string>, std::size_t> counts;
        std::size_t nAll = 0;
        std::string_view strWhat = "#includes of their own headers";
        for (const bool bOwn : {true, false})
        {
            for (const CSourceFile& file : files)
            {
                if (bOwn && file.m_bHeader)
                    continue;
                const std::string strStem = fs::path(file.m_strPath).stem().string();
                for (const CInclude& include : IncludesOf(file.m_strText))
                    for (const std::string& strRoot : roots)
                    {
                        const std::string strPath = CleanPath(include.m_strPath, strRoot);
                        if (DirectoryOf(strPath) != strHeaderHome || !Exists(strPath, false))
                            continue;
                        if (bOwn && fs::path(strPath).stem().string() != strStem)
                            break;
                        // Beside the including file, a bare name finds it whatever the root.
                        if (include.m_strPath.find('/') == std::string::npos &&
                            strRoot != strHeaderHome)
                            continue;
                        ++counts[{include.m_bAngle, strRoot}];
                        ++nAll;
                        break;
                    }
            }
            if (Majority(counts, nAll).second > 0)
                break;
            counts.clear();
            nAll = 0;
            strWhat = "#includes of the folder's headers";
        }
        if (const auto [key, n] = Majority(counts, nAll); n > 0)
        {
            strIncludeRoot = key.second;
            const std::string strShownRoot = Shown(strIncludeRoot, strTop);
            const std::string strNote = Count(n, nAll, strWhat, strFrom) + ", from " +
                                        (strShownRoot == "." ? "the project's top" : strShownRoot);
            setKey("include-form", key.first ? "angle" : "quotes", strNote);
            if (strIncludeRoot != strHeaderHome)
                setKey("include-root", RelativePath(strIncludeRoot, strFolder), strNote);
        }
        else
            note("include-form", "not learnt: no #include of the folder's headers");
    }

    // The guard and its pattern.
    {
        std::map<std::string, std::size_t> forms;
        std::map<std::string, std::size_t> patterns;
        std::size_t nMacros = 0;
        for (const CSourceFile* pFile : headers)
        {
            const std::string strGuard = GuardOf(codeOf(pFile));
            if (strGuard.empty())
                continue;
            ++forms[strGuard == "#pragma once" ? "pragma-once" : "macro"];
            if (strGuard == "#pragma once")
                continue;
            ++nMacros;
            const std::string strName(FileNameOf(pFile->m_strPath));
            const std::string strPath = RelativePath(pFile->m_strPath, strIncludeRoot);
            // A path that is the file name alone is the file name.
            for (const auto& [strVariable, strValue] :
                 {std::pair{kGuardPath,
                            strPath == strName ? std::string() : MacroGuard("", strPath)},
                  std::pair{kGuardFile, MacroGuard("", strName)}})
            {
                const std::size_t nAt = strGuard.rfind(strValue);
                if (strValue.empty() || nAt == std::string::npos ||
                    (nAt > 0 && strGuard[nAt - 1] != '_'))
                    continue;
                const std::string strAfter = strGuard.substr(nAt + strValue.size());
                if (!std::all_of(strAfter.begin(), strAfter.end(), [](char c) { return c == '_'; }))
                    continue;
                ++patterns[strGuard.substr(0, nAt) + std::string(strVariable) + strAfter];
                break;
            }
        }
        std::size_t nGuarded = 0;
        for (const auto& [strForm, n] : forms)
            nGuarded += n;
        const auto [strForm, nForm] = Majority(forms, nGuarded);
        if (strForm == "pragma-once")
            setKey("guard", "pragma-once", Count(nForm, headers.size(), "headers", strFrom));
        else if (strForm == "macro")
        {
            if (const auto [strPattern, n] = Majority(patterns, nMacros); n > 0)
            {
                setKey("guard", "macro", Count(nForm, headers.size(), "headers", strFrom));
                setKey("guard-pattern", strPattern,
                       Count(n, nMacros, "macro guards", strFrom) +
                           (strPattern.find(kGuardPath) != std::string::npos
                                ? ", <Path> from " + Shown(strIncludeRoot, strTop)
                                : ""));
                SetStyleValue(style, FindStyleKey("guard-prefix"), "");
            }
            else
                note("guard",
                     "not learnt: the macro guards of " + strFrom + " follow no one pattern");
        }
        else if (!headers.empty())
            note("guard", "not learnt: no guard most headers in " + strFrom + " agree on");
    }

    // The namespace: that of most headers (of every file when there are none).
    {
        const std::vector<const CSourceFile*>& list = headers.empty() ? sources : headers;
        std::map<std::string, std::size_t> counts;
        for (const CSourceFile* pFile : list)
            ++counts[NamespaceOf(tokensOf(pFile))];
        if (const auto [strName, n] = Majority(counts, list.size()); n > 0)
            setKey("namespace", strName,
                   Count(n, list.size(), headers.empty() ? "files" : "headers", strFrom) +
                       (strName.empty() ? " open no namespace" : ""));
    }

    // The indentation most files that show one have.
    {
        std::map<std::string, std::size_t> counts;
        std::size_t nShown = 0;
        for (std::size_t i = 0; i < files.size(); ++i)
            if (const std::string strIndent = IndentOf(codes[i]); !strIndent.empty())
            {
                ++counts[strIndent];
                ++nShown;
            }
        if (const auto [strIndent, n] = Majority(counts, nShown); n > 0)
            setKey("indent", strIndent,
                   Count(n, nShown, "files", strFrom) + " indent with " +
                       (strIndent == "tab" ? std::string("tabs") : strIndent + " spaces"));
    }

    // The export macro the classes carry, and the header that defines it: of the
    // headers below the header folder's first folder (include/ of include/geo), where
    // one is learnt, as the others are the project's private ones.
    {
        std::vector<const CSourceFile*> exported = headers;
        if (strHeaderHome != strFolder)
        {
            const std::string strRelative = RelativePath(strHeaderHome, strFolder);
            const std::string strPublic =
                strFolder + "/" + strRelative.substr(0, strRelative.find('/'));
            std::erase_if(exported, [&](const CSourceFile* pFile)
                          { return !IsWithin(pFile->m_strPath, strPublic); });
        }
        std::map<std::string, std::size_t> counts;
        std::size_t nWithClass = 0;
        for (const CSourceFile* pFile : exported)
        {
            const auto [strMacro, bClass] = ClassMacroOf(tokensOf(pFile));
            if (!strMacro.empty())
                ++counts[strMacro];
            nWithClass += bClass;
        }
        // Templates and the classes of a header's details carry none: a macro that a
        // third of the headers with a class carry counts too, where the project defines
        // it in a header they include.
        std::pair<std::string, std::size_t> most;
        for (const auto& [strName, n] : counts)
            if (n > most.second)
                most = {strName, n};
        if (const auto& [strMacro, n] = most; n > 0 && n * 3 >= nWithClass)
        {
            // The #include, as the files write it, of a header that defines the macro.
            std::map<std::string, std::size_t> defining;
            std::map<std::string, bool> looked;
            for (const CSourceFile* pFile : exported)
                for (const CInclude& include : IncludesOf(pFile->m_strText))
                {
                    const std::string strSpelt =
                        include.m_bAngle ? "<" + include.m_strPath + ">" : include.m_strPath;
                    if (auto it = looked.find(strSpelt); it != looked.end())
                    {
                        defining[strSpelt] += it->second;
                        continue;
                    }
                    bool bDefines = false;
                    for (std::string strRoot : roots)
                    {
                        std::string strText;
                        if (ReadSource(CleanPath(include.m_strPath, strRoot), strText) &&
                            DefinesMacro(strText, strMacro))
                        {
                            bDefines = true;
                            break;
                        }
                    }
                    looked[strSpelt] = bDefines;
                    defining[strSpelt] += bDefines;
                }
            std::pair<std::string, std::size_t> best;
            for (const auto& [strSpelt, nUses] : defining)
                if (nUses > best.second)
                    best = {strSpelt, nUses};
            if (n * 2 > nWithClass || best.second > 0)
                setKey("export-macro", strMacro,
                       Count(n, nWithClass, "headers with a class", strFrom));
            if (best.second > 0)
                setKey("export-header", best.first,
                       std::to_string(best.second) + " headers in " + strFrom + " include it for " +
                           strMacro);
        }
    }

    // The opening comment block: the line count most files have, merged line by line.
    {
        std::map<std::size_t, std::vector<std::vector<std::string>>> bySize;
        for (const CSourceFile& file : files)
            bySize[OpeningComment(file.m_strText).size()].push_back(OpeningComment(file.m_strText));
        std::size_t nBest = 0;
        for (const auto& [nLines, blocks] : bySize)
            if (nLines > 0 && (nBest == 0 || blocks.size() > bySize[nBest].size()))
                nBest = nLines;
        const std::size_t nAgree = nBest == 0 ? 0 : bySize[nBest].size();
        if (nAgree * 2 > files.size())
        {
            std::string strOpening;
            for (std::size_t nLine = 0; nLine < nBest; ++nLine)
            {
                std::vector<std::string> variants;
                for (const auto& block : bySize[nBest])
                    variants.push_back(block[nLine]);
                const std::string strLine = MergedLine(variants);
                if (strLine.empty())
                {
                    strOpening.clear();
                    break;
                }
                strOpening += strLine + "\n";
            }
            if (!strOpening.empty())
            {
                learnt.m_strOpening = strOpening;
                const std::string strNote = "the comment block " +
                                            Count(nAgree, files.size(), "files", strFrom) +
                                            " open with";
                note("header-text", strNote);
                note("source-text", strNote);
            }
        }
        if (learnt.m_strOpening.empty() && !files.empty())
        {
            note("header-text", "no opening comment that most files in " + strFrom + " share");
            note("source-text", "no opening comment that most files in " + strFrom + " share");
        }
    }

    // The standard of the compilation database.
    {
        std::string strStandard;
        std::string strDatabase;
        for (std::string strDir = strFolder;; strDir = std::string(DirectoryOf(strDir)))
        {
            strStandard = StandardOfFlags(ProjectCompileFlags(strDir, strFolder + "/x.h"));
            if (!strStandard.empty())
            {
                strDatabase = Shown(strDir, strTop);
                break;
            }
            if (strDir == strTop || strDir == "/" || strDir.empty())
                break;
        }
        if (!strStandard.empty())
            setKey("standard", strStandard,
                   "-std of the compilation database in " +
                       (strDatabase == "." ? std::string("the project's top") : strDatabase));
        else
            note("standard", "not learnt: no compilation database with -std");
    }

    if (const std::string strFormat = NearestClangFormat(strFolder); !strFormat.empty())
        setKey("format", "clang-format", Shown(strFormat, strTop));
    else
        setKey("format", "none", "no .clang-format in the folder or above it");
    return learnt;
}
