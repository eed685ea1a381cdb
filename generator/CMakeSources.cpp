/*
 * Plans how to add new source files to a CMake target and hands back the changed text; the
 * CMakeLists.txt itself is not written here. PlanCMakeEdit climbs from the folder common to the
 * files and gives the text of each list it finds to AddSourcesToTarget, where a CListEditor finds
 * the target, checks its source lists and splices the paths in. NotHere lets the climb go on,
 * Refused ends it with a file, line and reason, and Edited is still checked against CMake's own
 * replies. The plan keeps the old bytes and the file's stamp, so CMakeFileUnchanged can tell later
 * whether it still fits the file.
 */
#include "CMakeSources.h"

#include "CMakeFileApi.h"
#include "support/Ascii.h"
#include "support/CMakeLexer.h"
#include "support/ControlEscapes.h"
#include "support/FileStart.h"
#include "support/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A CMakeLists.txt is a text a person edits; one larger than this is no such file.
constexpr std::size_t kMaxListsBytes = 4 * 1024 * 1024;

constexpr std::string_view kListsName = "CMakeLists.txt";

// The commands that define a target, with the keywords that may stand between the
// target's name and its sources.
struct CDefiner
{
    // Compared with a command's lowered name, so an entry must be in lower case to be found.
    std::string_view m_strName;
    // Compared exactly as written, since CMake's keywords are case-sensitive. The first argument
    // that is not among them starts the sources.
    std::vector<std::string_view> m_keywords;
};

// Built at the first call and kept until the program ends, so the pointers FindDefiner hands out
// stay valid.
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

// Returns null for a command that defines no target; Collect uses that as its test for a
// definition.
const CDefiner* FindDefiner(std::string_view strLowered)
{
    for (const CDefiner& definer : Definers())
        if (definer.m_strName == strLowered)
            return &definer;
    return nullptr;
}

// The commands that open and close a block whose content CMake may run any number
// of times, or not at all.
struct CBlockWords
{
    std::string_view m_strOpen;
    std::string_view m_strClose;
};
// else() and elseif() are not listed, so a command after them still counts as inside the if() that
// opened the block.
constexpr CBlockWords kBlocks[] = {
    {"if", "endif"},       {"foreach", "endforeach"},
    {"while", "endwhile"}, {"function", "endfunction"},
    {"macro", "endmacro"}, {"block", "endblock"},
};

// Each of these words ends the list before it and starts another. INTERFACE is also a library
// keyword in Definers(), where it has a different effect: there it makes Run refuse the target.
constexpr std::string_view kSourceGroupWords[] = {"PRIVATE", "PUBLIC", "INTERFACE"};

bool IsSourceGroupWord(std::string_view str)
{
    return std::find(std::begin(kSourceGroupWords), std::end(kSourceGroupWords), str) !=
           std::end(kSourceGroupWords);
}

// The variables that name the folder of the CMakeLists.txt itself.
constexpr std::string_view kFolderVariables[] = {"${CMAKE_CURRENT_SOURCE_DIR}",
                                                 "${CMAKE_CURRENT_LIST_DIR}"};

// A command of interest and the block it stands in.
struct CFound
{
    // Points into the m_commands of the parsed file, which must therefore outlive this and stay
    // unchanged.
    const CCMakeCommand* m_pCommand = nullptr;
    std::string_view m_strBlock; // the innermost enclosing block's command, or empty
    // The line of the command that opened the block, for the refusal's text; 0 outside any block.
    std::size_t m_nBlockLine = 0;
};

// Edits one text for one target. Offsets from the parsed file index straight into m_strText, so
// both must come from the same text. The results of Collect pile up in members, so an object is
// good for one Run: a second would meet its own first definition and report the target as defined
// twice.
class CListEditor
{
public:
    // Apart from the line ending nothing is copied: the text, the parsed file, the paths and the
    // folder are held by view or reference and must live until Run returns.
    CListEditor(std::string_view strText, const CCMakeFile& file, std::string_view strTarget,
                const std::vector<std::string>& paths, const std::string& strFolder)
        : m_strText(strText), m_file(file), m_strTarget(strTarget), m_paths(paths),
          m_strFolder(strFolder), m_strNewLine(file.m_bCrLf ? "\r\n" : "\n")
    {
    }

    SourceListResult Run(CSourceListEdit& edit, std::size_t& nLine, std::string& strReason);

private:
    // Gives false so that a check can end with "return Refuse(...)". The line and reason wait in
    // the members until Run copies them out to its caller.
    bool Refuse(std::size_t nLine, std::string strReason)
    {
        m_nLine = nLine;
        m_strReason = std::move(strReason);
        return false;
    }

    // The target named by the first argument of a command, ${PROJECT_NAME} resolved
    // from the project() before it.
    bool NamesTarget(const CCMakeCommand& command, std::string_view strProject) const
    {
        if (command.m_args.empty())
            return false;
        const CCMakeArgument& arg = command.m_args[0];
        // CMake expands no variables in a bracket argument, so its value is compared as it stands
        // even if it looks like a reference.
        if (arg.m_nKind == CMakeArgumentKind::Bracket || !arg.m_bVariable)
            return arg.m_strValue == m_strTarget;
        // No other variable is resolved: add_library(${NAME} a.cpp) is taken as some other target,
        // whatever NAME holds.
        return arg.m_strValue == "${PROJECT_NAME}" && strProject == m_strTarget;
    }

