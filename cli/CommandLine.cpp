// The options of halvern-gen and their parsing.
//
// To add an option, add one entry to kOptions below, in the place where --help is
// to list it (the fields of COption in CommandLine.h): its letter (or none), its
// long name, the name of its value (none when it takes no value), its help text,
// the actions it may be given with (kForGenerate unless said), what Tab offers for
// its value, the words its value can be, and the function that applies it to the
// CGenCommand (add a field there for what it sets). getopt_long, --help, the bash
// completion and the tests that go over every option all take it from that entry;
// rules between options go into FinishCommand. The manual page needs an entry of
// its own under OPTIONS (a test checks that it has one).

#include "CommandLine.h"

#include "generator/Generator.h"
#include "generator/model/ClassRules.h"
#include "generator/model/OutputStyle.h"
#include "resources/StringTable.h"
#include "support/Ascii.h"
#include "support/CodePage1252.h"
#include "support/EditDistance.h"
#include "support/SplitText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <getopt.h>

namespace
{

// " (did you mean WORD?)" for the word nearest strGiven, when one is near.
std::string NearestHint(std::string_view strGiven, const std::vector<std::string_view>& words)
{
    // NearestWord answers with an empty word when nothing is near, and the hint is then empty too,
    // so that callers can append the result to an error text without a test of their own.
    const std::string_view strNearest = NearestWord(strGiven, words);
    return strNearest.empty() ? std::string() : " (did you mean " + std::string(strNearest) + "?)";
}

// Collects the names of a flag table for the completion words, the help and the hint on a misspelt
// item. N is deduced from the array, so an entry added to kSectionFlags or kTypedefFlags is
// offered without a change here. The result holds views and copies no text.
template <class TRecord, std::size_t N>
std::vector<std::string_view> NamesOf(const COptionFlag<TRecord> (&flags)[N])
{
    std::vector<std::string_view> names;
    for (const auto& flag : flags)
        names.push_back(flag.m_strName);
    return names;
}

std::vector<std::string_view> SectionWords()
{
    return NamesOf(kSectionFlags);
}

// The word "all" has no entry in kTypedefFlags, since it stands for several flags; ApplyTypedefs
// picks it out of the list. It is added here so that help and Tab offer it beside the real names.
std::vector<std::string_view> TypedefWords()
{
    std::vector<std::string_view> words = NamesOf(kTypedefFlags);
    words.push_back("all");
    return words;
}

// Offers the same array that ApplyKind searches, so the words shown and the words accepted cannot
// drift apart.
std::vector<std::string_view> KindWords()
{
    return {std::begin(kMfcKindNames), std::end(kMfcKindNames)};
}

// Sets the flag named by each item of a comma list to bValue in record; --with passes true and
// --without false on the same CClassSpec, so for a section named by both the later option wins.
// Returns an empty string on success. An unknown item stops the loop with an error, and the items
// before it have then been set already.
template <class TRecord, std::size_t N>
std::string ApplyFlags(const COptionFlag<TRecord> (&flags)[N], const char* szWhat,
                       const std::string& strList, bool bValue, TRecord& record)
{
    for (const std::string& strItem : SplitNonEmpty(strList, ','))
    {
        // Items are compared in lower case, so "Father" finds "father"; names in the flag tables
        // must therefore be written in lower case. The error below still quotes the item as the
        // user typed it.
        const std::string strName = LowerAscii(strItem);
        const auto* p = std::find_if(std::begin(flags), std::end(flags),
                                     [&](const auto& flag) { return flag.m_strName == strName; });
        if (p == std::end(flags))
            return std::string("unknown ") + szWhat + " \"" + strItem + "\"" +
                   NearestHint(strName, NamesOf(flags));
        record.*(p->m_pFlag) = bValue;
    }
    return {};
}

// Splits "all" from the names in the list. "all" cannot set the flags at once: whether the parent
// typedef is allowed depends on --base, which may come later on the line, so only m_bAllTypedefs
// is set and FinishCommand does the rest. From "all,father" the flag is set and "father," goes on
// to ApplyFlags.
std::string ApplyTypedefs(CGenCommand& cmd, const std::string& strList)
{
    std::string strRest;
    for (const std::string& strItem : SplitNonEmpty(strList, ','))
    {
        if (LowerAscii(strItem) == "all")
            cmd.m_bAllTypedefs = true;
        else
            strRest += strItem + ",";
    }
    return ApplyFlags(kTypedefFlags, "typedef", strRest, true, cmd.m_more);
}

// Turns the kind's name into its MfcKind by its place in kMfcKindNames, so the array must keep the
// order of the enum's values. The words in the error text are written out by hand and need a
// change when a kind is added.
std::string ApplyKind(CGenCommand& cmd, const std::string& strKind)
{
    const auto* p =
        std::find(std::begin(kMfcKindNames), std::end(kMfcKindNames), LowerAscii(strKind));
    if (p == std::end(kMfcKindNames))
        return "unknown kind \"" + strKind + "\" (none, dynamic, dyncreate or serial)";
    // The cast is within range because the position was found in the array. Whether the kind has
    // the base class or schema it needs is left to FinishCommand, as those options may still
    // follow.
    cmd.m_more.m_nMfcKind = static_cast<MfcKind>(p - std::begin(kMfcKindNames));
    return {};
}

// "all but public-data and private-data": the sections a class has by default.
std::string SectionsByDefault()
{
    // A default-constructed spec gives the defaults, so the help text follows CClassSpec when one
    // of its section flags changes its initial value.
    const CClassSpec spec;
    std::vector<std::string_view> off;
    for (const auto& flag : kSectionFlags)
        if (!(spec.*(flag.m_pFlag)))
            off.push_back(flag.m_strName);
    // Joins the names as a sentence would. With none off the text stays "all"; one gives "all but
    // a", two "all but a and b", three "all but a, b and c". The test for the first item comes
    // before the one for the last, so that a single name gets " but " and not " and ".
    std::string str = "all";
    for (std::size_t i = 0; i < off.size(); ++i)
        str += std::string(i == 0                ? " but "
                           : i + 1 == off.size() ? " and "
                                                 : ", ") +
               std::string(off[i]);
    return str;
}

// Sets a text of the command from the option's value.
template <std::string CGenCommand::*pText>
std::string SetText(CGenCommand& cmd, const std::string& str)
{
    // The field is a template argument, so each instance is a plain function that fits COption's
    // m_pApply. An option given twice overwrites the first text: the last one counts.
    cmd.*pText = str;
    return {};
}

// Sets a flag of the command.
template <bool CGenCommand::*pFlag> std::string SetFlag(CGenCommand& cmd, const std::string&)
{
    // The value is ignored, as these options take none. No option clears such a flag again, so
    // giving it twice is the same as giving it once.
    cmd.*pFlag = true;
    return {};
}

// The option that chooses an action other than Generate.
std::string_view ActionOption(CGenCommand::Action nAction)
{
    // The names must match the m_strLong of the entries in kOptions with "--" in front:
    // FinishCommand compares them with NameOf to tell an action's own option from those that only
    // belong to it. Generate has no option and gives an empty view, which FinishCommand words as
    // "a run".
    switch (nAction)
    {
    case CGenCommand::NewTemplate:
        return "--new-template";
    case CGenCommand::DumpTemplate:
        return "--dump-template";
    case CGenCommand::ShowStyle:
        return "--show-style";
    case CGenCommand::NewStyle:
        return "--new-style";
    default:
        return {};
    }
}

// Chooses the action. Of two different ones the first stays, and the options of the
// second are then told as not belonging to it; only the two template actions have
// a message of their own.
std::string ChooseAction(CGenCommand& cmd, CGenCommand::Action nAction)
{
    const auto isTemplateAction = [](CGenCommand::Action n)
    { return n == CGenCommand::NewTemplate || n == CGenCommand::DumpTemplate; };
    // Giving the same action twice passes, and so does the first choice over Generate, which
    // counts as no choice made yet.
    if (cmd.m_nAction != CGenCommand::Generate && cmd.m_nAction != nAction)
    {
        if (isTemplateAction(cmd.m_nAction) && isTemplateAction(nAction))
            return "--new-template and --dump-template cannot be given together";
        // Empty means no error here, not that nAction was chosen. A caller that stores something
        // for the action has to look at m_nAction afterwards, as SetAction does.
        return {};
    }
    cmd.m_nAction = nAction;
    return {};
}

// Chooses the action, keeping the value in pPath.
template <CGenCommand::Action nAction, std::string CGenCommand::*pPath>
std::string SetAction(CGenCommand& cmd, const std::string& str)
{
    if (std::string strError = ChooseAction(cmd, nAction); !strError.empty())
        return strError;
    // The path is stored only if this action won. With "--show-style --new-style F" the action
    // stays ShowStyle and F is dropped; FinishCommand then reports that --new-style cannot be
    // given with --show-style.
    if (cmd.m_nAction == nAction)
        cmd.*pPath = str;
    return {};
}

// The index of a style key by its name, for the options of the keys.
constexpr std::size_t KeyNumber(std::string_view strName)
{
    // Being constexpr, it can serve as the template argument of StyleKeyOption and ApplyStyleKey,
    // which keeps those entries tied to a key's name instead of its place. An unknown name gives
    // kStyleKeyCount, one past the last valid index, so the name passed must match kStyleKeyNames
    // to the letter.
    for (std::size_t i = 0; i < kStyleKeyCount; ++i)
        if (kStyleKeyNames[i] == strName)
            return i;
    return kStyleKeyCount;
}

// The options of the style keys: key N of StyleKeys() is option --NAME of the key.
template <std::size_t N> std::vector<std::string_view> StyleWords()
{
    return StyleKeys()[N].m_values;
}

// Checks the value but does not apply it. The probe style is thrown away; the pair of key number
// and text is queued in m_styleOptions, because the style it is to change is not known while
// options are being read. A key given twice is queued twice, in the order of the line.
template <std::size_t N> std::string ApplyStyleKey(CGenCommand& cmd, const std::string& strValue)
{
    COutputStyle probe;
    // The fault text begins with the key's name, which is also the option's name, so "--" in front
    // makes it name the option. The --add-to entry relies on this form when it puts its own name
    // there.
    if (const std::string strFault = SetStyleValue(probe, N, strValue); !strFault.empty())
        return "--" + strFault;
    cmd.m_styleOptions.emplace_back(N, strValue);
    return {};
}

// Words the default for --help from a default-constructed COutputStyle. A key whose value there is
// empty reads "the style file's, else none".
template <std::size_t N> std::string StyleDefault()
{
    const std::string strValue = StyleValue(COutputStyle(), N);
    return "the style file's, else " + (strValue.empty() ? std::string("none") : strValue);
}

// Builds the whole entry of a style key from its number. The option's name comes from
// kStyleKeyNames, so option and key cannot differ in spelling. bWords is true for a key with a
// fixed set of values, which are then offered; with false there is no word list, and nothing is
// offered for free text such as a namespace.
template <std::size_t N>
constexpr COption StyleKeyOption(std::string_view strValue, std::string_view strHelp, bool bWords)
{
    return {.m_strLong = kStyleKeyNames[N],
            .m_strValue = strValue,
            .m_strHelp = strHelp,
            .m_nActions = kForGenerate | kForShowStyle,
            .m_nCompletion = bWords ? ValueCompletion::Word : ValueCompletion::Nothing,
            .m_pWords = bWords ? StyleWords<N> : nullptr,
            .m_pApply = ApplyStyleKey<N>,
            .m_pDefault = StyleDefault<N>,
            .m_bStyle = true};
}

// An entry's index does double duty: kLongBase plus the index is the code getopt_long returns for
// it, and the same index is its slot in the vector of given options. Both are worked out from the
// array, so entries can be moved freely. Each m_pApply returns an empty string on success and else
// the usage error, which ends the parse.
const COption kOptions[] = {
    {.m_cShort = 'c',
     .m_strLong = "class",
     .m_strValue = "NAME",
     .m_strHelp = "name of the class (required)",
     .m_pApply = SetText<&CGenCommand::m_strClassName>},
    {.m_cShort = 'b',
     .m_strLong = "base",
     .m_strValue = "NAME",
     .m_strHelp = "name of the base class; default none",
     .m_pApply = SetText<&CGenCommand::m_strBaseClassName>},
    {.m_cShort = 'f',
     .m_strLong = "file",
     .m_strValue = "STEM",
     .m_strHelp = "path of the two files without extension (required)",
     .m_nCompletion = ValueCompletion::Stem,
     .m_pApply = SetText<&CGenCommand::m_strFileName>},
    {.m_cShort = 't',
     .m_strLong = "template",
     .m_strValue = "DOC",
     .m_strHelp = "the template document with the two header texts;\n"
                  "default: the texts of a new document",
     .m_nCompletion = ValueCompletion::File,
     .m_pApply =
         [](CGenCommand& cmd, const std::string& str)
     {
         cmd.m_bHasTemplate = true;
         return SetText<&CGenCommand::m_strTemplatePath>(cmd, str);
     }},
    {.m_strLong = "with",
     .m_strValue = "LIST",
     .m_strHelp = "add member sections, LIST comma-separated from:",
     .m_nCompletion = ValueCompletion::WordList,
     .m_pWords = SectionWords,
     .m_pApply = [](CGenCommand& cmd, const std::string& str)
     { return ApplyFlags(kSectionFlags, "section", str, true, cmd.m_spec); }},
    {.m_strLong = "without",
     .m_strValue = "LIST",
     .m_strHelp = "leave out those member sections",
     .m_nCompletion = ValueCompletion::WordList,
     .m_pWords = SectionWords,
     .m_pApply = [](CGenCommand& cmd, const std::string& str)
     { return ApplyFlags(kSectionFlags, "section", str, false, cmd.m_spec); },
     .m_pDefault = SectionsByDefault},
    {.m_strLong = "typedef",
     .m_strValue = "LIST",
     .m_strHelp = "add typedefs, LIST comma-separated from:",
     .m_nCompletion = ValueCompletion::WordList,
     .m_pWords = TypedefWords,
     .m_pApply = ApplyTypedefs},
    {.m_strLong = "kind",
     .m_strValue = "KIND",
     .m_strHelp = "run-time class support, default none; any other kind\n"
                  "needs --base and adds the default constructor;\nKIND one of:",
     .m_nCompletion = ValueCompletion::Word,
     .m_pWords = KindWords,
     .m_pApply = ApplyKind},
    {.m_strLong = "schema",
     .m_strValue = "TEXT",
     .m_strHelp = "serial schema, a number or a name (needed by serial)",
     .m_pApply = SetText<&CGenCommand::m_strSchema>},
    {.m_strLong = "no-message-map",
     .m_strHelp = "no message map with a run-time class kind",
     .m_pApply =
         [](CGenCommand& cmd, const std::string&)
     {
         // Whether a message map is possible at all depends on --kind, which may come later;
         // FinishCommand refuses this option when the kind has none.
         cmd.m_more.m_bMessageMap = false;
         return std::string();
     }},
    {.m_strLong = "style",
     .m_strValue = "FILE",
     .m_strHelp = "the style file to follow, or \"none\" for no file\n"
                  "(default: the first .halvern-style in the header's\n"
                  "folder or a folder above it)",
     .m_nActions = kForGenerate | kForShowStyle,
     .m_nCompletion = ValueCompletion::File,
     .m_pWords = [] { return std::vector<std::string_view>{"none"}; },
     .m_pApply =
         [](CGenCommand& cmd, const std::string& str)
     {
         // Both fields are set each time, so that a later --style fully replaces an earlier one:
         // "--style none --style F" follows F. The word is matched exactly, so "None" is taken as
         // a file name, and a file called none can be given as ./none.
         cmd.m_bNoStyle = str == "none";
         cmd.m_strStylePath = cmd.m_bNoStyle ? std::string() : str;
         return std::string();
     },
     .m_bStyle = true},
    StyleKeyOption<0>("ENDS", "line breaks of both files", true),
    StyleKeyOption<1>("CODE", "encoding of both files", true),
    StyleKeyOption<2>("GUARD", "include guard of the header", true),
    StyleKeyOption<3>("TEXT", "text before the file name in a macro guard", false),
    StyleKeyOption<KeyNumber("guard-pattern")>(
        "PATTERN", "macro guard's pattern, with <Path> or <File>", false),
    StyleKeyOption<4>("NAME", "namespace around both files' code, as a::b", false),
    StyleKeyOption<5>("EXT", "extension of the header file", true),
    StyleKeyOption<6>("EXT", "extension of the implementation file", true),
    StyleKeyOption<7>("CASE", "case of the stem's last component", true),
    StyleKeyOption<8>("FORM", "form of the special members", true),
    StyleKeyOption<KeyNumber("skeleton")>("FORM", "text around the code", true),
    StyleKeyOption<KeyNumber("include-form")>("FORM", "form of the project's own #includes", true),
    StyleKeyOption<KeyNumber("base-include")>(
        "HOW", "whether a derived class includes its base's header", true),
    StyleKeyOption<KeyNumber("format")>("TOOL", "formatting of both files", true),
    {.m_strLong = "add-to",
     .m_strValue = "TARGET",
     .m_strHelp = "add both files to the source list of CMake target\n"
                  "TARGET in its CMakeLists.txt, or \"none\" for no target",
     .m_nActions = kForGenerate | kForShowStyle,
     .m_pApply =
         [](CGenCommand& cmd, const std::string& str)
     {
         // The style key's own way to say no target is an empty value, so "none" is turned into
         // that before the check.
         const std::string strTarget = str == "none" ? std::string() : str;
         // ApplyStyleKey's error starts with "--cmake-target ", the key's name and not that of the
         // option typed. Those 15 characters are cut off and "--add-to " put in their place; this
         // holds only as long as the fault text begins with the key's name.
         if (std::string strError = ApplyStyleKey<KeyNumber("cmake-target")>(cmd, strTarget);
             !strError.empty())
             return "--add-to " + strError.substr(std::string_view("--cmake-target ").size());
         return std::string();
     },
     .m_pDefault = []() { return std::string("the style file's cmake-target, else none"); },
     .m_bStyle = true},
    {.m_strLong = "show-style",
     .m_strHelp = "write nothing; print each key of the style in effect\n"
                  "(for --file, else the current folder), its value and\n"
                  "where it comes from",
     .m_nActions = kForShowStyle,
     .m_pApply = [](CGenCommand& cmd, const std::string&)
     { return ChooseAction(cmd, CGenCommand::ShowStyle); },
     .m_bStyle = true},
    {.m_strLong = "new-style",
     .m_strValue = "FILE",
     .m_strHelp = "write a style file with every key at its classic value\n"
                  "(a folder's name: its .halvern-style)",
     .m_nActions = kForNewStyle,
     .m_nCompletion = ValueCompletion::File,
     .m_pApply = SetAction<CGenCommand::NewStyle, &CGenCommand::m_strNewStylePath>,
     .m_bStyle = true},
    {.m_strLong = "preset",
     .m_strValue = "NAME",
     .m_strHelp = "the style --new-style writes: classic (every key\n"
                  "at its classic value), modern (LF, UTF-8,\n"
                  "#pragma once, modern members, plain skeleton, no\n"
                  "banner, and two text files of its own beside it) or\n"
                  "project (the modern one with what the project's own\n"
                  "files around the folder follow); NAME one of:",
     .m_nActions = kForNewStyle,
     .m_nCompletion = ValueCompletion::Word,
     .m_pWords =
         []
     {
         return std::vector<std::string_view>(std::begin(kStylePresetNames),
                                              std::end(kStylePresetNames));
     },
     .m_pApply =
         [](CGenCommand& cmd, const std::string& str)
     {
         // As with --kind, the place of the name in kStylePresetNames becomes the enum value, so
         // array and StylePreset must keep the same order. The names in the error text have to be
         // kept in step by hand.
         const auto* p =
             std::find(std::begin(kStylePresetNames), std::end(kStylePresetNames), LowerAscii(str));
         if (p == std::end(kStylePresetNames))
             return "unknown preset \"" + str + "\" (classic, modern or project)";
         cmd.m_nStylePreset = static_cast<StylePreset>(p - std::begin(kStylePresetNames));
         return std::string();
     },
     .m_pDefault = [] { return std::string("classic"); },
     .m_bStyle = true},
    {.m_strLong = "override",
     .m_strValue = "LIST",
     .m_strHelp = "with a style: override the base class's virtual\n"
                  "functions LIST names (all, pure, or a comma list of\n"
                  "names and NAME(TYPES) as --list-virtuals prints them),\n"
                  "read from the base's header with libclang",
     .m_pApply =
         [](CGenCommand& cmd, const std::string& str)
     {
         if (str.empty())
             return std::string("--override needs all, pure or a list of names");
         // The list is kept as one text and not split: a NAME(TYPES) item can hold commas itself,
         // and whether a name fits a function of the base cannot be told from the command line
         // alone.
         cmd.m_strOverrides = str;
         return std::string();
     }},
    {.m_strLong = "list-virtuals",
     .m_strHelp = "write nothing; print the base class's virtual\n"
                  "functions that --override can choose, one a line",
     .m_pApply = SetFlag<&CGenCommand::m_bListVirtuals>},
    {.m_cShort = 'y',
     .m_strLong = "yes",
     .m_strHelp = "replace existing files without asking",
     .m_nActions = kForAll,
     .m_pApply = SetFlag<&CGenCommand::m_bYes>},
    {.m_strLong = "print",
     .m_strValue = "WHICH",
     .m_strHelp = "write nothing; print the header file's bytes, then the\n"
                  "implementation file's (on a terminal each after a line\n"
                  "naming it), to standard output; =WHICH prints one:",
     .m_nCompletion = ValueCompletion::Word,
     .m_pWords =
         [] {
             return std::vector<std::string_view>{"header", "source", "cmake"};
         },
     .m_pApply =
         [](CGenCommand& cmd, const std::string& str)
     {
         // An empty value means --print alone, which leaves m_strPrintOnly empty for both files.
         // As the value is optional, getopt_long takes it only when it is attached:
         // "--print=header" prints one file, while in "--print header" the word is an operand and
         // FinishCommand reports an unexpected argument.
         const std::string strWhich = LowerAscii(str);
         if (!strWhich.empty() && strWhich != "header" && strWhich != "source" &&
             strWhich != "cmake")
             return "--print takes header, source or cmake, not \"" + str + "\"";
         cmd.m_bPrint = true;
         cmd.m_strPrintOnly = strWhich;
         return std::string();
     },
     .m_bOptionalValue = true},
    {.m_strLong = "diff",
     .m_strHelp = "write nothing; print a unified diff of each file that\n"
                  "differs from the one on disk; exit 0 when none does, 1\n"
                  "when one does",
     .m_pApply = SetFlag<&CGenCommand::m_bDiff>},
    {.m_strLong = "color",
     .m_strValue = "WHEN",
     .m_strHelp = "colour --diff's output: auto (on a terminal, unless\n"
                  "NO_COLOR is set), always (also --color alone) or\n"
                  "never; WHEN one of:",
     .m_nCompletion = ValueCompletion::Word,
     .m_pWords =
         [] {
             return std::vector<std::string_view>{"auto", "always", "never"};
         },
     .m_pApply =
         [](CGenCommand& cmd, const std::string& str)
     {
         // The bare --color arrives here as an empty text and means always, which differs from
         // leaving the option out, where the default is auto. As with --print, the word must be
         // attached with "=".
         const std::string strWhen = LowerAscii(str);
         if (strWhen.empty() || strWhen == "always")
             cmd.m_nColor = CGenCommand::ColorAlways;
         else if (strWhen == "never")
             cmd.m_nColor = CGenCommand::ColorNever;
         else if (strWhen == "auto")
             cmd.m_nColor = CGenCommand::ColorAuto;
         else
             return "--color takes auto, always or never, not \"" + str + "\"";
         return std::string();
     },
     .m_pDefault = [] { return std::string("auto"); },
     .m_bOptionalValue = true},
    {.m_strLong = "json",
     .m_strHelp = "with --print, --diff or a run: one JSON object on\n"
                  "standard output with each file, its state and bytes,\n"
                  "the CMake edit, the notices and the exit status\n"
                  "(man halvern-gen, JSON OUTPUT)",
     .m_pApply = SetFlag<&CGenCommand::m_bJson>},
    {.m_strLong = "ignore-date",
     .m_strHelp = "with --diff: lines that differ only in the moment of\n"
                  "the run (<Today>, <Date>, <Year>) count as the same",
     .m_pApply = SetFlag<&CGenCommand::m_bIgnoreDate>},
    {.m_cShort = 'v',
     .m_strLong = "verbose",
     .m_strHelp = "name each file written on standard output",
     .m_nActions = kForAll,
     .m_pApply = SetFlag<&CGenCommand::m_bVerbose>},
    {.m_cShort = 'q',
     .m_strLong = "quiet",
     .m_strHelp = "say no notes, only errors",
     .m_nActions = kForAll,
     .m_pApply = SetFlag<&CGenCommand::m_bQuiet>},
    {.m_strLong = "new-template",
     .m_strValue = "DOC",
     .m_strHelp = "write the template document DOC with the default texts\n"
                  "(or those of --header-text and --source-text)",
     .m_nActions = kForNewTemplate,
     .m_nCompletion = ValueCompletion::File,
     .m_pApply = SetAction<CGenCommand::NewTemplate, &CGenCommand::m_strNewTemplatePath>},
    {.m_strLong = "header-text",
     .m_strValue = "FILE",
     .m_strHelp = "the header text of --new-template from a text file\n"
                  "(UTF-8; line ends LF or CR LF)",
     .m_nActions = kForNewTemplate,
     .m_nCompletion = ValueCompletion::File,
     .m_pApply = SetText<&CGenCommand::m_strHeaderTextPath>},
    {.m_strLong = "source-text",
     .m_strValue = "FILE",
     .m_strHelp = "the implementation file's text of --new-template",
     .m_nActions = kForNewTemplate,
     .m_nCompletion = ValueCompletion::File,
     .m_pApply = SetText<&CGenCommand::m_strSourceTextPath>},
    {.m_strLong = "dump-template",
     .m_strValue = "DOC",
     .m_strHelp = "with a directory DIR after the options: write the two\n"
                  "texts of DOC as DIR/header.txt and DIR/source.txt",
     .m_nActions = kForDumpTemplate,
     .m_nCompletion = ValueCompletion::File,
     .m_pApply = SetAction<CGenCommand::DumpTemplate, &CGenCommand::m_strDumpTemplatePath>},
    {.m_cShort = 'h',
     .m_strLong = "help",
     .m_strHelp = "show this help",
     .m_nActions = kForAll,
     .m_pApply =
         [](CGenCommand& cmd, const std::string&)
     {
         // Set directly and not through ChooseAction, which would keep an action chosen earlier on
         // the line. ParseCommandLine returns as soon as it sees Help, so the rules of
         // FinishCommand do not apply.
         cmd.m_nAction = CGenCommand::Help;
         return std::string();
     }},
    {.m_strLong = "version",
     .m_strHelp = "show the version",
     .m_nActions = kForAll,
     .m_pApply =
         [](CGenCommand& cmd, const std::string&)
     {
         // Overrides an earlier action for the same reason as --help. Of the two, the one that
         // stands first on the line is answered.
         cmd.m_nAction = CGenCommand::Version;
         return std::string();
     }},
};

// getopt_long returns the letter of a short option and kLongBase plus the index in
// kOptions for a long one.
constexpr int kLongBase = 256;

// Turns a code from getopt_long, or one left in optopt, back into its entry. Codes from 256 up are
// long options: 259 is index 3, --template. Lower ones are letters, which as single bytes cannot
// reach 256, so the two ranges do not meet. Gives nullptr for a code that belongs to no entry.
const COption* FindOption(int nCode)
{
    if (nCode >= kLongBase && nCode < kLongBase + static_cast<int>(std::size(kOptions)))
        return &kOptions[nCode - kLongBase];
    // Entries without a letter hold 0 in m_cShort; the test for 0 keeps a code of 0 from matching
    // the first of them.
    for (const COption& option : kOptions)
        if (option.m_cShort != 0 && option.m_cShort == nCode)
            return &option;
    return nullptr;
}

// Messages name an option by its long form even when its letter was typed: "-f" without a value is
// reported as --file.
std::string NameOf(const COption& option)
{
    return "--" + std::string(option.m_strLong);
}

// The usage error for the long option strArg ("--name" or "--name=value") that
// getopt_long did not take: ambiguous, unknown (with the nearest option) or given a
// value it does not take.
std::string LongOptionError(const std::string& strArg);

// Whether the option is named after a key of the style file: there are more of them
// with each key the style learns, so they make no abbreviation of another ambiguous.
bool IsKeyOption(const COption& option)
{
    // m_bStyle alone would not do, since --show-style and --new-style carry it as well though they
    // choose an action. FindStyleKey returns kStyleKeyCount for a name that is no key.
    return option.m_bStyle && FindStyleKey(option.m_strLong) != kStyleKeyCount;
}

// For "--name" or "--name=value" that getopt_long found ambiguous: the one option it
// abbreviates when the options named after style keys are left out; nullptr when
// that is not exactly one.
const COption* OlderOptionOfPrefix(const std::string& strArg)
{
    // For "--st=x" the "=" is at 4 and the length 2, which gives "st". Without "=" find returns
    // npos, and npos less 2 is still longer than the text, so substr takes the whole rest.
    const std::string strName = strArg.substr(2, strArg.find('=') - 2);
    const COption* pFound = nullptr;
    for (const COption& option : kOptions)
    {
        // Style keys are passed over before the match is counted. "--header" begins both
        // --header-text and the key header-extension; with the key left out only --header-text
        // remains, so the abbreviation is accepted.
        if (IsKeyOption(option) || !option.m_strLong.starts_with(strName))
            continue;
        // A second match means that the abbreviation is ambiguous even without the style keys, and
        // LongOptionError then lists the candidates.
        if (pFound != nullptr)
            return nullptr;
        pFound = &option;
    }
    return pFound;
}

std::string LongOptionError(const std::string& strArg)
{
    const std::size_t nEquals = strArg.find('=');
    // The length is worked out only when there is an "=": in "--name=v" it is at 6, which gives 4
    // characters. Otherwise npos asks for the rest of the text.
    const std::string strName =
        strArg.substr(2, nEquals == std::string::npos ? nEquals : nEquals - 2);
    std::vector<const COption*> matches;
    for (const COption& option : kOptions)
    {
        // A full name beats longer names that begin with it, as it does in getopt_long. Without
        // the break, such a name could be reported as ambiguous. The candidates found before it
        // are dropped too.
        if (option.m_strLong == strName)
        {
            matches = {&option};
            break;
        }
        if (option.m_strLong.starts_with(strName))
            matches.push_back(&option);
    }
    // getopt_long accepts a name that fits one option, so when it refused this one, the fault was
    // the value attached to it.
    if (matches.size() == 1)
        return "option " + NameOf(*matches[0]) + " takes no value";
    if (matches.size() > 1)
    {
        // Unlike OlderOptionOfPrefix, the list includes the options of style keys, so the user
        // sees every name the text could stand for. Two are joined as "--a or --b", three as "--a,
        // --b or --c".
        std::string strError = "option --" + strName + " is ambiguous; it could be";
        for (std::size_t i = 0; i < matches.size(); ++i)
            strError += (i == 0                    ? " "
                         : i + 1 == matches.size() ? " or "
                                                   : ", ") +
                        NameOf(*matches[i]);
        return strError;
    }
    std::vector<std::string_view> names;
    for (const COption& option : kOptions)
        names.push_back(option.m_strLong);
    // The table's names are without dashes, so the search is done without them and they are put
    // into the finished hint: " (did you mean class?)" becomes " (did you mean --class?)". An
    // empty hint is skipped, as it has no "mean " to find.
    std::string strHint = NearestHint(LowerAscii(strName), names);
    if (!strHint.empty())
        strHint.insert(strHint.find("mean ") + 5, "--");
    return "unknown option --" + strName + strHint;
}

// Whether the option named strLong was given.
bool Given(const std::vector<bool>& given, std::string_view strLong)
{
    // given runs parallel to kOptions, one slot an entry. A name that is not in the table counts
    // as not given, so a misspelt strLong in a rule would go unnoticed.
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        if (kOptions[i].m_strLong == strLong)
            return given[i];
    return false;
}

// The usage error of an empty value, or a list that names nothing ("--with ,"). A
// style key's own value decides (an empty namespace is none); an empty class name or
// stem has a message of its own.
std::string CheckValueGiven(const COption& option, const std::string& strValue)
{
    // Options without a value pass, and so do those with an optional one, where empty has a
    // meaning of its own. This test runs on each option before its m_pApply.
    if (option.m_strValue.empty() || option.m_bOptionalValue ||
        (option.m_bStyle && FindStyleKey(option.m_strLong) != kStyleKeyCount) ||
        option.m_strLong == "class" || option.m_strLong == "file")
        return {};
    if (strValue.empty())
        return "option " + NameOf(option) + " needs a value, not an empty one";
    if (option.m_nCompletion == ValueCompletion::WordList && SplitNonEmpty(strValue, ',').empty())
        return "option " + NameOf(option) + " needs a list that names something, not \"" +
               strValue + "\"";
    return {};
}

// The usage error of a --file value that names no file: empty, or ending with a
// separator, or only an extension.
std::string CheckStem(const std::string& strFile)
{
    // An empty stem is told apart first, because the message of FolderStemError quotes the stem
    // and would show only a pair of quotes.
    if (strFile.empty())
        return "the file stem is empty (--file STEM)";
    // The style is not known yet: the stem must keep a name whatever extension a
    // style drops from it.
    for (std::size_t nKey : {FindStyleKey("header-extension"), FindStyleKey("source-extension")})
        for (std::string_view strExtension : StyleKeys()[nKey].m_values)
        {
            // Each extension a style could have is tried on an otherwise default style, and one
            // that leaves no name is enough to refuse the stem. This makes the answer independent
            // of the style file, which is read later.
            COutputStyle style;
            style.m_strHeaderExtension = strExtension;
            const std::string strStem = ClassFileStem(strFile, style);
            const std::size_t nSlash = strStem.find_last_of("/\\");
            // In "src/" the last separator is at 3 and the size is 4, so nothing follows it.
            // Without a separator the whole stem is the last component. Both kinds of slash count
            // as separators.
            if (nSlash == std::string::npos ? strStem.empty() : nSlash + 1 == strStem.size())
                return FolderStemError(strFile);
        }
    return {};
}

// What the options decide together, once all of them are read: what the action
// needs and allows, and the rules of the Create Class and More dialogs.
std::string FinishCommand(CGenCommand& cmd, const std::vector<bool>& given,
                          const std::vector<std::string>& operands)
{
    static constexpr std::pair<CGenCommand::Action, unsigned> kActionBits[] = {
        {CGenCommand::Generate, kForGenerate},
        {CGenCommand::NewTemplate, kForNewTemplate},
        {CGenCommand::DumpTemplate, kForDumpTemplate},
        // Every option of a run may stand beside --show-style, which shows its style.
        {CGenCommand::ShowStyle, kForGenerate | kForShowStyle},
        {CGenCommand::NewStyle, kForNewStyle},
    };
    // Help and Version are missing from the table because ParseCommandLine returns before it calls
    // this function. An action added without a row would keep nBit at 0, and each option given
    // with it would be refused, its own included.
    unsigned nBit = 0;
    for (const auto& [nAction, nActionBit] : kActionBits)
        if (cmd.m_nAction == nAction)
            nBit = nActionBit;
    // The one action an option such as --preset or --header-text belongs to.
    static constexpr std::pair<unsigned, CGenCommand::Action> kOwnAction[] = {
        {kForNewTemplate, CGenCommand::NewTemplate},
        {kForDumpTemplate, CGenCommand::DumpTemplate},
        {kForNewStyle, CGenCommand::NewStyle},
    };
    // The options are checked in the order of the table and not of the command line, so with
    // several that do not fit, the one listed first in --help is reported.
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
    {
        // An option fits when its bits share one with the action's. For --preset in a plain run
        // none is shared, and as it belongs to --new-style alone the message is "option --preset
        // needs --new-style"; beside --new-template it goes on with ", not --new-template".
        if (!given[i] || (kOptions[i].m_nActions & nBit) != 0)
            continue;
        // An option that chooses an action is told as given with the other one.
        for (const auto& [nOwnBit, nOwnAction] : kOwnAction)
            if (kOptions[i].m_nActions == nOwnBit &&
                NameOf(kOptions[i]) != ActionOption(nOwnAction))
                return "option " + NameOf(kOptions[i]) + " needs " +
                       std::string(ActionOption(nOwnAction)) +
                       (cmd.m_nAction == CGenCommand::Generate
                            ? std::string()
                            : ", not " + std::string(ActionOption(cmd.m_nAction)));
        // Reached by an option that several actions share, or by one that chooses an action itself
        // and lost to an earlier one.
        return "option " + NameOf(kOptions[i]) + " cannot be given with " +
               std::string(cmd.m_nAction == CGenCommand::Generate ? "a run"
                                                                  : ActionOption(cmd.m_nAction));
    }

    // Counts the operands the action may take: one for --dump-template, none for the others.
    // operands[nOperands] is thus the first that is too many.
    std::size_t nOperands = 0;
    if (cmd.m_nAction == CGenCommand::DumpTemplate)
    {
        if (operands.empty())
            return "--dump-template DOC needs a directory DIR after the options";
        cmd.m_strDumpDir = operands[0];
        nOperands = 1;
    }
    if (operands.size() > nOperands)
        return "unexpected argument \"" + operands[nOperands] + "\"";
    // --show-style shows the style for --file's folder; the rest of a run is not done.
    if (cmd.m_nAction == CGenCommand::ShowStyle)
        for (std::size_t i = 0; i < std::size(kOptions); ++i)
            if (given[i] && !kOptions[i].m_bStyle && kOptions[i].m_strLong != "file")
                cmd.m_notes.push_back(NameOf(kOptions[i]) + " does nothing with --show-style");
    // "-" stands for standard input, which can be read to its end only once, so the second text
    // would have nothing left. The check above has already limited both options to --new-template.
    if (cmd.m_strHeaderTextPath == "-" && cmd.m_strSourceTextPath == "-")
        return "--header-text and --source-text cannot both read standard input (-)";
    // What follows concerns a class to generate. The other actions need neither a name nor a stem
    // and are complete at this point.
    if (cmd.m_nAction != CGenCommand::Generate)
        return {};

    // A missing option and an empty value get different messages, which is why CheckValueGiven
    // lets an empty --class and --file through.
    if (!Given(given, "class"))
        return "missing --class NAME";
    if (cmd.m_strClassName.empty())
        return "the class name is empty (--class NAME)";
    if (!Given(given, "file"))
        return "missing --file STEM";
    // A stem such as "src/" is marked here and not refused, although CheckStem reports it. An
    // empty stem, or one that is only an extension, still ends with the error.
    cmd.m_bFolderStem = !cmd.m_strFileName.empty() &&
                        (cmd.m_strFileName.ends_with('/') || cmd.m_strFileName.ends_with('\\'));
    if (std::string strError = CheckStem(cmd.m_strFileName);
        !strError.empty() && !cmd.m_bFolderStem)
        return strError;
    if (cmd.m_bPrint && cmd.m_bDiff)
        return "--print and --diff exclude each other";
    if (cmd.m_bIgnoreDate && !cmd.m_bDiff)
        return "--ignore-date needs --diff";
    if (cmd.m_bJson && cmd.m_bListVirtuals)
        return "--json cannot be given with --list-virtuals";
    // The one JSON object covers the files together, so a choice of a single file contradicts it;
    // --print without a value goes with --json.
    if (cmd.m_bJson && !cmd.m_strPrintOnly.empty())
        return "--json takes every file: --print=" + cmd.m_strPrintOnly +
               " cannot be given with it";

    // The rules the two dialogs enforce.
    cmd.m_more.m_bHasBase = !cmd.m_strBaseClassName.empty();
    // Needs m_bHasBase and the kind to be final, so it stands after the base name has been looked
    // at. The checks below read their conditions from this result instead of testing kinds
    // themselves.
    const CClassRules rules = ClassRules(cmd.m_more.m_bHasBase, cmd.m_more.m_nMfcKind);
    // "all" means all that are allowed: without a base the parent typedef is left out silently. A
    // "father" named in the list has set its flag already and is refused by CheckClassRules below,
    // so "--typedef all" works without --base and "--typedef all,father" does not.
    if (cmd.m_bAllTypedefs)
        for (const auto& flag : kTypedefFlags)
            if (flag.m_pFlag != &CMoreOptions::m_bParentTypedef || rules.m_bFatherAllowed)
                cmd.m_more.*(flag.m_pFlag) = true;
    // The check needs the schema, but m_more gets its own only in MakeClassOptions, converted to
    // code page 1252. The copy takes the UTF-8 text so that the unconverted one does not get into
    // cmd.m_more.
    CMoreOptions checked = cmd.m_more;
    checked.m_strSchema = cmd.m_strSchema;
    const std::string strKind = "--kind " + std::string(kMfcKindNames[cmd.m_more.m_nMfcKind]);
    // Breaks of the rules come before the tests for options without effect, so a serial kind
    // without a base is told about the base first.
    switch (CheckClassRules(checked))
    {
    case ClassRuleBreak::KindNeedsBase:
        return strKind + " needs a base class (--base)";
    case ClassRuleBreak::FatherNeedsBase:
        return "--typedef father needs a base class (--base)";
    case ClassRuleBreak::SchemaMissing:
        return strKind + " needs a schema (--schema)";
    case ClassRuleBreak::None:
        break;
    }
    // Options that would do nothing.
    if (Given(given, "schema") && !rules.m_bSchemaNeeded)
        return "--schema needs --kind serial";
    // Refused instead of ignored, so that the user does not believe the option changed something.
    // Given is needed here, since the flag's value does not tell whether the option was on the
    // line.
    if (Given(given, "no-message-map") && !rules.m_bMessageMapApplies)
        return "--no-message-map needs a run-time class kind (--kind)";

    // The constructor's section is on by default, so when it is off here a --without removed it.
    // The kind cannot do without it; the run goes on and the user gets a note, not an error.
    if (rules.m_bDefaultCtorForced && !cmd.m_spec.m_bDefaultConstructor)
    {
        // The section's name is looked up by its field, so the note follows a renamed entry. The
        // result is used without a test: kSectionFlags must keep an entry for
        // m_bDefaultConstructor.
        const auto* pFlag = std::find_if(
            std::begin(kSectionFlags), std::end(kSectionFlags),
            [](const auto& flag) { return flag.m_pFlag == &CClassSpec::m_bDefaultConstructor; });
        cmd.m_notes.push_back(strKind + " adds the default constructor (--without " +
                              std::string(pFlag->m_strName) + " is overridden)");
    }
    // Has to come after the note above, whose test needs the sections as the user left them, and
    // after the checks, which judge the options as they were given.
    ApplyForcedOptions(cmd.m_more, cmd.m_spec);
    return {};
}

} // namespace

