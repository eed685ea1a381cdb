#pragma once

#include "support/FileStamp.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Adding a run's new files to the source list of a CMake target: the list is found
// as CMake's file API reply or a reader tells it, and given the paths in its own
// form: the prefix and quotes of the listed file nearest to them, their sorted
// place, one per line or on the line. Where an edit would be a guess (a variable set
// more than once under different conditions, a list a function makes or changes, a
// generator expression, a list inside foreach(), while(), function() or macro(), a
// target defined twice outside the branches of one if()) it is refused with the line
// that shows why, and nothing is edited. A file(GLOB) that matches the new files
// already needs no edit.

// Why a CMakeLists.txt is not edited: "FILE:LINE: REASON".
struct CCMakeRefusal
{
    std::string m_strFile; // as shown to the user
    std::size_t m_nLine = 0;
    std::string m_strReason;

    std::string Describe() const;
};

// The edit of one CMakeLists.txt text.
struct CSourceListEdit
{
    std::string m_strText;              // the edited text; the old one when nothing is added
    std::vector<std::string> m_added;   // the paths added, as written into the file
    std::vector<std::string> m_listed;  // the paths the target lists already
    std::vector<std::string> m_matched; // the paths a file(GLOB) of the target matches
    std::string m_strMatchedBy;         // "file(GLOB ...) on line 3"
    std::size_t m_nAddedLines = 0;      // how many lines the edit adds
    std::size_t m_nLine = 0;            // the line of the command that was edited
    std::size_t m_nDefinitionLine = 0;  // the line of the target's definition; 0: elsewhere
};

enum class SourceListResult
{
    NotHere, // no command of the text defines the target or adds sources to it
    Edited,  // edit holds the text with the paths added (or all were listed)
    Refused, // nLine and strReason tell why it cannot be edited
};

// Adds the paths strPaths (relative to the folder of the CMakeLists.txt, '/'
// between components) to target strTarget in strText, the text of the
// CMakeLists.txt in the absolute folder strFolder: into the target's literal source
// list after its last source, or in sorted position when the list is sorted, one per
// line in the list's own indentation (a list on one line stays on one line), in the
// text's line ends; a target without sources gets a target_sources(TARGET PRIVATE
// ...) after its definition. Paths already listed are not added again.
SourceListResult AddSourcesToTarget(std::string_view strText, std::string_view strTarget,
                                    const std::vector<std::string>& strPaths,
                                    const std::string& strFolder, CSourceListEdit& edit,
                                    std::size_t& nLine, std::string& strReason);

// The planned edit of a project's CMakeLists.txt for a run.
struct CCMakeEdit
{
    std::string m_strPath;  // the CMakeLists.txt, absolute
    std::string m_strShown; // its path as messages show it (relative below the current folder)
    std::string m_strTarget;
    std::string m_strOld; // its bytes when read
    CFileStamp m_stamp;   // its stamp when read
    CSourceListEdit m_edit;
    // Every CMake file the plan read (the CMakeLists.txt files, the included ones),
    // with its stamp then.
    std::vector<std::pair<std::string, CFileStamp>> m_read;

    // True when the edit changes the file.
    bool Changes() const { return m_edit.m_strText != m_strOld; }
};

// Plans adding the files strFiles (paths as given, in the order header,
// implementation) to target strTarget. CMake's own answer comes first: where a
// configured build folder of the project has a file API reply (CMakeFileApi.h)
// written after the CMake files last changed, the command that added the target's
// source nearest to the new files is the one edited, in whichever file it is.
// Else the CMakeLists.txt files from the files' folder upwards are read as a reader
// follows them (CMakeScript.h), and the nearest one with a command for the target
// is edited: the target's own definition, a target_sources(), or a set() or list()
// of a variable they use. The search goes up to and including strTopFolder
// (absolute; the folder of the style in effect), never above it: when it is not
// above the files, in the files' own folder only, and when it is empty, up to the
// nearest folder whose CMakeLists.txt calls project(). A CMakeLists.txt that is a
// symbolic link is refused, not followed. With bAskForReply the build folders
// without a reply get the query that asks for it.
// False with the refusal when no such file is found or an edit would be a guess.
bool PlanCMakeEdit(std::string_view strTarget, const std::vector<std::string>& strFiles,
                   const std::string& strTopFolder, CCMakeEdit& edit, CCMakeRefusal& refusal,
                   bool bAskForReply = false);

// True when the CMakeLists.txt of a plan still holds what the plan read.
bool CMakeFileUnchanged(const CCMakeEdit& edit);

// True when every CMake file a plan read has its stamp of then, and the one it edits
// its bytes: planned again, it would be the same plan.
bool CMakePlanHolds(const CCMakeEdit& edit);

// "CMakeLists.txt: adds 2 lines to target geo", "... already lists both files".
std::string DescribeCMakeEdit(const CCMakeEdit& edit);
