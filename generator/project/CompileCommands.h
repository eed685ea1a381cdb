#pragma once

#include "CompilerFlags.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A project's compilation database: the compile_commands.json that CMake
// (CMAKE_EXPORT_COMPILE_COMMANDS) and other build tools write beside the sources or in
// the build folder, read through CJsonRecordStream (CJsonReader for a text of another
// shape). A database of any size is streamed through once for what a run needs (its
// include folders, and where the first command of each folder stands), in memory that
// does not grow with it, a large one in parts by a few threads at once; that index is
// kept in the cache folder, keyed by the database's size and time, for the next run and
// the Preview. The flags of one command are read from where it stands.

// One command of a compilation database.
struct CCompileCommand
{
    std::string m_strDirectory;
    std::string m_strFile;
    std::vector<std::string> m_args; // the compiler first
};

// The commands of strJson, a relative "directory" taken from strBase. A text that is
// no compilation database gives the commands before its fault, and strFault (when
// given) says "LINE: what".
std::vector<CCompileCommand> ParseCompileCommands(std::string_view strJson,
                                                  std::string* pstrFault = nullptr,
                                                  const std::string& strBase = {});

// The include folders of the commands in strJson, each once, in the order of their
// first appearance.
std::vector<CIncludeFolder> ParseCompileCommandsIncludes(std::string_view strJson);

// What a run needs of a project's database.
struct CCompileDatabase
{
    std::string m_strPath; // the database; empty when the project has none
    // Why it was not read to its end, with its file and line: "PATH:LINE: not JSON:
    // the commands after it are not read".
    std::string m_strFault;
    std::vector<CIncludeFolder> m_includeFolders;
    // The folders of the commands' files, sorted, each with the offset of its first
    // command in the database; and the offset of the database's first command.
    std::vector<std::pair<std::string, std::uint64_t>> m_folders;
    std::uint64_t m_nFirstCommand = UINT64_MAX;
    // The database's identity when it was read: size, time, device and inode.
    std::string m_strStamp;
};

// The database in strProjectFolder or in its build/ folder, the first that is a
// regular file of this account (or root): from strCacheFolder when an index of it is
// kept there, else streamed through and then kept there (an empty folder keeps none).
CCompileDatabase ReadProjectDatabase(const std::string& strProjectFolder,
                                     const std::string& strCacheFolder);

// The flags a parse may be given (see ParseFlags) from the command of a file in the
// folder of strHeaderPath, else from the database's first command; none without one.
std::vector<std::string> DatabaseFlagsFor(const CCompileDatabase& database,
                                          std::string_view strHeaderPath,
                                          const std::string& strProjectFolder);

// The include folders and the flags of the project's database, as the two above.
std::vector<CIncludeFolder> ProjectIncludeFolders(const std::string& strProjectFolder,
                                                  const std::string& strCacheFolder = {});
std::vector<std::string> ProjectCompileFlags(const std::string& strProjectFolder,
                                             std::string_view strHeaderPath,
                                             const std::string& strCacheFolder = {});
