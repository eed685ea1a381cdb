// The libclang side of FindVirtualFunctions: parses a probe that includes the base's
// header and names the base, then walks the base and its bases.

#include "BaseHeader.h"
#include "LibClang.h"
#include "VirtualFunctions.h"
#include "generator/model/CppNames.h"
#include "generator/model/StandardHeaders.h"

#include "CompilerFlags.h"
#include "support/Ascii.h"
#include "support/Path.h"
#include "support/Sandbox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

namespace
{

constexpr const char* kProbeName = "halvern-virtuals-probe.cpp";
constexpr const char* kProbeAlias = "halvern_probe_base";

// The functions moc writes into every QObject class: never the user's to override.
bool IsMocFunction(std::string_view strName)
{
    return strName == "metaObject" || strName == "qt_metacast" || strName == "qt_metacall";
}

// A name the implementation reserves for itself ("__i", "_M_message"): a standard
// library's internals, which code of the user's neither overrides nor names.
bool IsReservedName(std::string_view strName)
{
    return strName.starts_with("__") ||
           (strName.size() > 1 && strName[0] == '_' && strName[1] >= 'A' && strName[1] <= 'Z');
}

std::string NotDeclared(const CVirtualsQuery& query)
{
    return query.m_strBaseClass + " is no class defined in " + query.m_strHeader;
}

class CParser
{
public:
    explicit CParser(const CLibClang& lib) : m_lib(lib) {}

    CVirtualsResult Run(const CVirtualsQuery& query);

private:
    struct CSpelled
    {
        std::string m_strHead; // before the name
        std::string m_strTail; // after it
    };
    std::string Spell(CXType type) const;
    CSpelled SpellParts(CXType type) const;
    void NoteIncomplete(CXType type, bool bResult, std::vector<std::string>& types) const;
    CXCursor MembersOf(CXCursor cls) const;
    CXCursor TemplateDefinitionOf(CXCursor cls) const;
    std::string DefaultArgument(CXCursor parameter) const;
    bool Copyable(CXCursor cls, bool bAsMember, int nDepth) const;
    bool DefaultConstructible(CXCursor cls, int nDepth) const;
    bool VirtualDestructor(CXCursor cls, int nDepth) const;
    std::string ParentType(CXCursor cls) const;
    std::string Qualified(CXType type) const;
    std::string Arguments(CXType type, std::string strWritten) const;
    std::string ScopeOf(CXCursor decl) const;
    std::string FirstError(CXTranslationUnit tu, const std::string& strProjectFolder) const;
    CXCursor FindProbeAlias(CXTranslationUnit tu) const;
    void Collect(CXCursor cls, std::vector<CVirtualFunction>& functions);
    std::string OverrideKey(CXCursor method) const;

