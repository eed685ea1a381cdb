#include "HeaderBody.h"

#include "NamespaceBlock.h"
#include "OverrideBody.h"
#include "ReplaceVariable.h"
#include "generator/model/CppNames.h"
#include "generator/model/StandardHeaders.h"

#include <algorithm>
#include <string>

namespace
{

constexpr std::string_view kSlashRule =
    "/////////////////////////////////////////////////////////////////////////////\r\n";
constexpr std::string_view kParameters = " (const <ClassName>& T);\r\n";
constexpr std::string_view kOperatorHead = "<ClassName>& operator=";

constexpr std::string_view kDeclarations[] = {
    "",
    "\tDECLARE_DYNAMIC(<ClassName>)\r\n",
    "\tDECLARE_DYNCREATE(<ClassName>)\r\n",
    "\tDECLARE_SERIAL(<ClassName>)\r\n\tenum { SERIAL_SCEME = <Schema> };\r\n"
    "\tvirtual void Serialize( CArchive& ar );\r\n",
};

constexpr std::string_view kMessageMap = "\t// Generated message map functions\r\n"
                                         "\t//{{AFX_MSG(<ClassName>)\r\n\t//}}AFX_MSG\r\n"
                                         "\tDECLARE_MESSAGE_MAP()\r\n";

constexpr std::string_view kModernSerialize =
    "\tDECLARE_SERIAL(<ClassName>)\r\n\tenum { SERIAL_SCEME = <Schema> };\r\n"
    "\tvoid Serialize(CArchive& ar) override;\r\n";

std::string Substituted(std::string_view strFragment, std::string_view strClassName)
{
    std::string str(strFragment);
    ReplaceVariable(str, kVarClassName, strClassName);
    return str;
}

// The lines of the class's body. The classic output writes each section's access line
// and label, as it always did, the modern one an access line only where the access
// changes; the plain skeleton writes no labels and an access line only before code of
// that access, with a blank line between the sections.
class CAccess
{
public:
    CAccess(CTextWriter& file, bool bOnce, bool bPlain)
        : m_file(file), m_bOnce(bOnce || bPlain), m_bPlain(bPlain)
    {
    }

