#include "OverrideBody.h"

#include "generator/model/Declarator.h"

#include "support/EditDistance.h"

#include <algorithm>

namespace
{

// A type as the modern members write theirs: "const Shape&", "char* const*".
std::string Tidy(const std::string& strType)
{
    return Declarator(strType, "");
}

std::string WithoutBlanks(std::string_view str)
{
    std::string strOut;
    for (char c : str)
        if (c != ' ' && c != '\t')
            strOut += c;
    return strOut;
}

// "type name", or "type" for a parameter without a name; the name inside the type
// where C++ puts it ("void (*deleter)(int)", "int (&values)[4]").
std::string Parameter(const std::string& strType, const std::string& strName)
{
    return Declarator(strType, strName);
}

// The parameters of a declaration, "..." last for a variadic function.
std::string WithEllipsis(std::string strParams, const CVirtualFunction& function)
{
    if (function.m_bVariadic)
        strParams += strParams.empty() ? "..." : ", ...";
    return strParams;
}

// The signature without "override": "QSize sizeHint() const", or with trailing
// return types "auto sizeHint() const -> QSize". A result that a declarator would
// have to wrap around the name (a pointer to a function or an array) follows it
// always, which every compiler reads with the override after it:
// "auto handler(int) -> int (*)(int)".
std::string Signature(const CVirtualFunction& function, std::string_view strName,
                      const std::string& strParams, const CCodeForms& forms)
{
    const std::string strFunction = std::string(strName) + "(" + WithEllipsis(strParams, function) +
                                    ")" + function.Qualifiers();
    const std::string strResult = Tidy(function.m_strResultType);
    if (forms.m_bTrailingReturns || DeclaratorNameAt(strResult) < strResult.size())
        return "auto " + strFunction + " -> " + strResult;
    return Declarator(strResult, strFunction);
}

// What modernize-use-nodiscard asks [[nodiscard]] for: a const function that returns a
// value and takes no pointer or reference it could change.
bool WantsNodiscard(const CVirtualFunction& function)
{
    const std::string strResult = Tidy(function.m_strResultType);
    if (!function.m_bConst || strResult == "void")
        return false;
    for (const CFunctionParameter& param : function.m_params)
    {
        const std::string strType = Tidy(param.m_strType);
        if (strType.ends_with('*') || (strType.ends_with('&') && !strType.starts_with("const ")))
            return false;
    }
    return true;
}

// The name a definition gives a parameter that calls the base with it.
std::string ForwardedName(const CFunctionParameter& param, std::size_t nIndex)
{
    return param.m_strName.empty() ? "arg" + std::to_string(nIndex + 1) : param.m_strName;
}

std::string Body(const CVirtualFunction& function, std::string_view strBase, bool bCallBase)
{
    const std::string strResult = Tidy(function.m_strResultType);
    const bool bVoid = strResult == "void";
    if (bCallBase)
    {
        std::string strCall = std::string(strBase) + "::" + function.m_strName + "(";
        for (std::size_t n = 0; n < function.m_params.size(); ++n)
        {
            const CFunctionParameter& param = function.m_params[n];
            const std::string strName = ForwardedName(param, n);
            if (n > 0)
                strCall += ", ";
            // A parameter taken by rvalue reference is an lvalue inside: cast it back. A
            // class taken by value is moved on, as one that cannot be copied must be.
            const std::string strType = Tidy(param.m_strType);
            strCall += strType.ends_with("&&") ? "static_cast<" + strType + ">(" + strName + ")"
                       : param.m_bClassByValue ? "static_cast<" + strType + "&&>(" + strName + ")"
                                               : strName;
        }
        strCall += ")";
        return "\t" + std::string(bVoid ? "" : "return ") + strCall + ";\r\n";
    }
    if (bVoid)
        return {};
    if (strResult.ends_with('&'))
    {
        // A reference needs something that outlives the call to refer to.
        std::string strValue = strResult.substr(0, strResult.find_last_not_of('&') + 1);
        if (strValue.starts_with("const "))
            strValue.erase(0, 6);
        return "\tstatic " + strValue + " value{};\r\n\treturn value;\r\n";
    }
    return "\treturn {};\r\n";
}

} // namespace

