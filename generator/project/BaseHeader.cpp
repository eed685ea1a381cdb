#include "BaseHeader.h"

#include "InstalledQt.h"
#include "generator/model/CppNames.h"
#include "generator/model/StandardHeaders.h"

#include "support/Ascii.h"
#include "support/Path.h"
#include "support/UserFile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::string_view kHeaderExtensions[] = {".h", ".hpp", ".hh", ".hxx"};

// A search below a project folder visits at most this many folder entries and goes
// this deep, so that a run in a huge tree stays quick.
constexpr std::size_t kMaxEntries = 20000;
constexpr int kMaxDepth = 8;

bool IsRegularFile(const std::string& strPath)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& strPath)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Joined(const std::string& strFolder, std::string_view strName)
{
    return (strFolder == "/" ? std::string() : strFolder) + "/" + std::string(strName);
}

// True when strPath lies below strFolder; strRest is the path from it.
bool IsBelow(const std::string& strPath, const std::string& strFolder, std::string& strRest)
{
    const std::string strPrefix = strFolder == "/" ? "/" : strFolder + "/";
    if (!strPath.starts_with(strPrefix))
        return false;
    strRest = strPath.substr(strPrefix.size());
    return true;
}

// The names a header of the class may have, the style's extension first.
std::vector<std::string> HeaderNames(std::string_view strClass, const CBaseHeaderSearch& search)
{
    std::string strStem(strClass);
    if (search.m_nFileNames == FileNameCase::Lower)
        LowerCaseFileName(strStem);
    std::vector<std::string> names{strStem + search.m_strHeaderExtension};
    for (std::string_view strExtension : kHeaderExtensions)
        if (strExtension != search.m_strHeaderExtension)
            names.push_back(strStem + std::string(strExtension));
    return names;
}

// At most this much of a header is read when looking for a class's definition in it.
constexpr std::size_t kMaxScanned = 512 * 1024;

// The start of a header, read without following a link or waiting on a device: empty
// for anything but a regular file. A header is only looked at for the classes it
// defines, so anyone's is read.
std::string HeaderStart(const std::string& strPath)
{
    CUserFile file = OpenUserFile(strPath, {.m_nOwners = FileOwners::Anyone});
    std::string strText;
    ReadUserFile(file, kMaxScanned, strText);
    return strText;
}

// Whether strText defines class strClass: "class NAME" or "struct NAME", then, maybe
// after an export macro's place or "final", a base list or the body, or an alias
// "using NAME = ..."; a declaration that only names it ("class NAME;") is none.
bool DefinesClass(std::string_view strText, std::string_view strClass)
{
    for (std::size_t nAt = strText.find(strClass); nAt != std::string_view::npos;
         nAt = strText.find(strClass, nAt + 1))
    {
        const std::size_t nEnd = nAt + strClass.size();
        if ((nAt > 0 && IsIdentifierChar(strText[nAt - 1])) ||
            (nEnd < strText.size() && IsIdentifierChar(strText[nEnd])))
            continue;
        // The word before: class or struct, maybe with a macro between ("class API X").
        std::size_t nWord = nAt;
        bool bKeyword = false;
        for (int nWords = 0; nWords < 2 && nWord > 0 && !bKeyword; ++nWords)
        {
            while (nWord > 0 && (strText[nWord - 1] == ' ' || strText[nWord - 1] == '\t'))
                --nWord;
            std::size_t nStart = nWord;
            while (nStart > 0 && IsIdentifierChar(strText[nStart - 1]))
                --nStart;
            const std::string_view strWord = strText.substr(nStart, nWord - nStart);
            bKeyword = strWord == "class" || strWord == "struct";
            nWord = nStart;
            if (strWord.empty())
                break;
        }
        // An alias of the class's name ("using Alias = Impl;") declares it as well.
        std::size_t nBefore = nAt;
        while (nBefore > 0 && (strText[nBefore - 1] == ' ' || strText[nBefore - 1] == '\t'))
            --nBefore;
        if (nBefore >= 5 && strText.substr(nBefore - 5, 5) == "using" &&
            (nBefore == 5 || !IsIdentifierChar(strText[nBefore - 6])))
        {
            std::size_t nEquals = nEnd;
            while (nEquals < strText.size() &&
                   (strText[nEquals] == ' ' || strText[nEquals] == '\t'))
                ++nEquals;
            if (nEquals < strText.size() && strText[nEquals] == '=')
                return true;
        }
        if (!bKeyword)
            continue;
        std::size_t nNext = nEnd;
        while (nNext < strText.size() &&
               std::string_view(" \t\r\n").find(strText[nNext]) != std::string_view::npos)
            ++nNext;
        if (strText.substr(nNext).starts_with("final"))
            nNext += 5;
        while (nNext < strText.size() &&
               std::string_view(" \t\r\n").find(strText[nNext]) != std::string_view::npos)
            ++nNext;
        if (nNext < strText.size() &&
            (strText[nNext] == '{' ||
             (strText[nNext] == ':' && !strText.substr(nNext).starts_with("::"))))
            return true;
    }
    return false;
}

