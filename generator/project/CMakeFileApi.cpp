/*
 * Reads what CMake recorded about a configured project and, where no record exists, leaves a
 * request for one. Both entry points start from the same list of build folders. The lookup goes
 * from the reply's index to its codemodel, from there to the target's file, and then turns that
 * file's numbered graph of calls into plain backtraces. Anything absent or malformed on the way
 * makes a build folder count as having no answer, and the next one is tried.
 */
#include "CMakeFileApi.h"

#include "support/ConfinedFolder.h"
#include "support/FileErrors.h"
#include "support/FileOwner.h"
#include "support/FileStamp.h"
#include "support/JsonValue.h"
#include "support/Path.h"
#include "support/UserFile.h"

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

// Both start with a slash because they are appended directly to a build folder's path.
constexpr std::string_view kReply = "/.cmake/api/v1/reply";
constexpr std::string_view kQuery = "/.cmake/api/v1/query";

// lstat() looks at the entry itself, so a link to a folder is refused even when its target belongs
// to this account. A missing path gives false too.
bool IsOwnFolder(const std::string& strPath)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && IsOwnFile(st.st_uid);
}

// A regular file of this account, read as JSON.
bool ReadJson(const std::string& strPath, CJsonValue& value)
{
    std::string strBytes;
    std::size_t nFault = 0;
    return ReadUserFile(strPath, {.m_nOwners = FileOwners::Account, .m_nMaxBytes = kMaxReplyBytes},
                        strBytes)
               .Ok() &&
           CJsonValue::Parse(strBytes, value, nFault);
}

// Sorting matters to the callers, as readdir() promises no order: it fixes which build folder is
// tried first and which index file comes last. A folder that cannot be opened gives an empty list.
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
    // The root folder is replaced by an empty string, so "/" gives "/build" and not "//build".
    const std::string strBuild = (strSourceFolder == "/" ? "" : strSourceFolder) + "/build";
    std::vector<std::string> folders;
    // A link named build may lead into another project: only a folder of our own.
    if (!IsOwnFolder(strBuild))
        return folders;
    // "build" itself comes before the folders in it, so its reply wins when several list the
    // target.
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

// The index a number stands for, or npos when it is none.
std::size_t IndexOf(const CJsonValue& value)
{
    std::size_t n = 0;
    return value.AsIndex(n) ? n : static_cast<std::size_t>(-1);
}

// The reply file of a target, read; the time of the reply's index.
bool TargetInReply(const std::string& strBuild, const std::string& strSourceFolder,
                   std::string_view strTarget, CJsonValue& details, long long& nReplyTime)
{
    const std::string strReply = strBuild + std::string(kReply);
    if (!IsOwnFolder(strReply))
        return false;
    // The names are sorted and each match replaces the one before, so the last index in name order
    // is kept, which is the current one by CMake's naming.
    std::string strIndex;
    for (const std::string& strName : Names(strReply))
        if (strName.starts_with("index-") && strName.ends_with(".json"))
            strIndex = strName;
    CJsonValue index;
    if (strIndex.empty() || !ReadJson(strReply + "/" + strIndex, index))
        return false;
    // The layout read below is that of major version 2, so a codemodel of another major version is
    // passed over.
    std::string strCodemodel;
    for (const CJsonValue& object : index["objects"].Elements())
        if (object["kind"].AsString() == "codemodel" && object["version"]["major"].AsNumber() == 2)
            strCodemodel = object["jsonFile"].AsString();
    CJsonValue codemodel;
    // A build folder may have been configured for another source tree. Its reply is refused unless
    // its cleaned source path equals strSourceFolder as text.
    if (!IsReplyFileName(strCodemodel) || !ReadJson(strReply + "/" + strCodemodel, codemodel) ||
        CleanPath(codemodel["paths"]["source"].AsString()) != strSourceFolder)
        return false;
    // With several configurations, such as Debug and Release, the first that lists the target
    // decides, and the sources of the others are not merged in.
    for (const CJsonValue& configuration : codemodel["configurations"].Elements())
        for (const CJsonValue& target : configuration["targets"].Elements())
        {
            if (target["name"].AsString() != strTarget)
                continue;
            const std::string& strFile = target["jsonFile"].AsString();
            if (!IsReplyFileName(strFile) || !ReadJson(strReply + "/" + strFile, details))
                return false;
            // The time is that of the index, not of the target's file. 5 seconds and 20
            // nanoseconds give 5000000020.
            const CFileStamp reply = FileStampOf(strReply + "/" + strIndex);
            nReplyTime = reply.m_nModifiedSeconds * 1000000000LL + reply.m_nModifiedNanoseconds;
            return true;
        }
    return false;
}

} // namespace