    bool Collect();
    bool CheckBlock(const CFound& found, const char* szWhat);
    // The source arguments of a list: [nFirst, nEnd) of the command's arguments.
    bool CheckSources(const CCMakeCommand& command, std::size_t nFirst, std::size_t nEnd);
    std::string VariableReport(const CCMakeArgument& arg) const;
    std::string PathOf(const CCMakeArgument& arg) const;
    // The offset of the first character of the line that holds nPos. In "ab\ncd", positions 3 and
    // 4 both give 3, and 0 to 2 give 0. The search starts at nPos - 1 so that a newline at nPos
    // itself counts as the end of its own line.
    std::size_t LineStart(std::size_t nPos) const
    {
        const std::size_t n = m_strText.rfind('\n', nPos == 0 ? 0 : nPos - 1);
        return nPos == 0 || n == std::string_view::npos ? 0 : n + 1;
    }
    bool LeadsItsLine(const CCMakeArgument& arg) const
    {
        const std::size_t nStart = LineStart(arg.m_nBegin);
        // An argument at the very start of a line has an empty piece before it, which also gives
        // npos and so counts as leading.
        return m_strText.substr(nStart, arg.m_nBegin - nStart).find_first_not_of(" \t") ==
               std::string_view::npos;
    }
    std::string IndentOf(std::size_t nPos) const
    {
        const std::size_t nStart = LineStart(nPos);
        const std::size_t nEnd = m_strText.find_first_not_of(" \t", nStart);
        // For a line of blanks that ends the text the search gives npos; the minimum turns that
        // into the end of the text.
        return std::string(m_strText.substr(nStart, std::min(nEnd, m_strText.size()) - nStart));
    }
    // Where text after a piece ending at nEnd goes so that it follows the piece's
    // line: after a comment that ends the line, else right after the piece.
    std::size_t AfterOnLine(std::size_t nEnd) const
    {
        // An insertion between a source and its trailing comment would move the comment to the new
        // line, and text added on the comment's own line would become part of it. With "a.cpp #
        // main" the place is therefore after "main". Anything but blanks in between, such as a
        // closing parenthesis, keeps the place at nEnd.
        for (const CCMakeComment& comment : m_file.m_comments)
            if (comment.m_nBegin >= nEnd &&
                m_strText.substr(nEnd, comment.m_nBegin - nEnd).find_first_not_of(" \t") ==
                    std::string_view::npos)
                return comment.m_nEnd;
        return nEnd;
    }

    std::string_view m_strText;
    const CCMakeFile& m_file;
    std::string_view m_strTarget;
    const std::vector<std::string>& m_paths;
    const std::string& m_strFolder;
    // The line ending of the file itself, so that added lines match the ones around them.
    std::string m_strNewLine;

    // Holds at most one entry, because Collect refuses a second definition.
    std::vector<CFound> m_definitions;
    std::vector<CFound> m_additions;   // target_sources() of the target
    std::vector<std::string> m_listed; // every literal source of the target, cleaned
    std::size_t m_nLine = 0;
    std::string m_strReason;
};

// Walks the commands in file order, keeping a stack of open blocks and the latest project() name,
// and sorts the commands that name the target into m_definitions and m_additions. Being inside a
// block is only recorded here; CheckBlock decides later, and just for the commands that matter to
// the edit.
bool CListEditor::Collect()
{
    // The opening word and line of each block still open, innermost last.
    std::vector<std::pair<std::string_view, std::size_t>> blocks;
    std::string strProject;
    for (const CCMakeCommand& command : m_file.m_commands)
    {
        const std::string& strName = command.m_strLowered;
        for (const CBlockWords& words : kBlocks)
        {
            // A closing word takes the innermost block off the stack; with none open it is
            // ignored, which keeps pop_back() off an empty vector.
            if (strName == words.m_strOpen)
                blocks.emplace_back(words.m_strOpen, command.m_nLine);
            else if (strName == words.m_strClose && !blocks.empty())
                blocks.pop_back();
        }
        // Must be updated in file order, since ${PROJECT_NAME} means the project() before the
        // command. After project(app), add_executable(${PROJECT_NAME} main.cpp) defines app.
        if (strName == "project" && !command.m_args.empty())
            strProject = command.m_args[0].m_strValue;
        const bool bDefines = FindDefiner(strName) != nullptr;
        if ((!bDefines && strName != "target_sources") || !NamesTarget(command, strProject))
            continue;
        CFound found;
        found.m_pCommand = &command;
        if (!blocks.empty())
        {
            found.m_strBlock = blocks.back().first;
            found.m_nBlockLine = blocks.back().second;
        }
        if (bDefines)
        {
            // With two definitions, for instance in the two branches of an if(), there is no
            // telling which one should get the files.
            if (!m_definitions.empty())
                return Refuse(command.m_nLine,
                              "target " + std::string(m_strTarget) +
                                  " is defined twice (first on line " +
                                  std::to_string(m_definitions.front().m_pCommand->m_nLine) + ")");
            m_definitions.push_back(found);
        }
        else
            m_additions.push_back(found);
    }
    return true;
}

// Passes a command that stands outside all blocks. For one inside, the refusal points at the
// command and names the block with its opening line, so that both can be found.
bool CListEditor::CheckBlock(const CFound& found, const char* szWhat)
{
    if (found.m_strBlock.empty())
        return true;
    return Refuse(found.m_pCommand->m_nLine, std::string(szWhat) + " of target " +
                                                 std::string(m_strTarget) + " is inside " +
                                                 std::string(found.m_strBlock) + "() (line " +
                                                 std::to_string(found.m_nBlockLine) +
                                                 "), which may run it any number of times");
}

