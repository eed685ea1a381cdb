/*
 * Maps the qualified name of a standard library class to the header that declares it, by a binary
 * search over a constant table. A name is first brought to the table's form, without a leading
 * "::" and cut to its template's name, and then has to match an entry exactly. FindBaseHeader asks
 * here before it looks at any folder, so a name found in the table never leads to a search of the
 * disk.
 */
#include "StandardHeaders.h"

#include "CppNames.h"

#include <algorithm>
#include <iterator>

namespace
{

// The views point at string literals, so the header name handed out from an entry stays valid for
// the whole run.
struct CStandardClass
{
    // Written with "std::" but without a leading "::" or template arguments, as the lookup
    // compares plain text. An alias needs its own entry for the same reason: std::string and
    // std::basic_string are both listed.
    std::string_view m_strName;
    // Without angle brackets; FindBaseHeader puts them around it.
    std::string_view m_strHeader;
};

// The standard library's classes a class is derived from, by their qualified names;
// sorted by name for the binary search.
constexpr CStandardClass kStandardClasses[] = {
    {"std::array", "array"},
    {"std::bad_alloc", "new"},
    {"std::bad_any_access", "any"},
    {"std::bad_array_new_length", "new"},
    {"std::bad_cast", "typeinfo"},
    {"std::bad_exception", "exception"},
    {"std::bad_function_call", "functional"},
    {"std::bad_optional_access", "optional"},
    {"std::bad_typeid", "typeinfo"},
    {"std::bad_variant_access", "variant"},
    {"std::bad_weak_ptr", "memory"},
    {"std::basic_filebuf", "fstream"},
    {"std::basic_fstream", "fstream"},
    {"std::basic_ifstream", "fstream"},
    {"std::basic_iostream", "istream"},
    {"std::basic_istream", "istream"},
    {"std::basic_istringstream", "sstream"},
    {"std::basic_ofstream", "fstream"},
    {"std::basic_ostream", "ostream"},
    {"std::basic_ostringstream", "sstream"},
    {"std::basic_streambuf", "streambuf"},
    {"std::basic_string", "string"},
    {"std::basic_stringbuf", "sstream"},
    {"std::basic_stringstream", "sstream"},
    {"std::deque", "deque"},
    {"std::domain_error", "stdexcept"},
    {"std::enable_shared_from_this", "memory"},
    {"std::error_category", "system_error"},
    {"std::exception", "exception"},
    {"std::filebuf", "fstream"},
    {"std::filesystem::filesystem_error", "filesystem"},
    {"std::format_error", "format"},
    {"std::fstream", "fstream"},
    {"std::future_error", "future"},
    {"std::ifstream", "fstream"},
    {"std::invalid_argument", "stdexcept"},
    {"std::ios_base::failure", "ios"},
    {"std::iostream", "istream"},
    {"std::istream", "istream"},
    {"std::istringstream", "sstream"},
    {"std::length_error", "stdexcept"},
    {"std::list", "list"},
    {"std::logic_error", "stdexcept"},
    {"std::map", "map"},
    {"std::multimap", "map"},
    {"std::multiset", "set"},
    {"std::mutex", "mutex"},
    {"std::nested_exception", "exception"},
    {"std::ofstream", "fstream"},
    {"std::ostream", "ostream"},
    {"std::ostringstream", "sstream"},
    {"std::out_of_range", "stdexcept"},
    {"std::overflow_error", "stdexcept"},
    {"std::pmr::memory_resource", "memory_resource"},
    {"std::range_error", "stdexcept"},
    {"std::recursive_mutex", "mutex"},
    {"std::regex_error", "regex"},
    {"std::runtime_error", "stdexcept"},
    {"std::set", "set"},
    {"std::shared_mutex", "shared_mutex"},
    {"std::streambuf", "streambuf"},
    {"std::string", "string"},
    {"std::stringbuf", "sstream"},
    {"std::stringstream", "sstream"},
    {"std::system_error", "system_error"},
    {"std::thread", "thread"},
    {"std::underflow_error", "stdexcept"},
    {"std::unordered_map", "unordered_map"},
    {"std::unordered_set", "unordered_set"},
    {"std::vector", "vector"},
    {"std::wistream", "istream"},
    {"std::wostream", "ostream"},
    {"std::wstreambuf", "streambuf"},
    {"std::wstring", "string"},
};

} // namespace

std::string_view StandardHeaderOf(std::string_view strQualifiedName)
{
    // This has to come before the search, since the entries start with "std::":
    // "::std::vector<int>" becomes "std::vector<int>" here and "std::vector" below.
    if (strQualifiedName.starts_with("::"))
        strQualifiedName.remove_prefix(2);
    // A specialisation's header is its template's: std::map<int, int> is in <map>.
    strQualifiedName = TemplateNameOf(strQualifiedName);
    // Finds the first entry not less than the name. The comparison is by character value, the
    // order a new entry must keep, or the search can miss entries that are there.
    const auto* p = std::lower_bound(
        std::begin(kStandardClasses), std::end(kStandardClasses), strQualifiedName,
        [](const CStandardClass& entry, std::string_view str) { return entry.m_strName < str; });
    // A lower bound is only a candidate: "std::ma" stops at "std::map", and a name after the last
    // entry gives the end, which must not be read. Both yield the empty view.
    return p != std::end(kStandardClasses) && p->m_strName == strQualifiedName ? p->m_strHeader
                                                                               : std::string_view();
}
