#include "VirtualsCache.h"

#include "CacheFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// An entry larger than this is no list of ours.
constexpr std::size_t kMaxEntrySize = 8 * 1024 * 1024;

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

// The entry's path and key line for query, or false when the header or the folder
// cannot take part.
bool EntryOf(const CVirtualsQuery& query, const std::string& strCacheFolder, std::string& strPath,
             std::string& strKey)
{
    struct stat st;
    if (strCacheFolder.empty() || stat(query.m_strHeader.c_str(), &st) != 0 ||
        !UsableCacheFolder(strCacheFolder))
        return false;
    strKey = EntryKey(query, st) + "\n";
    strPath = strCacheFolder + "/" + CacheEntryName("virtuals-", strKey);
    return true;
}

} // namespace

bool ReadCachedVirtuals(const CVirtualsQuery& query, const std::string& strCacheFolder,
                        CVirtualsResult& result)
{
    std::string strPath, strKey, strText;
    return EntryOf(query, strCacheFolder, strPath, strKey) &&
           ReadCacheEntry(strPath, kMaxEntrySize, strText) && strText.starts_with(strKey) &&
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
        WriteCacheEntry(strPath, strKey + SerializeVirtuals(result));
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
