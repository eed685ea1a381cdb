/*
 * Builds the text that follows the prologue of a class's implementation file by joining fixed
 * templates and putting the real names in place of their variables. WriteImplementationBody is the
 * entry: it either hands the work to the modern writer or assembles the classic members itself.
 * Both ways gather the members in one string, substitute the names, append the finished overrides
 * and a closing star rule, and write the result. The message map and the namespace closing follow
 * as separate writes, so the map stands inside the namespace.
 */
#include "ImplementationBody.h"

#include "HeaderBody.h"
#include "NamespaceBlock.h"
#include "OverrideBody.h"
#include "ReplaceVariable.h"

#include <string>

namespace
{

// A macro and not a constant, because the templates below join it to their own text as adjacent
// string literals, which a string_view cannot do.
#define HALVERN_STAR_RULE "//*****************************************************************\r\n"

// The same rule for use at run time, when it is put after the last member; the macro is undefined
// once the templates are built.
constexpr std::string_view kStarRule = HALVERN_STAR_RULE;

constexpr std::string_view kConstructor =
    HALVERN_STAR_RULE "// Constructor\r\n<ClassName>::<ClassName>()\r\n{\r\n}\r\n";
constexpr std::string_view kCopyConstructor = HALVERN_STAR_RULE
    "// Copy Constructor\r\n<ClassName>::<ClassName>(const <ClassName>& T)\r\n{\r\n}\r\n";
constexpr std::string_view kDestructor =
    HALVERN_STAR_RULE "// Destructor\r\n<ClassName>::~<ClassName>()\r\n{\r\n}\r\n";
constexpr std::string_view kOperatorAssign = HALVERN_STAR_RULE
    "// operator=\r\n<ClassName>& <ClassName>::operator=(const <ClassName>& T)\r\n"
    "{\r\n       return *this;\r\n}\r\n";

// Indexed by m_nMfcKind, so the order of the entries must follow the values of the kinds. A new
// kind needs its entry at the same position, or the lookup takes the wrong macro or reads past the
// end.
constexpr std::string_view kImplementations[] = {
    "",
    "IMPLEMENT_DYNAMIC(<ClassName>,<ParentClassName>)\r\n\r\n",
    "IMPLEMENT_DYNCREATE(<ClassName>,<ParentClassName>)\r\n\r\n",
    HALVERN_STAR_RULE
    "// Serialization of class <ClassName>\r\n"
    "IMPLEMENT_SERIAL(<ClassName>,<ParentClassName>,SERIAL_SCEME)\r\n\r\n"
    "void <ClassName>::Serialize( CArchive& ar )\r\n{\r\n\tif (ar.IsStoring())\r\n"
    "\t\t{\r\n\t\t}\r\n\telse\r\n\t\t{\r\n\t\t}\r\n}\r\n",
};

// The modern members with bodies: the Qt class's constructor, and the copy and move
// members of the run-time kinds, which initialise and assign the base from the other
// object. The framework's classes have no move members of their own, so the move
// members give the base the other object as the copy members do.
constexpr std::string_view kModernParentConstructor =
    HALVERN_STAR_RULE "// Constructor\r\n<ClassName>::<ClassName>(<ParentType>* parent)\r\n"
                      "\t: <ParentClassName>(parent)\r\n{\r\n}\r\n";
constexpr std::string_view kModernCopyConstructor = HALVERN_STAR_RULE
    "// Copy Constructor\r\n<ClassName>::<ClassName>(const <ClassName>& other)\r\n"
    "\t: <ParentClassName>(other)\r\n{\r\n}\r\n" HALVERN_STAR_RULE
    "// Move Constructor\r\n<ClassName>::<ClassName>(<ClassName>&& other) noexcept\r\n"
    "\t: <ParentClassName>(other)\r\n{\r\n}\r\n";
// The base's operator= is called by name because an operator= written by hand does not assign the
// base part on its own.
constexpr std::string_view kModernOperatorAssign = HALVERN_STAR_RULE
    "// operator=\r\nauto <ClassName>::operator=(const <ClassName>& other) -> <ClassName>&\r\n"
    "{\r\n\t<ParentClassName>::operator=(other);\r\n\treturn *this;\r\n}\r\n" HALVERN_STAR_RULE
    "// Move operator=\r\nauto <ClassName>::operator=(<ClassName>&& other) noexcept "
    "-> <ClassName>&\r\n{\r\n\t<ParentClassName>::operator=(other);\r\n"
    "\treturn *this;\r\n}\r\n";

#undef HALVERN_STAR_RULE

// The message map names the base class so that messages without an entry here go on to the base's
// map.
constexpr std::string_view kMessageMap = "BEGIN_MESSAGE_MAP(<ClassName>, <ParentClassName>)\r\n"
                                         "\t//{{AFX_MSG_MAP(<ClassName>)\r\n"
                                         "\t//}}AFX_MSG_MAP\r\nEND_MESSAGE_MAP()\r\n";

// The angle brackets belong to the variables, so <ClassName> does not match inside
// <ParentClassName>. An empty base name leaves <ParentClassName> visible in the output, as
// ReplaceVariable ignores empty values.
void SubstituteNames(std::string& strText, const CClassSpec& spec)
{
    ReplaceVariable(strText, kVarClassName, spec.m_strClassName);
    ReplaceVariable(strText, kVarParentClassName, spec.m_strBaseClassName);
}

} // namespace

