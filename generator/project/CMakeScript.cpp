/*
 * Lays the commands of a project's CMake files out as one numbered run of steps, with the commands
 * of an included file placed right after their include(). While the steps are added, the blocks
 * open around each are recorded and its writes to variables are indexed by name. Lookups then work
 * backwards from a step: which earlier writes it can see, and what a text with variables in it
 * stands for there. Files have to be added in the order they run, the top folder's first, because
 * step numbers stand for time and CMAKE_SOURCE_DIR is taken from the first file. Reading an
 * include() already uses the lookups on the steps so far.
 */
#include "CMakeScript.h"

#include "support/Path.h"
#include "support/UserFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// An included file is a text a person edits, as a CMakeLists.txt is.
constexpr std::size_t kMaxIncludeBytes = 4 * 1024 * 1024;
// The file given to AddLists() has depth 0, so includes are followed down to depth 8. This also
// ends a file that includes itself.
constexpr int kMaxIncludeDepth = 8;
// Resolve() starts at depth 0 and fails beyond 8, so a value can pass through at most eight
// variables, each set from the next.
constexpr int kMaxResolveDepth = 8;

// The words are compared with lowered command names, and the opening word also serves as the kind
// of the open block.
struct CBlockWords
{
    std::string_view m_strOpen;
    std::string_view m_strClose;
};
constexpr CBlockWords kBlocks[] = {
    {"if", "endif"},       {"foreach", "endforeach"},
    {"while", "endwhile"}, {"function", "endfunction"},
    {"macro", "endmacro"}, {"block", "endblock"},
};

// Commands of CMake's own that never write a variable named by their first argument.
constexpr std::string_view kNoWriters[] = {"add_compile_definitions",
                                           "add_compile_options",
                                           "add_custom_command",
                                           "add_custom_target",
                                           "add_definitions",
                                           "add_dependencies",
                                           "add_executable",
                                           "add_library",
                                           "add_link_options",
                                           "add_subdirectory",
                                           "add_test",
                                           "cmake_minimum_required",
                                           "cmake_policy",
                                           "configure_file",
                                           "elseif",
                                           "else",
                                           "enable_language",
                                           "enable_testing",
                                           "endforeach",
                                           "endfunction",
                                           "endif",
                                           "endmacro",
                                           "endwhile",
                                           "export",
                                           "find_package",
                                           "foreach",
                                           "function",
                                           "if",
                                           "include",
                                           "include_directories",
                                           "install",
                                           "link_directories",
                                           "link_libraries",
                                           "macro",
                                           "mark_as_advanced",
                                           "message",
                                           "project",
                                           "qt_add_executable",
                                           "qt_add_library",
                                           "qt6_add_executable",
                                           "qt6_add_library",
                                           "qt_finalize_target",
                                           "return",
                                           "set_directory_properties",
                                           "set_property",
                                           "set_source_files_properties",
                                           "set_target_properties",
                                           "set_tests_properties",
                                           "source_group",
                                           "target_compile_definitions",
                                           "target_compile_features",
                                           "target_compile_options",
                                           "target_include_directories",
                                           "target_link_directories",
                                           "target_link_libraries",
                                           "target_link_options",
                                           "target_precompile_headers",
                                           "target_sources",
                                           "unset",
                                           "while",
                                           "block",
                                           "endblock"};

// The name must be lowered already. A command not in the list, such as a function of the project,
// is taken to write the variable named by its first argument. That can make a value unknown, but
// not wrongly known.
bool WritesNothing(std::string_view strLowered)
{
    return std::find(std::begin(kNoWriters), std::end(kNoWriters), strLowered) !=
           std::end(kNoWriters);
}

// Only such an argument is taken as a keyword or a plain variable name: quoted and bracket
// arguments and those containing a variable are not.
bool IsBare(const CCMakeArgument& arg)
{
    return arg.m_nKind == CMakeArgumentKind::Unquoted && !arg.m_bVariable;
}