    const CLibClang& m_lib;
    std::set<std::string> m_seen;    // the functions a nearer class declared
    std::set<std::string> m_classes; // the classes walked, against loops
    // While a specialisation's template is walked: its parameters' arguments, the
    // template's definition and the specialisation as a type is spelled, which names
    // what the template declares inside ("std::basic_streambuf<char>::char_type").
    std::map<std::string, std::string> m_arguments;
    CXCursor m_pattern{};
    std::string m_strSpecialization;
};

// The scope a declaration is in, "a::b::" or empty for the global one; inline and
// anonymous namespaces are left out, as code names a type without them.
std::string CParser::ScopeOf(CXCursor decl) const
{
    std::string strScope;
    for (CXCursor parent = m_lib.clang_getCursorSemanticParent(decl);
         !m_lib.clang_Cursor_isNull(parent) &&
         m_lib.clang_getCursorKind(parent) != CXCursor_TranslationUnit;
         parent = m_lib.clang_getCursorSemanticParent(parent))
    {
        const CXCursorKind nKind = m_lib.clang_getCursorKind(parent);
        if (!m_strSpecialization.empty() && m_lib.clang_equalCursors(parent, m_pattern))
            return m_strSpecialization + "::" + strScope;
        if (nKind == CXCursor_Namespace && (m_lib.clang_Cursor_isInlineNamespace(parent) ||
                                            m_lib.clang_Cursor_isAnonymous(parent)))
            continue;
        if (nKind != CXCursor_Namespace && nKind != CXCursor_ClassDecl &&
            nKind != CXCursor_StructDecl && nKind != CXCursor_UnionDecl &&
            nKind != CXCursor_ClassTemplate)
            break; // a type local to a function: no name reaches it
        strScope = m_lib.Text(m_lib.clang_getCursorSpelling(parent)) + "::" + strScope;
    }
    return strScope;
}

// A named type (class, enumeration, typedef, template specialisation) as written,
// with the scopes that the base's own namespace let it leave out put back in front.
std::string CParser::Qualified(CXType type) const
{
    std::string strWritten = m_lib.Text(m_lib.clang_getTypeSpelling(type));
    for (std::string_view strPrefix : {"const ", "volatile "})
        while (strWritten.starts_with(strPrefix))
            strWritten.erase(0, strPrefix.size());
    // A parameter of the template that the base is a specialisation of: its argument.
    if (const auto it = m_arguments.find(strWritten); it != m_arguments.end())
        return it->second;
    const CXCursor decl = m_lib.clang_getTypeDeclaration(type);
    if (m_lib.clang_Cursor_isNull(decl) || m_lib.clang_getCursorKind(decl) == CXCursor_NoDeclFound)
        return strWritten;
    // The template walked, named inside itself ("basic_streambuf<_CharT, _Traits>").
    if (!m_strSpecialization.empty() &&
        (m_lib.clang_equalCursors(decl, m_pattern) ||
         m_lib.clang_equalCursors(m_lib.clang_getCursorDefinition(decl), m_pattern)))
        return m_strSpecialization;
    const std::string strScope = ScopeOf(decl);
    const std::string strName = m_lib.Text(m_lib.clang_getCursorSpelling(decl));
    if (strName.empty() || strWritten.starts_with("::"))
        return strWritten;

    // The head is the written name up to its template arguments.
    const std::size_t nHead = std::min(strWritten.find('<'), strWritten.size());
    std::string_view strHead(strWritten.data(), nHead);
    while (strHead.ends_with(' '))
        strHead.remove_suffix(1);
    for (std::string_view strKeyword : {"struct ", "class ", "enum ", "union ", "typename "})
        if (strHead.starts_with(strKeyword))
            strHead.remove_prefix(strKeyword.size());
    // Whether written with part of its scope, through an alias of a namespace or a
    // using-declaration, the full name names it from anywhere.
    std::string strQualified = strScope.empty() ? std::string(strHead) : strScope + strName;
    return strQualified + Arguments(type, strWritten.substr(nHead));
}

// The template arguments of a named type, "<...>" as written or empty, each type
// among them spelled as Spell does.
std::string CParser::Arguments(CXType type, std::string strWritten) const
{
    const CXType named =
        type.kind == CXType_Elaborated ? m_lib.clang_Type_getNamedType(type) : type;
    const int nCount = m_lib.clang_Type_getNumTemplateArguments(named);
    if (nCount <= 0 || !strWritten.starts_with('<'))
        return strWritten;
    std::string strArguments = "<";
    for (int n = 0; n < nCount; ++n)
    {
        const CXType argument = m_lib.clang_Type_getTemplateArgumentAsType(named, n);
        if (argument.kind == CXType_Invalid)
            return strWritten; // a value, which is spelled as written
        strArguments += (n > 0 ? ", " : "") + Spell(argument);
    }
    return strArguments + ">";
}

std::string CParser::Spell(CXType type) const
{
    const CSpelled spelled = SpellParts(type);
    std::string strSpelled = spelled.m_strHead + spelled.m_strTail;
    // A parameter of the template walked that is still named (inside a type libclang
    // leaves dependent): its argument, word for word.
    for (const auto& [strParameter, strArgument] : m_arguments)
    {
        // A name goes on with ':' too: "std::size_t" holds no "size_t" to replace.
        const auto isNameChar = [](char c) { return IsIdentifierChar(c) || c == ':'; };
        for (std::size_t nAt = strSpelled.find(strParameter); nAt != std::string::npos;
             nAt = strSpelled.find(strParameter, nAt + 1))
        {
            const std::size_t nEnd = nAt + strParameter.size();
            if ((nAt > 0 && isNameChar(strSpelled[nAt - 1])) ||
                (nEnd < strSpelled.size() && isNameChar(strSpelled[nEnd])))
                continue;
            strSpelled.replace(nAt, strParameter.size(), strArgument);
            nAt += strArgument.size() - 1;
        }
    }
    return strSpelled;
}

// A type as a declarator around an absent name: the part before the name and the
// part after it, so that pointers to functions and arrays are spelled as C++ has them
// ("void (*" and ")(int)"), not as a simple type with a "*" after it.
CParser::CSpelled CParser::SpellParts(CXType type) const
{
    std::string strConst;
    if (m_lib.clang_isConstQualifiedType(type))
        strConst += "const ";
    if (m_lib.clang_isVolatileQualifiedType(type))
        strConst += "volatile ";
    const auto wrap = [](CSpelled inner, const std::string& strOperator)
    {
        // An operator on a function or an array goes in parentheses.
        if (!inner.m_strTail.empty())
            return CSpelled{inner.m_strHead + " (" + strOperator, ")" + inner.m_strTail};
        return CSpelled{inner.m_strHead + " " + strOperator, ""};
    };
    const std::string strAfter =
        strConst.empty() ? "" : " " + strConst.substr(0, strConst.size() - 1);
    switch (type.kind)
    {
    case CXType_Pointer:
        return wrap(SpellParts(m_lib.clang_getPointeeType(type)), "*" + strAfter);
    case CXType_LValueReference:
        return wrap(SpellParts(m_lib.clang_getPointeeType(type)), "&");
    case CXType_RValueReference:
        return wrap(SpellParts(m_lib.clang_getPointeeType(type)), "&&");
    case CXType_MemberPointer:
        return wrap(SpellParts(m_lib.clang_getPointeeType(type)),
                    Spell(m_lib.clang_Type_getClassType(type)) + "::*" + strAfter);
    case CXType_ConstantArray:
    case CXType_IncompleteArray:
    {
        const CSpelled element = SpellParts(m_lib.clang_getArrayElementType(type));
        const long long nSize = m_lib.clang_getArraySize(type);
        const std::string strBound =
            type.kind == CXType_ConstantArray && nSize >= 0 ? std::to_string(nSize) : "";
        return {element.m_strHead, "[" + strBound + "]" + element.m_strTail};
    }
    case CXType_FunctionProto:
    case CXType_FunctionNoProto:
    {
        const CSpelled result = SpellParts(m_lib.clang_getResultType(type));
        std::string strParams;
        const int nCount = m_lib.clang_getNumArgTypes(type);
        for (int n = 0; n < nCount; ++n)
            strParams +=
                (n > 0 ? ", " : "") + Spell(m_lib.clang_getArgType(type, static_cast<unsigned>(n)));
        if (m_lib.clang_isFunctionTypeVariadic(type))
            strParams += nCount > 0 ? ", ..." : "...";
        // The qualifiers of a member function's type, as the base writes them.
        const std::string strWritten = m_lib.Text(m_lib.clang_getTypeSpelling(type));
        const std::size_t nQualifiers = strWritten.rfind(')');
        const std::string strQualifiers =
            nQualifiers == std::string::npos ? "" : strWritten.substr(nQualifiers + 1);
        return {result.m_strHead, "(" + strParams + ")" + strQualifiers + result.m_strTail};
    }
    case CXType_Elaborated:
    case CXType_Record:
    case CXType_Enum:
    case CXType_Typedef:
    case CXType_Unexposed:
        return {strConst + Qualified(type), ""};
    default:
        return {m_lib.Text(m_lib.clang_getTypeSpelling(type)), ""};
    }
}

// A class that a definition takes or returns by value, or returns a reference to
// (whose body keeps a value to refer to), goes into types when the base's header
// left it incomplete, once.
void CParser::NoteIncomplete(CXType type, bool bResult, std::vector<std::string>& types) const
{
    CXType canonical = m_lib.clang_getCanonicalType(type);
    if (bResult &&
        (canonical.kind == CXType_LValueReference || canonical.kind == CXType_RValueReference))
        canonical = m_lib.clang_getCanonicalType(m_lib.clang_getPointeeType(canonical));
    if (canonical.kind != CXType_Record ||
        m_lib.clang_Type_getSizeOf(canonical) != CXTypeLayoutError_Incomplete)
        return;
    std::string strName = m_lib.Text(m_lib.clang_getTypeSpelling(canonical));
    for (std::string_view strPrefix : {"const ", "volatile "})
        while (strName.starts_with(strPrefix))
            strName.erase(0, strPrefix.size());
    if (std::find(types.begin(), types.end(), strName) == types.end())
        types.push_back(std::move(strName));
}

// A parameter's default argument as its tokens are written ("QModelIndex()",
// "Qt::DisplayRole"); empty when it has none.
std::string CParser::DefaultArgument(CXCursor parameter) const
{
    CXToken* pTokens = nullptr;
    unsigned nCount = 0;
    m_lib.clang_tokenize(m_lib.clang_Cursor_getTranslationUnit(parameter),
                         m_lib.clang_getCursorExtent(parameter), &pTokens, &nCount);
    std::string strDefault;
    bool bAfterEquals = false;
    int nDepth = 0;
    const CXTranslationUnit tu = m_lib.clang_Cursor_getTranslationUnit(parameter);
    for (unsigned n = 0; n < nCount; ++n)
    {
        const std::string strToken = m_lib.Text(m_lib.clang_getTokenSpelling(tu, pTokens[n]));
        if (!bAfterEquals)
        {
            // The first "=" outside brackets ends the declarator.
            if (strToken == "(" || strToken == "[" || strToken == "<")
                ++nDepth;
            else if (strToken == ")" || strToken == "]" || strToken == ">")
                --nDepth;
            else if (strToken == "=" && nDepth == 0)
                bAfterEquals = true;
            continue;
        }
        if (!strDefault.empty() && IsIdentifierChar(strDefault.back()) &&
            IsIdentifierChar(strToken.front()))
            strDefault += ' ';
        // A name the base's namespace let it write short gets that namespace back, as
        // the class may be declared elsewhere ("ios_base::in" is std::ios_base::in);
        // a member of a class the derived class inherits is found as it is.
        const bool bQualified =
            strDefault.ends_with("::") || strDefault.ends_with('.') || strDefault.ends_with("->");
        if (!bQualified && m_lib.clang_getTokenKind(pTokens[n]) == CXToken_Identifier)
        {
            const CXCursor referenced = m_lib.clang_getCursorReferenced(
                m_lib.clang_getCursor(tu, m_lib.clang_getTokenLocation(tu, pTokens[n])));
            const CXCursor parent = m_lib.clang_getCursorSemanticParent(referenced);
            if (!m_lib.clang_Cursor_isNull(referenced) && !m_lib.clang_Cursor_isNull(parent) &&
                m_lib.clang_getCursorKind(parent) == CXCursor_Namespace &&
                m_lib.Text(m_lib.clang_getCursorSpelling(referenced)) == strToken)
                strDefault += ScopeOf(referenced);
        }
        strDefault += strToken;
    }
    if (pTokens)
        m_lib.clang_disposeTokens(tu, pTokens, nCount);
    return strDefault;
}

// The cursor whose children are cls's members: a specialisation made from a template
// has none of its own, its template's stand for them.
CXCursor CParser::MembersOf(CXCursor cls) const
{
    const CXCursor pattern = TemplateDefinitionOf(cls);
    if (!m_lib.clang_Cursor_isNull(pattern) && pattern.kind == CXCursor_ClassTemplate)
        return pattern;
    return cls;
}

// The template a specialisation is made from, at its definition: the declaration
// libclang names may be a forward one (<iosfwd>'s basic_streambuf), which has no
// members.
CXCursor CParser::TemplateDefinitionOf(CXCursor cls) const
{
    const CXCursor pattern = m_lib.clang_getSpecializedCursorTemplate(cls);
    if (m_lib.clang_Cursor_isNull(pattern))
        return pattern;
    const CXCursor definition = m_lib.clang_getCursorDefinition(pattern);
    return m_lib.clang_Cursor_isNull(definition) ? pattern : definition;
}

namespace
{

// What Copyable and DefaultConstructible see of a class's members.
struct CSpecialMembersSeen
{
    const CLibClang* m_pLib = nullptr;
    bool m_bAsMember = false;
    bool m_bCopyDeclared = false, m_bCopyUsable = false;
    bool m_bMoveDeclared = false;
    bool m_bConstructorDeclared = false;
    bool m_bDefaultDeclared = false, m_bDefaultUsable = false;
    std::vector<CXCursor> m_bases;
    std::vector<CXCursor> m_members; // the classes of its non-static data members
};

// Whether a derived class (or, as a member, the class holding it) can call it.
bool Usable(const CLibClang& lib, CXCursor function, bool bAsMember)
{
    if (lib.clang_getCursorAvailability(function) == CXAvailability_NotAvailable)
        return false; // deleted
    const CX_CXXAccessSpecifier nAccess = lib.clang_getCXXAccessSpecifier(function);
    return nAccess != CX_CXXPrivate && !(bAsMember && nAccess == CX_CXXProtected);
}

CXChildVisitResult SeeSpecialMember(CXCursor cursor, CXCursor, CXClientData data)
{
    auto& seen = *static_cast<CSpecialMembersSeen*>(data);
    const CLibClang& lib = *seen.m_pLib;
    switch (lib.clang_getCursorKind(cursor))
    {
    case CXCursor_Constructor:
        seen.m_bConstructorDeclared = true;
        if (lib.clang_CXXConstructor_isCopyConstructor(cursor))
        {
            seen.m_bCopyDeclared = true;
            seen.m_bCopyUsable = Usable(lib, cursor, seen.m_bAsMember);
        }
        else if (lib.clang_CXXConstructor_isMoveConstructor(cursor))
            seen.m_bMoveDeclared = true;
        if (lib.clang_CXXConstructor_isDefaultConstructor(cursor))
        {
            seen.m_bDefaultDeclared = true;
            seen.m_bDefaultUsable = Usable(lib, cursor, seen.m_bAsMember);
        }
        break;
    case CXCursor_CXXMethod:
        // A move assignment declared without a copy constructor deletes that.
        if (lib.Text(lib.clang_getCursorSpelling(cursor)) == "operator=" &&
            lib.clang_Cursor_getNumArguments(cursor) == 1 &&
            lib.clang_getCursorType(lib.clang_Cursor_getArgument(cursor, 0)).kind ==
                CXType_RValueReference)
            seen.m_bMoveDeclared = true;
        break;
    case CXCursor_CXXBaseSpecifier:
    case CXCursor_FieldDecl: // from clang_Type_visitFields, a specialisation's own
    {
        CXType type = lib.clang_getCanonicalType(lib.clang_getCursorType(cursor));
        while (type.kind == CXType_ConstantArray)
            type = lib.clang_getCanonicalType(lib.clang_getElementType(type));
        if (type.kind != CXType_Record)
            break;
        const CXCursor decl = lib.clang_getCursorDefinition(lib.clang_getTypeDeclaration(type));
        if (!lib.clang_Cursor_isNull(decl))
            (cursor.kind == CXCursor_FieldDecl ? seen.m_members : seen.m_bases).push_back(decl);
        break;
    }
    default:
        break;
    }
    return CXChildVisit_Continue;
}

} // namespace

// Whether the copy constructor of a class derived from cls (bAsMember: of a class
// holding one) can be defaulted without being deleted. What cannot be read (a member
// of a template's parameter type) counts as copyable.
bool CParser::Copyable(CXCursor cls, bool bAsMember, int nDepth) const
{
    if (nDepth > 16)
        return true;
    CSpecialMembersSeen seen;
    seen.m_pLib = &m_lib;
    seen.m_bAsMember = bAsMember;
    m_lib.clang_visitChildren(MembersOf(cls), SeeSpecialMember, &seen);
    // The data members as the class has them: a specialisation's with the template's
    // arguments in their types ("Mutex mutex_" of base_sink<std::mutex>).
    seen.m_members.clear();
    m_lib.clang_Type_visitFields(
        m_lib.clang_getCursorType(cls),
        [](CXCursor field, CXClientData data)
        {
            SeeSpecialMember(field, field, data);
            return CXVisit_Continue;
        },
        &seen);
    if (seen.m_bCopyDeclared)
        return seen.m_bCopyUsable;
    if (seen.m_bMoveDeclared)
        return false;
    for (CXCursor base : seen.m_bases)
        if (!Copyable(base, false, nDepth + 1))
            return false;
    for (CXCursor member : seen.m_members)
        if (!Copyable(member, true, nDepth + 1))
            return false;
    return true;
}

// Whether a class derived from cls can have a default constructor: the base declares
// a usable one, or declares no constructor and its own bases can.
bool CParser::DefaultConstructible(CXCursor cls, int nDepth) const
{
    if (nDepth > 16)
        return true;
    CSpecialMembersSeen seen;
    seen.m_pLib = &m_lib;
    m_lib.clang_visitChildren(MembersOf(cls), SeeSpecialMember, &seen);
    if (seen.m_bDefaultDeclared)
        return seen.m_bDefaultUsable;
    if (seen.m_bConstructorDeclared)
        return false;
    for (CXCursor base : seen.m_bases)
        if (!DefaultConstructible(base, nDepth + 1))
            return false;
    return true;
}

// Whether a message may quote the text of strFile: a file of the project or of the
// system's include folders, its links resolved, and not the probe.
bool MayQuote(const std::string& strFile, const std::string& strProjectFolder)
{
    char szReal[PATH_MAX];
    if (realpath(strFile.c_str(), szReal) == nullptr)
        return false;
    const std::string strReal = szReal;
    char szProject[PATH_MAX];
    if (!strProjectFolder.empty() && realpath(strProjectFolder.c_str(), szProject) != nullptr)
    {
        const std::string strProject = szProject;
        if (strProject == "/" || strReal.starts_with(strProject + "/"))
            return true;
    }
    return IsInSystemIncludeFolder(strReal);
}

// Whether cls's destructor is virtual: its own, or where it declares none, one of its
// bases'.
bool CParser::VirtualDestructor(CXCursor cls, int nDepth) const
{
    if (nDepth > 16)
        return false;
    struct CSeen
    {
        const CLibClang* m_pLib;
        int m_nOwn = -1; // -1: none declared
        std::vector<CXCursor> m_bases;
    } seen{&m_lib};
    m_lib.clang_visitChildren(
        MembersOf(cls),
        [](CXCursor cursor, CXCursor, CXClientData data)
        {
            auto& s = *static_cast<CSeen*>(data);
            const CLibClang& lib = *s.m_pLib;
            if (cursor.kind == CXCursor_Destructor)
                s.m_nOwn = lib.clang_CXXMethod_isVirtual(cursor) ? 1 : 0;
            else if (cursor.kind == CXCursor_CXXBaseSpecifier)
            {
                const CXType type = lib.clang_getCanonicalType(lib.clang_getCursorType(cursor));
                const CXCursor decl =
                    lib.clang_getCursorDefinition(lib.clang_getTypeDeclaration(type));
                if (!lib.clang_Cursor_isNull(decl))
                    s.m_bases.push_back(decl);
            }
            return CXChildVisit_Continue;
        },
        &seen);
    if (seen.m_nOwn == 1)
        return true;
    for (CXCursor base : seen.m_bases)
        if (VirtualDestructor(base, nDepth + 1))
            return true;
    return false;
}

// The class that cls's parent constructor takes a pointer to: the first usable
// constructor whose first parameter is a pointer to a class and whose others have
// default arguments. Empty when it has none.
std::string CParser::ParentType(CXCursor cls) const
{
    struct CSeen
    {
        const CParser* m_pParser;
        std::string m_strType;
    } seen{this, {}};
    m_lib.clang_visitChildren(
        MembersOf(cls),
        [](CXCursor cursor, CXCursor, CXClientData data)
        {
            auto& s = *static_cast<CSeen*>(data);
            const CLibClang& lib = s.m_pParser->m_lib;
            if (cursor.kind != CXCursor_Constructor || !s.m_strType.empty() ||
                !Usable(lib, cursor, false))
                return CXChildVisit_Continue;
            const int nCount = lib.clang_Cursor_getNumArguments(cursor);
            if (nCount < 1)
                return CXChildVisit_Continue;
            const CXType first = lib.clang_getCanonicalType(
                lib.clang_getCursorType(lib.clang_Cursor_getArgument(cursor, 0)));
            if (first.kind != CXType_Pointer)
                return CXChildVisit_Continue;
            const CXType pointee = lib.clang_getCanonicalType(lib.clang_getPointeeType(first));
            if (pointee.kind != CXType_Record)
                return CXChildVisit_Continue;
            for (int n = 1; n < nCount; ++n)
                if (s.m_pParser->DefaultArgument(lib.clang_Cursor_getArgument(cursor, n)).empty())
                    return CXChildVisit_Continue;
            std::string strType = lib.Text(lib.clang_getTypeSpelling(pointee));
            for (std::string_view strPrefix : {"const ", "volatile "})
                while (strType.starts_with(strPrefix))
                    strType.erase(0, strPrefix.size());
            s.m_strType = strType;
            return CXChildVisit_Continue;
        },
        &seen);
    return seen.m_strType;
}

// The first error of a parse as "FILE:LINE: error: what"; empty when there is none.
// An error in a file outside the project and the system's headers (one the project
// includes by its path) is told by its place alone: its text may quote that file. An
// error at a file the sandbox did not open says why it was not.
std::string CParser::FirstError(CXTranslationUnit tu, const std::string& strProjectFolder) const
{
    const unsigned nCount = m_lib.clang_getNumDiagnostics(tu);
    for (unsigned n = 0; n < nCount; ++n)
    {
        CXDiagnostic diagnostic = m_lib.clang_getDiagnostic(tu, n);
        const CXDiagnosticSeverity nSeverity = m_lib.clang_getDiagnosticSeverity(diagnostic);
        if (nSeverity < CXDiagnostic_Error)
        {
            m_lib.clang_disposeDiagnostic(diagnostic);
            continue;
        }
        CXFile file = nullptr;
        unsigned nLine = 0, nColumn = 0, nOffset = 0;
        m_lib.clang_getSpellingLocation(m_lib.clang_getDiagnosticLocation(diagnostic), &file,
                                        &nLine, &nColumn, &nOffset);
        const std::string strFile = file ? m_lib.Text(m_lib.clang_getFileName(file)) : "";
        const std::string strWhat = m_lib.Text(m_lib.clang_getDiagnosticSpelling(diagnostic));
        m_lib.clang_disposeDiagnostic(diagnostic);
        const std::string strPlace = (strFile.empty() ? std::string("libclang") : strFile) +
                                     (nLine > 0 ? ":" + std::to_string(nLine) : "") + ": ";
        if (const std::vector<std::string> refusals = SandboxRefusals();
            !refusals.empty() && (strWhat.find("file not found") != std::string::npos ||
                                  strWhat.find("cannot open") != std::string::npos ||
                                  strWhat.find("error reading") != std::string::npos))
            return strPlace + refusals.front() + ": not read";
        if (strFile.ends_with(kProbeName))
            return strPlace + strWhat; // the caller says what the probe's errors mean
        if (!strFile.empty() && !MayQuote(strFile, strProjectFolder))
            return strPlace + "an error in a file outside the project (not shown)";
        return strPlace + "error: " + strWhat;
    }
    return {};
}

CXCursor CParser::FindProbeAlias(CXTranslationUnit tu) const
{
    struct CSearch
    {
        const CLibClang* m_pLib;
        CXCursor m_found;
    } search{&m_lib, {}};
    search.m_found.kind = CXCursor_InvalidFile;
    m_lib.clang_visitChildren(
        m_lib.clang_getTranslationUnitCursor(tu),
        [](CXCursor cursor, CXCursor, CXClientData data)
        {
            auto& s = *static_cast<CSearch*>(data);
            const CXCursorKind nKind = s.m_pLib->clang_getCursorKind(cursor);
            if ((nKind == CXCursor_TypeAliasDecl || nKind == CXCursor_TypedefDecl) &&
                s.m_pLib->Text(s.m_pLib->clang_getCursorSpelling(cursor)) == kProbeAlias)
                s.m_found = cursor;
            // The probe's namespaces hold it; it is the last thing of the probe.
            if (nKind == CXCursor_Namespace)
                return CXChildVisit_Recurse;
            return CXChildVisit_Continue;
        },
        &search);
    return search.m_found;
}

// What makes two declarations one function for overriding: the name, the parameter
// types and the qualifiers.
std::string CParser::OverrideKey(CXCursor method) const
{
    std::string strKey = m_lib.Text(m_lib.clang_getCursorSpelling(method)) + "(";
    const int nCount = m_lib.clang_Cursor_getNumArguments(method);
    for (int n = 0; n < nCount; ++n)
    {
        const CXType type = m_lib.clang_getCursorType(m_lib.clang_Cursor_getArgument(method, n));
        strKey += m_lib.Text(m_lib.clang_getTypeSpelling(m_lib.clang_getCanonicalType(type)));
        strKey += ",";
    }
    strKey += ")";
    if (m_lib.clang_CXXMethod_isConst(method))
        strKey += "const";
    strKey +=
        std::to_string(m_lib.clang_Type_getCXXRefQualifier(m_lib.clang_getCursorType(method)));
    return strKey;
}

void CParser::Collect(CXCursor cls, std::vector<CVirtualFunction>& functions)
{
    const std::string strClass = ScopeOf(cls) + m_lib.Text(m_lib.clang_getCursorSpelling(cls));
    if (!m_classes
             .insert(strClass +
                     m_lib.Text(m_lib.clang_getTypeSpelling(m_lib.clang_getCursorType(cls))))
             .second)
        return;

    struct CWalk
    {
        CParser* m_pParser;
        const std::string* m_pClass;
        std::vector<CVirtualFunction>* m_pFunctions;
        std::vector<CXCursor> m_bases;
    } walk{this, &strClass, &functions, {}};

    // A specialisation made from a template has no members of its own to visit: its
    // template's are walked, its parameters standing for the arguments.
    std::map<std::string, std::string> outerArguments = m_arguments;
    const CXCursor outerPattern = m_pattern;
    const std::string strOuterSpecialization = m_strSpecialization;
    CXCursor members = cls;
    const CXCursor pattern = TemplateDefinitionOf(cls);
    if (!m_lib.clang_Cursor_isNull(pattern) && pattern.kind == CXCursor_ClassTemplate)
    {
        std::vector<CXCursor> parameterCursors;
        m_lib.clang_visitChildren(
            pattern,
            [](CXCursor child, CXCursor, CXClientData data)
            {
                if (child.kind == CXCursor_TemplateTypeParameter ||
                    child.kind == CXCursor_NonTypeTemplateParameter ||
                    child.kind == CXCursor_TemplateTemplateParameter)
                    static_cast<std::vector<CXCursor>*>(data)->push_back(child);
                return CXChildVisit_Continue;
            },
            &parameterCursors);
        const CXType type = m_lib.clang_getCursorType(cls);
        std::map<std::string, std::string> arguments;
        for (std::size_t n = 0; n < parameterCursors.size(); ++n)
        {
            const CXType argument =
                m_lib.clang_Type_getTemplateArgumentAsType(type, static_cast<unsigned>(n));
            if (argument.kind != CXType_Invalid)
                arguments[m_lib.Text(m_lib.clang_getCursorSpelling(parameterCursors[n]))] =
                    Spell(argument);
        }
        m_strSpecialization = Spell(type);
        m_pattern = pattern;
        m_arguments = std::move(arguments);
        members = pattern;
    }

    m_lib.clang_visitChildren(
        members,
        [](CXCursor cursor, CXCursor, CXClientData data)
        {
            auto& w = *static_cast<CWalk*>(data);
            const CLibClang& lib = w.m_pParser->m_lib;
            const CXCursorKind nKind = lib.clang_getCursorKind(cursor);
            if (nKind == CXCursor_CXXBaseSpecifier)
            {
                const CXType type = lib.clang_getCanonicalType(lib.clang_getCursorType(cursor));
                const CXCursor decl =
                    lib.clang_getCursorDefinition(lib.clang_getTypeDeclaration(type));
                if (!lib.clang_Cursor_isNull(decl))
                    w.m_bases.push_back(decl);
                return CXChildVisit_Continue;
            }
            if (nKind != CXCursor_CXXMethod || !lib.clang_CXXMethod_isVirtual(cursor))
                return CXChildVisit_Continue;

            bool bFinal = false;
            lib.clang_visitChildren(
                cursor,
                [](CXCursor child, CXCursor, CXClientData pFinal)
                {
                    if (child.kind == CXCursor_CXXFinalAttr)
                        *static_cast<bool*>(pFinal) = true;
                    return CXChildVisit_Continue;
                },
                &bFinal);
            // A nearer class's declaration, final or not, hides this one.
            if (!w.m_pParser->m_seen.insert(w.m_pParser->OverrideKey(cursor)).second)
                return CXChildVisit_Continue;
            CVirtualFunction function;
            function.m_strName = lib.Text(lib.clang_getCursorSpelling(cursor));
            if (bFinal || IsMocFunction(function.m_strName) || IsReservedName(function.m_strName))
                return CXChildVisit_Continue;

            const CXType result = lib.clang_getCursorResultType(cursor);
            function.m_strResultType = w.m_pParser->Spell(result);
            function.m_strResultSpelling = lib.Text(lib.clang_getTypeSpelling(result));
            const int nCount = lib.clang_Cursor_getNumArguments(cursor);
            for (int n = 0; n < nCount; ++n)
            {
                const CXCursor argument = lib.clang_Cursor_getArgument(cursor, n);
                const CXType type = lib.clang_getCursorType(argument);
                // A reserved parameter name is left out: the definition names it anew.
                std::string strName = lib.Text(lib.clang_getCursorSpelling(argument));
                if (IsReservedName(strName))
                    strName.clear();
                function.m_params.push_back(
                    {w.m_pParser->Spell(type), lib.Text(lib.clang_getTypeSpelling(type)),
                     std::move(strName), w.m_pParser->DefaultArgument(argument),
                     lib.clang_getCanonicalType(type).kind == CXType_Record});
            }
            function.m_bVariadic = lib.clang_Cursor_isVariadic(cursor) != 0;
            w.m_pParser->NoteIncomplete(result, true, function.m_incompleteTypes);
            for (int n = 0; n < nCount; ++n)
                w.m_pParser->NoteIncomplete(
                    lib.clang_getCursorType(lib.clang_Cursor_getArgument(cursor, n)), false,
                    function.m_incompleteTypes);
            function.m_strClass = *w.m_pClass;
            switch (lib.clang_getCXXAccessSpecifier(cursor))
            {
            case CX_CXXProtected:
                function.m_nAccess = MemberAccess::Protected;
                break;
            case CX_CXXPrivate:
                function.m_nAccess = MemberAccess::Private;
                break;
            default:
                function.m_nAccess = MemberAccess::Public;
                break;
            }
            function.m_bPure = lib.clang_CXXMethod_isPureVirtual(cursor) != 0;
            function.m_bConst = lib.clang_CXXMethod_isConst(cursor) != 0;
            switch (lib.clang_Type_getCXXRefQualifier(lib.clang_getCursorType(cursor)))
            {
            case CXRefQualifier_LValue:
                function.m_strRefQualifier = "&";
                break;
            case CXRefQualifier_RValue:
                function.m_strRefQualifier = "&&";
                break;
            default:
                break;
            }
            switch (lib.clang_getCursorExceptionSpecificationType(cursor))
            {
            case CXCursor_ExceptionSpecificationKind_BasicNoexcept:
            case CXCursor_ExceptionSpecificationKind_ComputedNoexcept:
            case CXCursor_ExceptionSpecificationKind_DynamicNone:
            case CXCursor_ExceptionSpecificationKind_NoThrow:
                function.m_bNoexcept = true;
                break;
            default:
                break;
            }
            w.m_pFunctions->push_back(std::move(function));
            return CXChildVisit_Continue;
        },
        &walk);

    for (CXCursor base : walk.m_bases)
        Collect(base, functions);
    m_arguments = std::move(outerArguments);
    m_pattern = outerPattern;
    m_strSpecialization = strOuterSpecialization;
}

CVirtualsResult CParser::Run(const CVirtualsQuery& query)
{
    CVirtualsResult result;
    // The probe stands beside the header, as the new class's would; a header of the
    // standard library is named as an #include names it ("<exception>").
    const bool bSystem = query.m_strHeader.starts_with('<');
    const std::string strProbePath =
        bSystem ? std::string(kProbeName)
                : std::string(DirectoryOf(query.m_strHeader)) + "/" + kProbeName;
    const std::string strInclude = bSystem ? query.m_strHeader : "\"" + query.m_strHeader + "\"";
    // The alias stands in the new class's namespace, so that the base's name means
    // what it will mean there ("sinks::sink" from namespace log is log::sinks::sink).
    std::string strOpen, strClose;
    for (std::string_view strRest = query.m_strNamespace; !strRest.empty();)
    {
        const std::size_t nColons = std::min(strRest.find("::"), strRest.size());
        strOpen += "namespace " + std::string(strRest.substr(0, nColons)) + " {\n";
        strClose += "}\n";
        strRest.remove_prefix(std::min(nColons + 2, strRest.size()));
    }
    // A specialisation's standard arguments come with their headers, as the class's
    // own header will include them ("base_sink<std::mutex>" needs <mutex>).
    std::string strArgumentIncludes;
    for (std::string_view strArgument : TemplateArgumentsOf(query.m_strBaseClass))
        if (const std::string_view strStandard = StandardHeaderOf(TemplateNameOf(strArgument));
            !strStandard.empty())
            strArgumentIncludes += "#include <" + std::string(strStandard) + ">\n";
    const std::string strProbe = strArgumentIncludes + "#include " + strInclude + "\n" + strOpen +
                                 "using " + kProbeAlias + " = " + query.m_strBaseClass +
                                 ";\nenum { halvern_probe_size = sizeof(" + kProbeAlias + ") };\n" +
                                 strClose;

    std::vector<const char*> args{"-x", "c++"};
    bool bStandard = false;
    for (const std::string& strFlag : query.m_flags)
    {
        args.push_back(strFlag.c_str());
        bStandard = bStandard || strFlag.starts_with("-std=");
    }
    if (!bStandard)
        args.push_back("-std=c++17");

    CXUnsavedFile probe{strProbePath.c_str(), strProbe.c_str(),
                        static_cast<unsigned long>(strProbe.size())};
    CXIndex index = m_lib.clang_createIndex(0, 0);
    CXTranslationUnit tu = nullptr;
    const CXErrorCode nError = m_lib.clang_parseTranslationUnit2(
        index, strProbePath.c_str(), args.data(), static_cast<int>(args.size()), &probe, 1,
        CXTranslationUnit_SkipFunctionBodies | CXTranslationUnit_KeepGoing, &tu);
    if (nError != CXError_Success || tu == nullptr)
    {
        result.m_strError = "libclang could not parse " + query.m_strHeader;
        m_lib.clang_disposeIndex(index);
        return result;
    }

    result.m_strError = FirstError(tu, query.m_strProjectFolder);
    if (result.m_strError.find(kProbeName) != std::string::npos)
        result.m_strError = NotDeclared(query);
    if (result.m_strError.empty())
    {
        const CXCursor alias = FindProbeAlias(tu);
        const CXType type =
            m_lib.clang_getCanonicalType(m_lib.clang_getTypedefDeclUnderlyingType(alias));
        const CXCursor cls = m_lib.clang_getCursorDefinition(m_lib.clang_getTypeDeclaration(type));
        if (alias.kind == CXCursor_InvalidFile || cls.kind == CXCursor_InvalidFile ||
            m_lib.clang_Cursor_isNull(cls))
            result.m_strError = NotDeclared(query);
        else
        {
            Collect(cls, result.m_functions);
            result.m_baseFacts = {true, Copyable(cls, false, 0), DefaultConstructible(cls, 0),
                                  VirtualDestructor(cls, 0), ParentType(cls)};
        }
    }
    m_lib.clang_disposeTranslationUnit(tu);
    m_lib.clang_disposeIndex(index);
    return result;
}

} // namespace

CVirtualsResult ParseVirtualFunctions(const CVirtualsQuery& query)
{
    CVirtualsResult result;
    const CLibClang* pLib = LoadLibClang(result.m_strError);
    if (pLib == nullptr)
        return result;
    return CParser(*pLib).Run(query);
}