// Declared in the header and defined outside the unnamed namespace, so that a folder stem, which
// FinishCommand lets pass with a mark, can be refused elsewhere in the same words as CheckStem
// uses.
std::string FolderStemError(const std::string& strFile)
{
    return "the file stem \"" + strFile + "\" has no file name in its last component (--file STEM)";
}

// The span refers to the static table itself, in the order of --help, and stays valid for the
// whole run of the program.
std::span<const COption> Options()
{
    return kOptions;
}

// Fills cmd from the arguments, which come without the program's name, and returns an empty string
// or the usage error. Options are applied one by one in the order of the line, then FinishCommand
// checks them together; after an error cmd may be partly filled. getopt_long keeps its state in
// global variables, so two parses must not run at the same time.
std::string ParseCommandLine(const std::vector<std::string>& args, CGenCommand& cmd)
{
    // getopt_long wants modifiable C strings, the program's name first.
    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    strings.push_back("halvern-gen");
    strings.insert(strings.end(), args.begin(), args.end());
    // The pointers are taken only once strings has its final size. Growing the vector could move
    // the strings, and with them the characters of short ones, which would leave argv pointing at
    // freed memory.
    std::vector<char*> argv;
    for (std::string& str : strings)
        argv.push_back(str.data());
    // argv ends with a null pointer as main's does. argc is taken from strings and so does not
    // count it.
    argv.push_back(nullptr);

    // ':' first: a missing value is told apart from an unknown option.
    std::string strShort = ":";
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
    {
        const COption& opt = kOptions[i];
        const bool bValue = !opt.m_strValue.empty();
        if (opt.m_cShort != 0)
        {
            // A letter followed by ":" takes a value. The table gives ":c:b:f:t:yvqh". The options
            // with an optional value, --print and --color, have no letter, so a single colon is
            // enough here.
            strShort += opt.m_cShort;
            if (bValue)
                strShort += ':';
        }
        // The long names are string literals, so their data ends with a NUL.
        longOptions.push_back({opt.m_strLong.data(),
                               opt.m_bOptionalValue ? optional_argument
                               : bValue             ? required_argument
                                                    : no_argument,
                               nullptr, kLongBase + static_cast<int>(i)});
    }
    // getopt_long gets no count of the long options and stops at an entry of zeros.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::vector<bool> given(std::size(kOptions));
    optind = 0; // 0, not 1: getopt_long starts afresh, also for a second parse
    // Keeps getopt_long from printing messages of its own; the errors are returned to the caller
    // instead.
    opterr = 0;
    const int argc = static_cast<int>(strings.size());
    for (;;)
    {
        const int nCode =
            getopt_long(argc, argv.data(), strShort.c_str(), longOptions.data(), nullptr);
        if (nCode == -1)
            break;
        const COption* pOption = nullptr;
        // optarg is null for an option without a value and for an optional one left out, so both
        // arrive as an empty text.
        std::string strValue = optarg != nullptr ? optarg : "";
        if (nCode == '?' || nCode == ':')
        {
            // After ':' optopt holds the code of the option whose value is missing, a letter or
            // kLongBase plus an index, and FindOption takes either. It is 0 for a long name that
            // was unknown or ambiguous.
            pOption = optopt != 0 ? FindOption(optopt) : nullptr;
            if (nCode == ':' && pOption != nullptr)
                return "option " + NameOf(*pOption) + " needs a value";
            const std::string strArg = argv[optind - 1];
            if (!strArg.starts_with("--"))
                return "unknown option -" + std::string(1, static_cast<char>(optopt));
            // An abbreviation that the style's options made ambiguous keeps its meaning.
            pOption = OlderOptionOfPrefix(strArg);
            if (pOption == nullptr)
                return LongOptionError(strArg);
            // getopt_long refused the option and so handed over no value; from here to the end of
            // the branch its rules are repeated for the option found, after which it is treated
            // like any other.
            const std::size_t nEquals = strArg.find('=');
            if (pOption->m_strValue.empty() && nEquals != std::string::npos)
                return "option " + NameOf(*pOption) + " takes no value";
            // An optional value counts only when attached with "=", as in getopt_long; the next
            // word is left alone.
            if (pOption->m_bOptionalValue)
                strValue = nEquals != std::string::npos ? strArg.substr(nEquals + 1) : "";
            else if (!pOption->m_strValue.empty())
            {
                // Without "=" the next word is the value, and optind is moved past it so that it
                // is not read again as an option or operand. In "--header notes.txt" the option
                // becomes --header-text and its value notes.txt. With no word left the value is
                // missing.
                if (nEquals != std::string::npos)
                    strValue = strArg.substr(nEquals + 1);
                else if (optind < argc)
                    strValue = argv[optind++];
                else
                    return "option " + NameOf(*pOption) + " needs a value";
            }
        }
        else
            pOption = FindOption(nCode);
        if (pOption == nullptr)
            return "unknown option";
        if (std::string strError = CheckValueGiven(*pOption, strValue); !strError.empty())
            return strError;
        // The first error ends the parse, so of several faults on the line the user sees the one
        // that stands first. Rules between options are not tested here, as the options may come in
        // any order.
        if (std::string strError = pOption->m_pApply(cmd, strValue); !strError.empty())
            return strError;
        // --help and --version answer at once, whatever else the line holds.
        if (cmd.m_nAction == CGenCommand::Help || cmd.m_nAction == CGenCommand::Version)
            return {};
        // The distance from the start of the table is the entry's index, the same that Given and
        // FinishCommand use. An abbreviation or a letter is thus recorded under the full option.
        given[static_cast<std::size_t>(pOption - kOptions)] = true;
    }
    // getopt_long has moved the operands behind the options in argv.
    std::vector<std::string> operands(argv.begin() + optind, argv.begin() + argc);
    return FinishCommand(cmd, given, operands);
}

