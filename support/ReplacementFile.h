#pragma once

#include "CommitIntent.h"
#include "ConfinedFolder.h"
#include "TemporaryFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// A file written beside its target and moved into place only once it is complete,
// so that a failure never leaves a target emptied or half-written.
//
// A symbolic link at the target is followed: the file it points to is replaced. A
// replaced file keeps its mode (and, where allowed, its owner); a new file gets
// 0666 less the umask. An existing target that is a directory, that is no regular
// file, or that the user may not write, is refused before anything is written.
// Every failure is a CFileError naming the target as it was given.
//
// The content is written to a hidden temporary beside the target (see
// TemporaryFile.h), which this process holds until the file is in place or dropped.
class CReplacementFile
{
public:
    // bMayReplace false makes a new file: whatever is at the target by the time the
    // file is moved there is left alone unless CommitTogether is told otherwise.
    explicit CReplacementFile(std::string strTarget, bool bMayReplace = true);
    // The same for the file strTarget (as the caller names it) in an open folder, which
    // must outlive the object: the file, its temporaries and its move are made relative
    // to that folder, and a link
    // at the target is never followed but refused (CPathRefusal, ConfinedFolder.h),
    // with bMayReplace and whenever the file comes to be replaced.
    CReplacementFile(const CConfinedFolder& folder, std::string strTarget, bool bMayReplace);
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    void Write(std::string_view strBytes);
    // Flushes the content to the disk (when an old file is to be replaced and bSync)
    // and closes.
    void Finish(bool bSync = true);
    // Moves the finished file over its target; for a new file whose target has
    // appeared meanwhile, a CFileError (Commit, EEXIST).
    void Commit();

private:
    friend bool CommitTogether(const std::vector<CReplacementFile*>& files,
                               const std::string& strIntentPath,
                               const std::function<bool(const std::string&)>& mayReplace);

    // Looks at what is at the target (lstat in a folder: a link is refused); false
    // when nothing is there.
    bool LookAtTarget(struct stat& st) const;
    // Refuses an existing target that cannot be replaced.
    void CheckTarget(const struct stat& st) const;
    // Gives the content the existing target's mode and owner.
    void TakeOverMode(const struct stat& st);
    // A new file's target has appeared and may be replaced after all.
    void AllowReplacing();
    // Renames the temporary onto the target; false when bNoReplace found it taken.
    bool Place(bool bNoReplace);
    // Swaps the temporary and the target, which is then in place while its old content
    // is under the temporary's name; false where the file system cannot swap names or
    // the target has gone.
    bool Exchange();
    // Swaps them back after a failure.
    void Unexchange();
    // Flushes the finished temporary to the disk.
    void Sync();
    // Drops the temporary of a file in place, removing the old content an exchange left.
    void ReleasePlaced();
    // Puts a placed file's content back into its temporary.
    void Unplace();
    // Moves the files in their order, keeping the old content of each replaced one but
    // the last until all are in place (swapped with its temporary, or as a hard link). Returns
    // files.size(), or the index of the new file whose target was taken, after taking out those
    // placed before it.
    static std::size_t MoveTogether(const std::vector<CReplacementFile*>& files);

    std::string m_strGiven;  // the path as the caller named it, for messages
    std::string m_strTarget; // the path that is replaced, after following links
    // The folder the target is in when it was opened as one (the caller's), and the target's
    // name relative to it; AT_FDCWD and m_strTarget otherwise.
    int m_nFolderFd = AT_FDCWD;
    std::string m_strName;
    COwnedTemporary m_temp;
    int m_fd = -1;             // the temporary, open for writing until Finish
    std::uint64_t m_nSize = 0; // the bytes written, and their checksum (CommitIntent.h)
    CContentChecksum m_checksum;
    bool m_bReplaces = false;
    bool m_bMayReplace = true;
    bool m_bPlaced = false;
    bool m_bExchanged = false; // placed by swapping names with the old file
};

// Finishes and moves all files into place. If one cannot be moved, those already
// moved are put back as they were (a replaced file regains its old content, a new
// one disappears) and the failure is thrown.
//
// With strIntentPath, which temporary goes where is recorded before the first move and
// dropped after the last (see CommitIntent.h): as a seal on the temporary moved last,
// or, on a file system without extended attributes, in the file strIntentPath; the
// caller holds a lock that covers both. When an old file is replaced, each temporary
// (and a record file) is flushed to the disk before the first move. A new file (bMayReplace
// false) whose target exists by now is moved only if mayReplace(the target as given) says so;
// otherwise nothing is moved and the result is false. New files are moved first, so no question
// comes after something was replaced.
bool CommitTogether(const std::vector<CReplacementFile*>& files,
                    const std::string& strIntentPath = {},
                    const std::function<bool(const std::string&)>& mayReplace = {});

// Removes the temporaries that writes of strTarget (following links) left behind and
// that no live process holds any more.
void RemoveAbandonedReplacements(const std::string& strTarget);

// Writes strBytes to strTarget through a CReplacementFile, after removing what
// earlier writes of it abandoned.
void ReplaceFileContent(const std::string& strTarget, std::string_view strBytes);
// The same for a new file: one that is at strTarget by the time the content is moved
// there is replaced only if mayReplace(strTarget) says so; otherwise it is left alone
// and the result is false.
bool WriteNewFileContent(const std::string& strTarget, std::string_view strBytes,
                         const std::function<bool(const std::string&)>& mayReplace);
