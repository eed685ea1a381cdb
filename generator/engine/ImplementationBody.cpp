#include "ImplementationBody.h"

#include "HeaderBody.h"
#include "NamespaceBlock.h"
#include "OverrideBody.h"
#include "ReplaceVariable.h"

#include <string>

namespace
{

constexpr std::string_view kStarRule =
    "//*****************************************************************\r\n";

// A definition: the comment that names it in the classic skeleton, and its code.
struct CDefinition
{
    std::string_view m_strLabel;
    std::string_view m_strCode;
};

constexpr CDefinition kConstructor = {"Constructor", "<ClassName>::<ClassName>()\r\n{\r\n}\r\n"};
constexpr CDefinition kCopyConstructor = {
    "Copy Constructor", "<ClassName>::<ClassName>(const <ClassName>& T)\r\n{\r\n}\r\n"};
constexpr CDefinition kDestructor = {"Destructor", "<ClassName>::~<ClassName>()\r\n{\r\n}\r\n"};
constexpr CDefinition kOperatorAssign = {
    "operator=", "<ClassName>& <ClassName>::operator=(const <ClassName>& T)\r\n"
                 "{\r\n       return *this;\r\n}\r\n"};

constexpr std::string_view kImplementations[] = {
    "",
    "IMPLEMENT_DYNAMIC(<ClassName>,<ParentClassName>)\r\n\r\n",
    "IMPLEMENT_DYNCREATE(<ClassName>,<ParentClassName>)\r\n\r\n",
    "",
};
// The serial kind's implementation is a definition of its own, after a label.
constexpr CDefinition kSerial = {
    "Serialization of class <ClassName>",
    "IMPLEMENT_SERIAL(<ClassName>,<ParentClassName>,SERIAL_SCEME)\r\n\r\n"
    "void <ClassName>::Serialize( CArchive& ar )\r\n{\r\n\tif (ar.IsStoring())\r\n"
    "\t\t{\r\n\t\t}\r\n\telse\r\n\t\t{\r\n\t\t}\r\n}\r\n"};

// The modern members with bodies: the Qt class's constructor, and the copy and move
// members of the run-time kinds, which initialise and assign the base from the other
// object. The framework's classes have no move members of their own, so the move
// members give the base the other object as the copy members do.
constexpr CDefinition kModernParentConstructor = {
    "Constructor", "<ClassName>::<ClassName>(<ParentType>* parent)\r\n"
                   "\t: <ParentClassName>(parent)\r\n{\r\n}\r\n"};
constexpr CDefinition kModernCopyConstructor = {
    "Copy Constructor", "<ClassName>::<ClassName>(const <ClassName>& other)\r\n"
                        "\t: <ParentClassName>(other)\r\n{\r\n}\r\n"};
constexpr CDefinition kModernMoveConstructor = {
    "Move Constructor", "<ClassName>::<ClassName>(<ClassName>&& other) noexcept\r\n"
                        "\t: <ParentClassName>(other)\r\n{\r\n}\r\n"};
constexpr std::string_view kAssignBody =
    "{\r\n\t<ParentClassName>::operator=(other);\r\n\treturn *this;\r\n}\r\n";

constexpr std::string_view kMessageMap = "BEGIN_MESSAGE_MAP(<ClassName>, <ParentClassName>)\r\n"
                                         "\t//{{AFX_MSG_MAP(<ClassName>)\r\n"
                                         "\t//}}AFX_MSG_MAP\r\nEND_MESSAGE_MAP()\r\n";

void SubstituteNames(std::string& strText, const CClassSpec& spec)
{
    ReplaceVariable(strText, kVarClassName, spec.m_strClassName);
    ReplaceVariable(strText, kVarParentClassName, spec.m_strBaseClassName);
}

// The definitions one after another: in the classic skeleton each after a rule line
// and its label, in the plain one after a blank line but the first.
class CDefinitions
{
public:
    explicit CDefinitions(bool bPlain) : m_bPlain(bPlain) {}

