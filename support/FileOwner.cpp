/*
 * Decides by effective uid whether a file's owner is acceptable, and turns uids into names for
 * messages. A failed account lookup yields empty fields rather than an error, so naming falls back
 * to the number.
 */
#include "FileOwner.h"

#include "ControlEscapes.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

bool IsPermittedOwner(uid_t nOwner, FileOwners nOwners)
{
    const uid_t nRunner = geteuid();
    switch (nOwners)
    {
    case FileOwners::AccountOrSystem:
        return nOwner == nRunner || nOwner == 0;
    case FileOwners::Account:
        return nOwner == nRunner;
    case FileOwners::AccountOrPrivileged:
        return nOwner == nRunner || nRunner == 0;
    case FileOwners::Anyone:
        break;
    }
    return true;
}

CAccountEntry LookUpAccount(uid_t nUid)
{
    CAccountEntry account;
    // An entry with long fields needs a larger buffer than the system suggests.
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* pEntry = nullptr;
    int nErr;
    // ERANGE means the buffer was too small: it grows fourfold from 4096 to at most 1048576 bytes,
    // and a failure there counts as unknown.
    while ((nErr = getpwuid_r(nUid, &entry, buffer.data(), buffer.size(), &pEntry)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 4);
    // An unknown uid can return 0 with a null pEntry, so both are tested.
    if (nErr != 0 || !pEntry)
        return account;
    if (pEntry->pw_name)
        account.m_strLogin = pEntry->pw_name;
    if (pEntry->pw_gecos)
    {
        account.m_strFullName = pEntry->pw_gecos;
        // "Build User,Room 4" is cut at index 10; without a comma, min turns npos into size(),
        // since erase(npos) would throw.
        account.m_strFullName.erase(
            std::min(account.m_strFullName.find(','), account.m_strFullName.size()));
    }
    if (pEntry->pw_dir)
        account.m_strHome = pEntry->pw_dir;
    return account;
}

std::string AccountName(uid_t nUid, std::string_view strNumberPrefix)
{
    const std::string strLogin = LookUpAccount(nUid).m_strLogin;
    if (strLogin.empty())
        return std::string(strNumberPrefix) + std::to_string(nUid);
    return EscapeControls(strLogin);
}

// The base is built first, so strPath is read for the message before being moved from.
CForeignFileError::CForeignFileError(std::string strPath, uid_t nOwner)
    : std::runtime_error(strPath + " belongs to " + AccountName(nOwner)),
      m_strPath(std::move(strPath)), m_nOwner(nOwner)
{
}
