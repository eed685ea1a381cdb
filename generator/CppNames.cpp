/*
 * Checks and splits C++ names without copying them. IsQualifiedCppName applies IsCppName to each
 * piece between "::", while SplitQualifiedName only cuts at the last "::" and checks nothing. Its
 * two views point into the caller's text, which must outlive them.
 */
#include "CppNames.h"

#include "support/Ascii.h"

bool IsCppName(std::string_view strName)
{
    if (strName.empty())
        return false;
    for (std::size_t i = 0; i < strName.size(); ++i)
    {
        if (!(i == 0 ? IsIdentifierStart(strName[i]) : IsIdentifierChar(strName[i])))
            return false;
    }
    return !IsCppKeyword(strName);
}

bool IsQualifiedCppName(std::string_view strName)
{
    while (true)
    {
        const std::size_t nColons = strName.find("::");
        // An empty piece fails, so "::Circle" and "geo::" are refused.
        if (!IsCppName(strName.substr(0, nColons)))
            return false;
        if (nColons == std::string_view::npos)
            return true;
        strName.remove_prefix(nColons + 2);
    }
}

CQualifiedName SplitQualifiedName(std::string_view strName)
{
    const std::size_t nColons = strName.rfind("::");
    if (nColons == std::string_view::npos)
        return {{}, strName};
    return {strName.substr(0, nColons), strName.substr(nColons + 2)};
}
