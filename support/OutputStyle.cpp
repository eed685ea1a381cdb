/*
 * Holds the table of style keys and converts each key's value between its text and its field in
 * COutputStyle. A key is known by its position, which the index enum, kStyleKeyNames and the rows
 * of StyleKeys() must share. For a key backed by an enum, the position of a text among the
 * accepted values is also the enum's number, so both directions are a plain cast. Callers turn a
 * name into an index with FindStyleKey, then pass it to SetStyleValue or StyleValue, which index
 * the table without a range check.
 */
#include "OutputStyle.h"

#include "Ascii.h"

#include <algorithm>

namespace
{

// A new key needs its place here, in kStyleKeyNames and in the table, a larger kStyleKeyCount, and
// a case in both SetStyleValue and StyleValue.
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
    kBaseInclude,
};

// "a::b": one or more identifiers joined by "::".
bool IsNamespaceName(std::string_view str)
{
    // Each turn takes one identifier and the "::" behind it: "a::b" shrinks to "::b", then "b",
    // then nothing, which is success.
    while (true)
    {
        // Empty here means no text at all or a trailing "::", as in "geo::".
        if (str.empty() || !IsIdentifierStart(str.front()))
            return false;
        std::size_t n = 1;
        while (n < str.size() && IsIdentifierChar(str[n]))
            ++n;
        str.remove_prefix(n);
        if (str.empty())
            return true;
        // substr gives a shorter piece near the end rather than throwing, so a lone ":" is simply
        // unequal and refused.
        if (str.substr(0, 2) != "::")
            return false;
        str.remove_prefix(2);
    }
}

// "crlf or lf", "classic, pragma-once or macro".
std::string Alternatives(const std::vector<std::string_view>& values)
{
    std::string str;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // With three values, the second is preceded by ", " and the last by " or ".
        if (i > 0)
            str += i + 1 == values.size() ? " or " : ", ";
        str += values[i];
    }
    return str;
}

// The position of strValue among the key's accepted values, or -1.
int Choice(std::size_t nKey, std::string_view strValue)
{
    // The match is exact, so "LF" is not "lf". A free-text key has no accepted values and would
    // get -1 for every text.
    const auto& values = StyleKeys()[nKey].m_values;
    const auto it = std::find(values.begin(), values.end(), strValue);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

} // namespace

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
         {"lower", "as-typed"},
         "final component of the file name: lower (lower-cased) or as-typed"},
        {kStyleKeyNames[8],
         {"classic", "modern"},
         "special members: classic, or modern (named parameters, move members, = default)"},
        {kStyleKeyNames[9],
         {"auto", "none"},
         "a derived class's header includes its base's: auto (the header found) or none"},
    }};
    return keys;
}

// The result for an unknown key is one past the last row, so callers must test for it before using
// it as an index.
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
    return strValue.empty() ? "\"\"" : std::string(strValue);
}

std::string SetStyleValue(COutputStyle& style, std::size_t nKey, std::string_view strValue)
{
    const CStyleKey& key = StyleKeys()[nKey];
    // The two free-text keys are handled before Choice, which would refuse whatever they are
    // given. The prefix is stored with no check here.
    if (nKey == kGuardPrefix)
    {
        style.m_strGuardPrefix = strValue;
        return {};
    }
    if (nKey == kNamespace)
    {
        // IsNamespaceName refuses an empty text, so the empty value that means no namespace is let
        // through separately.
        if (!strValue.empty() && !IsNamespaceName(strValue))
            return "namespace takes a name such as geo::shapes (identifiers joined by ::) or "
                   "nothing, not \"" +
                   std::string(strValue) + "\"";
        style.m_strNamespace = strValue;
        return {};
    }
    const int nChoice = Choice(nKey, strValue);
    // Returns before any field is written, so a refused value leaves the style as it was.
    if (nChoice < 0)
        return std::string(key.m_strName) + " takes " + Alternatives(key.m_values) + ", not \"" +
               std::string(strValue) + "\"";
    // nChoice is now a valid position and casts straight to the enum: "lf" is 1, which is
    // LineEnds::Lf.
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
        // Only the membership test mattered for the extensions; the text is what is kept.
        style.m_strHeaderExtension = strValue;
        break;
    case kSourceExtension:
        style.m_strSourceExtension = strValue;
        break;
    case kFileNames:
        style.m_nFileNames = static_cast<FileNameCase>(nChoice);
        break;
    case kMembers:
        style.m_nMembers = static_cast<MemberStyle>(nChoice);
        break;
    case kBaseInclude:
        style.m_nBaseInclude = static_cast<BaseInclude>(nChoice);
        break;
    default:
        break;
    }
    return {};
}

// The reverse of SetStyleValue: the enum's number picks the text, so TextEncoding::Utf8, 1, gives
// "utf-8". nKey must be below kStyleKeyCount, as the row is fetched before the switch.
std::string StyleValue(const COutputStyle& style, std::size_t nKey)
{
    const auto& values = StyleKeys()[nKey].m_values;
    switch (nKey)
    {
    case kLineEnds:
        return std::string(values[static_cast<std::size_t>(style.m_nLineEnds)]);
    case kEncoding:
        return std::string(values[static_cast<std::size_t>(style.m_nEncoding)]);
    case kGuard:
        return std::string(values[static_cast<std::size_t>(style.m_nGuard)]);
    case kGuardPrefix:
        return style.m_strGuardPrefix;
    case kNamespace:
        return style.m_strNamespace;
    // Text fields come back as stored, without a look at the accepted values.
    case kHeaderExtension:
        return style.m_strHeaderExtension;
    case kSourceExtension:
        return style.m_strSourceExtension;
    case kFileNames:
        return std::string(values[static_cast<std::size_t>(style.m_nFileNames)]);
    case kMembers:
        return std::string(values[static_cast<std::size_t>(style.m_nMembers)]);
    case kBaseInclude:
        return std::string(values[static_cast<std::size_t>(style.m_nBaseInclude)]);
    default:
        return {};
    }
}