// The end of set()'s items: before CACHE or PARENT_SCOPE.
std::size_t SetItemsEnd(const CCMakeCommand& command)
{
    // The search starts after the variable's name. In set(A x y CACHE STRING "doc") it returns 3,
    // so the items are arguments 1 and 2. Without a keyword all remaining arguments are items.
    for (std::size_t i = 1; i < command.m_args.size(); ++i)
        if (IsBare(command.m_args[i]) && (command.m_args[i].m_strValue == "CACHE" ||
                                          command.m_args[i].m_strValue == "PARENT_SCOPE"))
            return i;
    return command.m_args.size();
}

} // namespace

bool CCMakeScript::AddLists(const std::string& strPath, std::unique_ptr<std::string> pText,
                            CCMakeFile file, const CFileStamp& stamp, CScriptError& error)
{
    // A block left open at the end of an earlier file must not enclose the commands of this one.
    m_open.clear();
    CScriptFile& added = m_files.emplace_back();
    added.m_strPath = strPath;
    added.m_strFolder = std::string(DirectoryOf(strPath));
    // For a lists file both folders are the same. An included file keeps its own folder but takes
    // the directory of the file that includes it.
    added.m_strDirectory = added.m_strFolder;
    added.m_pText = std::move(pText);
    added.m_strText = *added.m_pText;
    added.m_stamp = stamp;
    added.m_file = std::move(file);
    return AddFile(added.m_strDirectory, 0, error);
}

// Works on the file added last, so the caller must put it at the end of m_files just before the
// call. The steps keep pointers to its commands, and the loop goes on with them after includes
// have added more files, so m_files has to keep its elements in place as it grows.
bool CCMakeScript::AddFile(const std::string& strDirectory, int nDepth, CScriptError& error)
{
    const std::size_t nFile = m_files.size() - 1;
    const CScriptFile& file = m_files.back();
    for (const CCMakeCommand& command : file.m_file.m_commands)
    {
        const std::string& strName = command.m_strLowered;
        bool bClose = false;
        for (const CBlockWords& words : kBlocks)
            bClose = bClose || strName == words.m_strClose;
        // A closing word leaves its block before its step is recorded, and an opening word enters
        // after it, so neither is inside the block it bounds. In if(A) x() else() y() endif(), x()
        // is in branch 0, else() and y() are in branch 1, and if() and endif() are outside. A
        // closing word with no block open is ignored.
        if (bClose && !m_open.empty())
            m_open.pop_back();
        if ((strName == "elseif" || strName == "else") && !m_open.empty() &&
            m_open.back().m_strKind == "if")
            ++m_open.back().m_nBranch;
        const std::size_t nStep = m_steps.size();
        m_steps.push_back({nFile, &command, m_open});
        // The growing number tells apart two blocks of the same kind, even on the same line.
        for (const CBlockWords& words : kBlocks)
            if (strName == words.m_strOpen)
                m_open.push_back({words.m_strOpen, command.m_nLine, ++m_nBlocks, 0});
        // The step must be in m_steps by now, as it is looked up there by number. Indexing before
        // the include is followed keeps the writes of each variable in step order.
        IndexWrites(nStep);
        if (strName != "include" || command.m_args.empty() || !m_bReadIncludes ||
            nDepth >= kMaxIncludeDepth)
            continue;
        // include() of a file by a literal path: its commands run here. A module
        // name (no '/' and no ".cmake") is CMake's or a package's, not the project's.
        std::string strInclude;
        // The path may use variables, with the values they have at this step. One that cannot be
        // worked out is skipped, not reported.
        if (!Resolve(command.m_args[0].m_strValue, nStep, strInclude) || strInclude.empty() ||
            (strInclude.find('/') == std::string::npos && !strInclude.ends_with(".cmake")))
            continue;
        // A relative path starts from the lists file's directory, also inside an included file:
        // under /p/src, include(b.cmake) in /p/src/cmake/a.cmake means /p/src/b.cmake.
        strInclude = CleanPath(strInclude, strDirectory);
        // The slash at the end keeps /p/app from matching /p/app2/x.cmake. The root already ends
        // in one.
        const std::string strTop = m_strTopFolder == "/" ? "/" : m_strTopFolder + "/";
        // Only a regular file of this account, reached through no link (a link may
        // lead into another project), below the project's folder.
        if (!strInclude.starts_with(strTop))
            continue;
        char szReal[PATH_MAX];
        // The resolved path equals the cleaned one only when no part of it is a link. A missing
        // file fails here as well.
        if (!realpath(strInclude.c_str(), szReal) || strInclude != szReal)
            continue;
        std::string strBytes;
        // The stamp is taken before the bytes are read, so a change made in between leaves the
        // older stamp with the file and can be noticed later.
        const CFileStamp included = FileStampOf(strInclude);
        if (!ReadUserFile(strInclude,
                          {.m_nOwners = FileOwners::Account, .m_nMaxBytes = kMaxIncludeBytes},
                          strBytes)
                 .Ok())
            continue;
        CScriptFile& added = m_files.emplace_back();
        added.m_strPath = strInclude;
        added.m_strFolder = std::string(DirectoryOf(strInclude));
        // CMake runs an included file in the scope of its includer, so its writes and its
        // CMAKE_CURRENT_SOURCE_DIR belong to that directory.
        added.m_strDirectory = strDirectory;
        added.m_pText = std::make_unique<std::string>(std::move(strBytes));
        added.m_strText = *added.m_pText;
        added.m_stamp = included;
        CCMakeSyntaxError syntax;
        // A file that could not be read was passed over, but one with a syntax error ends the
        // whole run: its commands would be missing from the steps without a sign. The error names
        // the included file and its line.
        if (!ReadCMakeFile(added.m_strText, added.m_file, syntax))
        {
            error.m_strPath = strInclude;
            error.m_nLine = syntax.m_nLine;
            error.m_strReason = "cannot be read as CMake: " + syntax.m_strReason;
            return false;
        }
        // With include() as step 4 and three plain commands in the file, these become steps 5 to 7
        // and the includer goes on at 8. m_open is shared, so blocks open around the include()
        // also enclose them.
        if (!AddFile(strDirectory, nDepth + 1, error))
            return false;
    }
    return true;
}