    void Add(std::string_view strLabel, std::string_view strCode)
    {
        if (!m_bPlain)
            m_str += std::string(kStarRule) + "// " + std::string(strLabel) + "\r\n";
        else if (!m_str.empty())
            m_str += "\r\n";
        m_str += strCode;
    }
    void Add(const CDefinition& definition) { Add(definition.m_strLabel, definition.m_strCode); }
    // Text that is no definition of its own (the framework's macros).
    void Append(std::string_view str) { m_str += str; }
    // Definitions made elsewhere, in the same skeleton.
    void AppendDefinitions(std::string_view str)
    {
        if (m_bPlain && !m_str.empty() && !str.empty())
            m_str += "\r\n";
        m_str += str;
    }
    std::string& Text() { return m_str; }

private:
    bool m_bPlain;
    std::string m_str;
};

// A framework macro's line without the blank line the classic skeleton gives it.
std::string_view PlainMacro(std::string_view str)
{
    if (str.ends_with("\r\n\r\n"))
        str.remove_suffix(2);
    return str;
}

// The definitions of the overrides of the base's virtual functions.
std::string Overrides(const CClassSpec& spec, const CMoreOptions& more, const COutputStyle& style)
{
    return OverrideDefinitions(more.m_overrides, spec.m_strClassName, spec.m_strBaseClassName,
                               style.m_nOverrideBody, style.m_forms,
                               style.m_nSkeleton != SkeletonForm::Plain);
}

// The copy and move operator= of the run-time kinds, the return type in front or
// behind as the project's checks want it.
std::string ModernAssignment(bool bMove, const CCodeForms& forms)
{
    const std::string strParams = bMove ? "<ClassName>&& other" : "const <ClassName>& other";
    const std::string strQualifiers = bMove ? " noexcept" : "";
    const std::string strHead =
        forms.m_bTrailingReturns
            ? "auto <ClassName>::operator=(" + strParams + ")" + strQualifiers + " -> <ClassName>&"
            : "<ClassName>& <ClassName>::operator=(" + strParams + ")" + strQualifiers;
    return strHead + "\r\n" + std::string(kAssignBody);
}

// What ends both forms of the implementation: a run-time kind's message map and the
// namespace's closing line.
void WriteImplementationEnd(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                            const COutputStyle& style)
{
    if (more.m_nMfcKind != MfcKind::None && more.m_bMessageMap)
    {
        std::string strMap(kMessageMap);
        SubstituteNames(strMap, spec);
        file.Write(std::string(style.m_nSkeleton == SkeletonForm::Plain ? "\r\n" : "") + strMap);
    }
    if (!style.m_strNamespace.empty())
        file.Write("\r\n" + NamespaceClosing(style));
}

// The implementation as modern C++ has it: only what has a body, nothing at all when
// no member has one.
void WriteModernImplementation(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                               const COutputStyle& style, const CModernMembers& members)
{
    const bool bFramework = more.m_nMfcKind != MfcKind::None;
    const bool bPlain = style.m_nSkeleton == SkeletonForm::Plain;
    CDefinitions definitions(bPlain);
    if (members.m_bQt && !members.m_bInheritConstructors)
        definitions.Add(kModernParentConstructor);
    if (members.m_bBodies && members.m_bCopy)
    {
        definitions.Add(kModernCopyConstructor);
        definitions.Add(kModernMoveConstructor);
    }
    if (members.m_bBodies && members.m_bAssign)
    {
        const std::string strCopy = ModernAssignment(false, style.m_forms);
        const std::string strMove = ModernAssignment(true, style.m_forms);
        definitions.Add("operator=", strCopy);
        definitions.Add("Move operator=", strMove);
    }
    if (bFramework)
    {
        if (more.m_nMfcKind == MfcKind::Serial)
            definitions.Add(kSerial.m_strLabel, kSerial.m_strCode);
        else if (bPlain)
            definitions.Add("", PlainMacro(kImplementations[more.m_nMfcKind]));
        else
            definitions.Append(kImplementations[more.m_nMfcKind]);
    }
    std::string& strMembers = definitions.Text();
    SubstituteNames(strMembers, spec);
    ReplaceVariable(strMembers, "<ParentType>", members.m_strParentType);
    definitions.AppendDefinitions(Overrides(spec, more, style));
    if (strMembers.empty())
        return;
    if (!bPlain)
        strMembers += kStarRule;

    std::string strOpening;
    strOpening += NamespaceOpening(style);
    file.Write(strOpening + strMembers);
    WriteImplementationEnd(file, spec, more, style);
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
    const bool bPlain = style.m_nSkeleton == SkeletonForm::Plain;
    CDefinitions definitions(bPlain);
    if (spec.m_bDefaultConstructor)
        definitions.Add(kConstructor);
    if (spec.m_bCopyConstructor)
        definitions.Add(kCopyConstructor);
    definitions.Add(kDestructor);
    if (spec.m_bOperatorAssign)
        definitions.Add(kOperatorAssign);
    if (bFramework)
    {
        if (more.m_nMfcKind == MfcKind::Serial)
            definitions.Add(kSerial);
        else if (bPlain)
            definitions.Add("", PlainMacro(kImplementations[more.m_nMfcKind]));
        else
            definitions.Append(kImplementations[more.m_nMfcKind]);
    }
    std::string& strMembers = definitions.Text();
    SubstituteNames(strMembers, spec);
    definitions.AppendDefinitions(Overrides(spec, more, style));
    if (!bPlain)
        strMembers += kStarRule;
    file.Write(NamespaceOpening(style) + strMembers);
    WriteImplementationEnd(file, spec, more, style);
}
