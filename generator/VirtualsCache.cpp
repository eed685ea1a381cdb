#include "VirtualsCache.h"

#include "support/TemporaryFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// An entry larger than this is no list of ours.
constexpr off_t kMaxEntrySize = 8 * 1024 * 1024;

// What an entry is the list of, as its first line: every input of the parse.
std::string EntryKey(const CVirtualsQuery& query, const struct stat& st)
{
    std::string strKey = "key\t" + query.m_strHeader + "\t" + std::to_string(st.st_size) + "\t" +
                         std::to_string(st.st_mtim.tv_sec) + "." +
                         std::to_string(st.st_mtim.tv_nsec) + "\t" + query.m_strBaseClass + "\t" +
                         query.m_strNamespace;
    for (const std::string& strFlag : query.m_flags)
        strKey += "\t" + strFlag;
    for (char& c : strKey)
        if (c == '\n')
            c = ' ';
    return strKey;
}

// FNV-1a, 64 bits: a file name for the key. The key itself stands in the entry, so
// two keys of one hash only take each other's place.
std::string EntryName(const std::string& strKey)
{
    std::uint64_t nHash = 0xcbf29ce484222325ULL;
    for (unsigned char c : strKey)
        nHash = (nHash ^ c) * 0x100000001b3ULL;
    char szName[32];
    std::snprintf(szName, sizeof szName, "virtuals-%016llx",
                  static_cast<unsigned long long>(nHash));
    return szName;
}

// The folder when it is a directory of ours, made (0700) when missing.
bool UsableFolder(const std::string& strFolder)
{
    struct stat st;
    if (lstat(strFolder.c_str(), &st) != 0)
    {
        // Its parent (~/.cache) may be missing too.
        const std::size_t nSlash = strFolder.rfind('/');
        if (nSlash != std::string::npos && nSlash > 0)
            mkdir(strFolder.substr(0, nSlash).c_str(), 0700);
        if (mkdir(strFolder.c_str(), 0700) != 0 || lstat(strFolder.c_str(), &st) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// The entry's text when it is a regular file of ours of a sane size; never follows a
// link nor waits on a FIFO.
bool ReadEntry(const std::string& strPath, std::string& strText)
{
    const int fd = open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool bRead = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                 st.st_size <= kMaxEntrySize;
    if (bRead)
    {
        strText.resize(static_cast<std::size_t>(st.st_size));
        std::size_t nDone = 0;
        while (bRead && nDone < strText.size())
        {
            const ssize_t nRead = read(fd, strText.data() + nDone, strText.size() - nDone);
            if (nRead < 0 && errno == EINTR)
                continue;
            bRead = nRead > 0;
            if (bRead)
                nDone += static_cast<std::size_t>(nRead);
        }
    }
    close(fd);
    return bRead;
}

void WriteEntry(const std::string& strPath, const std::string& strText)
{
    COwnedTemporary temporary;
    if (!temporary.Create(strPath, "new"))
        return;
    std::size_t nDone = 0;
    while (nDone < strText.size())
    {
        const ssize_t nWritten =
            write(temporary.Descriptor(), strText.data() + nDone, strText.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return; // the temporary goes with the object
        nDone += static_cast<std::size_t>(nWritten);
    }
    if (MoveFile(temporary.Path(), strPath, false) == 0)
        temporary.Release();
}

// The entry's path and key line for query, or false when the header or the folder
// cannot take part.
bool EntryOf(const CVirtualsQuery& query, const std::string& strCacheFolder, std::string& strPath,
             std::string& strKey)
{
    struct stat st;
    if (strCacheFolder.empty() || stat(query.m_strHeader.c_str(), &st) != 0 ||
        !UsableFolder(strCacheFolder))
        return false;
    strKey = EntryKey(query, st) + "\n";
    strPath = strCacheFolder + "/" + EntryName(strKey);
    return true;
}

} // namespace

bool ReadCachedVirtuals(const CVirtualsQuery& query, const std::string& strCacheFolder,
                        CVirtualsResult& result)
{
    std::string strPath, strKey, strText;
    return EntryOf(query, strCacheFolder, strPath, strKey) && ReadEntry(strPath, strText) &&
           strText.starts_with(strKey) &&
           DeserializeVirtuals(std::string_view(strText).substr(strKey.size()), result) &&
           result.m_strError.empty();
}

void KeepCachedVirtuals(const CVirtualsQuery& query, const std::string& strCacheFolder,
                        const CVirtualsResult& result)
{
    // Only a list is kept: an error may be mended elsewhere (a flag, a header it
    // includes) without this header changing.
    std::string strPath, strKey;
    if (result.m_strError.empty() && EntryOf(query, strCacheFolder, strPath, strKey))
        WriteEntry(strPath, strKey + SerializeVirtuals(result));
}

CVirtualsResult FindVirtualFunctionsCached(const CVirtualsQuery& query,
                                           const std::string& strCacheFolder, int nTimeoutSeconds)
{
    CVirtualsResult result;
    if (ReadCachedVirtuals(query, strCacheFolder, result))
        return result;
    result = FindVirtualFunctions(query, nTimeoutSeconds);
    KeepCachedVirtuals(query, strCacheFolder, result);
    return result;
}