bool FindReplyTarget(const std::string& strSourceFolder, std::string_view strTarget,
                     CReplyTarget& target)
{
    for (const std::string& strBuild : BuildFolders(strSourceFolder))
    {
        CJsonValue details;
        // Each try starts from an empty target, so nothing of a build folder that failed is left
        // in the answer.
        target = CReplyTarget();
        if (!TargetInReply(strBuild, strSourceFolder, strTarget, details, target.m_nReplyTime))
            continue;
        target.m_strBuildFolder = strBuild;
        const CJsonValue& graph = details["backtraceGraph"];
        // IndexOf() gives the largest std::size_t for a missing number, so comparing with a size
        // covers both a missing index and one out of range.
        const std::size_t nNodes = graph["nodes"].Elements().size();
        for (const CJsonValue& source : details["sources"].Elements())
        {
            CReplySource added;
            added.m_strPath = CleanPath(source["path"].AsString(), strSourceFolder);
            // Each node names its file, line and command, and its caller as parent.
            std::size_t nNode = IndexOf(source["backtrace"]);
            // The walk ends at a node without a parent. The limit of 64 frames also ends it when
            // the parents form a circle.
            for (std::size_t nFrames = 0; nNode < nNodes && nFrames < 64; ++nFrames)
            {
                const CJsonValue& node = graph["nodes"][nNode];
                CReplyFrame frame;
                const std::size_t nFile = IndexOf(node["file"]);
                const std::size_t nCommand = IndexOf(node["command"]);
                const std::size_t nLine = IndexOf(node["line"]);
                // Without a valid file the frame is of no use: the backtrace stops here and keeps
                // the inner frames already added.
                if (nFile >= graph["files"].Elements().size())
                    break;
                frame.m_strFile = CleanPath(graph["files"][nFile].AsString(), strSourceFolder);
                frame.m_nLine = nLine == static_cast<std::size_t>(-1) ? 0 : nLine;
                if (nCommand < graph["commands"].Elements().size())
                    frame.m_strCommand = graph["commands"][nCommand].AsString();
                added.m_backtrace.push_back(std::move(frame));
                nNode = IndexOf(node["parent"]);
            }
            // A source without a backtrace is still listed, with no frames.
            target.m_sources.push_back(std::move(added));
        }
        return true;
    }
    return false;
}

void AskForReplies(const std::string& strSourceFolder)
{
    for (const std::string& strBuild : BuildFolders(strSourceFolder))
    {
        struct stat st;
        // Any entry of that name counts as a reply, even one that FindReplyTarget() would refuse.
        if (lstat((strBuild + std::string(kReply)).c_str(), &st) == 0)
            continue;
        // Made and opened one folder at a time below the project, so that a link put
        // in place of one cannot take the query elsewhere.
        const std::string strQuery = strBuild + std::string(kQuery);
        // Refusals and errors are caught per folder, so one that fails does not keep the others
        // from getting their query.
        try
        {
            const CConfinedFolder folder =
                OpenConfinedFolder(strSourceFolder, strQuery, true, strQuery);
            // O_NOFOLLOW refuses a link at the last name and O_NONBLOCK keeps a pipe there from
            // blocking the open. Without O_TRUNC an existing query file keeps its content. Nothing
            // is written, since the file's name is the whole request.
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