    void Enter(std::string_view strAccess)
    {
        if (m_bOnce && strAccess == m_strCurrent)
            return;
        m_strCurrent = strAccess;
        if (m_bPlain)
            m_bPending = true;
        else
            m_file.Write(std::string(strAccess) + ":\r\n");
    }
    // After a macro that sets an access of its own (the framework's declarations).
    void Forget()
    {
        m_strCurrent.clear();
        m_strWrittenAccess.clear();
    }
    // A comment that names a section: only the classic skeleton has them.
    void Label(std::string_view strLabel)
    {
        if (!m_bPlain)
            m_file.Write(strLabel);
    }
    // Declarations or a macro, under the access entered last.
    void Code(std::string_view strCode)
    {
        if (m_bPlain && m_bPending)
        {
            // A section entered and left without code may come back to the access
            // written last: a blank line then, and no second access line.
            m_file.Write(m_bWritten ? "\r\n" : "");
            if (m_strCurrent != m_strWrittenAccess)
                m_file.Write(m_strCurrent + ":\r\n");
            m_strWrittenAccess = m_strCurrent;
            m_bPending = false;
        }
        m_file.Write(strCode);
        m_bWritten = true;
    }

private:
    CTextWriter& m_file;
    bool m_bOnce;
    bool m_bPlain;
    bool m_bPending = false; // plain: the access line waits for its code
    bool m_bWritten = false;
    std::string m_strCurrent;
    std::string m_strWrittenAccess; // plain: the access line written last
};

// "C& operator=(PARAMS)QUALIFIERS", or with trailing return types
// "auto operator=(PARAMS)QUALIFIERS -> C&".
std::string Assignment(const std::string& strClass, const std::string& strParams,
                       std::string_view strQualifiers, const CCodeForms& forms)
{
    if (forms.m_bTrailingReturns)
        return "auto operator=(" + strParams + ")" + std::string(strQualifiers) + " -> " +
               strClass + "&";
    return strClass + "& operator=(" + strParams + ")" + std::string(strQualifiers);
}

// Piece 4 as modern C++ writes it: no blank before the parentheses, named
// parameters, the move counterparts of the copy members, declared = default in the
// class (the run-time kinds' copy and move members have bodies), and = delete for a
// member whose box is not ticked, so that the class can do what the boxes say and no
// more. The return types stand in front, or behind where the project's checks ask
// for trailing ones.
void WriteModernSpecialMembers(CAccess& access, const CClassSpec& spec,
                               const CModernMembers& members, const CCodeForms& forms)
{
    const std::string& strClass = spec.m_strClassName;
    const std::string strDefaulted = members.m_bBodies ? ";\r\n" : " = default;\r\n";
    access.Enter("public");
    access.Label("// Constructors:\r\n");
    // A Qt object has the constructor that takes its parent and no other special
    // member: QObject's destructor is virtual and its copy and move members are
    // deleted, and a class that declares one of the five would have to declare all.
    if (members.m_bQt && members.m_bInheritConstructors)
    {
        access.Code("\tusing " + spec.m_strBaseClassName +
                    "::" + std::string(UnqualifiedName(spec.m_strBaseClassName)) + ";\r\n");
        return;
    }
    if (members.m_bQt)
    {
        access.Code("\texplicit " + strClass + "(" + members.m_strParentType + "* parent" +
                    (members.m_bDefaultConstructor ? " = nullptr" : "") + ");\r\n");
        return;
    }
    std::string str;
    if (members.m_bInheritConstructors)
        str += "\tusing " + spec.m_strBaseClassName +
               "::" + std::string(UnqualifiedName(spec.m_strBaseClassName)) + ";\r\n";
    else if (members.m_bDefaultConstructor)
        str += "\t" + strClass + "() = default;\r\n";
    if (members.m_bCopy)
        str += "\t" + strClass + "(const " + strClass + "& other)" + strDefaulted + "\t" +
               strClass + "(" + strClass + "&& other) noexcept" + strDefaulted;
    else
        str += "\t" + strClass + "(const " + strClass + "&) = delete;\r\n\t" + strClass + "(" +
               strClass + "&&) = delete;\r\n";
    access.Code(str);
    access.Label("// Destructor:\r\n");
    str = "\t";
    if (members.m_nDestructor == CModernMembers::Virtual)
        str += "virtual ";
    str += "~" + strClass + "()";
    if (members.m_nDestructor == CModernMembers::Override)
        str += " override";
    str += " = default;\r\n";
    if (members.m_bAssign)
        str += "\t" + Assignment(strClass, "const " + strClass + "& other", "", forms) +
               strDefaulted + "\t" +
               Assignment(strClass, strClass + "&& other", " noexcept", forms) + strDefaulted;
    else
        str += "\t" + Assignment(strClass, "const " + strClass + "&", "", forms) +
               " = delete;\r\n\t" + Assignment(strClass, strClass + "&&", "", forms) +
               " = delete;\r\n";
    access.Code(str);
}

void WriteClassicSpecialMembers(CAccess& access, const CClassSpec& spec)
{
    const std::string& strClass = spec.m_strClassName;
    const std::string strParameters = Substituted(kParameters, strClass);
    access.Enter("public");
    if (spec.m_bDefaultConstructor || spec.m_bCopyConstructor)
        access.Label("// Constructors:\r\n");
    std::string strSpecial;
    if (spec.m_bDefaultConstructor)
        strSpecial += "\t" + strClass + " ();\r\n";
    if (spec.m_bCopyConstructor)
        strSpecial += "\t" + strClass + strParameters;
    if (!strSpecial.empty())
        access.Code(strSpecial);
    access.Label("// Destructor:\r\n");
    strSpecial = "\t";
    if (spec.m_bVirtualDestructor)
        strSpecial += "virtual ";
    strSpecial += "~" + strClass + " ();\r\n";
    access.Code(strSpecial);
    access.Enter("public");
    if (spec.m_bOperatorAssign)
        access.Code("\t" + Substituted(kOperatorHead, strClass) + strParameters);
}

// The operand of an #include: a header in angle brackets stays as it is, another
// goes in quotes.
std::string IncludeOf(std::string_view strHeader)
{
    if (strHeader.starts_with('<') && strHeader.ends_with('>'))
        return std::string(strHeader);
    return "\"" + std::string(strHeader) + "\"";
}

// The headers of the classes the overrides' definitions need complete that the
// base's header leaves incomplete (QSize, which QAbstractItemModel::span returns), each
// found as the base's own header is; one that is not found is left to the user.
std::vector<std::string> IncludesOfIncompleteTypes(const std::vector<CVirtualFunction>& overrides,
                                                   const CBaseClassInfo& base)
{
    std::vector<std::string> includes;
    if (!base.m_header.Found())
        return includes;
    for (const CVirtualFunction& function : overrides)
        for (const std::string& strType : function.m_incompleteTypes)
        {
            const CBaseHeader header = base.FindHeader(strType);
            if (header.Found() && header.m_strInclude != base.m_header.m_strInclude &&
                std::find(includes.begin(), includes.end(), header.m_strInclude) == includes.end())
                includes.push_back(header.m_strInclude);
        }
    return includes;
}

// A project header found for the base ("geo/shape.hpp" in quotes) in the style's
// include form; one beside the new header or above it stays in quotes.
std::string ProjectIncludeOf(const std::string& strInclude, const COutputStyle& style)
{
    if (style.m_nIncludeForm != IncludeForm::Angle || !strInclude.starts_with('"') ||
        strInclude.starts_with("\"../") || strInclude.find('/') == std::string::npos)
        return strInclude;
    return "<" + strInclude.substr(1, strInclude.size() - 2) + ">";
}

} // namespace

