/*
 * Checks, stores and reads back the values of an output style's keys, all driven by one table. A
 * key is handled by its index: FindStyleKey turns a name into it, SetStyleValue checks a text and
 * writes the matching field of a COutputStyle, and StyleValue turns that field into text again.
 * Keys fall into two groups, those with a list of accepted values, found by Choice, and free
 * texts, most of which go through FreeText and CheckFreeText. The index order, the table's rows,
 * the value lists and the enums in the header depend on each other's order, so a change to one has
 * to be made in the others too.
 */
#include "OutputStyle.h"

#include "support/ControlEscapes.h"

#include "support/Ascii.h"
#include "support/CppKeywords.h"

#include <algorithm>

namespace
{

// The enumerators number the keys in the order of kStyleKeyNames and of the rows in StyleKeys(),
// so a new key needs the same position in all three. The enum is unscoped so that an enumerator
// compares with a std::size_t index and serves as a case label without a cast.
enum KeyIndex : std::size_t
{
    kLineEnds,
    kEncoding,
    kGuard,
    kGuardPrefix,
    kNamespace,
    kHeaderExtension,
    kSourceExtension,
    kFileNames,
    kMembers,
    kHeaderText,
    kSourceText,
    kTemplate,
    kBanner,
    kStandard,
    kHeaderFolder,
    kSourceFolder,
    kIncludeRoot,
    kExportMacro,
    kExportHeader,
    kProject,
    kLicense,
    kFormat,
    kCMakeTarget,
    kBaseInclude,
    kOverrideBody,
    kSkeleton,
    kGuardPattern,
    kIncludeForm,
    kOverrideDefaults,
    kIndent,
};

// The standards in the order of the key's values, the default first.
constexpr CppStandard kStandards[] = {CppStandard::Cpp17, CppStandard::Cpp11, CppStandard::Cpp14,
                                      CppStandard::Cpp20, CppStandard::Cpp23, CppStandard::Project};

// The SPDX identifiers the license key takes: the common licenses of source code.
constexpr std::string_view kLicenses[] = {
    "0BSD",
    "AGPL-3.0-only",
    "AGPL-3.0-or-later",
    "Apache-2.0",
    "Artistic-2.0",
    "BSD-2-Clause",
    "BSD-3-Clause",
    "BSL-1.0",
    "CC0-1.0",
    "EPL-2.0",
    "GPL-2.0-only",
    "GPL-2.0-or-later",
    "GPL-3.0-only",
    "GPL-3.0-or-later",
    "ISC",
    "LGPL-2.1-only",
    "LGPL-2.1-or-later",
    "LGPL-3.0-only",
    "LGPL-3.0-or-later",
    "MIT",
    "MPL-2.0",
    "Unlicense",
    "Zlib",
};

// A text of the style's own that must keep the files it is written into whole:
// no line break and no control character.
bool IsOneLine(std::string_view str)
{
    // The cast matters where char is signed: a byte of a UTF-8 letter, 0x80 or above, would be
    // negative there and count as a control character.
    return std::none_of(str.begin(), str.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A CMake target's name: letters, digits and _ . + - (what CMake allows in a name
// that is no alias).
bool IsTargetName(std::string_view str)
{
    // An empty text passes, as all_of is true for no characters; CheckFreeText has let the empty
    // value through before it asks.
    return std::all_of(str.begin(), str.end(),
                       [](char c)
                       { return IsIdentifierChar(c) || c == '.' || c == '+' || c == '-'; });
}

// A relative path that does not step out of the folder it starts from.
bool IsFolderBelow(std::string_view str)
{
    if (str.starts_with('/'))
        return false;
    while (!str.empty())
    {
        const std::size_t nSlash = str.find('/');
        // Whole components are compared, so "..geo" passes while "include/../geo" is refused,
        // although it would come back below the folder. For the last component nSlash is npos and
        // substr takes all that is left.
        if (str.substr(0, nSlash) == "..")
            return false;
        if (nSlash == std::string_view::npos)
            break;
        str.remove_prefix(nSlash + 1);
    }
    return true;
}

bool IsIdentifier(std::string_view str)
{
    // The empty test has to come first, because front() and begin() + 1 need at least one
    // character.
    if (str.empty() || !IsIdentifierStart(str.front()))
        return false;
    return std::all_of(str.begin() + 1, str.end(), IsIdentifierChar);
}

// "a::b": one or more identifiers joined by "::". A component that is a keyword
// is put in strKeyword, and the name is no namespace name either.
bool IsNamespaceName(std::string_view str, std::string& strKeyword)
{
    while (true)
    {
        // This also refuses a name that ends in "::": for "geo::" the text is empty when the loop
        // comes round again. "geo::shapes" takes two rounds and ends with the empty text below.
        if (str.empty() || !IsIdentifierStart(str.front()))
            return false;
        std::size_t n = 1;
        while (n < str.size() && IsIdentifierChar(str[n]))
            ++n;
        if (IsCppKeyword(str.substr(0, n)))
        {
            // Written in this case alone, so that a caller who passes an empty strKeyword can tell
            // a keyword from a malformed name.
            strKeyword = str.substr(0, n);
            return false;
        }
        str.remove_prefix(n);
        if (str.empty())
            return true;
        if (str.substr(0, 2) != "::")
            return false;
        str.remove_prefix(2);
    }
}

// A guard pattern: identifier characters and the variables <Path> and <File>, at
// least one of them.
bool IsGuardPattern(std::string_view str)
{
    // Stays false for a text without a variable: "GEO_H" is refused, "<Path>_" is accepted. An
    // empty text gives false too, so callers that allow it must test for it first.
    bool bVariable = false;
    while (!str.empty())
    {
        if (str.starts_with(kGuardPath) || str.starts_with(kGuardFile))
        {
            bVariable = true;
            // One size serves both variables because "<Path>" and "<File>" are equally long; a
            // variable of another length would need its own branch.
            str.remove_prefix(kGuardPath.size());
            continue;
        }
        if (!IsIdentifierChar(str.front()))
            return false;
        str.remove_prefix(1);
    }
    return bVariable;
}

// "crlf or lf", "classic, pragma-once or macro".
std::string Alternatives(const std::vector<std::string_view>& values)
{
    std::string str;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            str += i + 1 == values.size() ? " or " : ", ";
        // An empty text is an accepted value of the standard key, and would leave a gap in the
        // message if it were not put into words.
        str += values[i].empty() ? std::string_view("nothing") : values[i];
    }
    return str;
}

// The position of strValue among the key's accepted values, in any letter case, or -1.
int Choice(std::size_t nKey, std::string_view strValue)
{
    const auto& values = StyleKeys()[nKey].m_values;
    // Only the given text is lower-cased, so the values in the table must be written in lower case
    // to be found at all. "UTF-8" gives position 1 of the encoding key. A key without a list gives
    // -1 for each text.
    const auto it = std::find(values.begin(), values.end(), LowerAscii(strValue));
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

// The field of a key whose value is a text of the user's own, or nullptr.
template <class TStyle>
auto FreeText(TStyle& style, std::size_t nKey) -> decltype(&style.m_strProject)
{
    // A template so that one switch serves both directions: SetStyleValue passes a mutable style
    // and gets a pointer it can write through, StyleValue a const one and gets a pointer to const.
    switch (nKey)
    {
    case kHeaderText:
        return &style.m_strHeaderText;
    case kSourceText:
        return &style.m_strSourceText;
    case kTemplate:
        return &style.m_strTemplate;
    case kHeaderFolder:
        return &style.m_strHeaderFolder;
    case kSourceFolder:
        return &style.m_strSourceFolder;
    case kIncludeRoot:
        return &style.m_strIncludeRoot;
    case kExportMacro:
        return &style.m_strExportMacro;
    case kExportHeader:
        return &style.m_strExportHeader;
    case kProject:
        return &style.m_strProject;
    case kLicense:
        return &style.m_strLicense;
    case kCMakeTarget:
        return &style.m_strCMakeTarget;
    // The keys with a list of values end here, and so do guard-prefix, guard-pattern and
    // namespace, which SetStyleValue and StyleValue handle by name. A new free text needs a case
    // above, else SetStyleValue would look for it in an empty list and refuse each value.
    default:
        return nullptr;
    }
}

// The fault of a free text's value, or an empty text.
std::string CheckFreeText(std::size_t nKey, std::string_view strValue)
{
    const std::string strKey(kStyleKeyNames[nKey]);
    const std::string strGiven = ", not \"" + std::string(strValue) + "\"";
    // Empty means "not set" for each of these keys, so it is accepted before the checks, several
    // of which would refuse it.
    if (strValue.empty())
        return {};
    if (nKey == kExportMacro && !IsIdentifier(strValue))
        return strKey + " takes a macro name such as GEO_API or nothing" + strGiven;
    // Compared letter by letter, unlike the values Choice looks up: "MIT" is accepted, "mit" is
    // not.
    if (nKey == kLicense &&
        std::find(std::begin(kLicenses), std::end(kLicenses), strValue) == std::end(kLicenses))
    {
        // The list in the message is built from kLicenses, so an identifier added there is
        // accepted and named without a change here.
        std::string strList;
        for (std::string_view strLicense : kLicenses)
            strList += (strList.empty() ? "" : ", ") + std::string(strLicense);
        return strKey + " takes an SPDX identifier (" + strList + ")" + strGiven;
    }
    if (nKey == kCMakeTarget && !IsTargetName(strValue))
        return strKey + " takes a target name (letters, digits, _ . + -) or nothing" + strGiven;
    // The value is left out of this message, since it holds a line break or another control
    // character. The checks below quote the value and therefore come after this one.
    if (!IsOneLine(strValue))
        return strKey + " takes a text of one line without control characters";
    // A style found in a folder decides where files go only below that folder.
    if ((nKey == kHeaderFolder || nKey == kSourceFolder) && !IsFolderBelow(strValue))
        return strKey + " takes a folder below the style file's, such as include/geo" + strGiven;
    // The include root only says where the #include's path starts, and may be above
    // the style's folder ("..": the project's top), but it is relative to it.
    if (nKey == kIncludeRoot && strValue.starts_with('/'))
        return strKey + " takes a folder relative to the style file's, such as include or .." +
               strGiven;
    // Nor does it read files of other folders into the texts of a run.
    if ((nKey == kHeaderText || nKey == kSourceText || nKey == kTemplate) &&
        !IsFolderBelow(strValue))
        return strKey + " takes a file below the style file's folder, such as halvern-header.txt" +
               strGiven;
    // An empty text stands for success, here as in SetStyleValue, which hands a fault on
    // unchanged.
    return {};
}

} // namespace

// Built once, on the first call, and then shared, so the reference and the views in it stay valid
// for callers to keep. Each row takes its name from kStyleKeyNames by position. The order inside a
// row's value list counts as well: SetStyleValue casts a position straight to the key's enum and
// StyleValue indexes the list with the enumerator, so "lf" at position 1 must match LineEnds::Lf.
const std::array<CStyleKey, kStyleKeyCount>& StyleKeys()
{
    static const std::array<CStyleKey, kStyleKeyCount> keys = {{
        {kStyleKeyNames[0],
         {"crlf", "lf"},
         "line breaks of both files: crlf (CR LF) or lf (LF alone)"},
        {kStyleKeyNames[1],
         {"cp1252", "utf-8"},
         "encoding of both files: cp1252 (code page 1252) or utf-8"},
        {kStyleKeyNames[2],
         {"classic", "pragma-once", "macro"},
         "include guard: classic (__CShape_H), pragma-once, or macro (PREFIX_SHAPE_H)"},
        {kStyleKeyNames[3], {}, "text in front of the header's file name in a macro guard"},
        {kStyleKeyNames[4],
         {},
         "namespace around both files' code, such as geo::shapes; empty: none"},
        {kStyleKeyNames[5],
         {".h", ".hpp", ".hh", ".hxx"},
         "extension of the header file: .h, .hpp, .hh or .hxx"},
        {kStyleKeyNames[6],
         {".cpp", ".cc", ".cxx"},
         "extension of the implementation file: .cpp, .cc or .cxx"},
        {kStyleKeyNames[7],
         {"lower", "as-typed", "snake-case"},
         "final component of the file name: lower (lower-cased), as-typed or snake-case"},
        {kStyleKeyNames[8],
         {"classic", "modern"},
         "special members: classic, or modern (named parameters, move members, = default)"},
        {kStyleKeyNames[9],
         {},
         "text file (UTF-8) of the header's text, beside this file; empty: the document's"},
        {kStyleKeyNames[10],
         {},
         "text file (UTF-8) of the implementation file's text; empty: the document's"},
        {kStyleKeyNames[11],
         {},
         "template document whose two texts to use instead of the text files; empty: none"},
        {kStyleKeyNames[12],
         {"classic", "none"},
         "banner lines above the texts: classic (Halvern Version ...) or none"},
        {kStyleKeyNames[13],
         {"c++17", "c++11", "c++14", "c++20", "c++23", ""},
         "C++ standard of the output: c++17, c++11, c++14, c++20 or c++23; empty: the project's"},
        {kStyleKeyNames[14], {}, "folder of the header files, from this file's; empty: the stem's"},
        {kStyleKeyNames[15],
         {},
         "folder of the implementation files, from this file's; empty: the stem's"},
        {kStyleKeyNames[16],
         {},
         "folder the implementation's #include of its header starts from; empty: beside it"},
        {kStyleKeyNames[17], {}, "export macro before the class's name, such as GEO_API"},
        {kStyleKeyNames[18], {}, "header that defines the export macro, such as geo/export.hpp"},
        {kStyleKeyNames[19], {}, "<Project> of the texts; empty: the name of this file's folder"},
        {kStyleKeyNames[20], {}, "<License> of the texts, an SPDX identifier such as MIT"},
        {kStyleKeyNames[21],
         {"none", "clang-format"},
         "formatting of both files: none, or clang-format (the project's .clang-format)"},
        {kStyleKeyNames[22],
         {},
         "CMake target whose source list gets both files, such as geo; empty: none"},
        {kStyleKeyNames[23],
         {"auto", "none"},
         "a derived class's header includes its base's: auto (the header found) or none"},
        {kStyleKeyNames[24],
         {"empty", "call-base"},
         "bodies of --override's functions: empty (return {};) or call-base"},
        {kStyleKeyNames[25],
         {"classic", "plain"},
         "text around the code: classic (rule lines, labels, every section) or plain"},
        {kStyleKeyNames[26],
         {},
         "macro guard's pattern: <Path> (from the include root) or <File>, such as <Path>_"},
        {kStyleKeyNames[27],
         {"quotes", "angle"},
         "the project's own headers included as \"geo/x.h\" (quotes) or <geo/x.h> (angle)"},
        {kStyleKeyNames[28],
         {"keep", "drop"},
         "default arguments of the base's functions on --override's: keep or drop"},
        {kStyleKeyNames[29],
         {"tab", "2", "4", "8"},
         "indentation of the generated code: tab, or 2, 4 or 8 spaces a level"},
    }};
    return keys;
}

// The name must match exactly, letter case included. The result for an unknown name is one past
// the last index, so it has to be tested before it goes to SetStyleValue or StyleValue, which
// index the table with it.
std::size_t FindStyleKey(std::string_view strKey)
{
    const auto& keys = StyleKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].m_strName == strKey)
            return i;
    return kStyleKeyCount;
}

