/*
 * Turns the parsed facts of a virtual function back into C++ text. Key and Declaration share one
 * routine for the parameter list, with names left out for the first and put in for the second.
 */
#include "VirtualFunction.h"

#include "Declarator.h"

namespace
{

std::string Parameters(const CVirtualFunction& function, bool bNames)
{
    std::string strText;
    for (const CFunctionParameter& param : function.m_params)
    {
        if (!strText.empty())
            strText += ", ";
        // The key keeps the base's own blanks; a declaration is written as ours are.
        strText += bNames ? Declarator(param.m_strSpelling, param.m_strName, Blanks::AsWritten)
                          : param.m_strSpelling;
    }
    // The comma depends on the text so far: f(...) gets "...", f(int, ...) gets "int, ...".
    if (function.m_bVariadic)
        strText += strText.empty() ? "..." : ", ...";
    return strText;
}

} // namespace

std::string_view AccessName(MemberAccess nAccess)
{
    switch (nAccess)
    {
    case MemberAccess::Protected:
        return "protected";
    case MemberAccess::Private:
        return "private";
    default:
        return "public";
    }
}

std::string CVirtualFunction::Key() const
{
    std::string strKey = m_strName + "(" + Parameters(*this, false) + ")";
    return strKey;
}

// Each part brings its own leading blank, so the result can follow ")" directly; the order is the
// one C++ demands.
std::string CVirtualFunction::Qualifiers() const
{
    std::string str;
    if (m_bConst)
        str += " const";
    if (!m_strRefQualifier.empty())
        str += " " + m_strRefQualifier;
    if (m_bNoexcept)
        str += " noexcept";
    return str;
}

std::string CVirtualFunction::Declaration() const
{
    // The whole "name(parameters) qualifiers" goes in as the declared name, because a result such
    // as a function pointer is written around it.
    return Declarator(m_strResultSpelling,
                      m_strName + "(" + Parameters(*this, true) + ")" + Qualifiers(),
                      Blanks::AsWritten);
}