CModernMembers ModernMembersOf(const CClassSpec& spec, const CMoreOptions& more,
                               const CBaseClassTraits& traitsGiven)
{
    CModernMembers members;
    const bool bBase = !spec.m_strBaseClassName.empty();
    // What libclang read of the base's own members goes before the tables.
    CBaseClassTraits traits = traitsGiven;
    const CBaseMembersFacts& facts = more.m_baseFacts;
    const bool bFacts = bBase && facts.m_bKnown;
    if (bFacts)
    {
        traits.m_bCopyDeleted = !facts.m_bCopyable;
        traits.m_bNoDefaultConstructor = !facts.m_bDefaultConstructible;
        traits.m_nVirtualDestructor = facts.m_bVirtualDestructor ? Knowledge::Yes : Knowledge::No;
    }
    members.m_bQt = bBase && traits.m_nQtParent != QtParent::None;
    members.m_strParentType = traits.m_nQtParent == QtParent::QWidget ? "QWidget" : "QObject";
    members.m_bDefaultConstructor = spec.m_bDefaultConstructor;
    members.m_bInheritConstructors =
        bBase && spec.m_bDefaultConstructor && traits.m_bNoDefaultConstructor;
    // A Qt object's parent constructor takes what the base's own takes (a widget of a
    // class no table knows takes a QWidget*); a base without one (made from other
    // arguments) gives its constructors instead.
    if (members.m_bQt && bFacts)
    {
        if (!facts.m_strParentType.empty())
            members.m_strParentType = facts.m_strParentType;
        members.m_bInheritConstructors = facts.m_strParentType.empty();
    }
    members.m_bCopy = spec.m_bCopyConstructor && !traits.m_bCopyDeleted;
    members.m_bAssign = spec.m_bOperatorAssign && !traits.m_bCopyDeleted;
    members.m_bBodies = more.m_nMfcKind != MfcKind::None;
    // A derived class's destructor overrides the base's where that is virtual or may
    // be; the box asks for a virtual one where the base has none.
    if (!bBase)
        members.m_nDestructor =
            spec.m_bVirtualDestructor ? CModernMembers::Virtual : CModernMembers::Plain;
    else if (members.m_bQt || traits.m_nVirtualDestructor == Knowledge::Yes)
        members.m_nDestructor = CModernMembers::Override;
    else if (traits.m_nVirtualDestructor == Knowledge::No)
        members.m_nDestructor =
            spec.m_bVirtualDestructor ? CModernMembers::Virtual : CModernMembers::Plain;
    // A run-time kind's base is a CObject's, and a base with functions to override is
    // polymorphic: their destructors are virtual, as a compiler would ask the class's
    // to say.
    else if (more.m_nMfcKind != MfcKind::None || !more.m_overrides.empty())
        members.m_nDestructor =
            spec.m_bVirtualDestructor ? CModernMembers::Override : CModernMembers::Plain;
    else // unknown: "virtual" builds whatever the base's is, "override" only on a virtual one
        members.m_nDestructor =
            spec.m_bVirtualDestructor ? CModernMembers::Virtual : CModernMembers::Plain;
    return members;
}

