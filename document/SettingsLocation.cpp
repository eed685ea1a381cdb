/*
 * Builds the per-user paths of the settings file, the recovery folder and the cache folder. The
 * overloads without parameters read the environment and hand the values to their namesakes, which
 * differ only in the fallback folder and tail they give XdgPath. The result is just a string:
 * nothing here creates a folder or checks that it exists.
 */
#include "SettingsLocation.h"

#include "support/FileOwner.h"

#include <cstdlib>
#include <unistd.h>

namespace
{

const char* const kFolderAndName = "/halvern/TOLVANE.INI";

bool IsAbsolute(const char* szPath)
{
    // getenv gives null for an unset variable; an empty one fails at its terminator.
    return szPath != nullptr && szPath[0] == '/';
}

// The folder without closing slashes; "/" itself becomes empty.
std::string WithoutClosingSlash(std::string strDir)
{
    while (!strDir.empty() && strDir.back() == '/')
        strDir.pop_back();
    return strDir;
}

// szXdgDir when it is absolute, else the home directory followed by szUnderHome;
// then szTail. Empty when not even a home directory is known.
std::string XdgPath(const char* szXdgDir, const char* szHome, const char* szUnderHome,
                    const char* szTail)
{
    // An absolute XDG value replaces both home and szUnderHome: "/x/" with the tail "/halvern"
    // gives "/x/halvern".
    if (IsAbsolute(szXdgDir))
        return WithoutClosingSlash(szXdgDir) + szTail;
    // The account's entry is looked up only when HOME is unusable, and must be absolute too.
    std::string strHome;
    if (IsAbsolute(szHome))
        strHome = szHome;
    else if (std::string strEntry = LookUpAccount(getuid()).m_strHome; IsAbsolute(strEntry.c_str()))
        strHome = std::move(strEntry);
    else
        return {};
    return WithoutClosingSlash(strHome) + szUnderHome + szTail;
}

} // namespace

std::string SettingsFilePath(const char* szXdgConfigHome, const char* szHome)
{
    return XdgPath(szXdgConfigHome, szHome, "/.config", kFolderAndName);
}

std::string RecoveryFolderPath(const char* szXdgStateHome, const char* szHome)
{
    return XdgPath(szXdgStateHome, szHome, "/.local/state", "/halvern/recovery");
}

std::string RecoveryFolderPath()
{
    return RecoveryFolderPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string SettingsFilePath()
{
    return SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string CacheFolderPath(const char* szXdgCacheHome, const char* szHome)
{
    return XdgPath(szXdgCacheHome, szHome, "/.cache", "/halvern");
}

std::string CacheFolderPath()
{
    return CacheFolderPath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}
