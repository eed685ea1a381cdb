/*
 * Builds the text of a generated header after its prologue and hands it to a CTextWriter piece by
 * piece, in the order the pieces have in the file. WriteHeaderBody sets that order; helpers supply
 * the special members in a modern or a classic form, and constant fragments hold text whose
 * placeholders are replaced before it is written. The literals carry their own CR LF line ends. An
 * access label stays in force until the next one, so moving a section can change the access of
 * what follows it.
 */
#include "HeaderBody.h"

#include "OverrideBody.h"
#include "ReplaceVariable.h"

#include <string>

namespace
{

constexpr std::string_view kSlashRule =
    "/////////////////////////////////////////////////////////////////////////////\r\n";
constexpr std::string_view kProtected = "protected:\r\n";
constexpr std::string_view kParameters = " (const <ClassName>& T);\r\n";
constexpr std::string_view kOperatorHead = "<ClassName>& operator=";

// Indexed directly by more.m_nMfcKind, so the entries must stand in the order of that
// enumeration's values; a new kind needs its entry here at the same position.
constexpr std::string_view kDeclarations[] = {
    "",
    "\tDECLARE_DYNAMIC(<ClassName>)\r\n",
    "\tDECLARE_DYNCREATE(<ClassName>)\r\n",
    "\tDECLARE_SERIAL(<ClassName>)\r\n\tenum { SERIAL_SCEME = <Schema> };\r\n"
    "\tvirtual void Serialize( CArchive& ar );\r\n",
};

// Carries its own access label because the typedef section written before it may have left the
// class at private.
constexpr std::string_view kMessageMap = "protected:\r\n\t// Generated message map functions\r\n"
                                         "\t//{{AFX_MSG(<ClassName>)\r\n\t//}}AFX_MSG\r\n"
                                         "\tDECLARE_MESSAGE_MAP()\r\n";

// Takes the place of the serial entry of kDeclarations for modern members: Serialize is marked
// override instead of virtual, and the rest declares the same.
constexpr std::string_view kModernSerialize =
    "\tDECLARE_SERIAL(<ClassName>)\r\n\tenum { SERIAL_SCEME = <Schema> };\r\n"
    "\tvoid Serialize(CArchive& ar) override;\r\n";

// Works on a copy, since the fragments are constant and ReplaceVariable edits a string in place.
std::string Substituted(std::string_view strFragment, std::string_view strClassName)
{
    std::string str(strFragment);
    ReplaceVariable(str, kVarClassName, strClassName);
    return str;
}

// Piece 4 as modern C++ writes it: no blank before the parentheses, named
// parameters, and the move counterparts of the copy members.
std::string ModernSpecialMembers(const CClassSpec& spec)
{
    const std::string& strClass = spec.m_strClassName;
    std::string str = "public:\r\n";
    if (spec.m_bDefaultConstructor || spec.m_bCopyConstructor)
        str += "// Constructors:\r\n";
    if (spec.m_bDefaultConstructor)
        str += "\t" + strClass + "();\r\n";
    // One option yields two declarations, for Circle "Circle(const Circle& other);" and
    // "Circle(Circle&& other) noexcept;". The move has to be spelled out because the destructor
    // declared below keeps the compiler from supplying one.
    if (spec.m_bCopyConstructor)
        str += "\t" + strClass + "(const " + strClass + "& other);\r\n\t" + strClass + "(" +
               strClass + "&& other) noexcept;\r\n";
    str += "// Destructor:\r\n\t";
    if (spec.m_bVirtualDestructor)
        str += "virtual ";
    str += "~" + strClass + "();\r\n";
    str += "public:\r\n";
    if (spec.m_bOperatorAssign)
        str += "\t" + strClass + "& operator=(const " + strClass + "& other);\r\n\t" + strClass +
               "& operator=(" + strClass + "&& other) noexcept;\r\n";
    return str;
}

// Both the copy constructor and the assignment end in kParameters, which brings the leading blank,
// the semicolon and the line end. For Circle they read "Circle (const Circle& T);" and "Circle&
// operator= (const Circle& T);".
void WriteClassicSpecialMembers(CTextWriter& file, const CClassSpec& spec)
{
    const std::string& strClass = spec.m_strClassName;
    const std::string strParameters = Substituted(kParameters, strClass);
    std::string strSpecial = "public:\r\n";
    if (spec.m_bDefaultConstructor || spec.m_bCopyConstructor)
        strSpecial += "// Constructors:\r\n";
    if (spec.m_bDefaultConstructor)
        strSpecial += "\t" + strClass + " ();\r\n";
    if (spec.m_bCopyConstructor)
        strSpecial += "\t" + strClass + strParameters;
    strSpecial += "// Destructor:\r\n\t";
    if (spec.m_bVirtualDestructor)
        strSpecial += "virtual ";
    strSpecial += "~" + strClass + " ();\r\n";
    strSpecial += "public:\r\n";
    if (spec.m_bOperatorAssign)
        strSpecial += "\t" + Substituted(kOperatorHead, strClass) + strParameters;
    file.Write(strSpecial);
}

} // namespace