// Puts a listed source into the form Run gives the new paths, so that equal files compare as equal
// strings. With the folder /p, "${CMAKE_CURRENT_SOURCE_DIR}/src/a.cpp" first becomes
// "/p/src/a.cpp". A bracket argument keeps its "${" because CMake does not expand it.
std::string CListEditor::PathOf(const CCMakeArgument& arg) const
{
    std::string strValue = arg.m_strValue;
    if (arg.m_nKind != CMakeArgumentKind::Bracket)
        for (std::string_view strVariable : kFolderVariables)
            if (strValue.starts_with(strVariable))
                strValue = m_strFolder + strValue.substr(strVariable.size());
    return CleanPath(strValue, m_strFolder);
}

// Whether a glob pattern of file(GLOB) or file(GLOB_RECURSE) matches a path.
bool GlobMatches(const std::string& strPattern, const std::string& strPath, bool bRecurse)
{
    return fnmatch(strPattern.c_str(), strPath.c_str(), bRecurse ? 0 : FNM_PATHNAME) == 0;
}

// Words the refusal for sources held in a variable; the refusal itself is already decided by
// CheckSources. It looks for a file(GLOB) that fills the variable, then for a set() or list() that
// names it, and falls back to the bare report. The first match in the file is the one reported.
std::string CListEditor::VariableReport(const CCMakeArgument& arg) const
{
    std::string strReport = "its sources are given by a variable (" + arg.m_strValue + ")";
    // "${NAME}" alone: what sets it, and whether a glob already catches the files.
    if (!arg.m_strValue.starts_with("${") || !arg.m_strValue.ends_with('}'))
        return strReport;
    // Drops the "${" in front and the "}" behind: "${SRCS}" has 7 characters, and the 4 from
    // position 2 are SRCS.
    const std::string strVariable = arg.m_strValue.substr(2, arg.m_strValue.size() - 3);
    for (const CCMakeCommand& command : m_file.m_commands)
    {
        if (command.m_strLowered != "file" || command.m_args.size() < 2 ||
            command.m_args[1].m_strValue != strVariable)
            continue;
        const std::string& strMode = command.m_args[0].m_strValue;
        if (strMode != "GLOB" && strMode != "GLOB_RECURSE")
            continue;
        // Holds paths in the form of m_paths, each once, so that its size can be compared with
        // that of m_paths below.
        std::vector<std::string> caught;
        // Set when a pattern cannot be judged, so that "does not catch" is not claimed for files
        // such a pattern might match.
        bool bUnknown = false;
        for (std::size_t i = 2; i < command.m_args.size(); ++i)
        {
            const CCMakeArgument& pattern = command.m_args[i];
            if (pattern.m_strValue == "LIST_DIRECTORIES" || pattern.m_strValue == "RELATIVE")
            {
                // Without this step the option's value, ON or a folder, would be read as a
                // pattern.
                ++i; // and its value
                continue;
            }
            if (pattern.m_strValue == "CONFIGURE_DEPENDS" ||
                pattern.m_strValue == "FOLLOW_SYMLINKS")
                continue;
            std::string strPattern = pattern.m_strValue;
            for (std::string_view strFolderVariable : kFolderVariables)
                if (strPattern.starts_with(strFolderVariable))
                    strPattern = m_strFolder + strPattern.substr(strFolderVariable.size());
            // The folder variables are replaced by now, so a reference still left has a value that
            // is not known here.
            if (strPattern.find("${") != std::string::npos)
            {
                bUnknown = true;
                continue;
            }
            // CMake takes a relative pattern from the current source folder, and the paths it is
            // matched with below are full ones.
            if (!strPattern.starts_with('/'))
                strPattern = m_strFolder + "/" + strPattern;
            for (const std::string& strPath : m_paths)
            {
                const std::string strFull = CleanPath(strPath, m_strFolder);
                // Two patterns may match one file; counted twice, it could make the sizes agree
                // although another file is missed.
                if (GlobMatches(strPattern, strFull, strMode == "GLOB_RECURSE") &&
                    std::find(caught.begin(), caught.end(), strPath) == caught.end())
                    caught.push_back(strPath);
            }
        }
        strReport = "its sources are given by file(" + strMode + " " + strVariable +
                    " ...) on line " + std::to_string(command.m_nLine);
        // Still a refusal: the list needs no edit, and the message tells the user that a new CMake
        // run is enough.
        if (caught.size() == m_paths.size())
            return strReport + "; the glob already catches the new files once CMake runs again";
        if (bUnknown && caught.empty())
            return strReport + "; whether it catches the new files depends on a variable";
        if (caught.empty())
            return strReport + "; the glob does not catch the new files";
        return strReport + "; the glob catches " + caught.front() + " but not the other file";
    }
    // set(SRCS ...) has the variable as its first argument, list(APPEND SRCS ...) as its second,
    // so both places are compared.
    for (const CCMakeCommand& command : m_file.m_commands)
        if ((command.m_strLowered == "set" || command.m_strLowered == "list") &&
            command.m_args.size() >= 2 &&
            (command.m_args[0].m_strValue == strVariable ||
             command.m_args[1].m_strValue == strVariable))
            return strReport + ", set on line " + std::to_string(command.m_nLine);
    return strReport;
}

