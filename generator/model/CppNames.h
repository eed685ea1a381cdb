#pragma once

#include "support/CppKeywords.h"

#include <string>
#include <string_view>
#include <vector>

// Names that C++ code can declare: an identifier (an underscore or a letter A to Z,
// a to z, then underscores, letters and digits) that is not a keyword.

// True when strName is an identifier and no keyword.
bool IsCppName(std::string_view strName);

// True when strName is one or more such names joined by "::" ("geo::Circle"), as a
// class or a base class may be named while a style is in effect.
bool IsQualifiedCppName(std::string_view strName);

// True when strName is a qualified name, or one followed by template arguments as a
// base class may be named while a style is in effect ("base_sink<std::mutex>",
// "std::array<int, 4>"): types, numbers, "::", "*", "&", blanks and commas inside
// balanced angle brackets, nothing that could end the declaration it goes into.
bool IsBaseClassName(std::string_view strName);

// The template's name of a template-id ("base_sink" of "ns::base_sink<int>"): the
// name up to its arguments; a name without arguments is itself.
std::string_view TemplateNameOf(std::string_view strName);

// The final component of a qualified name: "geo::Shape" gives "Shape".
std::string_view UnqualifiedName(std::string_view strName);

// The macro guard for a header: the prefix, '_' and the file name, upper-cased, every
// character other than a letter, a digit or '_' as '_'; then each run of '_' as one,
// no '_' in front, and "H_" in front of a leading digit, so that it is never a
// reserved identifier. "geo", "shape.hpp" give GEO_SHAPE_HPP.
std::string MacroGuard(std::string_view strPrefix, std::string_view strHeaderFileName);

// The template arguments at the top level of a template-id, each trimmed:
// "map<std::string, int>" gives "std::string" and "int".
std::vector<std::string_view> TemplateArgumentsOf(std::string_view strName);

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
