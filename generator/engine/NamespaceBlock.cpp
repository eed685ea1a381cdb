/*
 * Builds the lines around a file's code; both functions ask one predicate for the form, so closing
 * braces match the opening ones in number.
 */
#include "NamespaceBlock.h"

#include "support/SplitText.h"

namespace
{

bool Nested(const COutputStyle& style)
{
    // A single name such as "a" takes the one-block form under every standard.
    return style.m_nStandard < CppStandard::Cpp17 &&
           style.m_strNamespace.find("::") != std::string::npos;
}

} // namespace

std::string NamespaceOpening(const COutputStyle& style)
{
    if (style.m_strNamespace.empty())
        return {};
    if (!Nested(style))
        return "namespace " + style.m_strNamespace + " {\r\n\r\n";
    std::string str;
    // Splitting "a::b" at each colon leaves an empty piece, which must not open a block.
    for (const std::string& strName : SplitNonEmpty(style.m_strNamespace, ':'))
        str += "namespace " + strName + " {\r\n";
    return str + "\r\n";
}

std::string NamespaceClosing(const COutputStyle& style)
{
    if (style.m_strNamespace.empty())
        return {};
    if (!Nested(style))
        return "} // namespace " + style.m_strNamespace + "\r\n";
    const std::vector<std::string> names = SplitNonEmpty(style.m_strNamespace, ':');
    std::string str;
    // Backwards, so each trailing comment names the block its brace closes: b, then a.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        str += "} // namespace " + *it + "\r\n";
    return str;
}
