#pragma once

#include "support/CppKeywords.h"

#include <string>
#include <string_view>

// Names that C++ code can declare: an identifier (an underscore or a letter A to Z,
// a to z, then underscores, letters and digits) that is not a keyword.

// True when strName is an identifier and no keyword.
bool IsCppName(std::string_view strName);

// True when strName is one or more such names joined by "::" ("geo::Circle"), as a
// class or a base class may be named while a style is in effect.
bool IsQualifiedCppName(std::string_view strName);

// Why strName is no name a class can have, in words a user acts on ("\"class\" is
// a C++ keyword"); empty when it is one. bQualified: an output style is in effect,
// which takes names joined by "::".
std::string CppNameFault(std::string_view strName, bool bQualified);

// A qualified name in its two parts: "geo::shapes::Circle" gives the namespace
// "geo::shapes" and the name "Circle"; a name without "::" has no namespace.
struct CQualifiedName
{
    std::string_view m_strNamespace;
    std::string_view m_strName;
};
CQualifiedName SplitQualifiedName(std::string_view strName);
