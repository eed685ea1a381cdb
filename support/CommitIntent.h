#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The record that files moved into place together write before the first move: which
// temporary goes onto which target. A process killed half-way through leaves it
// behind, and the next one that takes the same lock completes the moves, so that the
// targets always hold the files of one run.

// One move: the temporary (still the file nDevice, nInode) onto its target, where
// bNoReplace leaves an existing target alone.
struct CIntentEntry
{
    std::string m_strTemporary;
    std::string m_strTarget;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
    bool m_bNoReplace = false;
};

// Writes the record to strPath, in the order of the moves, flushed to the disk when
// bSync. Throws CFileError naming strPath when it cannot.
void WriteCommitIntent(const std::string& strPath, const std::vector<CIntentEntry>& entries,
                       bool bSync);

// Completes the moves of a record at strPath that its writer did not finish, then
// removes the record. A temporary that is missing and not on its target (so the run
// cannot be told apart from another) removes the remaining temporaries instead; so
// does a target of a new file that another program made meanwhile, and then the new
// files already placed are taken out again, as nobody can be asked about it. A record
// that was not written to its end is removed, since nothing was moved before it was
// complete. A temporary still held by a live process leaves everything alone. Call it
// only while holding the lock under which such records are written; it never throws.
void RecoverInterruptedCommit(const std::string& strPath);
