#pragma once

#include "TolvaneFileInfo.h"
#include "support/FileStamp.h"

#include <cstdint>
#include <string>
#include <vector>

// The recovery copies of documents with unsaved changes, in one folder shared by
// every running instance of the program. Each copy is a document file (the format
// every save writes, written beside and then renamed) named "<pid>-<n>", with its
// companion "<pid>-<n>.path" telling the document it belongs to (its path, its
// window's title and which file it was). An instance holds an exclusive lock on
// "<pid>.lock" while it runs, so that another instance tells the copies of a live
// instance from those that a killed one left behind.
//
// Whatever is found in the folder may have been put there by someone else (a folder
// shared or copied): every file is opened without following links or blocking, must
// be a regular file of the user's and is read only up to a size. Anything else is
// left where it is and told; nothing found is ever removed unless it is a file of
// ours that the protocol says may go.
class CRecoveryStore
{
public:
    explicit CRecoveryStore(std::string strFolder);
    ~CRecoveryStore();
    CRecoveryStore(const CRecoveryStore&) = delete;
    CRecoveryStore& operator=(const CRecoveryStore&) = delete;

    const std::string& Folder() const { return m_strFolder; }

    // What a copy's companion tells of its document.
    struct COrigin
    {
        std::string m_strDocumentPath; // empty for a document never saved
        std::string m_strTitle;        // the title its window had ("Tolvan2", "item.tpl")
        // The document's file as it was opened or last saved; m_bExists false when the
        // document has none, or the companion did not tell (one of an older version).
        CFileStamp m_stamp;
    };

    // A key for one more document's copy, one that names no file yet.
    int NewKey();

    // Writes the copy for key nKey; creates the folder and takes this instance's
    // lock first. Returns 0, or the errno of what failed (ENOSPC, EROFS, ...).
    int Write(int nKey, const COrigin& origin, const CTolvaneFileInfo& info);
    // Removes the copy for key nKey, unless the copies are being kept.
    void Remove(int nKey);
    // From now on Remove keeps the copies: the program is ending without its
    // documents having been saved or discarded.
    void KeepCopies() { m_bKeep = true; }
    bool KeepsCopies() const { return m_bKeep; }

    // A copy that an instance no longer running left behind.
    struct CLeftCopy
    {
        std::string m_strCopy; // the copy's file
        COrigin m_origin;
        CTolvaneFileInfo m_info;
        std::int64_t m_nTime = 0; // when it was written (seconds since the epoch)
    };
    // The copies of instances that are no longer running, oldest first. Their
    // owners' locks are held from now until ForgetLeftCopy or KeepLeftCopy has been
    // called for each of them, so that no other instance offers them at the same time.
    // What cannot be offered is left in place and told in pSkipped, one line each
    // ("FILE: why"): files that are no regular files of the user's, that are too large
    // or no copies, and copies that cannot be read now (too many open files, denied
    // access, an I/O error), which the next start offers again.
    std::vector<CLeftCopy> LeftCopies(std::vector<std::string>* pSkipped = nullptr);
    // Removes a copy that LeftCopies returned: the user declined it, or its texts are
    // safe elsewhere (saved, or in a copy of this instance).
    void ForgetLeftCopy(const std::string& strCopy);
    // Leaves a copy that LeftCopies returned for the next start.
    void KeepLeftCopy(const std::string& strCopy);

private:
    std::string CopyPath(long nPid, int nKey) const;
    int TakeOwnLock();
    // Removes the companions without copies and the locks without copies that ended
    // instances left; those that are no regular files of the user's are told in notes.
    void RemoveStaleFiles(const std::vector<std::string>& names, std::vector<std::string>& notes);
    void ReleaseTakenLock(const std::string& strCopy, bool bRemoveCopy);
    void ReleaseTakenLocks();

    std::string m_strFolder;
    int m_nLastKey = 0;
    bool m_bKeep = false;
    int m_nOwnLock = -1;
    // Locks of instances no longer running, held while their copies are offered.
    struct CTakenLock
    {
        std::string m_strPath;
        int m_fd;
        int m_nCopiesLeft;
    };
    std::vector<CTakenLock> m_takenLocks;
};

// The companion's bytes for origin, and origin from them; an older companion (the
// path alone) gives the path with no title or stamp.
std::string CompanionBytes(const CRecoveryStore::COrigin& origin);
CRecoveryStore::COrigin OriginOfCompanion(const std::string& strBytes);
