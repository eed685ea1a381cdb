#pragma once

#include "ClassSpec.h"
#include "Host.h"
#include "support/OutputStyle.h"

#include <ctime>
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
};

// True if strName (code page 1252) is an identifier and no C++ keyword; otherwise
// shows the invalid-name message naming it and returns false. An empty name passes.
bool IsValidClassName(const std::string& strName, CHost& host);

// True unless the kind needs a schema and more's is neither a number nor a name;
// then shows the message saying so.
bool CheckSchema(const CMoreOptions& more, CHost& host);

// The stem of the two files from the file name typed: without a final ".h" or
// ".cpp", or the style's header or implementation extension (in any letter case),
// which would otherwise give "item.h.h".
std::string ClassFileStem(std::string_view strFileName, const COutputStyle& style = {});

// When a directory entry named strPath exists, asks whether to replace it; true when
// there is none or the user answers Yes.
bool ConfirmReplace(const std::string& strPath, CHost& host);

// The checks and preparations that come before any question or file: names, the
// stem and the lower-casing of spec.m_strFileName (unless the style keeps it as
// typed), the paths with the style's extensions and the <FileName> value, and with a
// style the values of its own variables. Shows the message of a failed check and
// returns false; a value that the style's encoding cannot hold fails only when one of
// the two texts given names its variable.
bool PrepareClassFiles(CClassSpec& spec, CHost& host, CClassFiles& files,
                       const COutputStyle& style = {}, std::string_view strHTemplate = {},
                       std::string_view strCppTemplate = {});

// Builds both files' bytes for a prepared run: banner, substituted templates and
// bodies, in the style's line ends (CR LF for the classic style) and encoding. This
// is the one place where the bytes of a run are made: writing them, printing them and
// previewing them all come here. Throws std::bad_alloc when memory runs out.
void BuildClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                     std::string_view strHTemplate, std::string_view strCppTemplate,
                     std::time_t tNow, CClassFiles& files, const COutputStyle& style = {});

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
// its targets from its first question to its last file. Before anything else a run
// completes the moves of one that was killed half-way (recorded in
// ".STEM.halvern-intent", see CommitIntent.h) and removes the temporaries of the two
// targets that no live process holds. A target that did not exist when the questions
// were asked is never replaced silently: if one has appeared by the time the files
// are moved, the question about it is asked then.
GenerationResult GenerateClassFiles(CClassSpec& spec, const CMoreOptions& more,
                                    const std::string& strHTemplate,
                                    const std::string& strCppTemplate, CHost& host,
                                    const COutputStyle& style = {});