// Words the two ways a text can fail to convert: it holds a character that code page 1252 lacks,
// or its bytes are not UTF-8. strWhat names the text, as in "class name".
std::string EncodingMessage(std::string_view strWhat, std::string_view strText,
                            const CEncodingError& error)
{
    // kInvalidSequence in m_chBad marks the second case, where there is no character to describe,
    // so the offending byte is shown instead.
    if (error.m_chBad != CEncodingError::kInvalidSequence)
        return FormatResString(IDS_TEXT_CHARSET_CLI, {strWhat, strText, error.Describe()});
    // A byte takes four characters and the NUL, so eight are enough: 0xE9 is written as "0xE9",
    // and 9 as "0x09" with its leading zero.
    char szByte[8];
    std::snprintf(szByte, sizeof szByte, "0x%02X", static_cast<unsigned>(error.m_nBadByte));
    return FormatResString(IDS_TEXT_NOT_UTF8_CLI, {strWhat, strText, szByte});
}

// To be called after a successful ParseCommandLine: it carries the texts of the command over into
// m_spec and m_more, in the encoding the generator works with. Returns an empty string, or the
// error for the first text that cannot be converted; the texts before it have then been stored
// already.
std::string MakeClassOptions(CGenCommand& cmd)
{
    // Each row holds the words for an error, the UTF-8 source and the target of the conversion.
    // The pointers refer to fields of cmd, so the loop writes straight into it.
    const std::pair<const char*, std::pair<const std::string*, std::string*>> texts[] = {
        {"class name", {&cmd.m_strClassName, &cmd.m_spec.m_strClassName}},
        {"base class name", {&cmd.m_strBaseClassName, &cmd.m_spec.m_strBaseClassName}},
        {"schema", {&cmd.m_strSchema, &cmd.m_more.m_strSchema}},
    };
    for (const auto& [szWhat, target] : texts)
    {
        // The try block is inside the loop so that the handler still knows which text failed.
        try
        {
            *target.second = Utf8ToCp1252(*target.first);
        }
        catch (const CEncodingError& error)
        {
            // The message quotes the text as it was typed, since there is no converted one to
            // show.
            return EncodingMessage(szWhat, *target.first, error);
        }
    }
    // The file name is a path and stays in the file system's encoding.
    cmd.m_spec.m_strFileName = cmd.m_strFileName;
    return {};
}