// Passes a range only if each argument stands for one file whose path can be worked out from the
// text; otherwise a file might be listed already without being noticed. An empty range passes.
bool CListEditor::CheckSources(const CCMakeCommand& command, std::size_t nFirst, std::size_t nEnd)
{
    for (std::size_t i = nFirst; i < nEnd; ++i)
    {
        const CCMakeArgument& arg = command.m_args[i];
        if (arg.m_bGeneratorExpression)
            return Refuse(arg.m_nLine,
                          "its sources hold a generator expression (" + arg.m_strValue + ")");
        if (arg.m_nKind == CMakeArgumentKind::OpenParen ||
            arg.m_nKind == CMakeArgumentKind::CloseParen)
            return Refuse(arg.m_nLine, "its sources hold a parenthesis");
        if (arg.m_bVariable)
        {
            // One reference is allowed, a folder variable at the very start.
            // "${CMAKE_CURRENT_SOURCE_DIR}/a.cpp" passes; "${CMAKE_CURRENT_SOURCE_DIR}/${X}.cpp"
            // has a second dollar sign and is refused.
            bool bFolder = false;
            for (std::string_view strVariable : kFolderVariables)
                bFolder = bFolder || (arg.m_strValue.starts_with(strVariable) &&
                                      arg.m_strValue.find("${", 1) == std::string::npos &&
                                      arg.m_strValue.find('$', 1) == std::string::npos);
            if (!bFolder)
                return Refuse(arg.m_nLine, VariableReport(arg));
        }
        // CMake splits an unquoted argument at semicolons, so this one would stand for several
        // sources and PathOf would make a single wrong path of them.
        if (arg.m_strValue.find(';') != std::string::npos)
            return Refuse(arg.m_nLine, "its sources hold a list (" + arg.m_strValue + ")");
    }
    return true;
}

