#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The record that files moved into place together write before the first move: which
// temporary goes onto which target. A process killed half-way through leaves it
// behind, and the next one that takes the same lock completes the moves, so that the
// targets always hold the files of one run.
//
// The format: fields that each end with a NUL byte (which no path holds), namely
//     halvern-commit-2
//     then for each move, in the order of the moves:
//         KIND       "new" (the target must not exist) or "replace"
//         TEMPORARY  the temporary moved, ".NAME.new-XXXXXX" (TemporaryFile.h)
//         TARGET     the file it becomes, NAME
//         DEVICE     the temporary's device and inode, decimal, not 0
//         INODE
//         SIZE       the temporary's size in bytes, decimal
//         CHECKSUM   ContentChecksum of its bytes, 16 lower-case hexadecimal digits
//     end
// The record and the temporaries are flushed to the disk together, by one sync of
// their file system, before the first move: after a power cut a record may be
// whole while a temporary is not, and then the size and checksum tell, and the moves
// (none of which was made) are undone instead.
// A path in the record's own folder is stored as its bare name; any other (a target
// reached through a symbolic link, or a file of the run in another folder) as a clean
// absolute path. A temporary is always in its target's folder. A record comes from
// disk and may have been planted (committed into a repository, written by another
// account): recovery acts on it only when every field is as a run of the caller's own
// files writes it, and the identities match the temporaries found.

// One move: the temporary (still the file nDevice, nInode) onto its target, where
// bNoReplace leaves an existing target alone.
struct CIntentEntry
{
    std::string m_strTemporary;
    std::string m_strTarget;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
    bool m_bNoReplace = false;
    std::uint64_t m_nSize = 0;
    std::uint64_t m_nChecksum = 0;
};

// The checksum of a temporary's bytes in the record (64-bit FNV-1a), taken over
// pieces one after the other: the checksum so far is the start of the next piece's.
inline constexpr std::uint64_t kChecksumStart = 14695981039346656037ull;
std::uint64_t ContentChecksum(std::string_view strBytes, std::uint64_t nSoFar = kChecksumStart);

// Writes the record to strPath, in the order of the moves, flushed to the disk on its
// own when bSync (CommitTogether flushes it with the temporaries instead). The record is a new
// file: one that is there already is left alone and the write fails (EEXIST). Throws CFileError
// naming strPath when it cannot.
void WriteCommitIntent(const std::string& strPath, const std::vector<CIntentEntry>& entries,
                       bool bSync);

// What RecoverInterruptedCommit found at the record's path.
struct CRecovery
{
    enum Outcome
    {
        NoRecord, // nothing there
        Finished, // a record of this run's files: completed or undone, then removed
        Ignored,  // a record naming other files, or no regular file: not acted on, kept
        InUse,    // a record whose temporaries a live process holds: left alone
        Foreign,  // something of another account: not acted on, kept
    };
    Outcome m_nOutcome = NoRecord;
    uid_t m_nOwner = 0; // Foreign: whose it is
};

// Completes the moves of a record at strPath that its writer did not finish, then
// removes the record. ownTargets are the files the calling run writes; a record is
// acted on only when it is a regular file of this account naming nothing but them
// and their temporaries, with the identities of those temporaries (see the format
// above). A temporary that is missing and not on its target (so the run cannot be
// told apart from another) removes the remaining temporaries instead; so does a
// target of a new file that another program made meanwhile, and then the new files
// already placed are taken out again, as nobody can be asked about it. A record that
// was not written to its end is removed, since nothing was moved before it was
// complete. Only temporaries proven to be the run's are removed: their name, folder,
// owner, identity and an exclusive lock (TemporaryFile.h). Call it only while holding
// the lock under which such records are written; it never throws.
CRecovery RecoverInterruptedCommit(const std::string& strPath,
                                   const std::vector<std::string>& ownTargets);
