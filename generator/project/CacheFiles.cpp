/*
 * Keeps texts as files in a folder of the account: a caller checks the folder, names the entry
 * from its key, then reads it or replaces it, and a failed write is not reported.
 */
#include "CacheFiles.h"

#include "support/FileOwner.h"
#include "support/TemporaryFile.h"
#include "support/UserFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool UsableCacheFolder(const std::string& strFolder)
{
    struct stat st;
    if (lstat(strFolder.c_str(), &st) != 0)
    {
        // Its parent (~/.cache) may be missing too.
        const std::size_t nSlash = strFolder.rfind('/');
        // For "/x" the slash is at 0 and the parent is the root, so nothing is made.
        if (nSlash != std::string::npos && nSlash > 0)
            mkdir(strFolder.substr(0, nSlash).c_str(), 0700);
        // The second lstat fills st, which the check below reads.
        if (mkdir(strFolder.c_str(), 0700) != 0 || lstat(strFolder.c_str(), &st) != 0)
            return false;
    }
    // lstat does not follow a link, so a link to a directory fails here.
    return S_ISDIR(st.st_mode) && IsOwnFile(st.st_uid);
}

bool ReadCacheEntry(const std::string& strPath, std::size_t nMaxBytes, std::string& strText)
{
    return ReadUserFile(strPath, {.m_nOwners = FileOwners::Account, .m_nMaxBytes = nMaxBytes},
                        strText)
        .Ok();
}

void WriteCacheEntry(const std::string& strPath, const std::string& strText)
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
    // Released only after the move succeeds; until then the object still owns the temporary.
    if (MoveFile(temporary.Path(), strPath, false) == 0)
        temporary.Release();
}

std::string CacheEntryName(const std::string& strPrefix, const std::string& strKey)
{
    std::uint64_t nHash = 0xcbf29ce484222325ULL;
    // Unsigned, so that bytes above 127 are not sign-extended into the high bits.
    for (unsigned char c : strKey)
        nHash = (nHash ^ c) * 0x100000001b3ULL;
    char szHash[32];
    // Zero-padded to a fixed length: a hash of 0xab ends in 00000000000000ab.
    std::snprintf(szHash, sizeof szHash, "%016llx", static_cast<unsigned long long>(nHash));
    return strPrefix + szHash;
}
