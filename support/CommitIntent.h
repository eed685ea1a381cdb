#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The record of files moved into place together: which temporary goes onto which
// target. It is written before the first move, and a process killed half-way through
// leaves it behind; the next one that takes the same lock completes the moves, so
// that the targets always hold the files of one run.
//
// It travels with the temporaries: the last temporary to be moved carries it as the
// extended attribute kCommitSealAttribute (a seal), flushed to the disk by that
// temporary's own sync; where the file system keeps no extended attributes it is a
// file of its own instead, beside the targets (WriteCommitIntent), flushed with them.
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
// Each temporary is flushed to the disk on its own before the first move: after a
// power cut a record may be whole while a temporary is not, and then the size and
// checksum tell, and the moves (none of which was made) are undone instead.
// A path in the record's own folder (for a seal, the folder of the temporary that
// carries it) is stored as its bare name; any other (a target reached through a
// symbolic link, or a file of the run in another folder) as a clean absolute path. A
// temporary is always in its target's folder. A record comes from disk and may have
// been planted (committed into a repository, written by another account): recovery
// acts on it only when every field is as a run of the caller's own files writes it,
// and the identities match the temporaries found.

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

// The checksum of a temporary's bytes in the record, taken 32 bytes at a time.
// Pieces added one after the other give the checksum of their bytes together,
// however they are cut.
class CContentChecksum
{
public:
    void Add(std::string_view strBytes);
    std::uint64_t Value() const;

private:
    // Four lanes, each taking every fourth word of a 32-byte block, so that their
    // multiplications overlap.
    void MixBlock(const unsigned char* pBlock);

    std::uint64_t m_lanes[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                                0x27d4eb2f165667c5ull};
    std::uint64_t m_nLength = 0;
    unsigned char m_tail[32] = {};
};

// The checksum of strBytes as one piece.
std::uint64_t ContentChecksum(std::string_view strBytes);

// The name of the extended attribute that holds a seal.
inline constexpr const char* kCommitSealAttribute = "user.halvern.commit";

// A seal has a compact form too, so that the seal of two files in one folder fits the
// room an inode keeps for extended attributes (on ext4 with 256-byte inodes, 56 bytes
// for this attribute's value) and the sync of its temporary writes no block of its own.
// The facts are those of the format above, the names told by what the carrier's name
// says already:
//     "h3"
//     DEVICE     varint, not 0: the device of every temporary
//     then for each move, in the order of the moves:
//         KIND       one byte, 0 "replace" or 1 "new"
//         RANDOM     three bytes, the XXXXXX of its temporary ".NAME.new-XXXXXX", which
//                    is beside the target and named after it (TemporaryFile.h)
//         INODE      varint, not 0
//         SIZE       varint
//         CHECKSUM   eight bytes, lowest first
//         SHARED     varint: how many of the leading bytes of the target's path as the
//                    record stores it are those of the NAME in the carrier's name
//         REST       varint length, then the path's other bytes
//     nothing after the last move
// A varint is 7 bits a byte, the lowest first, each byte but the last with its top bit
// set, and no longer than it needs to be. A seal whose files cannot be told this way
// (their temporaries on several devices, or named otherwise) takes the format above.

// The record's bytes for the moves, its paths stored for a record at strRecordPath
// (for a seal, the path of the temporary that carries it).
std::string CommitIntentBytes(const std::string& strRecordPath,
                              const std::vector<CIntentEntry>& entries);

// The seal's bytes for the moves, on the temporary at strCarrierPath: the compact form
// where it can tell them, else CommitIntentBytes.
std::string CommitSealBytes(const std::string& strCarrierPath,
                            const std::vector<CIntentEntry>& entries);

// Writes the record to strPath, in the order of the moves, flushed to the disk when bSync.
// The record is a new file: one that is there already is left alone and the write fails
// (EEXIST). Throws CFileError naming strPath when it cannot.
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

// Under the lock of the run that writes ownTargets: completes the moves that a seal
// on a temporary beside one of them names, as RecoverInterruptedCommit does for a
// record, then removes the temporaries of the targets (of any kind) that no process
// holds and that belong to this account, as RemoveAbandonedTemporaries does. A
// sealed temporary whose seal names files that are not the run's is kept for the
// run it belongs to. Links at the targets are followed; it never throws.
void RecoverSealedCommits(const std::vector<std::string>& ownTargets);