std::string MacroGuard(std::string_view strPrefix, std::string_view strHeaderFileName)
{
    std::string strRaw(strPrefix);
    if (!strRaw.empty())
        strRaw += '_';
    strRaw += strHeaderFileName;
    std::string strGuard;
    // Only ASCII letters and digits survive, whatever the locale, so each byte of a multi-byte
    // character counts as '_'.
    for (char c : strRaw)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
        // Looks at the result so far, not at the input, so a '_' from the prefix, the joint or a
        // replaced character merges with its neighbour: "geo_" and "my-shape.hpp" give
        // GEO_MY_SHAPE_HPP. A single '_' at the end stays.
        if (c == '_' && (strGuard.empty() || strGuard.back() == '_'))
            continue;
        strGuard += c;
    }
    // "3d.h" without a prefix becomes H_3D_H. A name with no letter or digit leaves nothing and
    // gives just "H_"; testing for empty first keeps front() off an empty string.
    if (strGuard.empty() || (strGuard.front() >= '0' && strGuard.front() <= '9'))
        strGuard.insert(0, "H_");
    return strGuard;
}

void WriteHeaderBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                     const COutputStyle& style, std::string_view strHeaderFileName)
{
    const std::string& strClass = spec.m_strClassName;
    const bool bModern = style.m_nMembers == MemberStyle::Modern;
    // The line end is part of strGuard, so the one string finishes both the #ifndef and the
    // #define line. The file name matters only to the macro guard; the other form is made from the
    // class name.
    const std::string strGuard =
        (style.m_nGuard == GuardStyle::Macro ? MacroGuard(style.m_strGuardPrefix, strHeaderFileName)
                                             : "__" + strClass + "_H") +
        "\r\n";

    // 1-3: guard, namespace, class comment, class head.
    std::string strOpening = style.m_nGuard == GuardStyle::PragmaOnce
                                 ? std::string("#pragma once\r\n")
                                 : "#ifndef " + strGuard + "#define " + strGuard;
    strOpening += "\r\n";
    strOpening += kSlashRule;
    if (!style.m_strNamespace.empty())
        strOpening += "namespace " + style.m_strNamespace + " {\r\n\r\n";
    file.Write(strOpening);
    file.Write("// class " + strClass + "\r\n");
    std::string strHead = "class " + strClass;
    if (!spec.m_strBaseClassName.empty())
        strHead += " : public " + spec.m_strBaseClassName;
    file.Write(strHead + "\r\n{\r\n");

    // 4: constructors, destructor and assignment; the destructor is always declared.
    if (bModern)
        file.Write(ModernSpecialMembers(spec));
    else
        WriteClassicSpecialMembers(file, spec);

    // 5-10: section headings.
    if (spec.m_bPublicFunctions)
        file.Write("// Operations:\r\n");
    if (spec.m_bVirtualPublicFunctions)
        file.Write("// Virtual operations:\r\n");
    if (spec.m_bPublicData)
        file.Write("public:\r\n// Public Members:\r\n");
    // Either option opens the protected section, and one label serves both headings. The flag is
    // used again below to tell the overrides and the framework declaration which access is in
    // force.
    const bool bImplementation =
        spec.m_bImplementationFunctions || spec.m_bVirtualImplementationFunctions;
    if (bImplementation)
        file.Write(kProtected);
    if (spec.m_bImplementationFunctions)
        file.Write("// Implementation:\r\n");
    if (spec.m_bVirtualImplementationFunctions)
        file.Write("// Virtual implementation:\r\n");

    // The overrides of the base's virtual functions, each under its access there.
    if (!more.m_overrides.empty())
        file.Write(OverrideDeclarations(more.m_overrides, bImplementation ? "protected" : "public"));

    // 11: framework declaration, with its own access line when no implementation
    // section stands before it.
    const bool bFramework = more.m_nMfcKind != MfcKind::None;
    if (bFramework)
    {
        std::string strDeclaration(bImplementation ? "" : kProtected);
        // Only the serial kind has a modern form; the other kinds take the same text in both
        // styles.
        strDeclaration += bModern && more.m_nMfcKind == MfcKind::Serial
                              ? kModernSerialize
                              : kDeclarations[more.m_nMfcKind];
        ReplaceVariable(strDeclaration, kVarClassName, strClass);
        ReplaceVariable(strDeclaration, kVarSchema, more.m_strSchema);
        file.Write(strDeclaration);
    }

    // 12-13: data sections.
    if (spec.m_bProtectedData)
    {
        file.Write(kProtected);
        file.Write("// Members:\r\n");
    }
    if (spec.m_bPrivateData)
    {
        file.Write("private:\r\n");
        file.Write("// Members:\r\n");
    }

    // 14: nested typedefs.
    const bool bParent = more.m_bParentTypedef && more.m_bHasBase;
    // The whole condition is tested first so that no bare "private:" is written when no typedef is
    // chosen. PARENT also needs a base class, as its typedef would otherwise name nothing.
    if (bParent || more.m_bLocalConstPtr || more.m_bLocalConstRef || more.m_bLocalPtr ||
        more.m_bLocalRef)
    {
        std::string strTypedefs = "private:\r\n";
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
        // The opening bracket keeps <ClassName> from matching inside <ParentClassName>, so the two
        // replacements do not disturb each other.
        ReplaceVariable(strTypedefs, kVarClassName, strClass);
        ReplaceVariable(strTypedefs, kVarParentClassName, spec.m_strBaseClassName);
        file.Write(strTypedefs);
    }

    // 15: message-map declaration.
    if (bFramework && more.m_bMessageMap)
        file.Write(Substituted(kMessageMap, strClass));

    // 16: end of the class, global typedefs, closing guard.
    std::string strClosing = "\r\n};\r\n\r\n";
    // These typedefs come after the class's closing brace but before the namespace's, so they
    // belong to the namespace. The placeholder stands twice in each line: Circle gives "typedef
    // const Circle*" with the name PCCircle.
    if (more.m_bGlobalConstPtr || more.m_bGlobalConstRef || more.m_bGlobalPtr || more.m_bGlobalRef)
    {
        if (more.m_bGlobalConstPtr)
            strClosing += "typedef const <ClassName>* \tPC<ClassName>;\r\n";
        if (more.m_bGlobalConstRef)
            strClosing += "typedef const <ClassName>& \tRC<ClassName>;\r\n";
        if (more.m_bGlobalPtr)
            strClosing += "typedef <ClassName>*       \tP<ClassName>;\r\n";
        if (more.m_bGlobalRef)
            strClosing += "typedef <ClassName>&       \tR<ClassName>;\r\n";
        ReplaceVariable(strClosing, kVarClassName, strClass);
    }
    if (!style.m_strNamespace.empty())
        strClosing += "} // namespace " + style.m_strNamespace + "\r\n";
    strClosing += kSlashRule;
    if (style.m_nGuard != GuardStyle::PragmaOnce)
        strClosing += "#endif // " + strGuard + "\r\n\r\n";
    file.Write(strClosing);
}