bool IsHeaderName(std::string_view strName)
{
    for (std::string_view strExtension : kHeaderExtensions)
        if (strName.ends_with(strExtension))
            return true;
    return false;
}

// Walks the folders below strRoot, shallower ones first and, at one depth, in the
// order of their names, leaving out hidden folders and build trees (a folder with a
// CMakeCache.txt), and looking at most kMaxEntries entries: look gets each folder with
// the headers in it, sorted, and what it returns first ends the walk.
std::string WalkBelow(
    const std::string& strRoot,
    const std::function<std::string(const std::string&, const std::vector<std::string>&)>& look)
{
    std::vector<std::string> level{strRoot};
    std::size_t nEntries = 0;
    for (int nDepth = 0; nDepth <= kMaxDepth && !level.empty(); ++nDepth)
    {
        std::vector<std::string> next;
        for (const std::string& strFolder : level)
        {
            DIR* pDir = opendir(strFolder.c_str());
            if (!pDir)
            {
                // A folder that cannot be listed may still be entered.
                if (std::string strFound = look(strFolder, {}); !strFound.empty())
                    return strFound;
                continue;
            }
            std::vector<std::string> headers, subFolders;
            while (const dirent* pEntry = readdir(pDir))
            {
                if (++nEntries > kMaxEntries)
                    break;
                const std::string_view strName = pEntry->d_name;
                if (strName.starts_with('.'))
                    continue;
                const std::string strPath = Joined(strFolder, strName);
                if ((pEntry->d_type == DT_REG || pEntry->d_type == DT_UNKNOWN) &&
                    IsHeaderName(strName))
                    headers.push_back(strPath);
                else if ((pEntry->d_type == DT_DIR || pEntry->d_type == DT_UNKNOWN) &&
                         IsFolder(strPath) && !IsRegularFile(strPath + "/CMakeCache.txt"))
                    subFolders.push_back(strPath);
            }
            closedir(pDir);
            std::sort(headers.begin(), headers.end());
            if (std::string strFound = look(strFolder, headers); !strFound.empty())
                return strFound;
            if (nEntries > kMaxEntries)
                return {};
            std::sort(subFolders.begin(), subFolders.end());
            next.insert(next.end(), subFolders.begin(), subFolders.end());
        }
        level = std::move(next);
    }
    return {};
}

// The first header below strRoot that defines strClass, as WalkBelow walks.
std::string FindDefinitionBelow(const std::string& strRoot, std::string_view strClass,
                                const std::string& strExcluded)
{
    return WalkBelow(strRoot,
                     [&](const std::string&, const std::vector<std::string>& headers)
                     {
                         for (const std::string& strPath : headers)
                             if (strPath != strExcluded &&
                                 DefinesClass(HeaderStart(strPath), strClass))
                                 return strPath;
                         return std::string();
                     });
}

// The first of names in the folders below strRoot, as WalkBelow walks.
std::string FindBelow(const std::string& strRoot, const std::vector<std::string>& names,
                      const std::string& strExcluded)
{
    return WalkBelow(strRoot,
                     [&](const std::string& strFolder, const std::vector<std::string>&)
                     {
                         for (const std::string& strName : names)
                             if (const std::string strPath = Joined(strFolder, strName);
                                 strPath != strExcluded && IsRegularFile(strPath))
                                 return strPath;
                         return std::string();
                     });
}

// How the new header includes the project header strPath: relative to the deepest
// include folder that holds it, else to the new header's own folder.
std::string ProjectInclude(const std::string& strPath, const CBaseHeaderSearch& search)
{
    std::string strBest;
    bool bFound = false;
    for (const CIncludeFolder& folder : search.m_includeFolders)
    {
        std::string strRest;
        if (IsBelow(strPath, folder.m_strPath, strRest) &&
            (!bFound || strRest.size() < strBest.size()))
        {
            strBest = strRest;
            bFound = true;
        }
    }
    if (!bFound)
        strBest = RelativePath(strPath, search.m_strHeaderFolder);
    return "\"" + strBest + "\"";
}

} // namespace