std::string GuardMacro(const COutputStyle& style, std::string_view strHeaderFileName,
                       std::string_view strHeaderPath)
{
    if (style.m_strGuardPattern.empty())
        return MacroGuard(style.m_strGuardPrefix, strHeaderFileName);
    std::string strGuard = style.m_strGuardPattern;
    ReplaceVariable(strGuard, kGuardPath,
                    strHeaderPath.empty() ? strHeaderFileName : strHeaderPath);
    ReplaceVariable(strGuard, kGuardFile, strHeaderFileName);
    return MacroGuard(style.m_strGuardPrefix, strGuard);
}

void WriteHeaderBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                     const COutputStyle& style, std::string_view strHeaderFileName,
                     const CBaseClassInfo& base, std::string_view strHeaderPath)
{
    const std::string& strClass = spec.m_strClassName;
    const bool bModern = style.m_nMembers == MemberStyle::Modern;
    const bool bPlain = style.m_nSkeleton == SkeletonForm::Plain;
    const CModernMembers members = ModernMembersOf(spec, more, base.m_traits);
    const std::string strGuard =
        (style.m_nGuard == GuardStyle::Macro ? GuardMacro(style, strHeaderFileName, strHeaderPath)
                                             : "__" + strClass + "_H") +
        "\r\n";

    // 1-3: guard, the base's header, namespace, class comment, class head.
    std::string strOpening = style.m_nGuard == GuardStyle::PragmaOnce
                                 ? std::string("#pragma once\r\n")
                                 : "#ifndef " + strGuard + "#define " + strGuard;
    strOpening += "\r\n";
    // The base's header and the export macro's, in one block.
    std::string strIncludes;
    if (base.m_header.Found())
        strIncludes += "#include " + ProjectIncludeOf(base.m_header.m_strInclude, style) + "\r\n";
    // A template's specialisation as the base: the standard headers its arguments
    // name ("base_sink<std::mutex>" needs <mutex>).
    for (std::string_view strArgument : TemplateArgumentsOf(spec.m_strBaseClassName))
    {
        for (std::string_view strPrefix : {"const ", "volatile "})
            if (strArgument.starts_with(strPrefix))
                strArgument.remove_prefix(strPrefix.size());
        while (!strArgument.empty() && (strArgument.back() == '*' || strArgument.back() == '&' ||
                                        strArgument.back() == ' '))
            strArgument.remove_suffix(1);
        const std::string_view strStandard = StandardHeaderOf(TemplateNameOf(strArgument));
        std::string strInclude =
            strStandard.empty() ? std::string() : "#include <" + std::string(strStandard) + ">\r\n";
        // A class of the project's among the arguments: its header, found as the base's.
        if (strStandard.empty() && base.m_header.Found() && !strArgument.starts_with("std::"))
        {
            const CBaseHeader argument = base.FindHeader(TemplateNameOf(strArgument));
            strInclude = argument.m_nSource == BaseHeaderSource::Project &&
                                 argument.m_strPath != base.m_header.m_strPath
                             ? "#include " + ProjectIncludeOf(argument.m_strInclude, style) + "\r\n"
                             : std::string();
        }
        if (base.m_header.Found() && !strInclude.empty() &&
            strIncludes.find(strInclude) == std::string::npos)
            strIncludes += strInclude;
    }
    for (const std::string& strInclude : IncludesOfIncompleteTypes(more.m_overrides, base))
        strIncludes += "#include " + ProjectIncludeOf(strInclude, style) + "\r\n";
    if (!style.m_strExportHeader.empty())
        strIncludes += "#include " + IncludeOf(style.m_strExportHeader) + "\r\n";
    if (!strIncludes.empty())
        strOpening += strIncludes + "\r\n";
    if (!bPlain)
        strOpening += kSlashRule;
    strOpening += NamespaceOpening(style);
    file.Write(strOpening);
    if (!bPlain)
        file.Write("// class " + strClass + "\r\n");
    std::string strHead = "class ";
    if (!style.m_strExportMacro.empty())
        strHead += style.m_strExportMacro + " ";
    strHead += strClass;
    if (!spec.m_strBaseClassName.empty())
        strHead += " : public " + spec.m_strBaseClassName;
    file.Write(strHead + "\r\n{\r\n");
    // Q_OBJECT leaves the access private: the public line comes after it.
    CAccess access(file, bModern, bPlain);
    if (bModern && members.m_bQt)
        access.Code("\tQ_OBJECT\r\n");

    // 4: constructors, destructor and assignment; the destructor is always declared.
    if (bModern)
        WriteModernSpecialMembers(access, spec, members, style.m_forms);
    else
        WriteClassicSpecialMembers(access, spec);

    // 5-10: section headings.
    if (spec.m_bPublicFunctions)
        access.Label("// Operations:\r\n");
    if (spec.m_bVirtualPublicFunctions)
        access.Label("// Virtual operations:\r\n");
    if (spec.m_bPublicData)
    {
        access.Enter("public");
        access.Label("// Public Members:\r\n");
    }
    const bool bImplementation =
        spec.m_bImplementationFunctions || spec.m_bVirtualImplementationFunctions;
    if (bImplementation)
        access.Enter("protected");
    if (spec.m_bImplementationFunctions)
        access.Label("// Implementation:\r\n");
    if (spec.m_bVirtualImplementationFunctions)
        access.Label("// Virtual implementation:\r\n");

    // The overrides of the base's virtual functions, each under its access there.
    for (const COverrideSection& section :
         OverrideSections(more.m_overrides, style.m_forms, !bPlain))
    {
        access.Enter(AccessName(section.m_nAccess));
        access.Code(section.m_strText);
    }

    // 11: framework declaration, with its own access line when no implementation
    // section stands before it.
    const bool bFramework = more.m_nMfcKind != MfcKind::None;
    if (bFramework)
    {
        if (!bImplementation)
            access.Enter("protected");
        std::string strDeclaration(bModern && more.m_nMfcKind == MfcKind::Serial
                                       ? kModernSerialize
                                       : kDeclarations[more.m_nMfcKind]);
        ReplaceVariable(strDeclaration, kVarClassName, strClass);
        ReplaceVariable(strDeclaration, kVarSchema, more.m_strSchema);
        access.Code(strDeclaration);
        access.Forget();
    }

    // 12-13: data sections.
    if (spec.m_bProtectedData)
    {
        access.Enter("protected");
        access.Label("// Members:\r\n");
    }
    if (spec.m_bPrivateData)
    {
        access.Enter("private");
        access.Label("// Members:\r\n");
    }

    // 14: nested typedefs, as alias declarations in the modern style.
    const bool bParent = more.m_bParentTypedef && more.m_bHasBase;
    if (bParent || more.m_bLocalConstPtr || more.m_bLocalConstRef || more.m_bLocalPtr ||
        more.m_bLocalRef)
    {
        access.Enter("private");
        std::string strTypedefs;
        if (bModern)
        {
            if (bParent)
                strTypedefs += "\tusing PARENT = <ParentClassName>;\r\n";
            if (more.m_bLocalConstPtr)
                strTypedefs += "\tusing PCTHIS = const <ClassName>*;\r\n";
            if (more.m_bLocalConstRef)
                strTypedefs += "\tusing RCTHIS = const <ClassName>&;\r\n";
            if (more.m_bLocalPtr)
                strTypedefs += "\tusing PTHIS = <ClassName>*;\r\n";
            if (more.m_bLocalRef)
                strTypedefs += "\tusing RTHIS = <ClassName>&;\r\n";
        }
        else
        {
            if (bParent)
                strTypedefs += "\ttypedef <ParentClassName> PARENT;\r\n";
            if (more.m_bLocalConstPtr)
                strTypedefs += "\ttypedef const <ClassName>* \tPCTHIS;\r\n";
            if (more.m_bLocalConstRef)
                strTypedefs += "\ttypedef const <ClassName>& \tRCTHIS;\r\n";
            if (more.m_bLocalPtr)
                strTypedefs += "\ttypedef <ClassName>*       \tPTHIS;\r\n";
            if (more.m_bLocalRef)
                strTypedefs += "\ttypedef <ClassName>&       \tRTHIS;\r\n";
        }
        ReplaceVariable(strTypedefs, kVarClassName, strClass);
        ReplaceVariable(strTypedefs, kVarParentClassName, spec.m_strBaseClassName);
        access.Code(strTypedefs);
    }

    // 15: message-map declaration.
    if (bFramework && more.m_bMessageMap)
    {
        access.Enter("protected");
        access.Code(Substituted(kMessageMap, strClass));
    }

    // 16: end of the class, global typedefs, closing guard.
    std::string strClosing = bPlain ? "};\r\n" : "\r\n};\r\n\r\n";
    if (more.m_bGlobalConstPtr || more.m_bGlobalConstRef || more.m_bGlobalPtr || more.m_bGlobalRef)
    {
        if (bPlain)
            strClosing += "\r\n";
        if (bModern)
        {
            if (more.m_bGlobalConstPtr)
                strClosing += "using PC<ClassName> = const <ClassName>*;\r\n";
            if (more.m_bGlobalConstRef)
                strClosing += "using RC<ClassName> = const <ClassName>&;\r\n";
            if (more.m_bGlobalPtr)
                strClosing += "using P<ClassName> = <ClassName>*;\r\n";
            if (more.m_bGlobalRef)
                strClosing += "using R<ClassName> = <ClassName>&;\r\n";
        }
        else
        {
            if (more.m_bGlobalConstPtr)
                strClosing += "typedef const <ClassName>* \tPC<ClassName>;\r\n";
            if (more.m_bGlobalConstRef)
                strClosing += "typedef const <ClassName>& \tRC<ClassName>;\r\n";
            if (more.m_bGlobalPtr)
                strClosing += "typedef <ClassName>*       \tP<ClassName>;\r\n";
            if (more.m_bGlobalRef)
                strClosing += "typedef <ClassName>&       \tR<ClassName>;\r\n";
        }
        ReplaceVariable(strClosing, kVarClassName, strClass);
    }
    if (bPlain)
    {
        if (!style.m_strNamespace.empty())
            strClosing += "\r\n" + NamespaceClosing(style);
        if (style.m_nGuard != GuardStyle::PragmaOnce)
            strClosing += "\r\n#endif // " + strGuard;
        file.Write(strClosing);
        return;
    }
    strClosing += NamespaceClosing(style);
    strClosing += kSlashRule;
    if (style.m_nGuard != GuardStyle::PragmaOnce)
        strClosing += "#endif // " + strGuard + "\r\n\r\n";
    file.Write(strClosing);
}
