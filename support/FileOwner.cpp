/*
 * Names the owner of a file and compares it with the account running the process.
 */
#include "FileOwner.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string AccountName(uid_t nUid)
{
    std::vector<char> buffer(4096);
    struct passwd entry;
    struct passwd* pEntry = nullptr;
    if (getpwuid_r(nUid, &entry, buffer.data(), buffer.size(), &pEntry) == 0 && pEntry &&
        pEntry->pw_name && *pEntry->pw_name)
        return pEntry->pw_name;
    // Also reached when the lookup fails, as for an entry larger than the buffer.
    return std::to_string(nUid);
}

bool IsOwnFile(uid_t nOwner)
{
    // The effective user decides, not the real one.
    return nOwner == geteuid();
}

CForeignFileError::CForeignFileError(std::string strPath, uid_t nOwner)
    : std::runtime_error(strPath + " belongs to " + AccountName(nOwner)),
      m_strPath(std::move(strPath)), m_nOwner(nOwner)
{
}
