/*
 * Answers whether a word is reserved by a binary search in a constant table, so a lookup allocates
 * nothing and depends on the table staying in order.
 */
#include "CppKeywords.h"

#include <algorithm>
#include <iterator>

namespace
{

// Sorted, for the binary search.
constexpr std::string_view kKeywords[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char16_t",    "char32_t",
    "char8_t",       "class",       "co_await",
    "co_return",     "co_yield",    "compl",
    "concept",       "const",       "const_cast",
    "consteval",     "constexpr",   "constinit",
    "continue",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",
};

} // namespace

// The match is exact and case-sensitive: "Class" and an empty name give false. So do "final" and
// "override", which the table leaves out.
bool IsCppKeyword(std::string_view strName)
{
    // The order is by byte value, where an underscore (0x5F) comes before lower-case letters:
    // const_cast stands before consteval. A word put in elsewhere may not be found.
    return std::binary_search(std::begin(kKeywords), std::end(kKeywords), strName);
}
