#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// CMake's file API: a configured build folder holds, once CMake was asked for it
// with a query file, a reply that tells each target's sources and the command that
// added each one (".cmake/api/v1/reply" with its index, codemodel and target files).
// A run that adds files to a target edits the command that added its source nearest
// to them.

// One frame of a backtrace: the command that ran, and where.
struct CReplyFrame
{
    std::string m_strCommand; // empty for the file CMake read (the frame at the bottom)
    std::string m_strFile;    // absolute
    std::size_t m_nLine = 0;  // 0 for the file CMake read
};

// A source of a target and the backtrace of the command that added it, innermost first.
struct CReplySource
{
    std::string m_strPath; // absolute, as the reply gives it
    std::vector<CReplyFrame> m_backtrace;
};

// A target as the reply of a build folder tells it.
struct CReplyTarget
{
    std::string m_strBuildFolder;
    long long m_nReplyTime = 0; // when the reply was written, in nanoseconds
    std::vector<CReplySource> m_sources;
};

// Looks for the build folders of the project whose top source folder is
// strSourceFolder (absolute): "build" in it and the folders directly in "build".
// True with strTarget as the first reply that lists it tells it: its sources, each
// with the backtrace of the command that added it. Reply files of another account,
// or that are no regular file or no JSON, are passed over.
bool FindReplyTarget(const std::string& strSourceFolder, std::string_view strTarget,
                     CReplyTarget& target);

// Puts the query file that asks CMake for a codemodel reply (an empty
// ".cmake/api/v1/query/codemodel-v2") into each configured build folder of
// strSourceFolder (one with a CMakeCache.txt, of this account) that has no reply
// yet, so that the next configure writes one. Failures are ignored.
void AskForReplies(const std::string& strSourceFolder);