namespace
{

// The implementation as modern C++ has it: only what has a body, nothing at all when
// no member has one.
// The definitions of the overrides of the base's virtual functions, each after a star
// rule as the members are.
std::string Overrides(const CClassSpec& spec, const CMoreOptions& more, const COutputStyle& style)
{
    // The names go in directly, so the definitions come back complete and need no SubstituteNames.
    return OverrideDefinitions(more.m_overrides, spec.m_strClassName, spec.m_strBaseClassName,
                               style.m_nOverrideBody);
}

// The members are collected before anything reaches the file, since only then is it known whether
// there is anything to write.
void WriteModernImplementation(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                               const COutputStyle& style, const CModernMembers& members)
{
    const bool bFramework = more.m_nMfcKind != MfcKind::None;
    std::string strMembers;
    if (members.m_bQt)
        strMembers += kModernParentConstructor;
    if (members.m_bBodies && members.m_bCopy)
        strMembers += kModernCopyConstructor;
    if (members.m_bBodies && members.m_bAssign)
        strMembers += kModernOperatorAssign;
    if (bFramework)
        strMembers += kImplementations[more.m_nMfcKind];
    SubstituteNames(strMembers, spec);
    // Only the Qt constructor carries this variable, so it is replaced here and not in
    // SubstituteNames.
    ReplaceVariable(strMembers, "<ParentType>", members.m_strParentType);
    strMembers += Overrides(spec, more, style);
    // This test must come before the closing rule and the namespace opening are added; otherwise a
    // class without bodies would get a lone rule in an empty namespace.
    if (strMembers.empty())
        return;
    strMembers += kStarRule;

    std::string strOpening;
    strOpening += NamespaceOpening(style);
    file.Write(strOpening + strMembers);
    if (bFramework && more.m_bMessageMap)
    {
        std::string strMap(kMessageMap);
        SubstituteNames(strMap, spec);
        file.Write(strMap);
    }
    // The test is needed although NamespaceClosing is empty without a namespace: the blank line in
    // front of it would still be written.
    if (!style.m_strNamespace.empty())
        file.Write("\r\n" + NamespaceClosing(style));
}

} // namespace

void WriteImplementationBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                             const COutputStyle& style, const CBaseClassInfo& base)
{
    if (style.m_nMembers == MemberStyle::Modern)
    {
        WriteModernImplementation(file, spec, more, style,
                                  ModernMembersOf(spec, more, base.m_traits));
        return;
    }
    const bool bFramework = more.m_nMfcKind != MfcKind::None;
    std::string strMembers = NamespaceOpening(style);
    if (spec.m_bDefaultConstructor)
        strMembers += kConstructor;
    if (spec.m_bCopyConstructor)
        strMembers += kCopyConstructor;
    // The destructor depends on no option, so the classic form has at least this member and needs
    // no test for an empty text.
    strMembers += kDestructor;
    if (spec.m_bOperatorAssign)
        strMembers += kOperatorAssign;
    if (bFramework)
        strMembers += kImplementations[more.m_nMfcKind];
    SubstituteNames(strMembers, spec);
    // Appended after the substitution, so the types and parameter names of the overrides are not
    // searched for variables.
    strMembers += Overrides(spec, more, style);
    strMembers += kStarRule;
    file.Write(strMembers);

    if (bFramework && more.m_bMessageMap)
    {
        std::string strMap(kMessageMap);
        SubstituteNames(strMap, spec);
        file.Write(strMap);
    }
    if (!style.m_strNamespace.empty())
        file.Write("\r\n" + NamespaceClosing(style));
}