// The form of a path in a source list: quoted when it holds what would end or
// change an unquoted argument. Empty for a path no CMake list can hold.
std::string ArgumentText(const std::string& strPath)
{
    bool bQuote = false;
    for (char c : strPath)
    {
        // A semicolon separates list elements in CMake, and control characters, a newline among
        // them, would break the layout of the list. The empty result is what Run tests for.
        if (c == ';' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
        // strchr would also find a zero byte, as the end of its string; the test above has already
        // turned that away.
        bQuote = bQuote || std::strchr(" ()#\"\\$[]@<>{}", c) != nullptr;
    }
    if (!bQuote)
        return strPath;
    std::string str = "\"";
    for (char c : strPath)
    {
        // These three keep a meaning inside quotes: a$b.cpp becomes "a\$b.cpp", with the quotes.
        // The other characters that called for quoting need no backslash there.
        if (c == '\\' || c == '"' || c == '$')
            str += '\\';
        str += c;
    }
    return str + "\"";
}

struct CInsertion
{
    // An offset into the text before any change, so insertions can be gathered in any order
    // without shifting one another.
    std::size_t m_nAt = 0;
    std::string m_strText;
};

// Works in four steps: collect the target's commands, choose the list to extend, note what is
// listed already, then splice in the rest. Each refusal comes before any text is built. nLine and
// strReason are set for Refused and left alone otherwise.
SourceListResult CListEditor::Run(CSourceListEdit& edit, std::size_t& nLine, std::string& strReason)
{
    const auto refused = [&]()
    {
        nLine = m_nLine;
        strReason = m_strReason;
        return SourceListResult::Refused;
    };
    if (!Collect())
        return refused();
    // Not an error: the caller goes on to the folder above.
    if (m_definitions.empty() && m_additions.empty())
        return SourceListResult::NotHere;

    // The list to add to: the last target_sources() with a PRIVATE list, else the
    // definition's own.
    const CCMakeCommand* pList = nullptr;
    // The chosen sources are the arguments from nFirst up to, but not including, nEnd.
    std::size_t nFirst = 0;
    std::size_t nEnd = 0;
    for (const CFound& found : m_additions)
    {
        const CCMakeCommand& command = *found.m_pCommand;
        // Starts at 1 because argument 0 is the target's name.
        for (std::size_t i = 1; i < command.m_args.size(); ++i)
        {
            // What follows belongs to a file set, and a PRIVATE among it would not open a plain
            // source list.
            if (command.m_args[i].m_strValue == "FILE_SET")
                break;
            if (command.m_args[i].m_strValue != "PRIVATE")
                continue;
            // Checked for each PRIVATE list met on the way, so one inside a block refuses the edit
            // even if a later one stands outside.
            if (!CheckBlock(found, "target_sources()"))
                return refused();
            // A later match overwrites an earlier one, so the last list wins. In
            // target_sources(app PRIVATE a.cpp b.cpp PUBLIC c.h) PRIVATE is argument 1, so nFirst
            // is 2, and nEnd stops at PUBLIC, which is 4.
            pList = &command;
            nFirst = i + 1;
            nEnd = nFirst;
            while (nEnd < command.m_args.size() &&
                   !IsSourceGroupWord(command.m_args[nEnd].m_strValue) &&
                   command.m_args[nEnd].m_strValue != "FILE_SET")
                ++nEnd;
        }
    }
    const CFound* pDefinition = m_definitions.empty() ? nullptr : &m_definitions.front();
    if (pDefinition)
    {
        const CCMakeCommand& command = *pDefinition->m_pCommand;
        if (!CheckBlock(*pDefinition, (command.m_strLowered + "()").c_str()))
            return refused();
        // Cannot be null: Collect puts a command into m_definitions only after FindDefiner has
        // found it.
        const CDefiner& definer = *FindDefiner(command.m_strLowered);
        // Skips the keywords after the name. For add_library(core STATIC a.cpp) it ends at 2, the
        // index of a.cpp; for add_library(core STATIC) it ends at the number of arguments, which
        // means no sources.
        std::size_t i = 1;
        while (i < command.m_args.size() &&
               std::find(definer.m_keywords.begin(), definer.m_keywords.end(),
                         command.m_args[i].m_strValue) != definer.m_keywords.end())
        {
            if (command.m_args[i].m_strValue == "INTERFACE")
            {
                // The false that Refuse returns is of no use here, as Run answers with a
                // SourceListResult; the call just stores the line and reason for refused().
                Refuse(command.m_nLine, "target " + std::string(m_strTarget) +
                                            " is an INTERFACE library, which compiles no sources");
                return refused();
            }
            ++i;
        }
        // ALIAS and IMPORTED are not among the keywords skipped above, so they turn up from i on.
        // This must come before CheckSources, or the name behind ALIAS would be taken for a
        // source.
        for (std::size_t k = i; k < command.m_args.size(); ++k)
            if (command.m_args[k].m_strValue == "ALIAS" ||
                command.m_args[k].m_strValue == "IMPORTED")
            {
                Refuse(command.m_nLine,
                       "target " + std::string(m_strTarget) + " is " +
                           (command.m_args[k].m_strValue == "ALIAS" ? "an alias of another target"
                                                                    : "imported, not built here"));
                return refused();
            }
        // Done even when a target_sources() list will take the files, because the definition's own
        // sources count in the search for files already listed.
        if (!CheckSources(command, i, command.m_args.size()))
            return refused();
        for (std::size_t k = i; k < command.m_args.size(); ++k)
            m_listed.push_back(PathOf(command.m_args[k]));
        // A PRIVATE list found above takes precedence. A definition without sources leaves pList
        // null, which later leads to a new target_sources() command.
        if (!pList && i < command.m_args.size())
        {
            pList = &command;
            nFirst = i;
            nEnd = command.m_args.size();
        }
    }
    else if (!pList)
    {
        // Some addition must exist here, since with neither definitions nor additions Run has
        // already returned NotHere.
        Refuse(m_additions.back().m_pCommand->m_nLine,
               "target_sources(" + std::string(m_strTarget) +
                   " ...) has no PRIVATE list to add to, and the target is defined elsewhere");
        return refused();
    }
    for (const CFound& found : m_additions)
    {
        const CCMakeCommand& command = *found.m_pCommand;
        std::size_t nFrom = 1;
        // Runs one past the last argument so that the final group is closed like the others. For
        // the arguments app PRIVATE a.cpp PUBLIC b.h the groups end at 1, 3 and 5, giving an empty
        // range, a.cpp and b.h.
        for (std::size_t i = 1; i <= command.m_args.size(); ++i)
        {
            if (i < command.m_args.size() && !IsSourceGroupWord(command.m_args[i].m_strValue) &&
                command.m_args[i].m_strValue != "FILE_SET")
                continue;
            // The strict check is for the list about to be edited. Other groups may hold variables
            // or generator expressions; those are passed over below and do not block the edit.
            if (&command == pList && nFrom == nFirst && !CheckSources(command, nFrom, i))
                return refused();
            for (std::size_t k = nFrom; k < i; ++k)
                if (!command.m_args[k].m_bVariable && !command.m_args[k].m_bGeneratorExpression)
                    m_listed.push_back(PathOf(command.m_args[k]));
            nFrom = i + 1;
        }
    }

    // The paths to add, in the text's form.
    edit = CSourceListEdit();
    std::vector<std::string> toAdd;
    for (const std::string& strPath : m_paths)
    {
        const std::string strFull = CleanPath(strPath, m_strFolder);
        // Compared as full paths, so "./a.cpp" in the list and "a.cpp" as the new file should not
        // end up as two entries.
        if (std::find(m_listed.begin(), m_listed.end(), strFull) != m_listed.end())
        {
            edit.m_listed.push_back(strPath);
            continue;
        }
        const std::string strArgument = ArgumentText(strPath);
        if (strArgument.empty())
        {
            // One of the two is set here: without a list and without a definition Run has refused
            // above.
            nLine = pList ? pList->m_nLine : pDefinition->m_pCommand->m_nLine;
            strReason = "the path " + strPath + " cannot stand in a CMake list";
            return SourceListResult::Refused;
        }
        toAdd.push_back(strArgument);
        // Kept in step with toAdd: entry i of both is the same file, once as a plain path and once
        // as argument text. The sorting below pairs them by index.
        edit.m_added.push_back(strPath);
    }

    std::vector<CInsertion> insertions;
    const CCMakeCommand& anchor = pList ? *pList : *pDefinition->m_pCommand;
    edit.m_nLine = anchor.m_nLine;
    // Stays 0 when the target is defined in another file; ConfirmWithReply then has no line to
    // compare and looks up no reply.
    edit.m_nDefinitionLine = pDefinition ? pDefinition->m_pCommand->m_nLine : 0;
    if (toAdd.empty())
    {
        // Every file is listed already: the text stays as it is.
    }
    else if (!pList)
    {
        // No sources yet: a target_sources() of its own after the definition.
        const std::string strIndent = IndentOf(anchor.m_nBegin);
        // Copied from the text as it is spelled, so a name given as ${PROJECT_NAME} stays one.
        const std::string strName(m_strText.substr(
            anchor.m_args[0].m_nBegin, anchor.m_args[0].m_nEnd - anchor.m_args[0].m_nBegin));
        std::string str = m_strNewLine + strIndent + "target_sources(" + strName + " PRIVATE";
        for (const std::string& strArgument : toAdd)
            str += m_strNewLine + strIndent + "    " + strArgument;
        str += m_strNewLine + strIndent + ")";
        // The text begins with a line break and ends without one, because the break that ended the
        // definition's line now follows the new closing parenthesis.
        insertions.push_back({AfterOnLine(anchor.m_nClose + 1), str});
        // One line for each file, plus the opening and the closing line: a single file adds 3.
        edit.m_nAddedLines = toAdd.size() + 2;
    }
    else
    {
        const std::vector<CCMakeArgument> sources(pList->m_args.begin() + static_cast<long>(nFirst),
                                                  pList->m_args.begin() + static_cast<long>(nEnd));
        const bool bOneLine = pList->m_nLine == pList->m_nEndLine;
        // Stays true only if each source is the first thing on its line. Placing new lines between
        // sources depends on that.
        bool bOwnLines = true;
        for (const CCMakeArgument& arg : sources)
            bOwnLines = bOwnLines && LeadsItsLine(arg);
        // A sorted list, in either letter case, stays sorted.
        const auto byBytes = [](const std::string& a, const std::string& b) { return a < b; };
        const auto byLetters = [](const std::string& a, const std::string& b)
        { return LowerAscii(a) < LowerAscii(b); };
        std::vector<std::string> values;
        for (const CCMakeArgument& arg : sources)
            values.push_back(arg.m_strValue);
        bool bSorted = false;
        bool bByLetters = false;
        // A list of one source is sorted in a trivial sense and shows no habit to keep. In a mixed
        // layout, with several sources on some of many lines, the new files simply go to the end.
        if (values.size() >= 2 && (bOneLine || bOwnLines))
        {
            bSorted = std::is_sorted(values.begin(), values.end(), byBytes);
            // Byte order is tried first. "B.cpp a.cpp" is sorted by bytes, as capitals come before
            // small letters; "a.cpp B.cpp c.cpp" is sorted only when case is ignored.
            if (!bSorted)
                bByLetters = bSorted = std::is_sorted(values.begin(), values.end(), byLetters);
        }
        // Sorting goes by the plain path, as added quotes and backslashes would put a file in the
        // wrong place.
        std::vector<std::pair<std::string, std::string>> order; // value, argument text
        for (std::size_t i = 0; i < toAdd.size(); ++i)
            order.emplace_back(edit.m_added[i], toAdd[i]);
        // Several new files may go before the same source, and they then appear in the order they
        // are inserted. Adding d.cpp and c.cpp to "a.cpp m.cpp" must put c.cpp in first.
        if (bSorted)
            std::stable_sort(order.begin(), order.end(),
                             [&](const auto& a, const auto& b) {
                                 return bByLetters ? byLetters(a.first, b.first)
                                                   : byBytes(a.first, b.first);
                             });
        const CCMakeArgument& last = sources.back();
        for (const auto& [strValue, strArgument] : order)
        {
            // The first source that sorts after the new file; null means the end of the list, as
            // it also does for an unsorted one.
            const CCMakeArgument* pBefore = nullptr;
            if (bSorted)
                for (const CCMakeArgument& arg : sources)
                    if (bByLetters ? byLetters(strValue, arg.m_strValue)
                                   : byBytes(strValue, arg.m_strValue))
                    {
                        pBefore = &arg;
                        break;
                    }
            if (bOneLine)
            {
                // The blank goes on the side of the neighbour: b.cpp goes into "a.cpp c.cpp" as
                // "b.cpp " in front of c.cpp, while d.cpp goes behind it as " d.cpp". No line is
                // counted, so DescribeCMakeEdit speaks of files instead.
                if (pBefore)
                    insertions.push_back({pBefore->m_nBegin, strArgument + " "});
                else
                    insertions.push_back({last.m_nEnd, " " + strArgument});
                continue;
            }
            // A place in the middle is chosen only in a sorted list, and one of several lines
            // counts as sorted only if each source leads its line. The start of the line is
            // therefore never in the middle of other sources.
            if (pBefore)
                insertions.push_back({LineStart(pBefore->m_nBegin),
                                      IndentOf(pBefore->m_nBegin) + strArgument + m_strNewLine});
            else
                insertions.push_back({AfterOnLine(last.m_nEnd),
                                      m_strNewLine + IndentOf(last.m_nBegin) + strArgument});
            ++edit.m_nAddedLines;
        }
    }

    // The copying below needs rising offsets. The sort must be stable: insertions at one offset
    // keep the order in which they were made, which is the sorted order of the files.
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const CInsertion& a, const CInsertion& b) { return a.m_nAt < b.m_nAt; });
    std::string& strText = edit.m_strText;
    strText.reserve(m_strText.size() + 256);
    std::size_t nFrom = 0;
    for (const CInsertion& insertion : insertions)
    {
        // Copies the untouched text up to the insertion. All offsets count in the old text, so
        // nothing is adjusted for what was added before.
        strText.append(m_strText.substr(nFrom, insertion.m_nAt - nFrom));
        strText += insertion.m_strText;
        nFrom = insertion.m_nAt;
    }
    // The rest of the text; with no insertions this is all of it, and the result equals the input.
    strText.append(m_strText.substr(nFrom));
    return SourceListResult::Edited;
}

