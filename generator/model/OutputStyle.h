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
    Lower,     // the final component lower-cased
    AsTyped,   // kept as typed
    SnakeCase, // words joined by _ in lower case: KeyCounter gives key_counter
};

// The text around the declarations: the classic rule lines, section labels and
// access lines of every section, or plain code as projects of today write it.
enum class SkeletonForm
{
    Classic,
    Plain, // no rule lines or labels, no empty access sections
};

// How the project's own headers are included: "geo/circle.h" or <geo/circle.h>.
enum class IncludeForm
{
    Quotes,
    Angle,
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

// What the definitions of the overrides of the base's virtual functions do.
enum class OverrideBody
{
    Empty,    // return a value-initialised result
    CallBase, // call the base's version (a pure function has none: empty then)
};

// Whether the overrides repeat the default arguments of the base's declarations.
enum class OverrideDefaults
{
    Keep, // as the base declares them, so that a call through the class needs none
    Drop,
};

// How the generated code is indented: a tab for each level, as the classic output
// has it, or a number of spaces.
enum class IndentForm
{
    Tab,
    Spaces2,
    Spaces4,
    Spaces8,
};

// Whether the generated banner lines stand above the template texts.
enum class BannerStyle
{
    Classic, // "// Halvern Version ..." above each file's text
    None,
};

// The C++ standard the output is written for.
enum class CppStandard
{
    Cpp11,
    Cpp14,
    Cpp17,
    Cpp20,
    Cpp23,
    Project, // the project's: its compilation database's -std=, else CMAKE_CXX_STANDARD
};

// The program that formats the generated files, if any.
enum class FormatTool
{
    None,
    ClangFormat, // the project's .clang-format, through the clang-format program
};

// The forms of code that the project's own checks ask for (its .clang-tidy), found
// for each run from the header's folder; with none, the declarations have their
// return types in front and no attributes.
struct CCodeForms
{
    bool m_bTrailingReturns = false;    // modernize-use-trailing-return-type: everywhere
    bool m_bNodiscard = false;          // modernize-use-nodiscard: on the const getters
    bool m_bNoDefaultArguments = false; // google-default-arguments: none on the overrides
    bool operator==(const CCodeForms&) const = default;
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
    // The style's own texts, paths relative to the style file's folder: two text
    // files (UTF-8, as --dump-template writes them) or a template document; empty for
    // the texts of the document in use.
    std::string m_strHeaderText;
    std::string m_strSourceText;
    std::string m_strTemplate;
    BannerStyle m_nBanner = BannerStyle::Classic;
    CppStandard m_nStandard = CppStandard::Cpp17;
    // Where the two files go, relative to the style file's folder (empty: where the
    // stem says), and the folder the implementation's #include of its header is
    // relative to (empty: the header's own folder).
    std::string m_strHeaderFolder;
    std::string m_strSourceFolder;
    std::string m_strIncludeRoot;
    // The export macro before the class's name and the header that defines it.
    std::string m_strExportMacro;
    std::string m_strExportHeader;
    // <Project> and <License>: empty for the style file's folder's name and none.
    std::string m_strProject;
    std::string m_strLicense;
    FormatTool m_nFormat = FormatTool::None;
    std::string m_strCMakeTarget; // the CMake target the new files join; empty for none
    BaseInclude m_nBaseInclude = BaseInclude::Auto;
    OverrideBody m_nOverrideBody = OverrideBody::Empty;
    OverrideDefaults m_nOverrideDefaults = OverrideDefaults::Keep;
    SkeletonForm m_nSkeleton = SkeletonForm::Classic;
    // The macro guard's pattern: <Path> is the header's path from the include root (or
    // the style file's folder), <File> its file name; empty for <File>. guard-prefix
    // goes in front of it.
    std::string m_strGuardPattern;
    IncludeForm m_nIncludeForm = IncludeForm::Quotes;
    IndentForm m_nIndent = IndentForm::Tab;

    // Not a key: the folder of the style file in effect (absolute; empty when none
    // is), which the paths above are relative to and which turns on the variables,
    // the base class's include and the checks that only a style has.
    std::string m_strStyleFolder;
    // Not a key: the template texts a run is given are in the output's encoding
    // already (a UTF-8 style's own texts), not in code page 1252.
    bool m_bTextsEncoded = false;
    // Not a key: the forms the project's checks ask for (CCodeForms), set for a run.
    CCodeForms m_forms;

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

inline constexpr std::size_t kStyleKeyCount = 30;
inline constexpr std::string_view kStyleKeyNames[kStyleKeyCount] = {
    "line-ends",        "encoding",         "guard",        "guard-prefix",      "namespace",
    "header-extension", "source-extension", "file-names",   "members",           "header-text",
    "source-text",      "template",         "banner",       "standard",          "header-folder",
    "source-folder",    "include-root",     "export-macro", "export-header",     "project",
    "license",          "format",           "cmake-target", "base-include",      "override-body",
    "skeleton",         "guard-pattern",    "include-form", "override-defaults", "indent",
};
const std::array<CStyleKey, kStyleKeyCount>& StyleKeys();

// The index of a key in StyleKeys(), or kStyleKeyCount when there is no such key.
std::size_t FindStyleKey(std::string_view strKey);

// Sets key nKey from its text. Returns an empty text on success, else the fault,
// naming the accepted values ("line-ends takes crlf or lf, not "cr"").
std::string SetStyleValue(COutputStyle& style, std::size_t nKey, std::string_view strValue);

// The value of key nKey as a style file writes it.
std::string StyleValue(const COutputStyle& style, std::size_t nKey);

// The variables of guard-pattern.
inline constexpr std::string_view kGuardPath = "<Path>";
inline constexpr std::string_view kGuardFile = "<File>";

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
    // The style files the lookup passed over, each as a note ("skipped FILE: owned by
    // USER").
    std::vector<std::string> m_skippedFiles;
    // For a key of a learnt style, what the value was learnt from, as the comment
    // line above it says ("12 of 14 headers in lib/store"); empty for the others.
    std::array<std::string, kStyleKeyCount> m_learnt{};
};

// "\"\"" (two double quotes) for an empty value, else the value, as --show-style shows it.
std::string ShownStyleValue(std::string_view strValue);
