#pragma once

#include <string>
#include <string_view>
#include <vector>

// The include folders a project's compilation database names: the compile_commands.json
// that CMake (CMAKE_EXPORT_COMPILE_COMMANDS) and other build tools write beside the
// sources or in the build folder.

struct CIncludeFolder
{
    std::string m_strPath;  // absolute, clean
    bool m_bSystem = false; // given with -isystem or -idirafter
    bool operator==(const CIncludeFolder&) const = default;
};

// One command of a compilation database.
struct CCompileCommand
{
    std::string m_strDirectory;
    std::string m_strFile;
    std::vector<std::string> m_args; // the compiler first
};

// The commands of strJson; none for a text that is no compilation database.
std::vector<CCompileCommand> ParseCompileCommands(std::string_view strJson);

// The include folders of the commands in strJson (-I, -iquote, -isystem, -idirafter,
// joined to their value or not), each once, in the order of their first appearance;
// a relative folder is taken from its command's "directory". A text that is no
// compilation database gives none.
std::vector<CIncludeFolder> ParseCompileCommandsIncludes(std::string_view strJson);

// The include folders of the compilation database in strProjectFolder or in its
// build/ folder, the first that can be read. A database that is not a regular file
// of this account (or root), or larger than 64 MiB, is left alone.
std::vector<CIncludeFolder> ProjectIncludeFolders(const std::string& strProjectFolder);

// The flags that say how a file is read (include folders made absolute, macros, the
// standard, -f and -m options), from the command of a file in the folder of
// strHeaderPath, else from the first command of strJson; none without a command.
std::vector<std::string> CompileFlagsFor(std::string_view strJson, std::string_view strHeaderPath);

// The same from the compilation database that ProjectIncludeFolders reads.
std::vector<std::string> ProjectCompileFlags(const std::string& strProjectFolder,
                                             std::string_view strHeaderPath);
