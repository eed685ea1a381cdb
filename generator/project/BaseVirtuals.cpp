/*
 * Builds a query for the virtual functions of a base class from three lookups: the search settings
 * of the style, the base's header and the compile flags for that header. The query then goes
 * through the cached lookup. The checks run from cheap to costly, and the first that fails leaves
 * its reason in the one error string that ends up in the result.
 */
#include "BaseVirtuals.h"

#include "BaseHeader.h"
#include "CompileCommands.h"
#include "ProjectStandard.h"
#include "VirtualsCache.h"

namespace
{

// CppStandard::Project has no flag of its own and would land in the default, so the caller turns
// it into a real standard first.
std::string_view StandardFlag(CppStandard nStandard)
{
    switch (nStandard)
    {
    case CppStandard::Cpp11:
        return "-std=c++11";
    case CppStandard::Cpp14:
        return "-std=c++14";
    case CppStandard::Cpp20:
        return "-std=c++20";
    case CppStandard::Cpp23:
        return "-std=c++2b";
    default:
        return "-std=c++17";
    }
}

} // namespace

bool MakeBaseVirtualsQuery(std::string_view strBase, std::string_view strHeaderPath,
                           const COutputStyle& style, CVirtualsQuery& query, std::string& strError,
                           const std::string& strCacheFolder)
{
    if (style.m_strStyleFolder.empty())
    {
        strError = "overriding virtual functions needs an output style (.halvern-style)";
        return false;
    }
    if (strBase.empty())
    {
        strError = "the class has no base class whose functions it could override";
        return false;
    }
    // The database read here is used again below for the flags and the standard, so the header and
    // its flags come from the same project.
    const CBaseHeaderSearch search =
        BaseHeaderSearchFor(style, strHeaderPath, style.m_strStyleFolder, strCacheFolder);
    const CBaseHeader header = FindBaseHeader(strBase, search);
    if (!header.Found())
    {
        // A fault of the database is added in brackets, since missing include folders can be why
        // the header was not found.
        strError = "no header found for the base class " + std::string(strBase);
        if (!search.m_database.m_strFault.empty())
            strError += " (" + search.m_database.m_strFault + ")";
        return false;
    }
    // A header without a path of its own is passed on as its include spelling.
    query.m_strHeader = header.m_strPath.empty() ? header.m_strInclude : header.m_strPath;
    query.m_strBaseClass = std::string(strBase);
    query.m_strNamespace = style.m_strNamespace;
    query.m_strProjectFolder = style.m_strStyleFolder;
    query.m_flags = DatabaseFlagsFor(search.m_database, header.m_strPath, style.m_strStyleFolder);
    if (query.m_flags.empty())
    {
        // No database: the style's standard and the include folders found, as
        // position-independent code, which Qt's headers insist on.
        query.m_flags.emplace_back(StandardFlag(
            style.m_nStandard == CppStandard::Project
                ? ProjectStandard(search.m_database, header.m_strPath, style.m_strStyleFolder)
                : style.m_nStandard));
        query.m_flags.emplace_back("-fPIC");
        // Option and folder form one argument, as in "-I/p/src".
        for (const CIncludeFolder& folder : search.m_includeFolders)
            query.m_flags.push_back((folder.m_bSystem ? "-isystem" : "-I") + folder.m_strPath);
    }
    return true;
}

COutputStyle StyleOfClass(const COutputStyle& style, std::string_view strClassName)
{
    COutputStyle styleOfClass = style;
    // With the style's namespace "app", "sqlb::VirtualTable" gives the qualifier "sqlb" and the
    // namespace "app::sqlb". A name with no "::", or only a leading one, leaves the style as it
    // was.
    const std::size_t nColons = strClassName.rfind("::");
    if (nColons == std::string_view::npos || nColons == 0)
        return styleOfClass;
    const std::string strQualifier(strClassName.substr(0, nColons));
    styleOfClass.m_strNamespace =
        style.m_strNamespace.empty() ? strQualifier : style.m_strNamespace + "::" + strQualifier;
    return styleOfClass;
}

CVirtualsResult FindBaseVirtuals(std::string_view strBase, std::string_view strHeaderPath,
                                 const COutputStyle& style, const std::string& strCacheFolder,
                                 int nTimeoutSeconds)
{
    CVirtualsResult result;
    CVirtualsQuery query;
    if (!MakeBaseVirtualsQuery(strBase, strHeaderPath, style, query, result.m_strError,
                               strCacheFolder))
        return result;
    result = FindVirtualFunctionsCached(query, strCacheFolder, nTimeoutSeconds);
    // A lookup that succeeds with an empty list becomes an error, so that a result without an
    // error has at least one function.
    if (result.m_strError.empty() && result.m_functions.empty())
        result.m_strError = std::string(strBase) + std::string(kNoVirtualsSuffix);
    return result;
}
