#include "CMakeFileApi.h"

#include "support/ConfinedFolder.h"
#include "support/FileErrors.h"
#include "support/FileStamp.h"
#include "support/FileStart.h"
#include "support/JsonValue.h"
#include "support/Path.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// The reply's files are small; a larger one is no reply of CMake's.
constexpr std::size_t kMaxReplyBytes = 16 * 1024 * 1024;

constexpr std::string_view kReply = "/.cmake/api/v1/reply";
constexpr std::string_view kQuery = "/.cmake/api/v1/query";

// lstat does not follow a symbolic link, so a link to a folder fails this test whoever owns its
// target.
bool IsOwnFolder(const std::string& strPath)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// A regular file of this account, read as JSON.
bool ReadJson(const std::string& strPath, CJsonValue& value)
{
    struct stat st;
    if (lstat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        static_cast<std::size_t>(st.st_size) > kMaxReplyBytes)
        return false;
    std::string strBytes;
    std::size_t nFault = 0;
    return ReadFileStart(strPath, kMaxReplyBytes, strBytes) == 0 &&
           CJsonValue::Parse(strBytes, value, nFault);
}

// Sorted by bytes and without names that begin with a dot, which also drops "." and "..". A folder
// that cannot be opened gives an empty list. DefinitionInReply depends on the order.
std::vector<std::string> Names(const std::string& strFolder)
{
    std::vector<std::string> names;
    if (DIR* pDir = opendir(strFolder.c_str()))
    {
        while (const dirent* pEntry = readdir(pDir))
            if (pEntry->d_name[0] != '.')
                names.emplace_back(pEntry->d_name);
        closedir(pDir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The configured build folders of a source folder: "build" and the folders in it.
std::vector<std::string> BuildFolders(const std::string& strSourceFolder)
{
    const std::string strBuild = (strSourceFolder == "/" ? "" : strSourceFolder) + "/build";
    std::vector<std::string> folders;
    // A link named build may lead into another project: only a folder of our own.
    if (!IsOwnFolder(strBuild))
        return folders;
    std::vector<std::string> candidates = {strBuild};
    for (const std::string& strName : Names(strBuild))
        candidates.push_back(strBuild + "/" + strName);
    for (const std::string& strFolder : candidates)
    {
        struct stat st;
        if (IsOwnFolder(strFolder) && lstat((strFolder + "/CMakeCache.txt").c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            folders.push_back(strFolder);
    }
    return folders;
}

// A file named by a reply: a name inside the reply folder, nothing else.
bool IsReplyFileName(const std::string& strName)
{
    return !strName.empty() && strName.find('/') == std::string::npos && strName != "." &&
           strName != "..";
}

bool DefinitionInReply(const std::string& strBuild, const std::string& strSourceFolder,
                       std::string_view strTarget, CReplyDefinition& definition)
{
    const std::string strReply = strBuild + std::string(kReply);
    if (!IsOwnFolder(strReply))
        return false;
    // The newest index names the reply's files.
    std::string strIndex;
    for (const std::string& strName : Names(strReply))
        if (strName.starts_with("index-") && strName.ends_with(".json"))
            strIndex = strName;
    CJsonValue index;
    if (strIndex.empty() || !ReadJson(strReply + "/" + strIndex, index))
        return false;
    std::string strCodemodel;
    for (const CJsonValue& object : index["objects"].Elements())
        if (object["kind"].AsString() == "codemodel" && object["version"]["major"].AsNumber() == 2)
            strCodemodel = object["jsonFile"].AsString();
    CJsonValue codemodel;
    if (!IsReplyFileName(strCodemodel) || !ReadJson(strReply + "/" + strCodemodel, codemodel) ||
        CleanPath(codemodel["paths"]["source"].AsString()) != strSourceFolder)
        return false;
    for (const CJsonValue& configuration : codemodel["configurations"].Elements())
        for (const CJsonValue& target : configuration["targets"].Elements())
        {
            if (target["name"].AsString() != strTarget)
                continue;
            CJsonValue details;
            const std::string& strFile = target["jsonFile"].AsString();
            if (!IsReplyFileName(strFile) || !ReadJson(strReply + "/" + strFile, details))
                return false;
            // The target's backtrace is the node of the command that defined it.
            const CJsonValue& graph = details["backtraceGraph"];
            // Each number is checked to be an index before it is one.
            std::size_t nBacktrace = 0, nFile = 0, nLine = 0;
            if (!details["backtrace"].AsIndex(nBacktrace))
                return false;
            const CJsonValue& node = graph["nodes"][nBacktrace];
            if (!node["file"].AsIndex(nFile) || !node["line"].AsIndex(nLine) || nLine < 1)
                return false;
            const std::string& strDefined = graph["files"][nFile].AsString();
            if (strDefined.empty())
                return false;
            definition.m_strBuildFolder = strBuild;
            definition.m_strFile = CleanPath(strDefined, strSourceFolder);
            definition.m_nLine = nLine;
            const CFileStamp reply = FileStampOf(strReply + "/" + strIndex);
            definition.m_nReplyTime =
                reply.m_nModifiedSeconds * 1000000000LL + reply.m_nModifiedNanoseconds;
            return true;
        }
    return false;
}

} // namespace

bool FindReplyDefinition(const std::string& strSourceFolder, std::string_view strTarget,
                         CReplyDefinition& definition)
{
    for (const std::string& strBuild : BuildFolders(strSourceFolder))
        if (DefinitionInReply(strBuild, strSourceFolder, strTarget, definition))
            return true;
    return false;
}

void AskForReplies(const std::string& strSourceFolder)
{
    for (const std::string& strBuild : BuildFolders(strSourceFolder))
    {
        struct stat st;
        if (lstat((strBuild + std::string(kReply)).c_str(), &st) == 0)
            continue;
        // Made and opened one folder at a time below the project, so that a link put
        // in place of one cannot take the query elsewhere.
        const std::string strQuery = strBuild + std::string(kQuery);
        try
        {
            const CConfinedFolder folder =
                OpenConfinedFolder(strSourceFolder, strQuery, true, strQuery);
            const int fd = openat(folder.Descriptor(), "codemodel-v2",
                                  O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
            if (fd >= 0)
                close(fd);
        }
        catch (const CPathRefusal&)
        {
        }
        catch (const CFileError&)
        {
        }
    }
}
