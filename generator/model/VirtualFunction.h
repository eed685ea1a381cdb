#pragma once

#include <string>
#include <string_view>
#include <vector>

// A virtual function of a base class as a new class can override it, and what the
// base's own members tell of copying and constructing a class derived from it: read
// from the base's header (generator/project/VirtualFunctions.h), written by the engine.

enum class MemberAccess
{
    Public,
    Protected,
    Private,
};

// "public", "protected" or "private".
std::string_view AccessName(MemberAccess nAccess);

struct CFunctionParameter
{
    std::string m_strType;     // spelled so that it names the same type from any namespace
    std::string m_strSpelling; // the type as the base writes it
    std::string m_strName;     // as the base declares it; may be empty
    std::string m_strDefault;  // its default argument as the base writes it; may be empty
    // A class taken by value: passed on to the base, it is moved (it may be move-only).
    bool m_bClassByValue = false;
    bool operator==(const CFunctionParameter&) const = default;
};

// One virtual member function of the base or of one of its bases.
struct CVirtualFunction
{
    std::string m_strName;
    std::string m_strResultType;     // as m_strType of a parameter
    std::string m_strResultSpelling; // as the base writes it
    std::vector<CFunctionParameter> m_params;
    std::string m_strClass; // the class that declares it, qualified
    MemberAccess m_nAccess = MemberAccess::Public;
    bool m_bPure = false;
    bool m_bConst = false;
    std::string m_strRefQualifier; // "", "&" or "&&"
    bool m_bNoexcept = false;
    bool m_bVariadic = false; // its parameters end with "..."
    // The classes it takes or returns by value (or returns a reference to) that the
    // base's header leaves incomplete: a definition needs their headers. Qualified.
    std::vector<std::string> m_incompleteTypes;

    bool operator==(const CVirtualFunction&) const = default;

    // "name(type1, type2)" in the base's spelling: what --override chooses an overload
    // by.
    std::string Key() const;
    // The declaration in the base's spelling, without "virtual", "= 0" and the
    // semicolon: "QSize sizeHint() const", "int (*handler(int))(int)".
    std::string Declaration() const;
    // The qualifiers after the parameter list: " const", " &", " noexcept".
    std::string Qualifiers() const;
};

// What to parse: the header of the base, the base's name as the user typed it (maybe
// qualified), and the compiler flags to parse with (ParseFlags' words).
struct CBaseMembersFacts
{
    bool m_bKnown = false; // the base was read; else the facts say nothing
    bool m_bCopyable = true;
    bool m_bDefaultConstructible = true;
    bool m_bVirtualDestructor = false; // its own or one of its bases' is virtual
    // The class a constructor that takes only a parent takes a pointer to ("QWidget"
    // for QWidget(QWidget* parent = nullptr)): its first parameter, the others having
    // default arguments. Empty when the base has none.
    std::string m_strParentType;
    bool operator==(const CBaseMembersFacts&) const = default;
};
