#pragma once

#include "Generator.h"
#include "Host.h"
#include "generator/model/ClassSpec.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// What a run of "Create Files" would write, built by the same engine functions as
// the run itself, without asking anything and without touching a file: the
// desktop's Preview window and halvern-gen --diff show it.

// How building a run's files ended.
enum class ComposeResult
{
    Built,        // files holds both paths and both files' bytes (and the CMake edit)
    Refused,      // a name check failed, or the CMakeLists.txt cannot be edited
    NoMemory,     // memory ran out
    FormatFailed, // clang-format could not format a file
    PathRefused,  // a file is a link, or its folder leads outside (CheckWritePaths)
};

// The checks and the bytes of a run, in the order the run takes them: the names,
// then both files, then the edit of the CMakeLists.txt when the style names a
// target. Shows the message of a refused check, or "No Memory", through
// host. spec is a copy: the run lower-cases its file name. The style is the one the
// run follows (TextEncoding comes with it, from support/OutputStyle.h).
ComposeResult ComposeClassFiles(CClassSpec spec, const CMoreOptions& more,
                                std::string_view strHTemplate, std::string_view strCppTemplate,
                                std::time_t tNow, CHost& host, CClassFiles& files,
                                const COutputStyle& style = {});

// How a file to be written stands against what is on disk at its path.
enum class DiskState
{
    New,        // nothing there
    NoFolder,   // nothing there, and no folder to write it in
    Identical,  // a file with exactly these bytes
    Replaces,   // a file with other bytes
    Unreadable, // something that cannot be read as a file (a folder, no permission)
};

// A byte range of a file.
struct CByteSpan
{
    std::size_t m_nStart = 0;
    std::size_t m_nLength = 0;
    bool operator==(const CByteSpan&) const = default;
};

// One of the two files.
struct CPreviewFile
{
    std::string m_strPath;
    std::string m_strBytes;
    // Where a template text's variable was replaced by its value, in order.
    std::vector<CByteSpan> m_variables;
    // Those of them that hold the moment of the run (<Today>, <Date>, <Year>).
    std::vector<CByteSpan> m_dateSpans;
    DiskState m_nDiskState = DiskState::New;
    // The file on disk while m_nDiskState is Identical or Replaces.
    std::string m_strOnDisk;
};

struct CClassPreview
{
    // The message a run would show instead of writing (UTF-8), or empty.
    std::string m_strRefusal;
    CPreviewFile m_header;
    CPreviewFile m_implementation;
    // With a style's cmake-target: the CMakeLists.txt as the run would write it, and
    // what the edit does ("CMakeLists.txt: adds 2 lines to target geo").
    bool m_bHasCMake = false;
    CPreviewFile m_cmake;
    std::string m_strCMakeSummary;
    // The refusal is clang-format's failure, which the status line repeats.
    bool m_bFormatFailed = false;
    TextEncoding m_nEncoding = TextEncoding::CodePage1252;
    // The style file in effect; empty for the classic output.
    std::string m_strStyleFile;
    // The notes the run would give (UTF-8), such as a base class header not found.
    std::vector<std::string> m_notes;
};

// The whole preview: ComposeClassFiles with the messages kept instead of shown, the
// places of the substituted variables, and each file against the disk; what a run
// keeps for the next (see CHost::CacheFolder) goes to strCacheFolder. pFormatter
// formats the files of a style with format = clang-format (DefaultFormatter()
// without one).
CClassPreview PreviewClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                                std::string_view strHTemplate, std::string_view strCppTemplate,
                                std::time_t tNow, const CStyleInEffect& style = {},
                                const std::string& strCacheFolder = {},
                                CCodeFormatter* pFormatter = nullptr);

// Sets m_variables and m_dateSpans of the two files that ComposeClassFiles built
// from these arguments (m_strBytes holds each file's bytes; strHeaderInclude is the
// one the run gave; pFormatter and strCacheFolder as for PreviewClassFiles).
void FindVariables(const CClassSpec& spec, const CMoreOptions& more, std::string_view strHTemplate,
                   std::string_view strCppTemplate, std::time_t tNow, const COutputStyle& style,
                   const std::string& strHeaderInclude, CPreviewFile& header,
                   CPreviewFile& implementation, CCodeFormatter* pFormatter = nullptr,
                   const std::string& strCacheFolder = {});

// Reads what is at strPath and sets file's disk state from it. Files larger than
// nMaxBytes count as unreadable.
void CompareWithDisk(CPreviewFile& file, std::size_t nMaxBytes = 16 * 1024 * 1024);