// strPath as messages show it: relative when it is below the current folder.
std::string ShownPath(const std::string& strPath)
{
    // The slash at the end of the prefix keeps neighbours apart: from /home/p, the path /home/p/x
    // is shown as x, but /home/p2/x stays whole.
    const std::string strCurrent = CurrentDirectory();
    const std::string strPrefix = strCurrent == "/" ? strCurrent : strCurrent + "/";
    return strPath.starts_with(strPrefix) ? strPath.substr(strPrefix.size()) : strPath;
}

// Marks the top of a project for PlanCMakeEdit, which stops climbing there when no top folder is
// given.
bool HasProject(const CCMakeFile& file)
{
    return std::any_of(file.m_commands.begin(), file.m_commands.end(),
                       [](const CCMakeCommand& command)
                       { return command.m_strLowered == "project"; });
}

} // namespace

// Joins the parts as file:line: reason, for example "CMakeLists.txt:12: its sources hold a
// parenthesis".
std::string CCMakeRefusal::Describe() const
{
    return m_strFile + ":" + std::to_string(m_nLine) + ": " + m_strReason;
}

// Works on text alone and opens no file. The paths must be relative to strFolder or full, as they
// are written into the list just as given, apart from quoting. A text that does not parse is
// refused at the line of the syntax error, before the target is looked for.
SourceListResult AddSourcesToTarget(std::string_view strText, std::string_view strTarget,
                                    const std::vector<std::string>& strPaths,
                                    const std::string& strFolder, CSourceListEdit& edit,
                                    std::size_t& nLine, std::string& strReason)
{
    CCMakeFile file;
    CCMakeSyntaxError error;
    if (!ReadCMakeFile(strText, file, error))
    {
        nLine = error.m_nLine;
        strReason = "cannot be read as CMake: " + error.m_strReason;
        return SourceListResult::Refused;
    }
    return CListEditor(strText, file, strTarget, strPaths, strFolder).Run(edit, nLine, strReason);
}

