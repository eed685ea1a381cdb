#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The style of the generated files: line ends, encoding, include guard, namespace,
// extensions, file-name case and the form of the special members. Every field starts
// at its classic value, the output as it always was; a project's style file or an
// option changes single keys.

enum class LineEnds
{
    CrLf,
    Lf,
};

// The encodings a run writes in.
enum class TextEncoding
{
    CodePage1252,
    Utf8,
};

enum class GuardStyle
{
    Classic,    // #ifndef __CShape_H, from the class name
    PragmaOnce, // #pragma once
    Macro,      // #ifndef PREFIX_SHAPE_H, from guard-prefix and the header's file name
};

enum class FileNameCase
{
    Lower,   // the final component lower-cased
    AsTyped, // kept as typed
};

enum class MemberStyle
{
    Classic,
    Modern, // named parameters, move members noexcept, = default, override
};

// Whether the header of a derived class includes its base class's header.
enum class BaseInclude
{
    Auto, // the header found as generator/BaseHeader.h says, while a style file is in effect
    None,
};

struct COutputStyle
{
    LineEnds m_nLineEnds = LineEnds::CrLf;
    TextEncoding m_nEncoding = TextEncoding::CodePage1252;
    GuardStyle m_nGuard = GuardStyle::Classic;
    std::string m_strGuardPrefix;
    std::string m_strNamespace; // "a::b", or empty for none
    std::string m_strHeaderExtension = ".h";
    std::string m_strSourceExtension = ".cpp";
    FileNameCase m_nFileNames = FileNameCase::Lower;
    MemberStyle m_nMembers = MemberStyle::Classic;
    BaseInclude m_nBaseInclude = BaseInclude::Auto;

    // Not a key: the folder of the style file in effect (absolute; empty when none
    // is), which turns on what only a style does, such as the base class's include.
    std::string m_strStyleFolder;

    bool operator==(const COutputStyle&) const = default;
};

// One key of a style file, in the order style files and --show-style list them.
struct CStyleKey
{
    std::string_view m_strName;
    // The accepted values, the classic one first; empty for a free text.
    std::vector<std::string_view> m_values;
    // What the key does, one line, for the comment of a new style file.
    std::string_view m_strPurpose;
};

inline constexpr std::size_t kStyleKeyCount = 10;
inline constexpr std::string_view kStyleKeyNames[kStyleKeyCount] = {
    "line-ends",        "encoding",         "guard",      "guard-prefix", "namespace",
    "header-extension", "source-extension", "file-names", "members",      "base-include",
};
const std::array<CStyleKey, kStyleKeyCount>& StyleKeys();

// The index of a key in StyleKeys(), or kStyleKeyCount when there is no such key.
std::size_t FindStyleKey(std::string_view strKey);

// Sets key nKey from its text. Returns an empty text on success, else the fault,
// naming the accepted values ("line-ends takes crlf or lf, not "cr"").
std::string SetStyleValue(COutputStyle& style, std::size_t nKey, std::string_view strValue);

// The value of key nKey as a style file writes it.
std::string StyleValue(const COutputStyle& style, std::size_t nKey);

// Where a key's value in effect came from.
struct CStyleOrigin
{
    enum Kind
    {
        Classic, // no file or option set it
        File,    // a line of the style file
        Option,  // a command-line option
    };
    Kind m_nKind = Classic;
    std::size_t m_nLine = 0; // for File
    bool operator==(const CStyleOrigin&) const = default;
};

// The style in effect for a run: the style, the file it was read from (empty when
// none is in effect) and where each key's value came from.
struct CStyleInEffect
{
    COutputStyle m_style;
    std::string m_strFile;
    std::array<CStyleOrigin, kStyleKeyCount> m_origins{};
};

// "\"\"" (two double quotes) for an empty value, else the value, as --show-style shows it.
std::string ShownStyleValue(std::string_view strValue);