// Sorts a command by what it does to a variable: sets it, adds items, fills it from a glob,
// changes it or makes it in a way not followed here. The first three carry the range of arguments
// with the items, its end excluded; the others carry 0, 0.
void CCMakeScript::IndexWrites(std::size_t nStep)
{
    const CCMakeCommand& command = *m_steps[nStep].m_pCommand;
    const std::vector<CCMakeArgument>& args = command.m_args;
    const std::string& strName = command.m_strLowered;
    if (args.empty())
        return;
    // A name that itself contains a variable is left out, as the variable it stands for is not
    // known here.
    const auto add =
        [&](const CCMakeArgument& name, VariableWrite nKind, std::size_t nFirst, std::size_t nEnd)
    {
        if (name.m_nKind == CMakeArgumentKind::OpenParen ||
            name.m_nKind == CMakeArgumentKind::CloseParen || name.m_bVariable)
            return;
        m_writes[std::string(name.m_strValue)].push_back({nKind, nStep, nFirst, nEnd});
    };
    if (strName == "set")
    {
        const std::size_t nEnd = SetItemsEnd(command);
        // set(A ${A} x) adds to A: "${A}" is three characters longer than "A" and wraps it, so
        // this is an Append whose items start at argument 2. Only the first item is looked at, so
        // set(A x ${A}) stays a Set.
        const bool bSelf = nEnd > 1 && args[1].m_strValue.size() == args[0].m_strValue.size() + 3 &&
                           args[1].m_strValue.starts_with("${") &&
                           args[1].m_strValue.substr(2).starts_with(args[0].m_strValue) &&
                           args[1].m_strValue.ends_with('}');
        add(args[0], bSelf ? VariableWrite::Append : VariableWrite::Set, bSelf ? 2 : 1, nEnd);
    }
    else if (strName == "list" && args.size() >= 2)
    {
        // The items of APPEND and PREPEND follow the list's name. INSERT has a position between
        // them, so its items start at argument 3, capped at the argument count for a call that is
        // too short. The operations excluded last leave the list itself as it was; others, such as
        // SORT, count as a change with no items to name.
        const std::string_view strOp = args[0].m_strValue;
        if (strOp == "APPEND" || strOp == "PREPEND")
            add(args[1], VariableWrite::Append, 2, args.size());
        else if (strOp == "INSERT")
            add(args[1], VariableWrite::Append, std::min<std::size_t>(3, args.size()), args.size());
        else if (strOp != "LENGTH" && strOp != "GET" && strOp != "FIND" && strOp != "JOIN" &&
                 strOp != "SUBLIST")
            add(args[1], VariableWrite::Change, 0, 0);
    }
    else if (strName == "file" && args.size() >= 2 &&
             (args[0].m_strValue == "GLOB" || args[0].m_strValue == "GLOB_RECURSE"))
        add(args[1], VariableWrite::Glob, 2, args.size());
    else if (strName == "string")
    {
        // Where the result goes depends on the operation, so each bare argument after it is
        // recorded. string(TOUPPER x OUT) marks both x and OUT, which at worst makes Resolve()
        // give up on x.
        for (std::size_t i = 1; i < args.size(); ++i)
            if (IsBare(args[i]))
                add(args[i], VariableWrite::Change, 0, 0);
    }
    else if (strName == "aux_source_directory" && args.size() >= 2)
        add(args[1], VariableWrite::Made, 0, 0);
    else if (!WritesNothing(strName) && strName != "list" && strName != "file" && IsBare(args[0]))
        add(args[0], VariableWrite::Made, 0, 0);
}

