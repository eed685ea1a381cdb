#pragma once

#include "TolvaneFileInfo.h"

#include <string>
#include <vector>

// The recovery copies of documents with unsaved changes, in one folder shared by
// every running instance of the program. Each copy is a document file (the format
// every save writes, written beside and then renamed) named "<pid>-<n>", with the
// path of the document it belongs to in "<pid>-<n>.path" (empty for a document
// never saved). An instance holds an exclusive lock on "<pid>.lock" while it runs,
// so that another instance tells the copies of a live instance from those that a
// killed one left behind.
class CRecoveryStore
{
public:
    explicit CRecoveryStore(std::string strFolder);
    ~CRecoveryStore();
    CRecoveryStore(const CRecoveryStore&) = delete;
    CRecoveryStore& operator=(const CRecoveryStore&) = delete;

    const std::string& Folder() const { return m_strFolder; }

    // A key for one more document's copy, one that names no file yet.
    int NewKey();

    // Writes the copy for key nKey; creates the folder and takes this instance's
    // lock first. False when it could not be written.
    bool Write(int nKey, const std::string& strDocumentPath, const CTolvaneFileInfo& info);
    // Removes the copy for key nKey, unless the copies are being kept.
    void Remove(int nKey);
    // From now on Remove keeps the copies: the program is ending without its
    // documents having been saved or discarded.
    void KeepCopies() { m_bKeep = true; }

    // A copy that an instance no longer running left behind.
    struct CLeftCopy
    {
        std::string m_strCopy;         // the copy's file
        std::string m_strDocumentPath; // empty for a document never saved
        CTolvaneFileInfo m_info;
    };
    // The copies of instances that are no longer running, oldest first. Their
    // owners' locks are held from now until ForgetLeftCopy has been called for each
    // of them, so that no other instance offers them at the same time. A copy that
    // cannot be read is removed.
    std::vector<CLeftCopy> LeftCopies();
    // Removes a copy that LeftCopies returned.
    void ForgetLeftCopy(const CLeftCopy& copy);

private:
    std::string CopyPath(long nPid, int nKey) const;
    bool TakeOwnLock();
    void RemoveStaleFiles(const std::vector<std::string>& names);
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