namespace
{

// Confirms the definition the edit found against CMake's file API replies of the
// project's build folders, looked for from the list's folder up to strTop (or a few
// folders up): false with the refusal when a reply written after the list last
// changed says the target is defined elsewhere. With bAskForReply, the build
// folders without a reply get the query for the next configure.
bool ConfirmWithReply(const CCMakeEdit& edit, const std::string& strTop, bool bAskForReply,
                      CCMakeRefusal& refusal)
{
    // Begins at the list's own folder, though the build folder often lies beside the project's top
    // list, hence the climb.
    std::string strFolder(DirectoryOf(edit.m_strPath));
    for (int nUp = 0; nUp < 8; ++nUp)
    {
        if (bAskForReply)
            AskForReplies(strFolder);
        CReplyDefinition definition;
        // The nearest folder whose reply knows the target decides; folders above it are not asked.
        if (edit.m_edit.m_nDefinitionLine != 0 &&
            FindReplyDefinition(strFolder, edit.m_strTarget, definition))
        {
            // Nanoseconds since the epoch, the unit of m_nReplyTime, so the two can be compared
            // directly.
            const long long nListTime = edit.m_stamp.m_nModifiedSeconds * 1000000000LL +
                                        edit.m_stamp.m_nModifiedNanoseconds;
            // A reply no newer than the list may describe an earlier text, so it cannot contradict
            // the edit; an equal time counts as old too. A newer one must name the same file and
            // the same line.
            if (definition.m_nReplyTime <= nListTime ||
                (definition.m_strFile == edit.m_strPath &&
                 definition.m_nLine == edit.m_edit.m_nDefinitionLine))
                return true;
            refusal.m_strFile = edit.m_strShown;
            refusal.m_nLine = edit.m_edit.m_nDefinitionLine;
            refusal.m_strReason = "CMake's file API reply in " +
                                  ShownPath(definition.m_strBuildFolder) + " has target " +
                                  edit.m_strTarget + " defined at " +
                                  ShownPath(definition.m_strFile) + ":" +
                                  std::to_string(definition.m_nLine) + ", not here";
            return false;
        }
        if (strFolder == strTop || strFolder == "/")
            break;
        strFolder = DirectoryOf(strFolder);
    }
    // No reply is no objection: a project that was never configured can still be edited.
    return true;
}

} // namespace

