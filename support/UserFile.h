#pragma once

#include "FileOwner.h"

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

// The one way a run opens a file of the user's or of the project's to read it (a
// style file and its texts, the recovery store's records, CMake files, a compilation
// database, the file API's replies, cache entries, a base class's header): such a
// file may come from a cloned repository or another account, so it is opened without
// following a link, without waiting on a named pipe or a device, and only once it is
// known to be a regular file of a permitted owner (FileOwner.h) of a size the caller
// can take. The descriptor is the file that was looked at: the name is looked at
// first, so that nothing but a regular file is ever opened, and the file opened must
// be that one (its device and inode), with the checks made again on it.
//
// A caller that takes the user's links (a style file that is a link into a folder of
// styles) asks for them to be followed: each link on the way must belong to a
// permitted owner, and the file it leads to is then opened as above.

// Why a file was not opened or read; UserFileFault::None when it was.
enum class UserFileFault
{
    None,
    Missing,      // nothing is there (ENOENT, ENOTDIR)
    Link,         // a symbolic link, where none is followed
    Folder,       // a directory
    Pipe,         // a named pipe
    Socket,       // a socket
    Device,       // a device, or any other kind of file that is not a regular one
    ForeignOwner, // of an owner the rule does not permit (Owner() says whose)
    TooLarge,     // over the caller's cap
    Replaced,     // another file took the name between the look and the open
    Failed,       // a call failed (Errno() says how)
};

// What a file must be to be opened.
struct CUserFileRules
{
    FileOwners m_nOwners = FileOwners::AccountOrSystem;
    // The largest size taken; a larger file is TooLarge. 0 takes any size.
    std::uint64_t m_nMaxBytes = 0;
    // Follow the links on the way (only for a path, not a name in a folder).
    bool m_bFollowLinks = false;
    // With m_bFollowLinks, a link must belong to a permitted owner under this rule.
    FileOwners m_nLinkOwners = FileOwners::AccountOrSystem;
};

// The checks on what stat says of a file that is there, in the order they are made:
// its owner, its kind, its size. For a caller that opens a file its own way (a lock
// file is made when missing, and opened for writing) and checks the result alike.
UserFileFault CheckUserFile(const struct stat& st, const CUserFileRules& rules);

// The text of CUserFile::Describe for a fault, what stat said and the errno.
std::string DescribeUserFileFault(UserFileFault nFault, const struct stat& st, int nErrno);

// A file opened by OpenUserFile, or why it was not. The descriptor is a blocking one,
// closed with the object (or by ReadUserFile).
class CUserFile
{
public:
    CUserFile() = default;
    ~CUserFile();
    CUserFile(CUserFile&& other) noexcept;
    CUserFile& operator=(CUserFile&& other) noexcept;

    // True when the file was opened (and, after ReadUserFile, read).
    bool Ok() const { return m_nFault == UserFileFault::None; }
    int Descriptor() const { return m_fd; }
    // What was there: the opened file, or the name looked at (a link's own for Link
    // and for ForeignOwner through a link).
    const struct stat& Status() const { return m_st; }
    UserFileFault Fault() const { return m_nFault; }
    int Errno() const { return m_nErrno; }
    uid_t Owner() const { return m_st.st_uid; }
    // The path opened: the one given, or where its links led.
    const std::string& Path() const { return m_strPath; }

    // Why the file is not taken, as the messages of the recovery store and the style
    // say it: "a symbolic link, not a file of its own", "a folder, not a file", "a
    // named pipe, not a file", "a socket, not a file", "a device, not a file", "owned
    // by NAME" (uid N when the system has no name), the errno's text for Missing and
    // Failed, "too large" for TooLarge and "was replaced while it was read" for
    // Replaced. Empty for None.
    std::string Describe() const;

    // Gives up the descriptor to the caller.
    int Release();

private:
    friend CUserFile OpenUserFile(int, const std::string&, const CUserFileRules&);
    friend UserFileFault ReadUserFile(CUserFile&, std::uint64_t, std::string&);

    int m_fd = -1;
    struct stat m_st = {};
    UserFileFault m_nFault = UserFileFault::None;
    int m_nErrno = 0;
    std::string m_strPath;
};

// Opens strName in the folder open at nFolderFd (AT_FDCWD: a path from the current
// folder) for reading, as the comment at the top says. A failed open has no
// descriptor, and Fault says why.
CUserFile OpenUserFile(int nFolderFd, const std::string& strName, const CUserFileRules& rules);
CUserFile OpenUserFile(const std::string& strPath, const CUserFileRules& rules);

// Reads the open file from where it stands to its end into strBytes, and closes it.
// With nMaxBytes (0: no cap) it reads at most that much: TooLarge when there is more,
// with strBytes holding the first nMaxBytes (the start of a large file, for a caller
// that wants only that). Failed, with the errno, when a read fails.
UserFileFault ReadUserFile(CUserFile& file, std::uint64_t nMaxBytes, std::string& strBytes);

// Opens and reads the whole file at strPath under rules, whose cap applies to the
// size seen and to the bytes read. The result, closed, says why the file was not
// read, if so, and what it was (Status).
CUserFile ReadUserFile(const std::string& strPath, const CUserFileRules& rules,
                       std::string& strBytes);