// Gives the writes in step order, oldest first, and an empty list for a name not indexed.
std::vector<CVariableWrite> CCMakeScript::Writes(const std::string& strName,
                                                 std::size_t nStep) const
{
    std::vector<CVariableWrite> writes;
    const auto it = m_writes.find(strName);
    if (it == m_writes.end())
        return writes;
    const std::string& strDirectory = FileOf(nStep).m_strDirectory;
    for (const CVariableWrite& write : it->second)
    {
        const std::string& strWriter = FileOf(write.m_nStep).m_strDirectory;
        // A directory sees its own writes and those of the folders above it, as CMake hands
        // variables down but not up. The slash test keeps /p/src from counting as above /p/src2.
        // Equal paths are accepted first, so the index into the longer path stays in range.
        if (write.m_nStep < nStep &&
            (strWriter == strDirectory ||
             (strDirectory.starts_with(strWriter) &&
              (strWriter == "/" || strDirectory[strWriter.size()] == '/'))))
            writes.push_back(write);
    }
    return writes;
}

bool CCMakeScript::Resolve(std::string_view strRaw, std::size_t nStep, std::string& strValue) const
{
    return Resolve(strRaw, nStep, strValue, 0);
}

// Copies the text up to each "$" and puts in the value of each reference, or fails at the first
// one it cannot tell. On failure strValue may hold the part done so far and must not be used.
// After set(D src) and set(E ${D}/gui), "${E}/a.cmake" gives "src/gui/a.cmake", with D resolved at
// depth 2.
bool CCMakeScript::Resolve(std::string_view strRaw, std::size_t nStep, std::string& strValue,
                           int nDepth) const
{
    strValue.clear();
    if (nDepth > kMaxResolveDepth)
        return false;
    std::size_t nFrom = 0;
    while (true)
    {
        const std::size_t nDollar = strRaw.find('$', nFrom);
        if (nDollar == std::string_view::npos)
        {
            strValue.append(strRaw.substr(nFrom));
            return true;
        }
        strValue.append(strRaw.substr(nFrom, nDollar - nFrom));
        if (nDollar + 1 >= strRaw.size() || strRaw[nDollar + 1] != '{')
        {
            // "$<" is a generator expression, "$ENV{" and "$CACHE{" other sources.
            if (nDollar + 1 < strRaw.size() &&
                (strRaw[nDollar + 1] == '<' || strRaw.substr(nDollar + 1).starts_with("ENV{") ||
                 strRaw.substr(nDollar + 1).starts_with("CACHE{")))
                return false;
            // Any other "$" is plain text and is kept.
            strValue += '$';
            nFrom = nDollar + 1;
            continue;
        }
        const std::size_t nClose = strRaw.find('}', nDollar + 2);
        if (nClose == std::string_view::npos)
            return false;
        // The first "}" ends the name, so "${A_${B}}" yields "A_${B". The "$" in it shows a nested
        // reference, which is not worked out.
        const std::string_view strName = strRaw.substr(nDollar + 2, nClose - nDollar - 2);
        if (strName.find('$') != std::string_view::npos || strName.empty())
            return false;
        nFrom = nClose + 1;
        const CScriptFile& file = FileOf(nStep);
        // In /p/cmake/a.cmake included from /p/CMakeLists.txt this gives /p, while
        // CMAKE_CURRENT_LIST_DIR gives /p/cmake.
        if (strName == "CMAKE_CURRENT_SOURCE_DIR")
        {
            strValue += file.m_strDirectory;
            continue;
        }
        if (strName == "CMAKE_CURRENT_LIST_DIR")
        {
            strValue += file.m_strFolder;
            continue;
        }
        if (strName == "CMAKE_SOURCE_DIR")
        {
            strValue += m_files.front().m_strDirectory;
            continue;
        }
        // The project() that runs last before the step.
        const CScriptStep* pProject = nullptr;
        const bool bProjectName = strName == "PROJECT_NAME";
        const bool bProjectFolder = strName == "PROJECT_SOURCE_DIR";
        const bool bNamedFolder = strName.ends_with("_SOURCE_DIR") && !bProjectFolder;
        // The search goes back from the step itself to step 0. "_SOURCE_DIR" has 11 characters, so
        // "app_SOURCE_DIR", with 14, matches project(app). When no project() fits, the name is
        // treated as an ordinary variable further down.
        if (bProjectName || bProjectFolder || bNamedFolder)
            for (std::size_t n = nStep + 1; n-- > 0;)
            {
                const CCMakeCommand& command = *m_steps[n].m_pCommand;
                if (command.m_strLowered == "project" && !command.m_args.empty() &&
                    (!bNamedFolder || (strName.size() == command.m_args[0].m_strValue.size() + 11 &&
                                       strName.starts_with(command.m_args[0].m_strValue))))
                {
                    pProject = &m_steps[n];
                    break;
                }
            }
        if (pProject && bProjectName)
        {
            if (pProject->m_pCommand->m_args[0].m_bVariable)
                return false;
            strValue += pProject->m_pCommand->m_args[0].m_strValue;
            continue;
        }
        if (pProject)
        {
            // The folder is the directory in which project() ran, so a call in an included file
            // gives the includer's.
            strValue += m_files[pProject->m_nFile].m_strDirectory;
            continue;
        }
        // A variable set once to one item, and changed nowhere.
        const std::vector<CVariableWrite> writes = Writes(std::string(strName), nStep);
        // With a second write of whatever kind, the value would depend on which one took effect. A
        // variable with no write seen fails too, and is not taken as empty. set(A x y) has the
        // range 1 to 3, two items, and is refused as a list.
        if (writes.size() != 1 || writes[0].m_nKind != VariableWrite::Set ||
            writes[0].m_nEnd != writes[0].m_nFirst + 1)
            return false;
        const CCMakeArgument& item =
            m_steps[writes[0].m_nStep].m_pCommand->m_args[writes[0].m_nFirst];
        // An unquoted a;b is a list of two items although it is one argument. In quotes the
        // semicolon is allowed.
        if (item.m_nKind == CMakeArgumentKind::OpenParen ||
            item.m_nKind == CMakeArgumentKind::CloseParen ||
            (item.m_nKind == CMakeArgumentKind::Unquoted &&
             item.m_strValue.find(';') != std::string::npos))
            return false;
        std::string strInner;
        // Bracket text is taken as it stands, since CMake expands no variables in it. Other text
        // is resolved at the step that set it, not at the one that uses it:
        // ${CMAKE_CURRENT_LIST_DIR} set in /p/cmake/a.cmake keeps meaning /p/cmake when used from
        // /p/CMakeLists.txt.
        if (item.m_nKind == CMakeArgumentKind::Bracket)
            strInner = item.m_strValue;
        else if (!Resolve(item.m_strValue, writes[0].m_nStep, strInner, nDepth + 1))
            return false;
        strValue += strInner;
    }
}
