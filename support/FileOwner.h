#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

// Whose files a run acts on. A project may come from a cloned repository or lie in a
// folder that other accounts write to (/tmp, a shared checkout), and what a file says
// ends up in the files written, so a file found on disk is read or acted on only when
// it belongs to an account that could have put it there for this one. There is one
// rule, in three strengths:
//
// - AccountOrSystem: this account, or root where the file is the system's (a system
//   include folder, a preset style under /usr, a compile database or CMake file that
//   a package installed). The rule for the files of the user's project and of the
//   user's own configuration.
// - Account: this account alone. The files the programs make for themselves (the
//   cache, the recovery store's records, lock files, commit records, temporaries): no
//   other account, root included, has any business putting one in their place, and
//   one that stands there is told as such rather than used.
// - AccountOrPrivileged: this account; any account when the run is root's. A
//   replacing run of root gives each temporary its target's owner, so what it left
//   behind belongs to other accounts; such a run acts on one only where its own
//   record or the temporary's seal names it.
//
// Anyone is for a file the user named himself (a style file on the command line) or
// one that is only looked at for what it declares (a base class's header): no owner
// is refused.
enum class FileOwners
{
    AccountOrSystem,
    Account,
    AccountOrPrivileged,
    Anyone,
};

// True when a file of nOwner may be acted on under nOwners.
bool IsPermittedOwner(uid_t nOwner, FileOwners nOwners);

// True when the file belongs to the account that runs this process (FileOwners::Account).
inline bool IsOwnFile(uid_t nOwner)
{
    return IsPermittedOwner(nOwner, FileOwners::Account);
}

// What the account database says of an account, looked up with getpwuid_r (safe from
// any thread); every field is empty for an account it does not know.
struct CAccountEntry
{
    std::string m_strLogin;
    // The first field of the entry's comment: the account's full name.
    std::string m_strFullName;
    std::string m_strHome;
};
CAccountEntry LookUpAccount(uid_t nUid);

// The account's login name as messages show it, its control characters escaped;
// strNumberPrefix and the number ("uid 4243") when the system knows no name for it.
std::string AccountName(uid_t nUid, std::string_view strNumberPrefix = {});

// A lock file or a commit record of another account stands where the run needs its
// own: nothing was written.
class CForeignFileError : public std::runtime_error
{
public:
    CForeignFileError(std::string strPath, uid_t nOwner);

    std::string m_strPath;
    uid_t m_nOwner;
};
