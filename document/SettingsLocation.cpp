#include "SettingsLocation.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace
{

const char* const kFolderAndName = "/halvern/TOLVANE.INI";

bool IsAbsolute(const char* szPath)
{
    return szPath != nullptr && szPath[0] == '/';
}

// The folder without closing slashes; "/" itself becomes empty.
std::string WithoutClosingSlash(std::string strDir)
{
    while (!strDir.empty() && strDir.back() == '/')
        strDir.pop_back();
    return strDir;
}

} // namespace

std::string SettingsFilePath(const char* szXdgConfigHome, const char* szHome)
{
    if (IsAbsolute(szXdgConfigHome))
        return WithoutClosingSlash(szXdgConfigHome) + kFolderAndName;
    std::string strHome;
    if (IsAbsolute(szHome))
        strHome = szHome;
    else if (const passwd* pUser = getpwuid(getuid()); pUser && IsAbsolute(pUser->pw_dir))
        strHome = pUser->pw_dir;
    else
        return {};
    return WithoutClosingSlash(strHome) + "/.config" + kFolderAndName;
}

std::string SettingsFilePath()
{
    return SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}
