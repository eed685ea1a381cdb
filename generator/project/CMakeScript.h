#pragma once

#include "support/CMakeLexer.h"
#include "support/FileStamp.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The CMake files of one source directory in the order CMake runs them, read as a
// person reads them: the CMakeLists.txt files of the folders above it (for the
// variables and the project() they set), its own CMakeLists.txt, and each file
// include()d by a literal path, its commands standing where the include() stands.
// Each command keeps the blocks around it, and the variables are known as far as
// a reader can tell them: set once to literal items, or appended to.

struct CScriptFile
{
    std::string m_strPath;      // absolute
    std::string m_strFolder;    // its folder: CMAKE_CURRENT_LIST_DIR
    std::string m_strDirectory; // the source directory it runs in: CMAKE_CURRENT_SOURCE_DIR
    std::unique_ptr<std::string> m_pText; // where m_file's values point
    std::string_view m_strText;
    CFileStamp m_stamp;
    CCMakeFile m_file;
};

// A block around a command: if(), foreach(), while(), function(), macro(), block().
struct CScriptBlock
{
    std::string_view m_strKind; // the opening command, lower case
    std::size_t m_nLine = 0;    // its line, in the command's file
    std::size_t m_nId = 0;      // one for each block of the script
    std::size_t m_nBranch = 0;  // for if(): 0 before the first elseif()/else(), then 1, 2...
};

struct CScriptStep
{
    std::size_t m_nFile = 0;
    const CCMakeCommand* m_pCommand = nullptr;
    std::vector<CScriptBlock> m_blocks; // outermost first
};

// How a command writes a variable.
enum class VariableWrite
{
    Set,    // set(NAME items...)
    Append, // list(APPEND|PREPEND|INSERT NAME ...), set(NAME ${NAME} items...)
    Glob,   // file(GLOB|GLOB_RECURSE NAME ...)
    Change, // list(REMOVE_ITEM|FILTER|TRANSFORM|SORT... NAME), string(... NAME ...)
    Made,   // a function, a macro or another command given NAME as its result
};

struct CVariableWrite
{
    VariableWrite m_nKind = VariableWrite::Set;
    std::size_t m_nStep = 0;
    std::size_t m_nFirst = 0; // the first item among the command's arguments
    std::size_t m_nEnd = 0;   // past the last item
};

// Why a script could not be read: the file and line.
struct CScriptError
{
    std::string m_strPath;
    std::size_t m_nLine = 0;
    std::string m_strReason;
};

class CCMakeScript
{
public:
    // With bReadIncludes, include() of a literal path reads that file from disk when
    // it is a regular file below strTopFolder (absolute), a few levels deep.
    CCMakeScript(bool bReadIncludes, std::string strTopFolder)
        : m_bReadIncludes(bReadIncludes), m_strTopFolder(std::move(strTopFolder))
    {
    }

    // Adds the CMakeLists.txt strPath (absolute) of its folder's source directory,
    // its text pText as read into file, after those of the folders above it. False
    // with the error when a file it includes is no CMake text.
    bool AddLists(const std::string& strPath, std::unique_ptr<std::string> pText, CCMakeFile file,
                  const CFileStamp& stamp, CScriptError& error);

    const std::deque<CScriptFile>& Files() const { return m_files; }
    const std::vector<CScriptStep>& Steps() const { return m_steps; }
    const CScriptStep& Step(std::size_t n) const { return m_steps[n]; }
    const CScriptFile& FileOf(std::size_t nStep) const { return m_files[m_steps[nStep].m_nFile]; }

    // The text of file nFile, taken out: the script is not used after it.
    std::string TakeText(std::size_t nFile) { return std::move(*m_files[nFile].m_pText); }

    // The writes of a variable that step nStep sees, in run order: those before it in
    // its own source directory or in one above (each directory has its own scope).
    std::vector<CVariableWrite> Writes(const std::string& strName, std::size_t nStep) const;

    // strRaw (an argument's value) with its variable references replaced where a
    // reader knows them at step nStep: the folder variables, the project's name and
    // folder, and variables set once to one literal item. False when one is unknown.
    bool Resolve(std::string_view strRaw, std::size_t nStep, std::string& strValue) const;

    // The line of step nStep in its file and that file as absolute path.
    std::size_t LineOf(std::size_t nStep) const { return m_steps[nStep].m_pCommand->m_nLine; }

private:
    // Indexes the commands of the file added last, and adds the files it includes.
    bool AddFile(const std::string& strDirectory, int nDepth, CScriptError& error);
    bool Resolve(std::string_view strRaw, std::size_t nStep, std::string& strValue,
                 int nDepth) const;
    void IndexWrites(std::size_t nStep);

    bool m_bReadIncludes;
    std::string m_strTopFolder;
    std::deque<CScriptFile> m_files;
    std::vector<CScriptStep> m_steps;
    std::vector<CScriptBlock> m_open; // the blocks open while the files are added
    std::size_t m_nBlocks = 0;
    std::unordered_map<std::string, std::vector<CVariableWrite>> m_writes;
};
