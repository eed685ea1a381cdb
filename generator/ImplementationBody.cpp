#include "ImplementationBody.h"

#include "OverrideBody.h"
#include "ReplaceVariable.h"

#include <string>

namespace
{

#define HALVERN_STAR_RULE "//*****************************************************************\r\n"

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

// The modern members: defaulted where the class has no framework support, else with
// the classic empty bodies; named parameters, and the move counterparts noexcept.
struct CModernMember
{
    std::string_view m_strDefaulted;
    std::string_view m_strWithBody;
};

constexpr CModernMember kModernConstructor = {
    HALVERN_STAR_RULE "// Constructor\r\n<ClassName>::<ClassName>() = default;\r\n",
    HALVERN_STAR_RULE "// Constructor\r\n<ClassName>::<ClassName>()\r\n{\r\n}\r\n"};
constexpr CModernMember kModernCopyConstructor = {
    HALVERN_STAR_RULE "// Copy Constructor\r\n<ClassName>::<ClassName>(const <ClassName>& other) "
                      "= default;\r\n" HALVERN_STAR_RULE
                      "// Move Constructor\r\n<ClassName>::<ClassName>(<ClassName>&& other) "
                      "noexcept = default;\r\n",
    HALVERN_STAR_RULE
    "// Copy Constructor\r\n<ClassName>::<ClassName>(const <ClassName>& "
    "other)\r\n{\r\n}\r\n" HALVERN_STAR_RULE
    "// Move Constructor\r\n<ClassName>::<ClassName>(<ClassName>&& other) noexcept\r\n{\r\n}\r\n"};
constexpr CModernMember kModernDestructor = {
    HALVERN_STAR_RULE "// Destructor\r\n<ClassName>::~<ClassName>() = default;\r\n",
    HALVERN_STAR_RULE "// Destructor\r\n<ClassName>::~<ClassName>()\r\n{\r\n}\r\n"};
constexpr CModernMember kModernOperatorAssign = {
    HALVERN_STAR_RULE "// operator=\r\n<ClassName>& <ClassName>::operator=(const <ClassName>& "
                      "other) = default;\r\n" HALVERN_STAR_RULE
                      "// Move operator=\r\n<ClassName>& <ClassName>::operator=(<ClassName>&& "
                      "other) noexcept = default;\r\n",
    HALVERN_STAR_RULE "// operator=\r\n<ClassName>& <ClassName>::operator=(const <ClassName>& "
                      "other)\r\n{\r\n       return *this;\r\n}\r\n" HALVERN_STAR_RULE
                      "// Move operator=\r\n<ClassName>& <ClassName>::operator=(<ClassName>&& "
                      "other) noexcept\r\n{\r\n       return *this;\r\n}\r\n"};

#undef HALVERN_STAR_RULE

constexpr std::string_view kMessageMap = "BEGIN_MESSAGE_MAP(<ClassName>, <ParentClassName>)\r\n"
                                         "\t//{{AFX_MSG_MAP(<ClassName>)\r\n"
                                         "\t//}}AFX_MSG_MAP\r\nEND_MESSAGE_MAP()\r\n";

void SubstituteNames(std::string& strText, const CClassSpec& spec)
{
    ReplaceVariable(strText, kVarClassName, spec.m_strClassName);
    ReplaceVariable(strText, kVarParentClassName, spec.m_strBaseClassName);
}

} // namespace

void WriteImplementationBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                             const COutputStyle& style)
{
    const bool bFramework = more.m_nMfcKind != MfcKind::None;
    const bool bModern = style.m_nMembers == MemberStyle::Modern;
    auto member = [&](std::string_view strClassic, const CModernMember& modern)
    {
        if (!bModern)
            return strClassic;
        return bFramework ? modern.m_strWithBody : modern.m_strDefaulted;
    };

    std::string strMembers;
    if (!style.m_strNamespace.empty())
        strMembers = "namespace " + style.m_strNamespace + " {\r\n\r\n";
    if (spec.m_bDefaultConstructor)
        strMembers += member(kConstructor, kModernConstructor);
    if (spec.m_bCopyConstructor)
        strMembers += member(kCopyConstructor, kModernCopyConstructor);
    strMembers += member(kDestructor, kModernDestructor);
    if (spec.m_bOperatorAssign)
        strMembers += member(kOperatorAssign, kModernOperatorAssign);
    if (bFramework)
        strMembers += kImplementations[more.m_nMfcKind];
    strMembers += kStarRule;
    SubstituteNames(strMembers, spec);
    file.Write(strMembers);

    if (bFramework && more.m_bMessageMap)
    {
        std::string strMap(kMessageMap);
        SubstituteNames(strMap, spec);
        file.Write(strMap);
    }
    if (!more.m_overrides.empty())
        file.Write(OverrideDefinitions(more.m_overrides, spec.m_strClassName,
                                       spec.m_strBaseClassName, OverrideBodyForm::Empty) +
                   std::string(kStarRule));
    if (!style.m_strNamespace.empty())
        file.Write("\r\n} // namespace " + style.m_strNamespace + "\r\n");
}