CBaseHeaderSearch BaseHeaderSearchFor(const COutputStyle& style, std::string_view strHeaderPath,
                                      std::string_view strStyleFolder,
                                      const std::string& strCacheFolder)
{
    CBaseHeaderSearch search;
    search.m_strProjectFolder = std::string(strStyleFolder);
    search.m_strNewHeader = CleanPath(strHeaderPath);
    search.m_strHeaderFolder = std::string(DirectoryOf(search.m_strNewHeader));
    if (!search.m_strProjectFolder.empty())
    {
        search.m_database = ReadProjectDatabase(search.m_strProjectFolder, strCacheFolder);
        search.m_includeFolders = search.m_database.m_includeFolders;
        // A project not configured yet names no include folders: a Qt class's header
        // is then looked for in the installed Qt's, as its build would find it.
        if (search.m_includeFolders.empty())
            search.m_includeFolders = InstalledQtIncludeFolders();
    }
    search.m_nFileNames = style.m_nFileNames;
    search.m_strHeaderExtension = style.m_strHeaderExtension;
    return search;
}

CBaseHeader FindBaseHeader(std::string_view strBase, const CBaseHeaderSearch& search)
{
    CBaseHeader header;
    if (const std::string_view strStandard = StandardHeaderOf(strBase); !strStandard.empty())
    {
        header.m_nSource = BaseHeaderSource::Standard;
        header.m_strInclude = "<" + std::string(strStandard) + ">";
        return header;
    }
    if (strBase.starts_with("std::"))
        return header;

    // Qt's classes have headers of their own names, without extension, in the module
    // folders a Qt project's include folders name.
    const std::string_view strClass = UnqualifiedName(strBase);
    if (strClass == strBase && strClass.size() > 1 && strClass[0] == 'Q')
        for (const CIncludeFolder& folder : search.m_includeFolders)
            if (const std::string strPath = Joined(folder.m_strPath, strClass);
                IsRegularFile(strPath))
            {
                header.m_nSource = BaseHeaderSource::Qt;
                header.m_strPath = strPath;
                header.m_strInclude = "<" + std::string(strClass) + ">";
                return header;
            }

    // The header the run is about to write is no header of its base, even when the
    // base's name gives its file name.
    const std::vector<std::string> names = HeaderNames(strClass, search);
    const std::string& strExcluded = search.m_strNewHeader;
    std::string strFound;
    for (const std::string& strName : names)
        if (const std::string strPath = Joined(search.m_strHeaderFolder, strName);
            !search.m_strHeaderFolder.empty() && strPath != strExcluded && IsRegularFile(strPath))
        {
            strFound = strPath;
            break;
        }
    // The folders of the project's own include folders and of the sources its
    // compilation database compiles, before a walk that a tree of more entries than it
    // looks at would end without the header.
    const auto findIn = [&](const std::string& strFolder)
    {
        for (const std::string& strName : names)
            if (const std::string strPath = Joined(strFolder, strName);
                strPath != strExcluded && IsRegularFile(strPath))
                return strPath;
        return std::string();
    };
    for (const CIncludeFolder& folder : search.m_includeFolders)
        if (strFound.empty() && !folder.m_bSystem)
            strFound = findIn(folder.m_strPath);
    for (const auto& [strFolder, nOffset] : search.m_database.m_folders)
        if (strFound.empty())
            strFound = findIn(strFolder);
    if (strFound.empty() && !search.m_strProjectFolder.empty())
        strFound = FindBelow(search.m_strProjectFolder, names, strExcluded);
    // The project's own include folders outside its folder; the system's hold other
    // libraries' headers, whose names say nothing about the project's classes.
    for (const CIncludeFolder& folder : search.m_includeFolders)
    {
        if (!strFound.empty())
            break;
        if (folder.m_bSystem)
            continue;
        for (const std::string& strName : names)
            if (const std::string strPath = Joined(folder.m_strPath, strName);
                strPath != strExcluded && IsRegularFile(strPath))
            {
                strFound = strPath;
                break;
            }
    }
    // A header named otherwise ("filter_policy.h" for FilterPolicy, or a header of
    // several classes): the first that defines the class, in the project's own include
    // folders, then below the project.
    for (const CIncludeFolder& folder : search.m_includeFolders)
        if (strFound.empty() && !folder.m_bSystem)
            strFound = FindDefinitionBelow(folder.m_strPath, strClass, strExcluded);
    if (strFound.empty() && !search.m_strProjectFolder.empty())
        strFound = FindDefinitionBelow(search.m_strProjectFolder, strClass, strExcluded);
    if (strFound.empty())
        return header;
    header.m_nSource = BaseHeaderSource::Project;
    header.m_strPath = strFound;
    header.m_strInclude = ProjectInclude(strFound, search);
    return header;
}
