#pragma once

#include "VirtualFunctions.h"

#include <string>

// The lists of virtual functions found before, kept in a folder of the user's (the
// programs pass $XDG_CACHE_HOME/halvern), so that a second look at the same header
// takes no parse. An entry is the list of one header (its path, size and modification
// time), one base class and one set of flags; any change of these makes a new one.

// The list for query: from the cache folder when an entry of ours matches, else parsed
// (see FindVirtualFunctions) and, when that succeeds, kept there. An empty folder
// keeps nothing. A cache that cannot be read or written is passed over.
CVirtualsResult FindVirtualFunctionsCached(const CVirtualsQuery& query,
                                           const std::string& strCacheFolder,
                                           int nTimeoutSeconds = 20);

// The two halves, for a program that parses in a process of its own: the list kept
// for query (false when there is none), and a list to keep (a failed parse is not).
bool ReadCachedVirtuals(const CVirtualsQuery& query, const std::string& strCacheFolder,
                        CVirtualsResult& result);
void KeepCachedVirtuals(const CVirtualsQuery& query, const std::string& strCacheFolder,
                        const CVirtualsResult& result);
