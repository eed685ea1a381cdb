#pragma once

#include "VirtualFunctions.h"
#include "generator/model/OutputStyle.h"

#include <string>
#include <string_view>

// The virtual functions that a styled run's base class offers for overriding: its
// header found as the run's #include of it is, parsed with the flags of the project's
// compilation database, the lists kept in strCacheFolder.

// The list for a class derived from strBase whose header will be strHeaderPath, under
// the style in effect; m_strError says why there is none to offer: no style, no base,
// no header found for it, libclang's error, or no virtual functions at all.
inline constexpr std::string_view kNoVirtualsSuffix = " has no virtual functions";
// The query of that list; false with strError set when there is none to make.
bool MakeBaseVirtualsQuery(std::string_view strBase, std::string_view strHeaderPath,
                           const COutputStyle& style, CVirtualsQuery& query, std::string& strError,
                           const std::string& strCacheFolder = {});

// The style for looking up the base of the class strClassName: a qualified name
// ("sqlb::VirtualTable") adds its namespace to the style's, where the class is
// declared and so where its base's name is looked up from.
COutputStyle StyleOfClass(const COutputStyle& style, std::string_view strClassName);

// The whole look, parse and cache.
CVirtualsResult FindBaseVirtuals(std::string_view strBase, std::string_view strHeaderPath,
                                 const COutputStyle& style, const std::string& strCacheFolder,
                                 int nTimeoutSeconds = 20);
