#pragma once

#include <cstdint>
#include <string>

// What tells one state of a file from another without reading it: which file it is
// (device and inode), its size and its modification time. A file that another
// program replaced or wrote has another stamp.
struct CFileStamp
{
    bool m_bExists = false;
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
    std::int64_t m_nSize = 0;
    std::int64_t m_nModifiedSeconds = 0;
    long m_nModifiedNanoseconds = 0;

    bool operator==(const CFileStamp&) const = default;
};

// The stamp of the file strPath names, following symbolic links; m_bExists false
// when there is none.
CFileStamp FileStampOf(const std::string& strPath);