std::string ShownStyleValue(std::string_view strValue)
{
    // The two quotes make an empty value visible in a listing, where it would otherwise look like
    // a missing one.
    return strValue.empty() ? "\"\"" : EscapeControls(strValue);
}

// Tries the keys with rules of their own first, then the free texts, then the lists of values.
// Each check comes before its assignment, so on a fault the style is as it was before the call.
// nKey must be below kStyleKeyCount.
std::string SetStyleValue(COutputStyle& style, std::size_t nKey, std::string_view strValue)
{
    const CStyleKey& key = StyleKeys()[nKey];
    // This key accepts each text as it stands and so has no fault to report.
    if (nKey == kGuardPrefix)
    {
        style.m_strGuardPrefix = strValue;
        return {};
    }
    if (nKey == kGuardPattern)
    {
        // The empty pattern is tested apart because IsGuardPattern refuses it, while for the key
        // it is valid and means <File>.
        if (!strValue.empty() && !IsGuardPattern(strValue))
            return "guard-pattern takes a text of letters, digits and _ with <Path> or <File>, "
                   "such as <Path>_, not \"" +
                   std::string(strValue) + "\"";
        style.m_strGuardPattern = strValue;
        return {};
    }
    if (nKey == kNamespace)
    {
        // Filled by IsNamespaceName when a component is a keyword: "geo::class" is refused with
        // the added words ("class" is a C++ keyword), "geo::" without them.
        std::string strKeyword;
        if (!strValue.empty() && !IsNamespaceName(strValue, strKeyword))
            return "namespace takes a name such as geo::shapes (identifiers joined by ::) or "
                   "nothing, not \"" +
                   std::string(strValue) + "\"" +
                   (strKeyword.empty() ? "" : " (\"" + strKeyword + "\" is a C++ keyword)");
        style.m_strNamespace = strValue;
        return {};
    }
    // A null pointer means that the key is no free text, and control goes on to the lists of
    // values.
    if (std::string* pText = FreeText(style, nKey))
    {
        if (std::string strFault = CheckFreeText(nKey, strValue); !strFault.empty())
            return strFault;
        *pText = strValue;
        return {};
    }
    const int nChoice = Choice(nKey, strValue);
    // The message is put together from the table, so it names the values that Choice accepts, in
    // the same order.
    if (nChoice < 0)
        return std::string(key.m_strName) + " takes " + Alternatives(key.m_values) + ", not \"" +
               std::string(strValue) + "\"";
    // The casts below hold because nChoice is a valid position in the key's list and the
    // enumerators stand in the order of that list. Reordering either one alone would silently
    // store another setting.
    switch (nKey)
    {
    case kLineEnds:
        style.m_nLineEnds = static_cast<LineEnds>(nChoice);
        break;
    case kEncoding:
        style.m_nEncoding = static_cast<TextEncoding>(nChoice);
        break;
    case kGuard:
        style.m_nGuard = static_cast<GuardStyle>(nChoice);
        break;
    case kHeaderExtension:
        // The table's spelling is stored, not the user's: ".HPP" becomes ".hpp".
        style.m_strHeaderExtension = key.m_values[static_cast<std::size_t>(nChoice)];
        break;
    case kSourceExtension:
        style.m_strSourceExtension = key.m_values[static_cast<std::size_t>(nChoice)];
        break;
    case kFileNames:
        style.m_nFileNames = static_cast<FileNameCase>(nChoice);
        break;
    case kMembers:
        style.m_nMembers = static_cast<MemberStyle>(nChoice);
        break;
    case kBanner:
        style.m_nBanner = static_cast<BannerStyle>(nChoice);
        break;
    case kStandard:
        // A cast would be wrong here: the list starts with the default, so "c++17" is position 0,
        // while CppStandard starts with Cpp11. kStandards translates the position.
        style.m_nStandard = kStandards[nChoice];
        break;
    case kFormat:
        style.m_nFormat = static_cast<FormatTool>(nChoice);
        break;
    case kBaseInclude:
        style.m_nBaseInclude = static_cast<BaseInclude>(nChoice);
        break;
    case kOverrideBody:
        style.m_nOverrideBody = static_cast<OverrideBody>(nChoice);
        break;
    case kSkeleton:
        style.m_nSkeleton = static_cast<SkeletonForm>(nChoice);
        break;
    case kIncludeForm:
        style.m_nIncludeForm = static_cast<IncludeForm>(nChoice);
        break;
    case kOverrideDefaults:
        style.m_nOverrideDefaults = static_cast<OverrideDefaults>(nChoice);
        break;
    case kIndent:
        style.m_nIndent = static_cast<IndentForm>(nChoice);
        break;
    // No present key gets here, since those without a case have returned above. A new key with a
    // list but no case would be reported as set without being stored.
    default:
        break;
    }
    return {};
}

