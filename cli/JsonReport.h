#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What --json prints: one JSON object telling what a run did or would do, for an
// editor's plug-in that previews and writes through halvern-gen. The manual's JSON
// OUTPUT section describes each member; tests/cli/json_schema.json holds its schema.

// One file of the run: a class file or the CMakeLists.txt.
struct CJsonFile
{
    std::string m_strRole;  // "header", "source" or "cmake"
    std::string m_strPath;  // as the run names it
    std::string m_strState; // "new", "replaced", "identical" or "refused"
    bool m_bWritten = false;
    std::string m_strBytes; // the file's bytes as the run writes them
    std::string m_strDiff;  // --diff: its unified diff; empty when there is none
};

struct CJsonReport
{
    std::string m_strAction; // "write", "print" or "diff"
    std::vector<CJsonFile> m_files;
    // The CMake edit: the CMakeLists.txt, the first line the edit puts in and the
    // lines it puts in there.
    bool m_bCMakeEdit = false;
    std::string m_strCMakeFile;
    std::size_t m_nCMakeLine = 0;
    std::string m_strCMakeText;
    std::vector<std::string> m_messages; // what the run said on standard error
    int m_nStatus = 0;

    // The object, on one line, followed by a line feed.
    std::string Text() const;
};

// strText as a JSON string, quotes included; its bytes must be UTF-8.
std::string JsonString(std::string_view strText);

// Where strNew differs from strOld, by lines: the number of the first line of
// strNew that is not in strOld (from 1) and the lines of strNew that replace those
// of strOld there.
void ChangedLines(std::string_view strOld, std::string_view strNew, std::size_t& nLine,
                  std::string& strLines);
