#pragma once

#include "Host.h"
#include "generator/model/ClassSpec.h"
#include "generator/model/OutputStyle.h"
#include "generator/project/BaseClassTraits.h"
#include "generator/project/CMakeSources.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// One run of "Create Files": checks the names, derives the two paths, asks before
// replacing existing files and writes the header and implementation files.

// The two files of a run: their paths and, once built, their bytes as on disk.
struct CClassFiles
{
    std::string m_strHeaderPath;
    std::string m_strImplementationPath;
    std::string m_strFileName; // the <FileName> value, in the style's encoding
    // The values of <Author>, <Email>, <Project> and <License>, in the style's
    // encoding; only a style in effect has them.
    std::string m_strAuthor;
    std::string m_strEmail;
    std::string m_strProject;
    std::string m_strLicense;
    std::string m_strHeader;
    std::string m_strImplementation;
    // The implementation's #include of its header where a style's layout puts the two
    // apart ("geo/circle.hpp"), in the texts' encoding; empty when it is the header's
    // file name.
    std::string m_strHeaderInclude;
    // The base class's header and what it tells of the base (PrepareClassFiles).
    CBaseClassInfo m_base;
    // The header's path from the style's include root (or the style file's folder)
    // for the guard's <Path>; empty without a style or for a header outside it.
    std::string m_strGuardPath;
    // The forms the nearest .clang-tidy's checks ask for, with a style's modern members.
    CCodeForms m_forms;
    // The standard the files are written for: the style's, or the project's where the
    // style leaves it to the project.
    CppStandard m_nStandard = CppStandard::Cpp17;
    // With a style's cmake-target: the planned edit of the project's CMakeLists.txt.
    std::optional<CCMakeEdit> m_cmake;
};

// True if strName (code page 1252) is an identifier and no C++ keyword, or with
// bQualified (a style in effect) such names joined by "::"; otherwise shows the
// invalid-name message naming it and returns false. An empty name passes.
bool IsValidClassName(const std::string& strName, CHost& host, bool bQualified = false);

// True unless the kind needs a schema and more's is neither a number nor a name;
// then shows the message saying so.
bool CheckSchema(const CMoreOptions& more, CHost& host);

// The stem of the two files from the file name typed: without a final ".h" or
// ".cpp", or the style's header or implementation extension (in any letter case),
// which would otherwise give "item.h.h".
std::string ClassFileStem(std::string_view strFileName, const COutputStyle& style = {});

// The path of one of a run's files without its extension: the stem, or with a
// style's header-folder or source-folder (strFolder) the stem's last component in
// that folder below the style file's, relative to the current folder when the stem is
// relative and the folder is below the current one.
std::string LayoutStem(std::string_view strStem, const std::string& strFolder,
                       const COutputStyle& style);

// strTemplate with its #include of "<FileName>.h" (or of the header's extension)
// written as strInclude; strTemplate as it is when strInclude is empty.
std::string RewriteHeaderInclude(std::string_view strTemplate, std::string_view strInclude,
                                 const COutputStyle& style);

// True when the run could write both files of a prepared run where their paths say:
// neither is a link, and their folders lead to no place outside the run's root (the
// style file's folder, or without a style the file's own; see ConfinedFolder.h).
// Otherwise shows the message the run would show ("circle.hpp is a link to
// ../../.bashrc; it is not replaced") and returns false. Nothing is made or read.
bool CheckWritePaths(const CClassFiles& files, const COutputStyle& style, CHost& host);

// When a directory entry named strPath exists, asks whether to replace it; true when
// there is none or the user answers Yes.
bool ConfirmReplace(const std::string& strPath, CHost& host);

// The checks and preparations that come before any question or file: names, the
// stem and the lower-casing of spec.m_strFileName (unless the style keeps it as
// typed), the paths with the style's extensions and the <FileName> value, with a
// style the values of its own variables for the two texts given (the author only
// when one names <Author> or <Email>), and the base class's header (while a style
// file is in effect) and traits. Shows the message of a failed check and returns
// false; a value that the style's encoding cannot hold fails only when one of the two
// texts names its variable. Tells the notes about the base class (no header found,
// copy members left out) through host.
bool PrepareClassFiles(CClassSpec& spec, CHost& host, CClassFiles& files,
                       const COutputStyle& style = {}, std::string_view strHTemplate = {},
                       std::string_view strCppTemplate = {});

// Builds both files' bytes for a prepared run: banner, substituted templates and
// bodies, in the style's line ends (CR LF for the classic style) and encoding. This
// is the one place where the bytes of a run are made: writing them, printing them and
// previewing them all come here. With format = clang-format, the UTF-8 LF text of
// each file goes through clang-format (for the file's own path, so that the
// project's .clang-format rules) before it takes the style's line ends and
// encoding; pFormatter formats them (the clang-format program without one). Throws
// std::bad_alloc when memory runs out, CFormatFailure (CodeFormatter.h) when a file
// cannot be formatted, and CFormatCancelled when the user gave up the formatting.
void BuildClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                     std::string_view strHTemplate, std::string_view strCppTemplate,
                     std::time_t tNow, CClassFiles& files, const COutputStyle& style = {},
                     CCodeFormatter* pFormatter = nullptr);

// For a prepared run whose style names a CMake target: plans the edit of the
// CMakeLists.txt that defines it into files.m_cmake, and with bTellListed (the run
// that writes) tells (host.ShowNotice) the files it lists already and asks CMake's
// file API for a reply where a build folder has none. False after showing the
// refusal ("FILE:LINE: REASON").
bool PlanCMakeFiles(CClassFiles& files, const COutputStyle& style, CHost& host,
                    bool bTellListed = false);

// The message of a file that could not be formatted, saying that format = none
// (--format none) writes the files unformatted.
class CFormatFailure;
std::string FormatFailureMessage(const CFormatFailure& failure);

// How a run ended.
enum class GenerationResult
{
    Written,  // both files are in place
    Refused,  // a name check failed
    Declined, // the user would not replace an existing file
    Failed,   // a file or memory failure; nothing was changed
};

// The whole run, telling how it ended: Written when both files were written; a
// refused check, a declined replacement or a file or memory failure is told to the
// user through host. A failed run leaves existing files as they were and creates
// none.
//
// Runs into one stem take turns: each holds the lock file ".STEM.halvern-lock" beside
// its targets while it looks at them and while it moves its files, but never while a
// question or message waits for the user; what is at the targets is looked at again
// after the answers, and a file that changed meanwhile is asked about again. Before
// anything else a run completes the moves of one that was killed half-way (recorded
// in ".STEM.halvern-intent", see CommitIntent.h) and removes the temporaries of the
// two targets that no live process holds; a record that names other files is left
// alone and told ("ignoring FILE: ..."), one of another account is a failure naming
// its owner, as the run cannot write its own record there. A target that did not
// exist when the questions were asked is never replaced silently: if one has appeared
// by the time the files are moved, the question about it is asked then.
//
// With a style's cmake-target, the CMakeLists.txt that defines the target is the
// third file of the run: read and planned under the stem's lock and the lock
// ".CMakeLists.txt.halvern-list-lock" beside it (runs of other stems may add to the same
// list), written beside itself and moved into place together with the two files
// under the same intent record. A refusal to edit it writes nothing (Refused), and so
// does a CMakeLists.txt that another program changed while the run went on.
GenerationResult GenerateClassFiles(CClassSpec& spec, const CMoreOptions& more,
                                    const std::string& strHTemplate,
                                    const std::string& strCppTemplate, CHost& host,
                                    const COutputStyle& style = {});
