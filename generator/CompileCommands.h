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

// The include folders of the commands in strJson (-I, -iquote, -isystem, -idirafter,
// joined to their value or not), each once, in the order of their first appearance;
// a relative folder is taken from its command's "directory". A text that is no
// compilation database gives none.
std::vector<CIncludeFolder> ParseCompileCommandsIncludes(std::string_view strJson);

// The include folders of the compilation database in strProjectFolder or in its
// build/ folder, the first that can be read. A database that is not a regular file
// of this account (or root), or larger than 64 MiB, is left alone.
std::vector<CIncludeFolder> ProjectIncludeFolders(const std::string& strProjectFolder);