// The reverse of SetStyleValue: the text it gives for a key, set again, leads to the same field
// value. nKey must be a valid index, as there.
std::string StyleValue(const COutputStyle& style, std::size_t nKey)
{
    const auto& values = StyleKeys()[nKey].m_values;
    switch (nKey)
    {
    case kLineEnds:
        // The enumerator's number is the position of its text in the key's list; the other enum
        // keys but the standard work the same way.
        return std::string(values[static_cast<std::size_t>(style.m_nLineEnds)]);
    case kEncoding:
        return std::string(values[static_cast<std::size_t>(style.m_nEncoding)]);
    case kGuard:
        return std::string(values[static_cast<std::size_t>(style.m_nGuard)]);
    case kGuardPrefix:
        return style.m_strGuardPrefix;
    case kNamespace:
        return style.m_strNamespace;
    case kHeaderExtension:
        return style.m_strHeaderExtension;
    case kSourceExtension:
        return style.m_strSourceExtension;
    case kFileNames:
        return std::string(values[static_cast<std::size_t>(style.m_nFileNames)]);
    case kMembers:
        return std::string(values[static_cast<std::size_t>(style.m_nMembers)]);
    case kBanner:
        return std::string(values[static_cast<std::size_t>(style.m_nBanner)]);
    case kStandard:
        // Searches kStandards for the position, as the enum's order differs from the list's: Cpp20
        // is found at 3, where the list has "c++20". Project is found at 5 and gives the empty
        // text.
        for (std::size_t i = 0; i < std::size(kStandards); ++i)
            if (kStandards[i] == style.m_nStandard)
                return std::string(values[i]);
        return {};
    case kFormat:
        return std::string(values[static_cast<std::size_t>(style.m_nFormat)]);
    case kBaseInclude:
        return std::string(values[static_cast<std::size_t>(style.m_nBaseInclude)]);
    case kOverrideBody:
        return std::string(values[static_cast<std::size_t>(style.m_nOverrideBody)]);
    case kSkeleton:
        return std::string(values[static_cast<std::size_t>(style.m_nSkeleton)]);
    case kGuardPattern:
        return style.m_strGuardPattern;
    case kIncludeForm:
        return std::string(values[static_cast<std::size_t>(style.m_nIncludeForm)]);
    case kOverrideDefaults:
        return std::string(values[static_cast<std::size_t>(style.m_nOverrideDefaults)]);
    case kIndent:
        return std::string(values[static_cast<std::size_t>(style.m_nIndent)]);
    default:
        // Covers the remaining free texts, so a key added to FreeText can be read back without a
        // case here.
        if (const std::string* pText = FreeText(style, nKey))
            return *pText;
        return {};
    }
}
