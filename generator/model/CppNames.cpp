/*
 * Checks C++ names, takes them apart and makes include guards from file names. The checks build on
 * each other: a base class name needs a valid qualified name before its "<", and a qualified name
 * needs each piece between "::" to pass IsCppName. The functions that take names apart return
 * views into the text they are given, which must outlive the results.
 */
#include "CppNames.h"

#include "support/Ascii.h"

#include <algorithm>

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

// Each piece must be a name by itself, so "::a", "a::" and "a::::b" fail on an empty piece.
bool IsQualifiedCppName(std::string_view strName)
{
    while (true)
    {
        const std::size_t nColons = strName.find("::");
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
    // The name is valid but qualified where a simple one is wanted, so the message speaks of the
    // style and not of a wrong character.
    if (!bQualified && IsQualifiedCppName(strName))
        return "a qualified name needs an output style (.halvern-style)";
    // Goes through the pieces from the left and reports the first faulty one: "a::2b::int" gives
    // the fault of "2b", not the keyword.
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

// Splits at the last "::": "a::b::C" gives "a::b" and "C". A plain name gets an empty scope.
CQualifiedName SplitQualifiedName(std::string_view strName)
{
    const std::size_t nColons = strName.rfind("::");
    if (nColons == std::string_view::npos)
        return {{}, strName};
    return {strName.substr(0, nColons), strName.substr(nColons + 2)};
}

std::string_view TemplateNameOf(std::string_view strName)
{
    std::string_view strHead = strName.substr(0, std::min(strName.find('<'), strName.size()));
    while (strHead.ends_with(' '))
        strHead.remove_suffix(1);
    return strHead;
}

std::vector<std::string_view> TemplateArgumentsOf(std::string_view strName)
{
    std::vector<std::string_view> arguments;
    const std::size_t nOpen = strName.find('<');
    if (nOpen == std::string_view::npos || !strName.ends_with('>'))
        return arguments;
    // Leaves out the first "<" and the final ">", hence the 2: "Map<K, List<A, B>>" has 18
    // characters and its "<" at 3, which leaves 13, "K, List<A, B>".
    const std::string_view strInside = strName.substr(nOpen + 1, strName.size() - nOpen - 2);
    int nDepth = 0;
    std::size_t nStart = 0;
    const auto add = [&](std::size_t nEnd)
    {
        std::string_view strArgument = strInside.substr(nStart, nEnd - nStart);
        while (strArgument.starts_with(' '))
            strArgument.remove_prefix(1);
        while (strArgument.ends_with(' '))
            strArgument.remove_suffix(1);
        // Blank pieces are dropped, so "Foo<>" has no arguments.
        if (!strArgument.empty())
            arguments.push_back(strArgument);
    };
    for (std::size_t n = 0; n < strInside.size(); ++n)
    {
        // A comma inside inner brackets belongs to that argument: "K, List<A, B>" splits into "K"
        // and "List<A, B>".
        if (strInside[n] == '<')
            ++nDepth;
        else if (strInside[n] == '>')
            --nDepth;
        else if (strInside[n] == ',' && nDepth == 0)
        {
            add(n);
            nStart = n + 1;
        }
    }
    // The last argument has no comma after it to add it.
    add(strInside.size());
    return arguments;
}

bool IsBaseClassName(std::string_view strName)
{
    const std::size_t nOpen = strName.find('<');
    if (nOpen == std::string_view::npos)
        return IsQualifiedCppName(strName);
    if (!IsQualifiedCppName(TemplateNameOf(strName)) || !strName.ends_with('>'))
        return false;
    int nDepth = 0;
    // The arguments are checked by character and bracket, not as names, so that "int", "4" and
    // "const T*" pass while quotes and parentheses do not.
    for (std::size_t n = nOpen; n < strName.size(); ++n)
    {
        const char c = strName[n];
        if (c == '<')
            ++nDepth;
        else if (c == '>')
        {
            // The bracket that closes the first "<" must be the last character: "A<b>::C<d>" is
            // refused at its first ">".
            if (--nDepth < 0 || (nDepth == 0 && n + 1 != strName.size()))
                return false;
        }
        else if (!IsIdentifierChar(c) && c != ':' && c != ' ' && c != ',' && c != '*' && c != '&')
            return false;
    }
    // Brackets left open, as in "A<B<c>", end in ">" and are caught here.
    if (nDepth != 0)
        return false;
    for (std::string_view strArgument : TemplateArgumentsOf(strName))
        if (strArgument.empty())
            return false;
    return true;
}

std::string_view UnqualifiedName(std::string_view strName)
{
    // The final component of a template-id's template: "base_sink" of
    // "sinks::base_sink<std::mutex>".
    strName = TemplateNameOf(strName);
    // The arguments must be gone by now, or the last "::" could be one of theirs and the result
    // "mutex>".
    const std::size_t nColons = strName.rfind("::");
    return nColons == std::string_view::npos ? strName : strName.substr(nColons + 2);
}

// "geo" and "my-shape.hpp" give "GEO_MY_SHAPE_HPP".
std::string MacroGuard(std::string_view strPrefix, std::string_view strHeaderFileName)
{
    std::string strRaw(strPrefix);
    if (!strRaw.empty())
        strRaw += '_';
    strRaw += strHeaderFileName;
    std::string strGuard;
    for (char c : strRaw)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
        // Drops leading underscores and joins runs of them, since C++ reserves names with a double
        // underscore or with an underscore before a capital.
        if (c == '_' && (strGuard.empty() || strGuard.back() == '_'))
            continue;
        strGuard += c;
    }
    // A macro name cannot begin with a digit: "3d.h" becomes "3D_H" and then "H_3D_H". With
    // nothing left to use, the guard is "H_".
    if (strGuard.empty() || (strGuard.front() >= '0' && strGuard.front() <= '9'))
        strGuard.insert(0, "H_");
    return strGuard;
}
