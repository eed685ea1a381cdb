/*
 * Checks class names by splitting them at "::" and testing each piece as a plain identifier that
 * is no keyword. The yes-or-no tests decide first, and the fault text is worked out only for a
 * name they reject. Nothing is stored between calls.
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
        // Without a further "::", nColons is npos and substr takes the whole rest. "geo::" leaves
        // an empty last piece, which fails here.
        if (!IsCppName(strName.substr(0, nColons)))
            return false;
        if (nColons == std::string_view::npos)
            return true;
        strName.remove_prefix(nColons + 2);
    }
}

namespace
{

// The fault of one name between "::".
std::string SimpleNameFault(std::string_view strName)
{
    if (strName.empty() || !IsIdentifierStart(strName[0]))
        return "a name begins with a letter or _";
    for (const char ch : strName)
        if (!IsIdentifierChar(ch))
            return "a name holds only letters A to Z, digits and _";
    if (IsCppKeyword(strName))
        return "\"" + std::string(strName) + "\" is a C++ keyword";
    return {};
}

} // namespace

std::string CppNameFault(std::string_view strName, bool bQualified)
{
    if (bQualified ? IsQualifiedCppName(strName) : IsCppName(strName))
        return {};
    // Must precede the loop, which finds no fault in the pieces of "geo::Circle" and would return
    // an empty text.
    if (!bQualified && IsQualifiedCppName(strName))
        return "a qualified name needs an output style (.halvern-style)";
    while (true)
    {
        const std::size_t nColons = strName.find("::");
        if (std::string strFault = SimpleNameFault(strName.substr(0, nColons)); !strFault.empty())
            return strFault;
        if (nColons == std::string_view::npos)
            return {};
        strName.remove_prefix(nColons + 2);
    }
}

CQualifiedName SplitQualifiedName(std::string_view strName)
{
    // Splits at the last "::"; both views point into the caller's text, which must outlive them.
    const std::size_t nColons = strName.rfind("::");
    if (nColons == std::string_view::npos)
        return {{}, strName};
    return {strName.substr(0, nColons), strName.substr(nColons + 2)};
}
