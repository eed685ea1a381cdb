#pragma once

#include <stdexcept>
#include <string>
#include <sys/types.h>

// Files found on disk that another account owns: a run never acts on them, and says
// whose they are when one stands where the run needs a file of its own.

// The account's login name, or its number when the system knows no name for it.
std::string AccountName(uid_t nUid);

// True when the file belongs to the account that runs this process.
bool IsOwnFile(uid_t nOwner);

// A lock file or a commit record of another account stands where the run needs its
// own: nothing was written.
class CForeignFileError : public std::runtime_error
{
public:
    CForeignFileError(std::string strPath, uid_t nOwner);

    std::string m_strPath;
    uid_t m_nOwner;
};
