/*
 * Finds the Qt 6 headers on disk and lists them as system include folders, the root first and then
 * its Qt module folders sorted by name. The search runs on the first call only; later calls get
 * the same list, even an empty one, so a Qt installed meanwhile is not noticed.
 */
#include "InstalledQt.h"

#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace
{

bool IsFolder(const std::string& strPath)
{
    // stat follows links, so a link to a folder counts as one; a path that cannot be read counts
    // as none.
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first folder of Qt 6's headers: Debian's per-architecture one, then the plain
// ones of other systems and of Qt's own installer.
std::string QtHeadersRoot()
{
    std::vector<std::string> candidates;
    if (DIR* pDir = opendir("/usr/include"))
    {
        while (const dirent* pEntry = readdir(pDir))
        {
            const std::string strName = pEntry->d_name;
            if (strName.find("-linux-") != std::string::npos)
                candidates.push_back("/usr/include/" + strName + "/qt6");
        }
        closedir(pDir);
    }
    // readdir promises no order, so sorting keeps the choice the same between runs. The plain
    // folders are added afterwards to stay last.
    std::sort(candidates.begin(), candidates.end());
    candidates.push_back("/usr/include/qt6");
    candidates.push_back("/usr/local/include/qt6");
    for (const std::string& strFolder : candidates)
        if (IsFolder(strFolder + "/QtCore"))
            return strFolder;
    return {};
}

std::vector<CIncludeFolder> FindFolders()
{
    std::vector<CIncludeFolder> folders;
    const std::string strRoot = QtHeadersRoot();
    if (strRoot.empty())
        return folders;
    folders.push_back({strRoot, true});
    std::vector<std::string> modules;
    if (DIR* pDir = opendir(strRoot.c_str()))
    {
        while (const dirent* pEntry = readdir(pDir))
        {
            const std::string strName = pEntry->d_name;
            // The folder test keeps out plain files whose names begin with Qt.
            if (strName.starts_with("Qt") && IsFolder(strRoot + "/" + strName))
                modules.push_back(strName);
        }
        closedir(pDir);
    }
    std::sort(modules.begin(), modules.end());
    for (const std::string& strModule : modules)
        folders.push_back({strRoot + "/" + strModule, true});
    return folders;
}

} // namespace

const std::vector<CIncludeFolder>& InstalledQtIncludeFolders()
{
    static const std::vector<CIncludeFolder> folders = FindFolders();
    return folders;
}
