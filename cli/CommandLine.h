#pragma once

#include "document/StylePresets.h"
#include "generator/model/ClassSpec.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of halvern-gen, parsed but not yet converted: texts are as the
// terminal gave them (UTF-8).
struct CGenCommand
{
    enum Action
    {
        Generate,
        Help,
        Version,
        NewTemplate,
        DumpTemplate,
        ShowStyle,
        NewStyle,
    };

    Action m_nAction = Generate;
    CClassSpec m_spec;   // flags set; the three names are filled by MakeClassOptions
    CMoreOptions m_more; // flags and kind set; the schema is filled by MakeClassOptions
    std::string m_strClassName;
    std::string m_strBaseClassName;
    std::string m_strFileName;
    std::string m_strSchema;
    std::string m_strTemplatePath;
    std::string m_strNewTemplatePath;
    std::string m_strDumpTemplatePath;
    std::string m_strDumpDir;        // the directory --dump-template writes into
    std::string m_strHeaderTextPath; // --header-text: the text file of the header text
    std::string m_strSourceTextPath; // --source-text: the text file of the other text
    bool m_bHasTemplate = false;
    bool m_bYes = false;
    bool m_bPrint = false;
    bool m_bDiff = false;
    bool m_bIgnoreDate = false; // --diff: lines differing only in a date count as the same
    bool m_bVerbose = false;
    bool m_bQuiet = false; // -q: no notes, only errors
    // --color: whether --diff's output is coloured; Auto colours a terminal unless
    // NO_COLOR is set.
    enum Color
    {
        ColorAuto,
        ColorAlways,
        ColorNever,
    };
    Color m_nColor = ColorAuto;
    bool m_bJson = false; // --json: one JSON object on standard output
    // --print=WHICH: "header", "source" or "cmake" for that file alone; empty for all.
    std::string m_strPrintOnly;
    bool m_bAllTypedefs = false;  // --typedef all, resolved once the base class is known
    bool m_bListVirtuals = false; // --list-virtuals
    std::string m_strOverrides;   // --override: "all", "pure" or names
    // What the options do that the user may not expect, said on standard error.
    std::vector<std::string> m_notes;
    // --style: the style file to use in place of the one found; m_bNoStyle for "none".
    std::string m_strStylePath;
    bool m_bNoStyle = false;
    // The style keys set by their options, in the order given: key index and value.
    std::vector<std::pair<std::size_t, std::string>> m_styleOptions;
    // --file names only a folder ("lib/store/"): with a style the class's name in the
    // style's file-name case is the file's; without one it is a usage error.
    bool m_bFolderStem = false;
    std::string m_strNewStylePath;
    StylePreset m_nStylePreset = StylePreset::Classic; // --preset of --new-style
};

// The actions an option belongs to (COption::m_nActions).
enum : unsigned
{
    kForGenerate = 1,
    kForNewTemplate = 2,
    kForDumpTemplate = 4,
    kForShowStyle = 8,
    kForNewStyle = 16,
    kForAll = 31,
};

// What Tab offers for an option's value.
enum class ValueCompletion
{
    Nothing,   // a text of the user's own (a name, a schema)
    Word,      // one of the option's words
    WordList,  // a comma-separated list of the option's words
    File,      // a file name
    Stem,      // the path of a header/implementation pair without extension
    Directory, // a directory name
};

// One option of halvern-gen: its names, its help and how it changes the command.
struct COption
{
    char m_cShort = 0;             // the letter of the short form, 0 for none
    std::string_view m_strLong{};  // the long form without "--"
    std::string_view m_strValue{}; // the value's name in --help; empty for an option without value
    std::string_view m_strHelp{};  // the help text; each '\n' starts another line
    // The actions the option can be given with (kFor...); another is a usage error.
    unsigned m_nActions = kForGenerate;
    ValueCompletion m_nCompletion = ValueCompletion::Nothing;
    // The words a value can be, which --help lists after the text; nullptr for none.
    std::vector<std::string_view> (*m_pWords)() = nullptr;
    // Applies the option with its value (empty for an option without one). Returns an
    // empty text, or the usage error.
    std::string (*m_pApply)(CGenCommand& cmd, const std::string& strValue) = nullptr;
    // The default, which --help adds to the text; nullptr when the text says it.
    std::string (*m_pDefault)() = nullptr;
    // An option of the output style. The ones named after a style key came after the
    // others: an abbreviation that would be ambiguous only because of them means the
    // other option, as it always did ("--fi" is --file, not --file-case).
    bool m_bStyle = false;
    // The value may be left out, and is given only after "=" ("--print=header").
    bool m_bOptionalValue = false;
};

// Every option, in the order of --help.
std::span<const COption> Options();

// Parses the arguments after the program's name as getopt_long does (bundled short
// options, "--opt=value", unambiguous prefixes, "--"). Returns an empty text on
// success, else the usage error to report. Applies the rules the Create Class and
// More dialogs enforce, so that what they would not allow is a usage error here too.
std::string ParseCommandLine(const std::vector<std::string>& args, CGenCommand& cmd);

// Puts the names and the schema into cmd's records in code page 1252. Returns an
// empty text on success, else a message naming the character that cannot be held.
std::string MakeClassOptions(CGenCommand& cmd);

// The message for a text that code page 1252 cannot hold or that is not UTF-8:
// strWhat names the text ("class name"), strText is the text.
class CEncodingError;
std::string EncodingMessage(std::string_view strWhat, std::string_view strText,
                            const CEncodingError& error);

// The usage error of a --file value that names no file in its last component.
std::string FolderStemError(const std::string& strFile);

// The text of --help.
std::string UsageText();