std::string SelectOverrides(const std::vector<CVirtualFunction>& functions,
                            std::string_view strChoice, std::vector<CVirtualFunction>& chosen)
{
    chosen.clear();
    if (strChoice == "all" || strChoice == "pure")
    {
        for (const CVirtualFunction& function : functions)
            if (strChoice == "all" || function.m_bPure)
                chosen.push_back(function);
        return {};
    }
    std::vector<bool> taken(functions.size(), false);
    std::size_t nStart = 0;
    while (nStart <= strChoice.size())
    {
        // A comma inside the parentheses of "name(types)" separates no names.
        std::size_t nEnd = nStart;
        int nDepth = 0;
        while (nEnd < strChoice.size() && (strChoice[nEnd] != ',' || nDepth > 0))
        {
            nDepth += strChoice[nEnd] == '(' || strChoice[nEnd] == '<';
            nDepth -= strChoice[nEnd] == ')' || strChoice[nEnd] == '>';
            ++nEnd;
        }
        const std::string strWanted = WithoutBlanks(strChoice.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
        if (strWanted.empty())
            return "an empty name in the list of overrides";
        const bool bWithTypes = strWanted.find('(') != std::string::npos;
        bool bFound = false;
        for (std::size_t n = 0; n < functions.size(); ++n)
            if ((bWithTypes ? WithoutBlanks(functions[n].Key()) : functions[n].m_strName) ==
                strWanted)
            {
                bFound = true;
                taken[n] = true;
            }
        if (!bFound)
        {
            // The three nearest, by their name or by their key as the choice was given.
            std::vector<std::pair<std::size_t, std::string>> nearest;
            for (const CVirtualFunction& function : functions)
            {
                const std::string strKey = bWithTypes ? function.Key() : function.m_strName;
                nearest.emplace_back(EditDistance(WithoutBlanks(strKey), strWanted), strKey);
            }
            std::stable_sort(nearest.begin(), nearest.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            nearest.erase(std::unique(nearest.begin(), nearest.end()), nearest.end());
            std::string strFault = "the base class has no virtual function " + strWanted;
            for (std::size_t n = 0; n < nearest.size() && n < 3; ++n)
                strFault += (n == 0 ? "; nearest: " : ", ") + nearest[n].second;
            return strFault;
        }
    }
    for (std::size_t n = 0; n < functions.size(); ++n)
        if (taken[n])
            chosen.push_back(functions[n]);
    return {};
}

std::vector<COverrideSection> OverrideSections(const std::vector<CVirtualFunction>& overrides,
                                               const CCodeForms& forms, bool bLabel)
{
    std::vector<COverrideSection> sections;
    for (MemberAccess nAccess :
         {MemberAccess::Public, MemberAccess::Protected, MemberAccess::Private})
    {
        std::string strText;
        for (const CVirtualFunction& function : overrides)
        {
            if (function.m_nAccess != nAccess)
                continue;
            std::string strParams;
            // The base's default arguments, so that a call through the class takes
            // the same arguments as one through the base.
            for (const CFunctionParameter& param : function.m_params)
                strParams += (strParams.empty() ? "" : ", ") +
                             Parameter(param.m_strType, param.m_strName) +
                             (param.m_strDefault.empty() || forms.m_bNoDefaultArguments
                                  ? std::string()
                                  : " = " + param.m_strDefault);
            strText += "\t" +
                       std::string(forms.m_bNodiscard && WantsNodiscard(function) ? "[[nodiscard]] "
                                                                                  : "") +
                       Signature(function, function.m_strName, strParams, forms) + " override;\r\n";
        }
        if (!strText.empty())
            sections.push_back({nAccess, (bLabel ? "// Overrides:\r\n" : "") + strText});
    }
    return sections;
}

std::string OverrideDefinitions(const std::vector<CVirtualFunction>& overrides,
                                std::string_view strClass, std::string_view strBase,
                                OverrideBody nForm, const CCodeForms& forms, bool bLabels)
{
    std::string strText;
    for (const CVirtualFunction& function : overrides)
    {
        // A function its class made private cannot be called from a derived class, and
        // the arguments behind "..." cannot be passed on: such a body stays empty and
        // says why.
        std::string strWhyNotCalled;
        if (nForm == OverrideBody::CallBase && !function.m_bPure)
        {
            if (function.m_nAccess == MemberAccess::Private)
                strWhyNotCalled = "\t// " + function.m_strClass + "::" + function.m_strName +
                                  " is private: an override cannot call it.\r\n";
            else if (function.m_bVariadic)
                strWhyNotCalled = "\t// The arguments of \"...\" cannot be passed on to " +
                                  std::string(strBase) + "::" + function.m_strName + ".\r\n";
        }
        const bool bCallBase =
            nForm == OverrideBody::CallBase && !function.m_bPure && strWhyNotCalled.empty();
        std::string strParams;
        for (std::size_t n = 0; n < function.m_params.size(); ++n)
        {
            const CFunctionParameter& param = function.m_params[n];
            // An empty body uses no parameter: its name stays as a comment, so that
            // the compiler sees no unused one.
            const std::string strName = bCallBase                 ? ForwardedName(param, n)
                                        : param.m_strName.empty() ? std::string()
                                                                  : "/*" + param.m_strName + "*/";
            strParams += (n > 0 ? ", " : "") + Parameter(param.m_strType, strName);
        }
        if (bLabels)
            strText += "//*****************************************************************\r\n"
                       "// " +
                       function.m_strName + "\r\n";
        else if (!strText.empty())
            strText += "\r\n";
        strText += Signature(function, std::string(strClass) + "::" + function.m_strName, strParams,
                             forms) +
                   "\r\n{\r\n" + strWhyNotCalled + Body(function, strBase, bCallBase) + "}\r\n";
    }
    return strText;
}
