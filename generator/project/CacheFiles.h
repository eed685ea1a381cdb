#pragma once

#include <cstddef>
#include <string>

// The files of the programs' cache folder ($XDG_CACHE_HOME/halvern): a folder of this
// account, made when missing; entries read only when they are regular files of this
// account of a sane size (never through a link, never waiting on a FIFO), and written
// whole through a temporary beside them.

// The folder when it is a directory of this account, made (0700) when missing.
bool UsableCacheFolder(const std::string& strFolder);

// The text of the entry strPath; false when there is none of ours of at most nMaxBytes.
bool ReadCacheEntry(const std::string& strPath, std::size_t nMaxBytes, std::string& strText);

// Replaces the entry strPath by strText as a whole; a failure leaves the old one.
void WriteCacheEntry(const std::string& strPath, const std::string& strText);

// FNV-1a, 64 bits, as 16 hex digits after strPrefix: an entry's file name for a key.
std::string CacheEntryName(const std::string& strPrefix, const std::string& strKey);
