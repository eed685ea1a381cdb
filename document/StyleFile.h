#pragma once

#include "generator/model/OutputStyle.h"
#include "support/FileOwner.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A project's style file, ".halvern-style": a private-profile file whose [style]
// section sets keys of the output style. It is found as a build tool finds its own
// settings: the first one in the folder that will hold the header file or in one of
// the folders above it, up to the root.

inline constexpr std::string_view kStyleFileName = ".halvern-style";

// Why a style file cannot be used.
struct CStyleFault
{
    std::string m_strFile;
    std::size_t m_nLine = 0; // 0: the file as a whole
    std::string m_strFault;

    // "FILE:LINE: FAULT", or "FILE: FAULT" for the whole file.
    std::string Describe() const;
};

// The nearest style file from strFolder (absolute) up to the root, or empty. A file of
// that name (or a link, a folder, a pipe) owned by another user than the one running
// is passed over, as the lookup goes on above it: it may have been put in a shared
// folder by someone else. Root's files count as the user's own. Each one passed over is
// told in pSkipped ("skipped /tmp/.halvern-style: owned by mallory").
std::string FindStyleFile(std::string_view strFolder, std::vector<std::string>* pSkipped = nullptr);

// The folder that will hold the header of the typed file name strFileName, absolute.
std::string HeaderFolderOf(std::string_view strFileName);

// Reads the style file at strPath over style.m_style, which keeps the values of the
// keys it does not set, and records the file and the line of each key it sets.
// False with the fault when the file cannot be read, a line of its [style] section is
// no setting, a key is unknown or repeated, or a value is not accepted; style is then
// unchanged. A line may end in LF or CR LF, not in CR alone; the one section is
// [style], once; a byte-order mark at the start is skipped. The fault shows the file's
// control characters escaped (\x1b). The file, and each link on the way to it, must
// belong to an owner nOwners permits: anyone's for a file the user names, the user's
// or the system's for one that was looked up (LookUpStyle).
bool ReadStyleFile(const std::string& strPath, CStyleInEffect& style, CStyleFault& fault,
                   FileOwners nOwners = FileOwners::Anyone);

// The style in effect for the typed file name strFileName: the nearest style file's,
// else the classic style; style.m_skippedFiles tells the files passed over. False with
// the fault of a style file that cannot be used.
bool LookUpStyle(std::string_view strFileName, CStyleInEffect& style, CStyleFault& fault);

// The text of a new style file: the [style] section with every key at its classic
// value, each after a comment line saying what it does.
std::string NewStyleFileText();

// The same with every key at style's value; strWhich says which values they are
// ("Every key is at its classic value") in the comment at the top. pNotes gives a
// learnt style's notes: a key with one has a second comment line, "; learnt from
// NOTE" (or "; not learnt: ..." for a note that starts so), which ReadStyleFile reads
// back into CStyleInEffect::m_learnt.
std::string NewStyleFileText(const COutputStyle& style, std::string_view strWhich,
                             const std::array<std::string, kStyleKeyCount>* pNotes = nullptr);

// The comment line's start that tells what a key of a learnt style came from.
inline constexpr std::string_view kLearntFrom = "; learnt from ";
