#include "CMakeSources.h"

#include "CMakeFileApi.h"
#include "CMakeScript.h"
#include "support/Ascii.h"
#include "support/CMakeLexer.h"
#include "support/ControlEscapes.h"
#include "support/Path.h"
#include "support/UserFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fnmatch.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace
{

// A CMakeLists.txt is a text a person edits; one larger than this is no such file.
constexpr std::size_t kMaxListsBytes = 4 * 1024 * 1024;

// A CMakeLists.txt is edited whoever it belongs to: in a project a group shares, the
// file may be a colleague's, and a file the run may not write fails when written.
constexpr CUserFileRules kListsFile = {.m_nOwners = FileOwners::Anyone,
                                       .m_nMaxBytes = kMaxListsBytes};

constexpr std::string_view kListsName = "CMakeLists.txt";

// The commands that define a target, with the keywords that may stand between the
// target's name and its sources.
struct CDefiner
{
    std::string_view m_strName;
    std::vector<std::string_view> m_keywords;
};

const std::vector<CDefiner>& Definers()
{
    static const std::vector<CDefiner> definers = {
        {"add_executable", {"WIN32", "MACOSX_BUNDLE", "EXCLUDE_FROM_ALL"}},
        {"add_library",
         {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "UNKNOWN", "EXCLUDE_FROM_ALL"}},
        {"qt_add_executable", {"WIN32", "MACOSX_BUNDLE", "MANUAL_FINALIZATION"}},
        {"qt6_add_executable", {"WIN32", "MACOSX_BUNDLE", "MANUAL_FINALIZATION"}},
        {"qt_add_library",
         {"STATIC", "SHARED", "MODULE", "INTERFACE", "OBJECT", "MANUAL_FINALIZATION"}},
        {"qt6_add_library",
         {"STATIC", "SHARED", "MODULE", "INTERFACE", "OBJECT", "MANUAL_FINALIZATION"}},
    };
    return definers;
}

const CDefiner* FindDefiner(std::string_view strLowered)
{
    for (const CDefiner& definer : Definers())
        if (definer.m_strName == strLowered)
            return &definer;
    return nullptr;
}

constexpr std::string_view kSourceGroupWords[] = {"PRIVATE", "PUBLIC", "INTERFACE"};

bool IsSourceGroupWord(std::string_view str)
{
    return std::find(std::begin(kSourceGroupWords), std::end(kSourceGroupWords), str) !=
           std::end(kSourceGroupWords);
}

// The paths a reader gets from a source argument: absolute, "." and empty steps
// left out and ".." climbing, without asking the file system (which is asked only
// where two paths seem to name the same file, see SameFile).
// Plain: no empty, "." or ".." step, as most listed paths are, and no ';'.
bool IsPlainPath(std::string_view strValue)
{
    bool bPlain = !strValue.empty() && strValue.back() != '/';
    for (std::size_t n = 0; bPlain && n < strValue.size(); ++n)
        if (strValue[n] == ';')
            bPlain = false;
        else if (strValue[n] == '.' && (n == 0 || strValue[n - 1] == '/'))
            bPlain =
                !(n + 1 == strValue.size() || strValue[n + 1] == '/' ||
                  (strValue[n + 1] == '.' && (n + 2 == strValue.size() || strValue[n + 2] == '/')));
        else if (strValue[n] == '/' && n > 0 && strValue[n - 1] == '/')
            bPlain = false;
    return bPlain;
}

void LexicalPathInto(std::string_view strValue, std::string_view strBase, std::string& str)
{
    str.clear();
    if (!strValue.starts_with('/') && strBase != "/")
        str = strBase;
    if (IsPlainPath(strValue))
    {
        if (!strValue.starts_with('/'))
            str += '/';
        str += strValue;
        return;
    }
    std::size_t nFrom = 0;
    while (nFrom <= strValue.size())
    {
        std::size_t nSlash = strValue.find('/', nFrom);
        if (nSlash == std::string_view::npos)
            nSlash = strValue.size();
        const std::string_view strStep = strValue.substr(nFrom, nSlash - nFrom);
        if (strStep == "..")
        {
            const std::size_t nLast = str.rfind('/');
            str.resize(nLast == std::string::npos ? 0 : nLast);
        }
        else if (!strStep.empty() && strStep != ".")
        {
            str += '/';
            str += strStep;
        }
        nFrom = nSlash + 1;
    }
    if (str.empty())
        str = "/";
}

std::string LexicalPath(std::string_view strValue, std::string_view strBase)
{
    std::string str;
    LexicalPathInto(strValue, strBase, str);
    return str;
}

// Whether a listed path names the new file strFile (absolute and clean): the final
// components first, so that only a likely match costs a look at the file system.
bool SameFile(const std::string& strListed, const std::string& strFile, std::string_view strBase)
{
    const std::size_t nSlash = strFile.rfind('/');
    const std::string_view strName = std::string_view(strFile).substr(nSlash + 1);
    if (strListed.size() <= strName.size() ||
        strListed[strListed.size() - strName.size() - 1] != '/' || !strListed.ends_with(strName))
        return false;
    return strListed == strFile || CleanPath(strListed, strBase) == strFile;
}

// How many bytes of the folders a and b agree, up to a '/' or the end of either.
std::size_t CommonFolder(std::string_view a, std::string_view b)
{
    std::size_t n = 0;
    const std::size_t nMax = std::min(a.size(), b.size());
    while (n < nMax && a[n] == b[n])
        ++n;
    if ((n == a.size() || a[n] == '/') && (n == b.size() || b[n] == '/'))
        return n;
    const std::size_t nSlash = a.rfind('/', n);
    return nSlash == std::string_view::npos ? 0 : nSlash;
}

bool IsHeaderPath(std::string_view strPath)
{
    const std::size_t nDot = strPath.rfind('.');
    // Each header extension starts with h or i and has at most three letters.
    if (nDot == std::string_view::npos || strPath.size() - nDot > 4 || strPath.size() == nDot + 1 ||
        (LowerAscii(strPath[nDot + 1]) != 'h' && LowerAscii(strPath[nDot + 1]) != 'i') ||
        strPath.find('/', nDot) != std::string_view::npos)
        return false;
    const auto is = [&](const char* sz)
    {
        std::size_t n = nDot + 1;
        for (; *sz && n < strPath.size(); ++sz, ++n)
            if (LowerAscii(strPath[n]) != *sz)
                return false;
        return !*sz && n == strPath.size();
    };
    return is("h") || is("hh") || is("hpp") || is("hxx") || is("h++") || is("inl");
}

bool IsLoopBlock(std::string_view strKind)
{
    return strKind == "foreach" || strKind == "while" || strKind == "function" ||
           strKind == "macro";
}

// A list of sources of the target: arguments [m_nFirst, m_nEnd) of one command, the
// target's own command or a set() or list() of a variable it uses.
struct CSourceList
{
    std::size_t m_nStep = 0;
    std::size_t m_nFirst = 0;
    std::size_t m_nEnd = 0;
    std::size_t m_nConsumer = 0;      // the step of the target's command that uses it
    std::string m_strVariable;        // the variable it sets; empty in the target's command
    bool m_bEditable = false;         // a PRIVATE list, or one of a definition
    std::vector<std::size_t> m_items; // its literal items
    // For each new file, the item nearest to it: in its folder, else the one with
    // the longest folder in common; m_nItem indexes m_items.
    struct CNearest
    {
        bool m_bFound = false;
        bool m_bSame = false;
        std::size_t m_nCommon = 0;
        std::size_t m_nItem = 0;
    };
    std::vector<CNearest> m_nearest;
    std::size_t m_nVariableItems = 0; // items that are a variable's list
    bool m_bHeaders = false;
    bool m_bSources = false;
    // Why an edit of it would be a guess, and the line (in the file of nPoisonStep).
    std::string m_strPoison;
    std::size_t m_nPoisonStep = 0;
    std::size_t m_nPoisonLine = 0;
};

struct CGlob
{
    std::size_t m_nStep = 0;
    std::size_t m_nConsumer = 0;
    std::string m_strVariable;
};

struct CUnknownList
{
    std::size_t m_nStep = 0;
    std::size_t m_nLine = 0;
    std::string m_strVariable;
};

struct CInsertion
{
    std::size_t m_nAt = 0;
    std::string m_strText;
};

// The form of a path in a source list: quoted when it holds what would end or
// change an unquoted argument (or when bQuote). Empty for a path no CMake list can
// hold. strPrefix, a variable reference, goes in front as it is.
std::string ArgumentText(const std::string& strPath, const std::string& strPrefix = "",
                         bool bQuote = false)
{
    for (char c : strPath)
    {
        if (c == ';' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
        bQuote = bQuote || std::strchr(" ()#\"\\$[]@<>{}", c) != nullptr;
    }
    if (!bQuote)
        return strPrefix + strPath;
    std::string str = "\"" + strPrefix;
    for (char c : strPath)
    {
        if (c == '\\' || c == '"' || c == '$')
            str += '\\';
        str += c;
    }
    return str + "\"";
}

// A refusal found in a script: the file (an index of the script's), line, reason.
struct CScriptRefusal
{
    std::size_t m_nFile = 0;
    std::size_t m_nLine = 0;
    std::string m_strReason;
};

// The edit of one file of a script.
struct CScriptEdit
{
    std::size_t m_nFile = 0;
    CSourceListEdit m_edit;
};

class CTargetLists
{
public:
    // strDirectory: the source directory whose commands are looked at; paths: the new
    // files, absolute and clean.
    CTargetLists(const CCMakeScript& script, std::string strDirectory, std::string_view strTarget,
                 const std::vector<std::string>& paths)
        : m_script(script), m_strDirectory(std::move(strDirectory)), m_strTarget(strTarget),
          m_paths(paths)
    {
    }

    // Only the command at strFile:nLine counts as the target's, as CMake's reply says.
    void OnlyCommandAt(const std::string& strFile, std::size_t nLine)
    {
        m_strOnlyFile = strFile;
        m_nOnlyLine = nLine;
    }
    // Files CMake's reply lists for the target already.
    void AlsoListed(std::vector<std::string> listed) { m_replyListed = std::move(listed); }

    SourceListResult Run(CScriptEdit& edit, CScriptRefusal& refusal);

private:
    bool Refuse(std::size_t nStep, std::size_t nLine, std::string strReason)
    {
        m_refusal.m_nFile = m_script.Step(nStep).m_nFile;
        m_refusal.m_nLine = nLine;
        m_refusal.m_strReason = std::move(strReason);
        return false;
    }
    const CCMakeCommand& Command(std::size_t nStep) const
    {
        return *m_script.Step(nStep).m_pCommand;
    }
    std::string_view Text(std::size_t nStep) const { return m_script.FileOf(nStep).m_strText; }
    const std::string& Directory(std::size_t nStep) const
    {
        return m_script.FileOf(nStep).m_strDirectory;
    }

    bool NamesTarget(std::size_t nStep) const;
    bool Collect();
    bool CheckBranches();
    void AddList(std::size_t nStep, std::size_t nFirst, std::size_t nEnd, std::size_t nConsumer,
                 const std::string& strVariable, bool bEditable, int nDepth);
    void ExpandVariable(const std::string& strVariable, std::size_t nAt, std::size_t nLine,
                        std::size_t nConsumer, bool bEditable, int nDepth);
    bool NoteRelative(CSourceList& list, std::string_view strValue, const std::string& strBase);
    bool GlobMatches(const CGlob& glob, const std::string& strPath) const;
    std::string GlobReport(const CGlob& glob, const std::vector<std::string>& caught) const;
    std::size_t Choose(std::size_t nPath) const;
    bool CheckChosen(const CSourceList& list);
    std::pair<std::string, std::string> NewItem(const CSourceList& list, std::size_t nPath) const;
    void Insert(const CSourceList& list, const CCMakeArgument* pAfter,
                const std::vector<std::pair<std::string, std::string>>& items,
                std::vector<CInsertion>& insertions, std::size_t& nAddedLines) const;
    std::string Shown(const std::string& strPath, std::size_t nConsumer) const
    {
        return RelativePath(strPath, Directory(nConsumer));
    }

    const CCMakeScript& m_script;
    std::string m_strDirectory;
    std::string_view m_strTarget;
    const std::vector<std::string>& m_paths;
    std::string m_strOnlyFile;
    std::size_t m_nOnlyLine = 0;
    std::vector<std::string> m_replyListed;

    std::vector<std::size_t> m_definitions;
    std::vector<std::size_t> m_additions;      // target_sources() of the target
    const CScriptBlock* m_pBranches = nullptr; // the if() whose branches define the target
    std::vector<CSourceList> m_lists;
    std::vector<CGlob> m_globs;
    std::vector<CUnknownList> m_unknown;
    std::vector<std::string> m_expanding;         // the variables being expanded, against cycles
    std::vector<bool> m_listedFiles;              // for each new file: a list names it
    std::string m_strPath;                        // a buffer for the path of each item
    const std::string* m_pRelativeBase = nullptr; // the folder m_relative is relative to
    bool m_bRelative = false;                     // the new files are below it
    std::vector<std::string> m_relative;          // the new files relative to it
    std::vector<std::string> m_relativeFolders;   // and their folders
    CScriptRefusal m_refusal;
};

bool CTargetLists::NamesTarget(std::size_t nStep) const
{
    const CCMakeCommand& command = Command(nStep);
    if (command.m_args.empty())
        return false;
    const CCMakeArgument& arg = command.m_args[0];
    if (arg.m_nKind == CMakeArgumentKind::Bracket || !arg.m_bVariable)
        return arg.m_strValue == m_strTarget;
    std::string strName;
    return m_script.Resolve(arg.m_strValue, nStep, strName) && strName == m_strTarget;
}

bool CTargetLists::Collect()
{
    const std::vector<CScriptStep>& steps = m_script.Steps();
    for (std::size_t nStep = 0; nStep < steps.size(); ++nStep)
    {
        const CScriptFile& file = m_script.FileOf(nStep);
        if (file.m_strDirectory != m_strDirectory)
            continue;
        const CCMakeCommand& command = *steps[nStep].m_pCommand;
        const std::string& strName = command.m_strLowered;
        const bool bDefines = FindDefiner(strName) != nullptr;
        if (!bDefines && strName != "target_sources")
            continue;
        // CMake's reply names the command by its place, whatever makes its name.
        if (!m_strOnlyFile.empty()
                ? file.m_strPath != m_strOnlyFile || command.m_nLine != m_nOnlyLine
                : !NamesTarget(nStep))
            continue;
        (bDefines ? m_definitions : m_additions).push_back(nStep);
    }
    return CheckBranches();
}

// More than one definition is one target only in the branches of one if().
bool CTargetLists::CheckBranches()
{
    if (m_definitions.size() < 2)
        return true;
    const std::vector<CScriptBlock>& first = m_script.Step(m_definitions.front()).m_blocks;
    for (std::size_t nBlock = first.size(); nBlock-- > 0;)
    {
        const CScriptBlock& block = first[nBlock];
        if (block.m_strKind != "if")
            continue;
        std::vector<std::size_t> branches;
        for (std::size_t nStep : m_definitions)
            for (const CScriptBlock& other : m_script.Step(nStep).m_blocks)
                if (other.m_nId == block.m_nId)
                    branches.push_back(other.m_nBranch);
        std::sort(branches.begin(), branches.end());
        if (branches.size() == m_definitions.size() &&
            std::adjacent_find(branches.begin(), branches.end()) == branches.end())
        {
            m_pBranches = &block;
            return true;
        }
    }
    return Refuse(m_definitions[1], Command(m_definitions[1]).m_nLine,
                  "target " + std::string(m_strTarget) + " is defined twice (first on line " +
                      std::to_string(Command(m_definitions.front()).m_nLine) + ")");
}

void CTargetLists::AddList(std::size_t nStep, std::size_t nFirst, std::size_t nEnd,
                           std::size_t nConsumer, const std::string& strVariable, bool bEditable,
                           int nDepth)
{
    const CCMakeCommand& command = Command(nStep);
    CSourceList list;
    list.m_nStep = nStep;
    list.m_nFirst = nFirst;
    list.m_nEnd = nEnd;
    list.m_nConsumer = nConsumer;
    list.m_strVariable = strVariable;
    list.m_bEditable = bEditable;
    const auto poison = [&](std::size_t nLine, std::string strReason)
    {
        if (!list.m_strPoison.empty())
            return;
        list.m_strPoison = std::move(strReason);
        list.m_nPoisonStep = nStep;
        list.m_nPoisonLine = nLine;
    };
    std::vector<std::pair<std::string, std::size_t>> variables;
    const std::string& strBase = Directory(nConsumer);
    list.m_nearest.resize(m_paths.size());
    m_listedFiles.resize(m_paths.size());
    for (std::size_t i = nFirst; i < nEnd; ++i)
    {
        const CCMakeArgument& arg = command.m_args[i];
        if (arg.m_bGeneratorExpression)
        {
            poison(arg.m_nLine,
                   "its sources hold a generator expression (" + std::string(arg.m_strValue) + ")");
            continue;
        }
        if (arg.m_nKind == CMakeArgumentKind::OpenParen ||
            arg.m_nKind == CMakeArgumentKind::CloseParen)
        {
            poison(arg.m_nLine, "its sources hold a parenthesis");
            continue;
        }
        const std::string_view strValue = arg.m_strValue;
        if (arg.m_bVariable && strValue.starts_with("${") && strValue.ends_with('}') &&
            strValue.find('$', 1) == std::string::npos && strValue.find('}') + 1 == strValue.size())
        {
            variables.emplace_back(strValue.substr(2, strValue.size() - 3), arg.m_nLine);
            ++list.m_nVariableItems;
            continue;
        }
        list.m_items.push_back(i);
        // A plain relative path (no ';' in it either) the quick way.
        if (arg.m_nKind != CMakeArgumentKind::Bracket && !arg.m_bVariable &&
            NoteRelative(list, strValue, strBase))
            continue;
        if (arg.m_nKind != CMakeArgumentKind::Bracket)
            for (std::size_t n = strValue.find(';'); n != std::string::npos;
                 n = strValue.find(';', n + 1))
                if (n == 0 || strValue[n - 1] != '\\')
                {
                    poison(arg.m_nLine, "its sources hold a list (" + std::string(strValue) + ")");
                    break;
                }
        std::string& strPath = m_strPath;
        if (arg.m_nKind == CMakeArgumentKind::Bracket || !arg.m_bVariable)
            LexicalPathInto(strValue, strBase, strPath);
        else if (std::string strResolved; m_script.Resolve(strValue, nStep, strResolved))
            LexicalPathInto(strResolved, strBase, strPath);
        else
            continue;
        if (!list.m_bHeaders || !list.m_bSources)
            (IsHeaderPath(strPath) ? list.m_bHeaders : list.m_bSources) = true;
        const std::string_view strFolder = DirectoryOf(strPath);
        for (std::size_t n = 0; n < m_paths.size(); ++n)
        {
            if (!m_listedFiles[n] && SameFile(strPath, m_paths[n], strBase))
                m_listedFiles[n] = true;
            const std::string_view strNewFolder = DirectoryOf(m_paths[n]);
            CSourceList::CNearest& nearest = list.m_nearest[n];
            const bool bSame = strFolder == strNewFolder;
            const std::size_t nCommon =
                bSame ? strFolder.size() : CommonFolder(strFolder, strNewFolder);
            if (!nearest.m_bFound || std::make_pair(bSame, nCommon) >=
                                         std::make_pair(nearest.m_bSame, nearest.m_nCommon))
                nearest = {true, bSame, nCommon, list.m_items.size() - 1};
        }
    }
    m_lists.push_back(std::move(list));
    for (const auto& [strName, nLine] : variables)
        ExpandVariable(strName, nStep, nLine, nConsumer, bEditable, nDepth + 1);
}

// What AddList notes of an item, for a relative path without "." or ".." steps
// (as most are), taken as it stands, without making it absolute. False when the new
// files are not below the folder it is relative to.
bool CTargetLists::NoteRelative(CSourceList& list, std::string_view strValue,
                                const std::string& strBase)
{
    if (strValue.starts_with('/') || !IsPlainPath(strValue))
        return false;
    // The bases are the directories' own strings, told apart by their address.
    if (m_pRelativeBase != &strBase)
    {
        m_pRelativeBase = &strBase;
        m_relative.clear();
        m_relativeFolders.clear();
        const std::string strPrefix = strBase == "/" ? "/" : strBase + "/";
        m_bRelative =
            std::all_of(m_paths.begin(), m_paths.end(),
                        [&](const std::string& strPath) { return strPath.starts_with(strPrefix); });
        for (const std::string& strPath : m_bRelative ? m_paths : std::vector<std::string>())
        {
            m_relative.push_back(strPath.substr(strPrefix.size()));
            const std::size_t nSlash = m_relative.back().rfind('/');
            m_relativeFolders.push_back(
                nSlash == std::string::npos ? std::string() : m_relative.back().substr(0, nSlash));
        }
    }
    if (!m_bRelative)
        return false;
    if (!list.m_bHeaders || !list.m_bSources)
        (IsHeaderPath(strValue) ? list.m_bHeaders : list.m_bSources) = true;
    const std::size_t nSlash = strValue.rfind('/');
    const std::string_view strFolder =
        nSlash == std::string_view::npos ? std::string_view() : strValue.substr(0, nSlash);
    bool bSame = false;
    std::size_t nCommon = 0;
    for (std::size_t n = 0; n < m_paths.size(); ++n)
    {
        const std::string& strRelative = m_relative[n];
        if (!m_listedFiles[n] && strValue.size() == strRelative.size() && strValue == strRelative)
            m_listedFiles[n] = true;
        // In the bytes of the absolute folders, as the other items count them; once
        // for new files in one folder.
        if (n == 0 || m_relativeFolders[n] != m_relativeFolders[n - 1])
        {
            const std::string_view strNewFolder = m_relativeFolders[n];
            bSame = strFolder.size() == strNewFolder.size() && strFolder == strNewFolder;
            nCommon = strBase.size();
            if (bSame)
                nCommon += strFolder.empty() ? 0 : strFolder.size() + 1;
            else if (const std::size_t nAlike = CommonFolder(strFolder, strNewFolder); nAlike > 0)
                nCommon += nAlike + 1;
        }
        CSourceList::CNearest& nearest = list.m_nearest[n];
        if (!nearest.m_bFound ||
            std::make_pair(bSame, nCommon) >= std::make_pair(nearest.m_bSame, nearest.m_nCommon))
            nearest = {true, bSame, nCommon, list.m_items.size() - 1};
    }
    return true;
}

void CTargetLists::ExpandVariable(const std::string& strVariable, std::size_t nAt,
                                  std::size_t nLine, std::size_t nConsumer, bool bEditable,
                                  int nDepth)
{
    if (nDepth > 8 ||
        std::find(m_expanding.begin(), m_expanding.end(), strVariable) != m_expanding.end())
        return;
    const std::vector<CVariableWrite> writes = m_script.Writes(strVariable, nAt);
    if (writes.empty())
    {
        m_unknown.push_back({nAt, nLine, strVariable});
        return;
    }
    std::string strPoison;
    std::size_t nPoisonStep = 0;
    std::vector<const CVariableWrite*> sets;
    const CVariableWrite* pMade = nullptr;
    bool bLists = false;
    for (const CVariableWrite& write : writes)
    {
        const std::string strLine = std::to_string(m_script.LineOf(write.m_nStep));
        const std::string strCommand = Command(write.m_nStep).m_strName + "()";
        switch (write.m_nKind)
        {
        case VariableWrite::Set:
            sets.push_back(&write);
            bLists = true;
            break;
        case VariableWrite::Append:
            bLists = true;
            break;
        case VariableWrite::Glob:
            m_globs.push_back({write.m_nStep, nConsumer, strVariable});
            break;
        case VariableWrite::Change:
            if (strPoison.empty())
            {
                strPoison = "its list ${" + strVariable + "} is changed by " + strCommand +
                            " on line " + strLine;
                nPoisonStep = write.m_nStep;
            }
            break;
        case VariableWrite::Made:
            pMade = pMade ? pMade : &write;
            break;
        }
    }
    if (sets.size() > 1 && strPoison.empty())
    {
        const bool bSameBlocks =
            m_script.Step(sets[0]->m_nStep).m_blocks.size() ==
                m_script.Step(sets[1]->m_nStep).m_blocks.size() &&
            std::equal(m_script.Step(sets[0]->m_nStep).m_blocks.begin(),
                       m_script.Step(sets[0]->m_nStep).m_blocks.end(),
                       m_script.Step(sets[1]->m_nStep).m_blocks.begin(),
                       [](const CScriptBlock& a, const CScriptBlock& b)
                       { return a.m_nId == b.m_nId && a.m_nBranch == b.m_nBranch; });
        strPoison = "its list ${" + strVariable + "} is set more than once" +
                    (bSameBlocks ? "" : " under different conditions") + " (lines " +
                    std::to_string(m_script.LineOf(sets[0]->m_nStep)) + " and " +
                    std::to_string(m_script.LineOf(sets[1]->m_nStep)) + ")";
        nPoisonStep = sets[1]->m_nStep;
    }
    if (pMade && !bLists)
    {
        // A list a function, a macro or another command makes: no literal list to edit.
        CSourceList list;
        list.m_nearest.resize(m_paths.size());
        list.m_nStep = pMade->m_nStep;
        list.m_nConsumer = nConsumer;
        list.m_strVariable = strVariable;
        list.m_bEditable = bEditable;
        list.m_strPoison = "its list ${" + strVariable + "} is made by " +
                           Command(pMade->m_nStep).m_strName + "() on line " +
                           std::to_string(m_script.LineOf(pMade->m_nStep));
        list.m_nPoisonStep = pMade->m_nStep;
        list.m_nPoisonLine = m_script.LineOf(pMade->m_nStep);
        m_lists.push_back(std::move(list));
        return;
    }
    m_expanding.push_back(strVariable);
    for (const CVariableWrite& write : writes)
        if (write.m_nKind == VariableWrite::Set || write.m_nKind == VariableWrite::Append)
        {
            const std::size_t nList = m_lists.size();
            AddList(write.m_nStep, write.m_nFirst, write.m_nEnd, nConsumer, strVariable, bEditable,
                    nDepth);
            CSourceList& list = m_lists[nList];
            if (!strPoison.empty() && list.m_strPoison.empty())
            {
                list.m_strPoison = strPoison;
                list.m_nPoisonStep = nPoisonStep;
                list.m_nPoisonLine = m_script.LineOf(nPoisonStep);
            }
        }
    m_expanding.pop_back();
}

// Whether a pattern of a file(GLOB) or file(GLOB_RECURSE) matches a new file.
bool CTargetLists::GlobMatches(const CGlob& glob, const std::string& strPath) const
{
    const CCMakeCommand& command = Command(glob.m_nStep);
    const bool bRecurse = command.m_args[0].m_strValue == "GLOB_RECURSE";
    for (std::size_t i = 2; i < command.m_args.size(); ++i)
    {
        const std::string_view strValue = command.m_args[i].m_strValue;
        if (strValue == "LIST_DIRECTORIES" || strValue == "RELATIVE")
        {
            ++i; // and its value
            continue;
        }
        if (strValue == "CONFIGURE_DEPENDS" || strValue == "FOLLOW_SYMLINKS")
            continue;
        std::string strPattern;
        if (!m_script.Resolve(strValue, glob.m_nStep, strPattern))
            continue;
        strPattern = LexicalPath(strPattern, Directory(glob.m_nStep));
        if (fnmatch(strPattern.c_str(), strPath.c_str(), bRecurse ? 0 : FNM_PATHNAME) == 0)
            return true;
    }
    return false;
}

std::string CTargetLists::GlobReport(const CGlob& glob,
                                     const std::vector<std::string>& caught) const
{
    const CCMakeCommand& command = Command(glob.m_nStep);
    std::string strReport = "its sources are given by file(" +
                            std::string(command.m_args[0].m_strValue) + " " + glob.m_strVariable +
                            " ...) on line " + std::to_string(command.m_nLine);
    if (caught.empty())
        return strReport + "; the glob does not catch the new files";
    return strReport + "; the glob catches " + caught.front() + " but not the other file";
}

// The list a new file goes into: one that holds its kind of file (a header among
// headers, where the target lists any), then the one with a file in its folder or
// nearest to it, then one that runs unconditionally, then the longest, then the last.
std::size_t CTargetLists::Choose(std::size_t nPath) const
{
    const bool bHeader = IsHeaderPath(m_paths[nPath]);
    bool bAnyOfKind = false;
    for (const CSourceList& list : m_lists)
        bAnyOfKind = bAnyOfKind || (bHeader ? list.m_bHeaders : list.m_bSources);
    std::size_t nBest = m_lists.size();
    std::tuple<bool, bool, std::size_t, bool, std::size_t> best;
    for (std::size_t n = 0; n < m_lists.size(); ++n)
    {
        const CSourceList& list = m_lists[n];
        // An empty list is one to add to where it is a variable's or a PRIVATE one:
        // a definition without sources gets a target_sources() of its own.
        const bool bDefinition = list.m_strVariable.empty() &&
                                 FindDefiner(Command(list.m_nStep).m_strLowered) != nullptr;
        if (!list.m_bEditable ||
            (list.m_items.empty() && (list.m_nVariableItems != 0 || bDefinition)))
            continue;
        const bool bSame = list.m_nearest[nPath].m_bSame;
        const std::size_t nCommon = list.m_nearest[nPath].m_nCommon;
        bool bUnconditional = true;
        for (const CScriptBlock& block : m_script.Step(list.m_nStep).m_blocks)
            bUnconditional = bUnconditional && block.m_strKind != "if";
        const auto score =
            std::make_tuple(!bAnyOfKind || (bHeader ? list.m_bHeaders : list.m_bSources), bSame,
                            nCommon, bUnconditional, list.m_items.size());
        // Of lists alike, the later: where the last files were added.
        if (nBest == m_lists.size() || score >= best)
        {
            nBest = n;
            best = score;
        }
    }
    return nBest;
}

bool CTargetLists::CheckChosen(const CSourceList& list)
{
    if (!list.m_strPoison.empty())
        return Refuse(list.m_nPoisonStep, list.m_nPoisonLine, list.m_strPoison);
    for (std::size_t nStep : {list.m_nStep, list.m_nConsumer})
        for (const CScriptBlock& block : m_script.Step(nStep).m_blocks)
            if (IsLoopBlock(block.m_strKind))
                return Refuse(
                    nStep, Command(nStep).m_nLine,
                    Command(nStep).m_strLowered + "() of target " + std::string(m_strTarget) +
                        " is inside " + std::string(block.m_strKind) + "() (line " +
                        std::to_string(block.m_nLine) + "), which may run it any number of times");
    if (m_pBranches)
        for (const CScriptBlock& block : m_script.Step(list.m_nStep).m_blocks)
            if (block.m_nId == m_pBranches->m_nId)
                return Refuse(list.m_nStep, Command(list.m_nStep).m_nLine,
                              "target " + std::string(m_strTarget) +
                                  " is defined in the branches of if() (line " +
                                  std::to_string(m_pBranches->m_nLine) +
                                  "), each with a list of its own");
    return true;
}

// The item that adds strPath to a list, in the form of the listed file nearest to
// it: the same prefix (${CMAKE_CURRENT_SOURCE_DIR}/ or another variable's), quoted
// where it is quoted, else relative to the directory. First the value as CMake
// reads it, then the text.
std::pair<std::string, std::string> CTargetLists::NewItem(const CSourceList& list,
                                                          std::size_t nPath) const
{
    const std::string& strPath = m_paths[nPath];
    const CSourceList::CNearest& nearest = list.m_nearest[nPath];
    const CCMakeArgument* pNeighbour =
        nearest.m_bFound ? &Command(list.m_nStep).m_args[list.m_items[nearest.m_nItem]] : nullptr;
    const std::string& strBase = Directory(list.m_nConsumer);
    const bool bQuote = pNeighbour && pNeighbour->m_nKind == CMakeArgumentKind::Quoted;
    if (pNeighbour && pNeighbour->m_nKind != CMakeArgumentKind::Bracket &&
        pNeighbour->m_strValue.starts_with("${"))
    {
        // The leading variable references, as "${A}/${B}" in "${A}/${B}/x.cpp".
        const std::string strValue(pNeighbour->m_strValue);
        std::size_t nEnd = 0;
        while (strValue.compare(nEnd, 2, "${") == 0)
        {
            const std::size_t nClose = strValue.find('}', nEnd);
            if (nClose == std::string::npos)
                break;
            nEnd = nClose + 1;
            if (strValue.compare(nEnd, 3, "/${") == 0)
                ++nEnd;
        }
        std::string strPrefixFolder;
        const std::string strPrefix = strValue.substr(0, nEnd);
        if (nEnd < strValue.size() && strValue[nEnd] == '/' &&
            m_script.Resolve(strPrefix, list.m_nStep, strPrefixFolder))
        {
            strPrefixFolder = LexicalPath(strPrefixFolder, strBase);
            if (strPath.starts_with(strPrefixFolder == "/" ? "/" : strPrefixFolder + "/"))
            {
                const std::string strRest =
                    strPath.substr(strPrefixFolder.size() + (strPrefixFolder == "/" ? 0 : 1));
                return {strPrefix + "/" + strRest, ArgumentText(strRest, strPrefix + "/", bQuote)};
            }
        }
    }
    const std::string strRelative = RelativePath(strPath, strBase);
    return {strRelative, ArgumentText(strRelative, "", bQuote)};
}

std::size_t LineStart(std::string_view strText, std::size_t nPos)
{
    const std::size_t n = nPos == 0 ? std::string_view::npos : strText.rfind('\n', nPos - 1);
    return n == std::string_view::npos ? 0 : n + 1;
}

std::string IndentOf(std::string_view strText, std::size_t nPos)
{
    const std::size_t nStart = LineStart(strText, nPos);
    const std::size_t nEnd = strText.find_first_not_of(" \t", nStart);
    return std::string(strText.substr(nStart, std::min(nEnd, strText.size()) - nStart));
}

// Where text after a piece ending at nEnd goes so that it follows the piece's line:
// after a comment that ends the line, else right after the piece.
std::size_t AfterOnLine(std::string_view strText, const CCMakeFile& file, std::size_t nEnd)
{
    const auto it = std::lower_bound(file.m_comments.begin(), file.m_comments.end(), nEnd,
                                     [](const CCMakeComment& comment, std::size_t n)
                                     { return comment.m_nBegin < n; });
    if (it != file.m_comments.end() &&
        strText.substr(nEnd, it->m_nBegin - nEnd).find_first_not_of(" \t") ==
            std::string_view::npos)
        return it->m_nEnd;
    return nEnd;
}

// Inserts items (value, text) into a list: in sorted place where the list is sorted,
// else after pAfter or its last item; one per line where its items
// stand on lines of their own, on the line where the command is on one line.
void CTargetLists::Insert(const CSourceList& list, const CCMakeArgument* pAfter,
                          const std::vector<std::pair<std::string, std::string>>& items,
                          std::vector<CInsertion>& insertions, std::size_t& nAddedLines) const
{
    const CCMakeCommand& command = Command(list.m_nStep);
    const std::string_view strText = Text(list.m_nStep);
    const CCMakeFile& file = m_script.FileOf(list.m_nStep).m_file;
    const std::string strNewLine = file.m_bCrLf ? "\r\n" : "\n";
    const bool bOneLine = command.m_nLine == command.m_nEndLine;
    if (list.m_items.empty())
    {
        // After the last argument of the list, or the keyword or name before it.
        const std::size_t nLast = list.m_nEnd > list.m_nFirst ? list.m_nEnd - 1 : list.m_nFirst - 1;
        const CCMakeArgument& last = command.m_args[nLast];
        for (const auto& item : items)
        {
            if (bOneLine)
                insertions.push_back({last.m_nEnd, " " + item.second});
            else
            {
                insertions.push_back(
                    {AfterOnLine(strText, file, last.m_nEnd),
                     strNewLine + IndentOf(strText, command.m_nBegin) + "    " + item.second});
                ++nAddedLines;
            }
        }
        return;
    }
    // The list's items, in place.
    const struct
    {
        const CSourceList& list;
        const CCMakeCommand& command;
        std::size_t size() const { return list.m_items.size(); }
        const CCMakeArgument* operator[](std::size_t n) const
        {
            return &command.m_args[list.m_items[n]];
        }
        const CCMakeArgument* back() const { return (*this)[size() - 1]; }
    } sources{list, command};
    // Each on a line of its own: on a later line than the argument before it, as the
    // reader counted them.
    bool bOwnLines = true;
    for (std::size_t n : list.m_items)
        bOwnLines = bOwnLines && command.m_args[n].m_nLine >
                                     (n == 0 ? command.m_nLine : command.m_args[n - 1].m_nLine);
    // The orders a sorted list is found in: by bytes, by letters in either case, and
    // by bytes with '_' first (so that "block_builder.h" comes before "block.cc").
    const auto compare = [](int nOrder, std::string_view a, std::string_view b)
    {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
        {
            unsigned char ca = static_cast<unsigned char>(a[i]);
            unsigned char cb = static_cast<unsigned char>(b[i]);
            if (nOrder == 1)
            {
                ca = static_cast<unsigned char>(LowerAscii(static_cast<char>(ca)));
                cb = static_cast<unsigned char>(LowerAscii(static_cast<char>(cb)));
            }
            else if (nOrder == 2)
            {
                ca = ca == '_' ? 1 : ca;
                cb = cb == '_' ? 1 : cb;
            }
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    };
    int nOrder = -1;
    if (sources.size() >= 2 && (bOneLine || bOwnLines))
        for (int nTry = 0; nTry < 3 && nOrder < 0; ++nTry)
        {
            bool bHolds = true;
            for (std::size_t n = 1; bHolds && n < sources.size(); ++n)
                bHolds = nTry == 0
                             ? sources[n - 1]->m_strValue <= sources[n]->m_strValue
                             : !compare(nTry, sources[n]->m_strValue, sources[n - 1]->m_strValue);
            if (bHolds)
                nOrder = nTry;
        }
    const bool bSorted = nOrder >= 0;
    std::vector<std::pair<std::string, std::string>> order = items;
    const auto before = [&](std::string_view a, std::string_view b)
    { return compare(nOrder, a, b); };
    if (bSorted)
        std::stable_sort(order.begin(), order.end(),
                         [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    // A sorted list's item that sorts after all of them goes at its end, whatever the
    // first new file's neighbour is.
    const CCMakeArgument& last = pAfter && !bSorted ? *pAfter : *sources.back();
    for (const auto& [strValue, strArgument] : order)
    {
        const CCMakeArgument* pBefore = nullptr;
        if (bSorted)
        {
            const auto it = std::upper_bound(list.m_items.begin(), list.m_items.end(), strValue,
                                             [&](const std::string& str, std::size_t n)
                                             { return before(str, command.m_args[n].m_strValue); });
            pBefore = it == list.m_items.end() ? nullptr : &command.m_args[*it];
        }
        if (bOneLine)
        {
            if (pBefore)
                insertions.push_back({pBefore->m_nBegin, strArgument + " "});
            else
                insertions.push_back({last.m_nEnd, " " + strArgument});
            continue;
        }
        if (pBefore)
            insertions.push_back({LineStart(strText, pBefore->m_nBegin),
                                  IndentOf(strText, pBefore->m_nBegin) + strArgument + strNewLine});
        else
            insertions.push_back({AfterOnLine(strText, file, last.m_nEnd),
                                  strNewLine + IndentOf(strText, last.m_nBegin) + strArgument});
        ++nAddedLines;
    }
}

SourceListResult CTargetLists::Run(CScriptEdit& result, CScriptRefusal& refusal)
{
    const auto refused = [&]()
    {
        refusal = m_refusal;
        return SourceListResult::Refused;
    };
    if (!Collect())
        return refused();
    if (m_definitions.empty() && m_additions.empty())
        return SourceListResult::NotHere;

    for (std::size_t nStep : m_definitions)
    {
        const CCMakeCommand& command = Command(nStep);
        const CDefiner& definer = *FindDefiner(command.m_strLowered);
        // The keywords after the name, written or given by a variable (${LIB_TYPE}).
        const auto keyword = [&](std::size_t n)
        {
            std::string strValue(command.m_args[n].m_strValue);
            if (command.m_args[n].m_bVariable && !m_script.Resolve(strValue, nStep, strValue))
                return std::string();
            return std::find(definer.m_keywords.begin(), definer.m_keywords.end(), strValue) !=
                           definer.m_keywords.end()
                       ? strValue
                       : std::string();
        };
        std::size_t i = 1;
        while (i < command.m_args.size() && !keyword(i).empty())
        {
            if (keyword(i) == "INTERFACE")
            {
                Refuse(nStep, command.m_nLine,
                       "target " + std::string(m_strTarget) +
                           " is an INTERFACE library, which compiles no sources");
                return refused();
            }
            ++i;
        }
        for (std::size_t k = i; k < command.m_args.size(); ++k)
            if (command.m_args[k].m_strValue == "ALIAS" ||
                command.m_args[k].m_strValue == "IMPORTED")
            {
                Refuse(nStep, command.m_nLine,
                       "target " + std::string(m_strTarget) + " is " +
                           (command.m_args[k].m_strValue == "ALIAS" ? "an alias of another target"
                                                                    : "imported, not built here"));
                return refused();
            }
        AddList(nStep, i, command.m_args.size(), nStep, "", true, 0);
    }
    for (std::size_t nStep : m_additions)
    {
        const CCMakeCommand& command = Command(nStep);
        std::size_t nFrom = 0;
        bool bPrivate = false;
        for (std::size_t i = 1; i <= command.m_args.size(); ++i)
        {
            const bool bEnd = i == command.m_args.size();
            const std::string_view strValue = bEnd ? "" : command.m_args[i].m_strValue;
            // A group word may come from a generator expression, as in
            // $<$<VERSION_GREATER:CMAKE_VERSION,3.2>:PUBLIC>: a group, not a source.
            const bool bMadeWord =
                !bEnd && command.m_args[i].m_bGeneratorExpression &&
                (strValue.ends_with(":PUBLIC>") || strValue.ends_with(":PRIVATE>") ||
                 strValue.ends_with(":INTERFACE>"));
            if (!bEnd && !IsSourceGroupWord(strValue) && strValue != "FILE_SET" && !bMadeWord)
                continue;
            if (nFrom != 0)
                AddList(nStep, nFrom, i, nStep, "", bPrivate, 0);
            if (strValue == "FILE_SET")
                break;
            nFrom = i + 1;
            bPrivate = strValue == "PRIVATE";
        }
    }

    // The new files listed already, by a list, CMake's reply or a glob.
    result = CScriptEdit();
    CSourceListEdit& edit = result.m_edit;
    const std::size_t nFirstConsumer =
        m_definitions.empty() ? m_additions.front() : m_definitions.front();
    std::vector<std::string> caught;
    const CGlob* pCatcher = nullptr;
    std::vector<std::size_t> toAdd;
    m_listedFiles.resize(m_paths.size());
    for (std::size_t nPath = 0; nPath < m_paths.size(); ++nPath)
    {
        const std::string& strPath = m_paths[nPath];
        if (m_listedFiles[nPath] ||
            std::find(m_replyListed.begin(), m_replyListed.end(), strPath) != m_replyListed.end())
        {
            edit.m_listed.push_back(Shown(strPath, nFirstConsumer));
            continue;
        }
        const CGlob* pGlob = nullptr;
        for (const CGlob& glob : m_globs)
            if (!pGlob && GlobMatches(glob, strPath))
                pGlob = &glob;
        if (pGlob)
        {
            caught.push_back(Shown(strPath, pGlob->m_nConsumer));
            pCatcher = pCatcher ? pCatcher : pGlob;
            continue;
        }
        toAdd.push_back(nPath);
    }
    if (pCatcher)
    {
        edit.m_matched = caught;
        const CCMakeCommand& command = Command(pCatcher->m_nStep);
        edit.m_strMatchedBy = "file(" + std::string(command.m_args[0].m_strValue) +
                              " ...) on line " + std::to_string(command.m_nLine);
    }
    result.m_nFile = m_script.Step(nFirstConsumer).m_nFile;
    edit.m_nLine = Command(nFirstConsumer).m_nLine;
    edit.m_nDefinitionLine = m_definitions.empty() ? 0 : Command(m_definitions.front()).m_nLine;
    if (toAdd.empty())
    {
        edit.m_strText = m_script.FileOf(nFirstConsumer).m_strText;
        return SourceListResult::Edited;
    }

    // The list of each file; both go into one file, the implementation file's.
    std::vector<std::size_t> chosen;
    for (std::size_t nPath : toAdd)
        chosen.push_back(Choose(nPath));
    if (chosen.back() == m_lists.size())
    {
        // No literal list to add to: a glob that misses, a variable no file read sets.
        for (const CGlob& glob : m_globs)
        {
            Refuse(glob.m_nConsumer, Command(glob.m_nConsumer).m_nLine, GlobReport(glob, caught));
            return refused();
        }
        for (const CUnknownList& unknown : m_unknown)
        {
            Refuse(unknown.m_nStep, unknown.m_nLine,
                   "its sources are given by a variable (${" + unknown.m_strVariable +
                       "}) that none of the files read sets");
            return refused();
        }
        for (const CSourceList& list : m_lists)
            if (!list.m_strPoison.empty())
            {
                Refuse(list.m_nPoisonStep, list.m_nPoisonLine, list.m_strPoison);
                return refused();
            }
        if (m_definitions.empty())
        {
            Refuse(m_additions.back(), Command(m_additions.back()).m_nLine,
                   "target_sources(" + std::string(m_strTarget) +
                       " ...) has no PRIVATE list to add to, and the target is defined elsewhere");
            return refused();
        }
        if (m_pBranches)
        {
            Refuse(m_definitions.front(), Command(m_definitions.front()).m_nLine,
                   "target " + std::string(m_strTarget) +
                       " is defined in the branches of if() "
                       "(line " +
                       std::to_string(m_pBranches->m_nLine) + ") with no list to add to");
            return refused();
        }
        // No sources yet: a target_sources() of its own after the definition.
        const std::size_t nStep = m_definitions.front();
        const CCMakeCommand& anchor = Command(nStep);
        const std::string_view strText = Text(nStep);
        const CCMakeFile& file = m_script.FileOf(nStep).m_file;
        const std::string strNewLine = file.m_bCrLf ? "\r\n" : "\n";
        const std::string strIndent = IndentOf(strText, anchor.m_nBegin);
        const std::string strName(strText.substr(
            anchor.m_args[0].m_nBegin, anchor.m_args[0].m_nEnd - anchor.m_args[0].m_nBegin));
        std::string str = strNewLine + strIndent + "target_sources(" + strName + " PRIVATE";
        for (std::size_t nPath : toAdd)
        {
            const std::string& strPath = m_paths[nPath];
            const std::string strArgument = ArgumentText(RelativePath(strPath, Directory(nStep)));
            if (strArgument.empty())
            {
                Refuse(nStep, anchor.m_nLine,
                       "the path " + Shown(strPath, nStep) + " cannot stand in a CMake list");
                return refused();
            }
            str += strNewLine + strIndent + "    " + strArgument;
            edit.m_added.push_back(Shown(strPath, nStep));
        }
        str += strNewLine + strIndent + ")";
        const std::size_t nAt = AfterOnLine(strText, file, anchor.m_nClose + 1);
        edit.m_strText =
            std::string(strText.substr(0, nAt)) + str + std::string(strText.substr(nAt));
        edit.m_nAddedLines = toAdd.size() + 2;
        return SourceListResult::Edited;
    }
    const std::size_t nMain = chosen.back();
    for (std::size_t& nList : chosen)
        if (nList == m_lists.size() || m_script.Step(m_lists[nList].m_nStep).m_nFile !=
                                           m_script.Step(m_lists[nMain].m_nStep).m_nFile)
            nList = nMain;
    for (std::size_t nList : chosen)
        if (!CheckChosen(m_lists[nList]))
            return refused();

    std::vector<CInsertion> insertions;
    const CSourceList& main = m_lists[nMain];
    std::vector<std::size_t> done;
    for (std::size_t nList : chosen)
    {
        if (std::find(done.begin(), done.end(), nList) != done.end())
            continue; // this list's items went in with its first file
        done.push_back(nList);
        std::vector<std::pair<std::string, std::string>> items;
        std::size_t nFirstOfList = toAdd.size();
        for (std::size_t n = 0; n < toAdd.size(); ++n)
            if (chosen[n] == nList)
            {
                nFirstOfList = std::min(nFirstOfList, n);
                auto item = NewItem(m_lists[nList], toAdd[n]);
                const std::string strShown = Shown(m_paths[toAdd[n]], main.m_nConsumer);
                if (item.second.empty())
                {
                    Refuse(m_lists[nList].m_nStep, Command(m_lists[nList].m_nStep).m_nLine,
                           "the path " + strShown + " cannot stand in a CMake list");
                    return refused();
                }
                edit.m_added.push_back(strShown);
                items.push_back(std::move(item));
            }
        // Unsorted, the files go after the last one of their folder, else at the end.
        const CSourceList& list = m_lists[nList];
        const CSourceList::CNearest& nearest = list.m_nearest[toAdd[nFirstOfList]];
        const CCMakeArgument* pAfter =
            nearest.m_bFound && nearest.m_bSame
                ? &Command(list.m_nStep).m_args[list.m_items[nearest.m_nItem]]
                : nullptr;
        Insert(list, pAfter, items, insertions, edit.m_nAddedLines);
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const CInsertion& a, const CInsertion& b) { return a.m_nAt < b.m_nAt; });
    const std::string_view strOld = Text(main.m_nStep);
    result.m_nFile = m_script.Step(main.m_nStep).m_nFile;
    edit.m_nLine = Command(main.m_nStep).m_nLine;
    std::string& strText = edit.m_strText;
    strText.clear();
    strText.reserve(strOld.size() + 256);
    std::size_t nFrom = 0;
    for (const CInsertion& insertion : insertions)
    {
        strText.append(strOld.substr(nFrom, insertion.m_nAt - nFrom));
        strText += insertion.m_strText;
        nFrom = insertion.m_nAt;
    }
    strText.append(strOld.substr(nFrom));
    return SourceListResult::Edited;
}

// strPath as messages show it: relative when it is below the current folder.
std::string ShownPath(const std::string& strPath)
{
    const std::string strCurrent = CurrentDirectory();
    const std::string strPrefix = strCurrent == "/" ? strCurrent : strCurrent + "/";
    return strPath.starts_with(strPrefix) ? strPath.substr(strPrefix.size()) : strPath;
}

bool HasProject(const CCMakeFile& file)
{
    return std::any_of(file.m_commands.begin(), file.m_commands.end(),
                       [](const CCMakeCommand& command)
                       { return command.m_strLowered == "project"; });
}

} // namespace

std::string CCMakeRefusal::Describe() const
{
    if (m_strFile.empty())
        return m_strReason;
    return m_strFile + ":" + std::to_string(m_nLine) + ": " + m_strReason;
}

SourceListResult AddSourcesToTarget(std::string_view strText, std::string_view strTarget,
                                    const std::vector<std::string>& strPaths,
                                    const std::string& strFolder, CSourceListEdit& edit,
                                    std::size_t& nLine, std::string& strReason)
{
    auto pText = std::make_unique<std::string>(strText);
    CCMakeFile file;
    CCMakeSyntaxError error;
    if (!ReadCMakeFile(*pText, file, error))
    {
        nLine = error.m_nLine;
        strReason = "cannot be read as CMake: " + error.m_strReason;
        return SourceListResult::Refused;
    }
    CCMakeScript script(false, strFolder);
    CScriptError scriptError;
    script.AddLists((strFolder == "/" ? "" : strFolder) + "/" + std::string(kListsName),
                    std::move(pText), std::move(file), CFileStamp(), scriptError);
    std::vector<std::string> paths;
    for (const std::string& strPath : strPaths)
        paths.push_back(LexicalPath(strPath, strFolder));
    CScriptEdit scriptEdit;
    CScriptRefusal refusal;
    const SourceListResult nResult =
        CTargetLists(script, strFolder, strTarget, paths).Run(scriptEdit, refusal);
    if (nResult == SourceListResult::Refused)
    {
        nLine = refusal.m_nLine;
        strReason = refusal.m_strReason;
    }
    else if (nResult == SourceListResult::Edited)
        edit = std::move(scriptEdit.m_edit);
    return nResult;
}

namespace
{

// A CMakeLists.txt read on the way up from the new files.
struct CChainLists
{
    std::string m_strPath;
    std::unique_ptr<std::string> m_pText = std::make_unique<std::string>();
    CCMakeFile m_file;
    CFileStamp m_stamp;
};

// Reads the CMakeLists.txt strLists, that exists: false with the refusal when it
// is no regular file, too large, unreadable or no CMake text.
bool ReadLists(const std::string& strLists, const struct stat& st, CChainLists& lists,
               CCMakeRefusal& refusal)
{
    refusal.m_strFile = ShownPath(strLists);
    refusal.m_nLine = 1;
    if (!S_ISREG(st.st_mode))
    {
        refusal.m_strReason = "is no file";
        return false;
    }
    lists.m_strPath = strLists;
    lists.m_stamp = FileStampOf(strLists);
    CUserFile file = OpenUserFile(strLists, kListsFile);
    if (file.Ok())
        ReadUserFile(file, kMaxListsBytes, *lists.m_pText);
    switch (file.Fault())
    {
    case UserFileFault::None:
        break;
    case UserFileFault::TooLarge:
        refusal.m_strReason = "is larger than 4 MiB, too large to be edited here";
        return false;
    case UserFileFault::Failed:
    case UserFileFault::Missing:
        refusal.m_strReason = "cannot be read: " + file.Describe();
        return false;
    case UserFileFault::Replaced:
        refusal.m_strReason = file.Describe();
        return false;
    default:
        refusal.m_strReason = "is no file";
        return false;
    }
    CCMakeSyntaxError error;
    if (!ReadCMakeFile(*lists.m_pText, lists.m_file, error))
    {
        refusal.m_nLine = error.m_nLine;
        refusal.m_strReason = "cannot be read as CMake: " + error.m_strReason;
        return false;
    }
    return true;
}

// A link may lead into another project: its file is not this one's to edit. False.
bool RefuseLink(const std::string& strLists, CCMakeRefusal& refusal)
{
    refusal.m_strFile = ShownPath(strLists);
    refusal.m_nLine = 1;
    std::string strText(4096, '\0');
    const ssize_t n = readlink(strLists.c_str(), strText.data(), strText.size());
    strText.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    refusal.m_strReason = "is a link to " + EscapeControls(strText) + "; it is not edited";
    return false;
}

std::string ListsIn(const std::string& strFolder)
{
    return (strFolder == "/" ? "" : strFolder) + "/" + std::string(kListsName);
}

// The script of the chain's CMakeLists.txt files (nearest first), run from the top.
bool BuildScript(std::vector<CChainLists>& chain, CCMakeScript& script, CCMakeRefusal& refusal)
{
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        CScriptError error;
        if (!script.AddLists(it->m_strPath, std::move(it->m_pText), std::move(it->m_file),
                             it->m_stamp, error))
        {
            refusal.m_strFile = ShownPath(error.m_strPath);
            refusal.m_nLine = error.m_nLine;
            refusal.m_strReason = error.m_strReason;
            return false;
        }
    }
    return true;
}

// The plan's edit, with the text of the file it edits taken out of the script, which
// is not used after it.
void TakeEdit(CCMakeScript& script, CScriptEdit& scriptEdit, CCMakeEdit& edit)
{
    for (const CScriptFile& read : script.Files())
        edit.m_read.emplace_back(read.m_strPath, read.m_stamp);
    const CScriptFile& file = script.Files()[scriptEdit.m_nFile];
    edit.m_strPath = file.m_strPath;
    edit.m_strShown = ShownPath(file.m_strPath);
    edit.m_strOld = script.TakeText(scriptEdit.m_nFile);
    edit.m_stamp = file.m_stamp;
    edit.m_edit = std::move(scriptEdit.m_edit);
}

bool TakeRefusal(const CCMakeScript& script, const CScriptRefusal& scriptRefusal,
                 CCMakeRefusal& refusal)
{
    refusal.m_strFile = ShownPath(script.Files()[scriptRefusal.m_nFile].m_strPath);
    refusal.m_nLine = scriptRefusal.m_nLine;
    refusal.m_strReason = scriptRefusal.m_strReason;
    return false;
}

long long Nanoseconds(const CFileStamp& stamp)
{
    return stamp.m_nModifiedSeconds * 1000000000LL + stamp.m_nModifiedNanoseconds;
}

enum class ReplyPlan
{
    Unused, // the reply is older than a file or names no command a reader finds
    Planned,
    Refused,
};

// CMake's own answer: the command that added the target's source nearest to the new
// files, from the reply of a configured build folder, edited in its own directory.
ReplyPlan PlanFromReply(const CReplyTarget& reply, CCMakeScript& chainScript,
                        const std::string& strTop, std::string_view strTarget,
                        const std::vector<std::string>& paths, CCMakeEdit& edit,
                        CCMakeRefusal& refusal)
{
    // A reply older than a file read says what CMake ran before that change.
    const auto stale = [&](const CCMakeScript& script)
    {
        for (const CScriptFile& file : script.Files())
            if (Nanoseconds(file.m_stamp) > reply.m_nReplyTime)
                return true;
        return false;
    };
    if (stale(chainScript))
        return ReplyPlan::Unused;
    const std::string& strPath = paths.back();
    const bool bHeader = IsHeaderPath(strPath);
    bool bAnyOfKind = false;
    for (const CReplySource& source : reply.m_sources)
        bAnyOfKind = bAnyOfKind || IsHeaderPath(source.m_strPath) == bHeader;
    const CReplySource* pNearest = nullptr;
    std::tuple<bool, bool, std::size_t> best;
    std::vector<std::string> listed;
    for (const CReplySource& source : reply.m_sources)
    {
        listed.push_back(source.m_strPath);
        if (source.m_backtrace.empty() || source.m_backtrace.front().m_nLine == 0)
            continue;
        const std::string_view strFolder = DirectoryOf(source.m_strPath);
        const auto score = std::make_tuple(!bAnyOfKind || IsHeaderPath(source.m_strPath) == bHeader,
                                           strFolder == DirectoryOf(strPath),
                                           CommonFolder(strFolder, DirectoryOf(strPath)));
        if (!pNearest || score > best)
        {
            pNearest = &source;
            best = score;
        }
    }
    if (!pNearest)
        return ReplyPlan::Unused;
    // The frames above the command: include() and add_subdirectory() are a reader's
    // way there; any other is a function or macro that makes the list.
    const std::vector<CReplyFrame>& frames = pNearest->m_backtrace;
    std::string strDirectoryFile = frames.front().m_strFile;
    for (std::size_t n = 1; n < frames.size(); ++n)
    {
        const CReplyFrame& frame = frames[n];
        if (frame.m_strCommand == "add_subdirectory")
            break;
        strDirectoryFile = frame.m_strFile;
        if (frame.m_strCommand.empty() || frame.m_strCommand == "include")
            continue;
        refusal.m_strFile = ShownPath(frame.m_strFile);
        refusal.m_nLine = frame.m_nLine;
        refusal.m_strReason = "the sources of target " + std::string(strTarget) +
                              " nearest to the new files are added by " + frame.m_strCommand +
                              "(), a function or macro";
        return ReplyPlan::Refused;
    }
    const std::string strDirectory(DirectoryOf(strDirectoryFile));
    const std::string strTopPrefix = strTop == "/" ? "/" : strTop + "/";
    if (strDirectory != strTop && !strDirectory.starts_with(strTopPrefix))
        return ReplyPlan::Unused;

    // The directory's own script when it is not on the way up from the new files.
    CCMakeScript* pScript = &chainScript;
    CCMakeScript ownScript(true, strTop);
    bool bOnChain = false;
    for (const CScriptFile& file : chainScript.Files())
        bOnChain = bOnChain || file.m_strDirectory == strDirectory;
    if (!bOnChain)
    {
        std::vector<CChainLists> chain;
        for (std::string strFolder = strDirectory;; strFolder = std::string(DirectoryOf(strFolder)))
        {
            struct stat st;
            const std::string strLists = ListsIn(strFolder);
            if (lstat(strLists.c_str(), &st) == 0)
            {
                if (S_ISLNK(st.st_mode))
                {
                    RefuseLink(strLists, refusal);
                    return ReplyPlan::Refused;
                }
                chain.emplace_back();
                if (!ReadLists(strLists, st, chain.back(), refusal))
                    return ReplyPlan::Refused;
            }
            if (strFolder == strTop || strFolder == "/")
                break;
        }
        if (!BuildScript(chain, ownScript, refusal))
            return ReplyPlan::Refused;
        pScript = &ownScript;
    }
    if (stale(*pScript))
        return ReplyPlan::Unused;
    CTargetLists lists(*pScript, strDirectory, strTarget, paths);
    lists.OnlyCommandAt(frames.front().m_strFile, frames.front().m_nLine);
    lists.AlsoListed(std::move(listed));
    CScriptEdit scriptEdit;
    CScriptRefusal scriptRefusal;
    switch (lists.Run(scriptEdit, scriptRefusal))
    {
    case SourceListResult::Edited:
        TakeEdit(*pScript, scriptEdit, edit);
        return ReplyPlan::Planned;
    case SourceListResult::Refused:
        TakeRefusal(*pScript, scriptRefusal, refusal);
        return ReplyPlan::Refused;
    case SourceListResult::NotHere:
        break;
    }
    return ReplyPlan::Unused;
}

} // namespace

namespace
{

// What a refusal adds when the project's CMakeLists.txt lies above the style's folder,
// which a run edits nothing above: where it is, and how the run reaches it. Empty when
// no CMakeLists.txt is there (it is only looked for, not read).
std::string ListsAboveTheStyle(const std::string& strTopFolder)
{
    if (strTopFolder.empty())
        return {};
    for (std::string strFolder(DirectoryOf(strTopFolder)); !strFolder.empty();
         strFolder = std::string(DirectoryOf(strFolder)))
    {
        struct stat st;
        const std::string strLists = ListsIn(strFolder);
        if (lstat(strLists.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        {
            const std::string strShown = ShownPath(strLists);
            const std::string strShownFolder(DirectoryOf(strShown));
            return "; " + strShown + " is above the style file's folder " +
                   ShownPath(strTopFolder) +
                   ", and a run edits no file above it: a .halvern-style in " +
                   (strShownFolder.empty() ? std::string(".") : strShownFolder) + " lets it";
        }
        if (strFolder == "/")
            break;
    }
    return {};
}

} // namespace

bool PlanCMakeEdit(std::string_view strTarget, const std::vector<std::string>& strFiles,
                   const std::string& strTopFolder, CCMakeEdit& edit, CCMakeRefusal& refusal,
                   bool bAskForReply)
{
    edit = CCMakeEdit();
    edit.m_strTarget = strTarget;
    // The folder that holds the new files: the longest folder common to them.
    std::vector<std::string> fullPaths;
    for (const std::string& strFile : strFiles)
        fullPaths.push_back(CleanPath(strFile));
    std::string strFolder(DirectoryOf(fullPaths.front()));
    for (const std::string& strFull : fullPaths)
        while (strFolder != "/" && !strFull.starts_with(strFolder + "/"))
            strFolder = DirectoryOf(strFolder);

    // The CMakeLists.txt files from there upwards. The search ends at the style's
    // folder when it is above the files, or, when it is not, at the files' own
    // folder; without one, at the nearest CMakeLists.txt that calls project().
    std::vector<CChainLists> chain;
    const bool bTopAbove = !strTopFolder.empty() &&
                           (strFolder == strTopFolder ||
                            strFolder.starts_with(strTopFolder == "/" ? "/" : strTopFolder + "/"));
    while (true)
    {
        const std::string strLists = ListsIn(strFolder);
        struct stat st;
        if (lstat(strLists.c_str(), &st) == 0)
        {
            // A link may lead into another project: its file is not this one's to edit.
            if (S_ISLNK(st.st_mode))
                return RefuseLink(strLists, refusal);
            chain.emplace_back();
            if (!ReadLists(strLists, st, chain.back(), refusal))
                return false;
            if (strTopFolder.empty() && HasProject(chain.back().m_file))
                break;
        }
        else if (errno != ENOENT && errno != ENOTDIR)
        {
            refusal.m_strFile = ShownPath(strLists);
            refusal.m_nLine = 1;
            refusal.m_strReason = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        // The search never leaves the style's folder, nor, without one above them, the
        // new files' own folder: a folder above is another project's, or another
        // account's.
        if (strFolder == strTopFolder || (!strTopFolder.empty() && !bTopAbove) || strFolder == "/")
            break;
        strFolder = DirectoryOf(strFolder);
    }
    if (chain.empty())
    {
        // No file to name: none was found where the run may edit one.
        refusal.m_strFile.clear();
        refusal.m_strReason =
            "no CMakeLists.txt in the new files' folder or above it, up to the style file's "
            "folder, to add them to target " +
            std::string(strTarget) + ListsAboveTheStyle(strTopFolder);
        return false;
    }
    const std::string strLastSearched = chain.back().m_strPath;
    const std::string strTop(DirectoryOf(strLastSearched));
    std::vector<std::string> folders;
    for (const CChainLists& lists : chain)
        folders.emplace_back(DirectoryOf(lists.m_strPath));
    CCMakeScript script(true, strTop);
    if (!BuildScript(chain, script, refusal))
        return false;

    // CMake's own answer first, from the reply of a build folder of the project.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    {
        if (bAskForReply)
            AskForReplies(*it);
        CReplyTarget reply;
        if (!FindReplyTarget(*it, strTarget, reply))
            continue;
        switch (PlanFromReply(reply, script, strTop, strTarget, fullPaths, edit, refusal))
        {
        case ReplyPlan::Planned:
            return true;
        case ReplyPlan::Refused:
            return false;
        case ReplyPlan::Unused:
            break;
        }
        break;
    }

    // Else what a reader finds: the nearest directory with a command for the target.
    for (const std::string& strDirectory : folders)
    {
        CScriptEdit scriptEdit;
        CScriptRefusal scriptRefusal;
        switch (
            CTargetLists(script, strDirectory, strTarget, fullPaths).Run(scriptEdit, scriptRefusal))
        {
        case SourceListResult::Edited:
            TakeEdit(script, scriptEdit, edit);
            return true;
        case SourceListResult::Refused:
            return TakeRefusal(script, scriptRefusal, refusal);
        case SourceListResult::NotHere:
            break;
        }
    }
    refusal.m_strFile = ShownPath(strLastSearched);
    refusal.m_nLine = 1;
    refusal.m_strReason = "target " + std::string(strTarget) +
                          " is defined neither here nor in a CMakeLists.txt between here and the "
                          "new files" +
                          ListsAboveTheStyle(strTopFolder);
    return false;
}

bool CMakeFileUnchanged(const CCMakeEdit& edit)
{
    std::string strBytes;
    return FileStampOf(edit.m_strPath) == edit.m_stamp &&
           ReadUserFile(edit.m_strPath, kListsFile, strBytes).Ok() && strBytes == edit.m_strOld;
}

bool CMakePlanHolds(const CCMakeEdit& edit)
{
    for (const auto& [strPath, stamp] : edit.m_read)
        if (FileStampOf(strPath) != stamp)
            return false;
    return CMakeFileUnchanged(edit);
}

std::string DescribeCMakeEdit(const CCMakeEdit& edit)
{
    const std::string strTarget = " target " + edit.m_strTarget;
    if (!edit.Changes())
    {
        if (!edit.m_edit.m_strMatchedBy.empty() && edit.m_edit.m_listed.empty())
            return edit.m_strShown + ":" + strTarget + ": already matched by " +
                   edit.m_edit.m_strMatchedBy;
        return edit.m_strShown + ": already lists the new files in" + strTarget;
    }
    const std::size_t nLines = edit.m_edit.m_nAddedLines;
    if (nLines == 0)
        return edit.m_strShown + ": adds " + std::to_string(edit.m_edit.m_added.size()) +
               (edit.m_edit.m_added.size() == 1 ? " file" : " files") + " to" + strTarget;
    return edit.m_strShown + ": adds " + std::to_string(nLines) +
           (nLines == 1 ? " line" : " lines") + " to" + strTarget;
}