// strFiles must hold at least one path, since the first one gives the starting folder. On true the
// edit is complete; on false the refusal tells why, and edit may be partly filled and is not to be
// used.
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
    // Starts with the first file's folder and shortens it until it holds them all. For
    // /p/src/a/x.cpp and /p/src/b/y.cpp it goes from /p/src/a to /p/src. The slash in the
    // comparison keeps /p/ab from passing as part of /p/a.
    std::string strFolder(DirectoryOf(fullPaths.front()));
    for (const std::string& strFull : fullPaths)
        while (strFolder != "/" && !strFull.starts_with(strFolder + "/"))
            strFolder = DirectoryOf(strFolder);

    // The last list that was read without finding the target, which is also the highest. Empty
    // means that no list was met at all, and the closing message depends on the difference.
    std::string strLastSearched;
    // The search ends at the style's folder when it is above the files, or, when it
    // is not, at the files' own folder; without one, at the nearest CMakeLists.txt
    // that calls project().
    const bool bTopAbove = !strTopFolder.empty() &&
                           (strFolder == strTopFolder ||
                            strFolder.starts_with(strTopFolder == "/" ? "/" : strTopFolder + "/"));
    while (true)
    {
        const std::string strLists =
            (strFolder == "/" ? "" : strFolder) + "/" + std::string(kListsName);
        struct stat st;
        // lstat looks at the name itself; stat would follow a link and hide it from the check
        // below.
        if (lstat(strLists.c_str(), &st) == 0)
        {
            // Filled in ahead of the checks, so that the refusals about this list need to give
            // just their reason, and a better line if they have one.
            refusal.m_strFile = ShownPath(strLists);
            refusal.m_nLine = 1;
            // A link may lead into another project: its file is not this one's to edit.
            if (S_ISLNK(st.st_mode))
            {
                std::string strText(4096, '\0');
                const ssize_t n = readlink(strLists.c_str(), strText.data(), strText.size());
                // readlink writes no end mark, so the length must come from its result. A failure
                // leaves the text empty, and a longer target is cut at 4096 bytes.
                strText.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
                refusal.m_strReason =
                    "is a link to " + EscapeControls(strText) + "; it is not edited";
                return false;
            }
            if (!S_ISREG(st.st_mode))
            {
                refusal.m_strReason = "is no file";
                return false;
            }
            if (static_cast<std::size_t>(st.st_size) > kMaxListsBytes)
            {
                refusal.m_strReason = "is larger than 4 MiB, too large to be edited here";
                return false;
            }
            std::string strBytes;
            // Taken before the read. If the file changes in between, the plan holds the older
            // stamp, and CMakeFileUnchanged will see that it no longer matches.
            edit.m_stamp = FileStampOf(strLists);
            if (const int nErr = ReadFileStart(strLists, kMaxListsBytes + 1, strBytes))
            {
                refusal.m_strReason = std::string("cannot be read: ") + std::strerror(nErr);
                return false;
            }
            // The paths as the list names them: relative to its folder.
            std::vector<std::string> relative;
            const std::string strPrefix = strFolder == "/" ? "/" : strFolder + "/";
            // The prefix can be cut without a test, because strFolder began as a folder common to
            // all the files and has only moved up since. In /p, the file /p/src/a.cpp becomes
            // src/a.cpp.
            for (const std::string& strFull : fullPaths)
                relative.push_back(strFull.substr(strPrefix.size()));
            std::size_t nLine = 0;
            std::string strReason;
            switch (AddSourcesToTarget(strBytes, strTarget, relative, strFolder, edit.m_edit, nLine,
                                       strReason))
            {
            case SourceListResult::Edited:
                edit.m_strPath = strLists;
                edit.m_strShown = ShownPath(strLists);
                // Moved, not copied: strBytes is not used again on this path.
                edit.m_strOld = std::move(strBytes);
                return ConfirmWithReply(edit, strTopFolder, bAskForReply, refusal);
            case SourceListResult::Refused:
                refusal.m_nLine = nLine;
                refusal.m_strReason = std::move(strReason);
                return false;
            case SourceListResult::NotHere:
                // Leaves the switch alone; the climb goes on below.
                break;
            }
            strLastSearched = strLists;
            CCMakeFile file;
            CCMakeSyntaxError error;
            // This break leaves the loop, unlike the one in the switch, and leads to the refusal
            // at the end. A list that cannot be parsed never gets here, as AddSourcesToTarget has
            // refused it.
            if (strTopFolder.empty() && ReadCMakeFile(strBytes, file, error) && HasProject(file))
                break;
        }
        else if (errno != ENOENT && errno != ENOTDIR)
        {
            // A missing list is normal and the climb goes on. With any other error, such as a
            // folder that may not be searched, a list might exist unseen, and passing over it
            // could lead to the wrong one.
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
    if (strLastSearched.empty())
    {
        // No list exists to point at, so the message names the place where one would be expected,
        // beside the first new file.
        refusal.m_strFile = ShownPath((std::string(DirectoryOf(fullPaths.front())) == "/"
                                           ? ""
                                           : std::string(DirectoryOf(fullPaths.front()))) +
                                      "/" + std::string(kListsName));
        refusal.m_nLine = 1;
        refusal.m_strReason =
            "no CMakeLists.txt in the new files' folder or above it defines target " +
            std::string(strTarget);
        return false;
    }
    // Lists were read but none has the target; the refusal points at the highest one.
    refusal.m_strFile = ShownPath(strLastSearched);
    refusal.m_nLine = 1;
    refusal.m_strReason = "target " + std::string(strTarget) +
                          " is defined neither here nor in a CMakeLists.txt between here and the "
                          "new files";
    return false;
}

// Meant to be asked just before the new text replaces the old. The stamp is compared first, which
// spares the read when it differs; the bytes then catch a change that left the stamp as it was. A
// file that can no longer be read counts as changed.
bool CMakeFileUnchanged(const CCMakeEdit& edit)
{
    std::string strBytes;
    return FileStampOf(edit.m_strPath) == edit.m_stamp &&
           ReadFileStart(edit.m_strPath, kMaxListsBytes + 1, strBytes) == 0 &&
           strBytes == edit.m_strOld;
}

std::string DescribeCMakeEdit(const CCMakeEdit& edit)
{
    const std::string strTarget = " target " + edit.m_strTarget;
    if (!edit.Changes())
        return edit.m_strShown + ": already lists the new files in" + strTarget;
    const std::size_t nLines = edit.m_edit.m_nAddedLines;
    // No added lines although something changes means a list on one line, so files are counted:
    // "adds 2 files to target app".
    if (nLines == 0)
        return edit.m_strShown + ": adds " + std::to_string(edit.m_edit.m_added.size()) +
               (edit.m_edit.m_added.size() == 1 ? " file" : " files") + " to" + strTarget;
    return edit.m_strShown + ": adds " + std::to_string(nLines) +
           (nLines == 1 ? " line" : " lines") + " to" + strTarget;
}
