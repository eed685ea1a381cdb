// The options of halvern-gen and their parsing.
//
// To add an option, add one entry to kOptions below, in the place where --help is
// to list it: its letter (or 0), its long name, the name of its value (empty when
// it takes none), its help text, what Tab offers for its value, the words its value
// can be (or nullptr) and the function that applies it to the CGenCommand (add a
// field there for what it sets). getopt_long, --help, the bash completion and the
// tests that go over every option all take it from that entry; the manual page
// needs an entry of its own under OPTIONS (a test checks that it has one).

#include "CommandLine.h"

#include "generator/ClassRules.h"
#include "resources/StringTable.h"
#include "support/CodePage1252.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <getopt.h>

namespace
{

std::string Lower(std::string str)
{
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

std::vector<std::string> SplitList(const std::string& strList)
{
    std::vector<std::string> items;
    std::size_t nFrom = 0;
    while (nFrom <= strList.size())
    {
        std::size_t nComma = strList.find(',', nFrom);
        if (nComma == std::string::npos)
            nComma = strList.size();
        if (nComma > nFrom)
            items.push_back(strList.substr(nFrom, nComma - nFrom));
        nFrom = nComma + 1;
    }
    return items;
}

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

std::vector<std::string_view> TypedefWords()
{
    std::vector<std::string_view> words = NamesOf(kTypedefFlags);
    words.push_back("all");
    return words;
}

std::vector<std::string_view> KindWords()
{
    return {std::begin(kMfcKindNames), std::end(kMfcKindNames)};
}

template <class TRecord, std::size_t N>
std::string ApplyFlags(const COptionFlag<TRecord> (&flags)[N], const char* szWhat,
                       const std::string& strList, bool bValue, TRecord& record)
{
    for (const std::string& strItem : SplitList(strList))
    {
        const std::string strName = Lower(strItem);
        const auto* p = std::find_if(std::begin(flags), std::end(flags),
                                     [&](const auto& flag) { return flag.m_strName == strName; });
        if (p == std::end(flags))
            return std::string("unknown ") + szWhat + " \"" + strItem + "\"";
        record.*(p->m_pFlag) = bValue;
    }
    return {};
}

std::string ApplyTypedefs(CGenCommand& cmd, const std::string& strList)
{
    std::string strRest;
    for (const std::string& strItem : SplitList(strList))
    {
        if (Lower(strItem) == "all")
            cmd.m_bAllTypedefs = true;
        else
            strRest += strItem + ",";
    }
    return ApplyFlags(kTypedefFlags, "typedef", strRest, true, cmd.m_more);
}

std::string ApplyKind(CGenCommand& cmd, const std::string& strKind)
{
    const auto* p = std::find(std::begin(kMfcKindNames), std::end(kMfcKindNames), Lower(strKind));
    if (p == std::end(kMfcKindNames))
        return "unknown kind \"" + strKind + "\" (none, dynamic, dyncreate or serial)";
    cmd.m_more.m_nMfcKind = static_cast<MfcKind>(p - std::begin(kMfcKindNames));
    return {};
}

// "all but public-data and private-data": the sections a class has by default.
std::string SectionsByDefault()
{
    const CClassSpec spec;
    std::vector<std::string_view> off;
    for (const auto& flag : kSectionFlags)
        if (!(spec.*(flag.m_pFlag)))
            off.push_back(flag.m_strName);
    std::string str = "all";
    for (std::size_t i = 0; i < off.size(); ++i)
        str += std::string(i == 0                ? " but "
                           : i + 1 == off.size() ? " and "
                                                 : ", ") +
               std::string(off[i]);
    return str;
}

const COption kOptions[] = {
    {'c', "class", "NAME", "name of the class (required)", ValueCompletion::Nothing, nullptr,
     [](CGenCommand& cmd, const std::string& str)
     {
         cmd.m_strClassName = str;
         return std::string();
     }},
    {'b', "base", "NAME", "name of the base class; default none", ValueCompletion::Nothing, nullptr,
     [](CGenCommand& cmd, const std::string& str)
     {
         cmd.m_strBaseClassName = str;
         return std::string();
     }},
    {'f', "file", "STEM", "path of the two files without extension (required)",
     ValueCompletion::Stem, nullptr,
     [](CGenCommand& cmd, const std::string& str)
     {
         cmd.m_strFileName = str;
         return std::string();
     }},
    {'t', "template", "DOC",
     "the template document with the two header texts;\n"
     "default: the texts of a new document",
     ValueCompletion::File, nullptr,
     [](CGenCommand& cmd, const std::string& str)
     {
         cmd.m_strTemplatePath = str;
         cmd.m_bHasTemplate = true;
         return std::string();
     }},
    {0, "with", "LIST",
     "add member sections, LIST comma-separated from:", ValueCompletion::WordList, SectionWords,
     [](CGenCommand& cmd, const std::string& str)
     { return ApplyFlags(kSectionFlags, "section", str, true, cmd.m_spec); }},
    {0, "without", "LIST", "leave out those member sections", ValueCompletion::WordList,
     SectionWords,
     [](CGenCommand& cmd, const std::string& str)
     { return ApplyFlags(kSectionFlags, "section", str, false, cmd.m_spec); },
     SectionsByDefault},
    {0, "typedef", "LIST", "add typedefs, LIST comma-separated from:", ValueCompletion::WordList,
     TypedefWords, ApplyTypedefs},
    {0, "kind", "KIND",
     "run-time class support, default none; any other kind\n"
     "needs --base and adds the default constructor;\nKIND one of:",
     ValueCompletion::Word, KindWords, ApplyKind},
    {0, "schema", "TEXT", "serial schema, a number or a name (needed by serial)",
     ValueCompletion::Nothing, nullptr,
     [](CGenCommand& cmd, const std::string& str)
     {
         cmd.m_strSchema = str;
         return std::string();
     }},
    {0, "no-message-map", "", "no message map with a run-time class kind", ValueCompletion::Nothing,
     nullptr,
     [](CGenCommand& cmd, const std::string&)
     {
         cmd.m_more.m_bMessageMap = false;
         return std::string();
     }},
    {'y', "yes", "", "replace existing files without asking", ValueCompletion::Nothing, nullptr,
     [](CGenCommand& cmd, const std::string&)
     {
         cmd.m_bYes = true;
         return std::string();
     }},
    {0, "print", "",
     "write nothing; print the header file's bytes, then the\n"
     "implementation file's, to standard output",
     ValueCompletion::Nothing, nullptr,
     [](CGenCommand& cmd, const std::string&)
     {
         cmd.m_bPrint = true;
         return std::string();
     }},
    {'v', "verbose", "", "name each file written on standard output", ValueCompletion::Nothing,
     nullptr,
     [](CGenCommand& cmd, const std::string&)
     {
         cmd.m_bVerbose = true;
         return std::string();
     }},
    {0, "new-template", "DOC", "write a new template document with the default texts",
     ValueCompletion::File, nullptr,
     [](CGenCommand& cmd, const std::string& str)
     {
         cmd.m_strNewTemplatePath = str;
         cmd.m_nAction = CGenCommand::NewTemplate;
         return std::string();
     }},
    {'h', "help", "", "show this help", ValueCompletion::Nothing, nullptr,
     [](CGenCommand& cmd, const std::string&)
     {
         cmd.m_nAction = CGenCommand::Help;
         return std::string();
     }},
    {0, "version", "", "show the version", ValueCompletion::Nothing, nullptr,
     [](CGenCommand& cmd, const std::string&)
     {
         cmd.m_nAction = CGenCommand::Version;
         return std::string();
     }},
};

// getopt_long returns the letter of a short option and kLongBase plus the index in
// kOptions for a long one.
constexpr int kLongBase = 256;

const COption* FindOption(int nCode)
{
    if (nCode >= kLongBase && nCode < kLongBase + static_cast<int>(std::size(kOptions)))
        return &kOptions[nCode - kLongBase];
    for (const COption& option : kOptions)
        if (option.m_cShort != 0 && option.m_cShort == nCode)
            return &option;
    return nullptr;
}

std::string NameOf(const COption& option)
{
    return "--" + std::string(option.m_strLong);
}

// The number of single-character edits that turn one text into the other.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        std::size_t nDiagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t nAbove = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, nDiagonal + (a[i - 1] != b[j - 1])});
            nDiagonal = nAbove;
        }
    }
    return row[b.size()];
}

// The usage error for the long option strArg ("--name" or "--name=value") that
// getopt_long did not take: ambiguous, unknown (with the nearest option) or given a
// value it does not take.
std::string LongOptionError(const std::string& strArg)
{
    const std::size_t nEquals = strArg.find('=');
    const std::string strName =
        strArg.substr(2, nEquals == std::string::npos ? nEquals : nEquals - 2);
    std::vector<const COption*> matches;
    for (const COption& option : kOptions)
    {
        if (option.m_strLong == strName)
        {
            matches = {&option};
            break;
        }
        if (option.m_strLong.starts_with(strName))
            matches.push_back(&option);
    }
    if (matches.size() == 1)
        return "option " + NameOf(*matches[0]) + " takes no value";
    if (matches.size() > 1)
    {
        std::string strError = "option --" + strName + " is ambiguous; it could be";
        for (std::size_t i = 0; i < matches.size(); ++i)
            strError += (i == 0                    ? " "
                         : i + 1 == matches.size() ? " or "
                                                   : ", ") +
                        NameOf(*matches[i]);
        return strError;
    }
    std::string strError = "unknown option --" + strName;
    const COption* pNearest = nullptr;
    std::size_t nBest = 3;
    for (const COption& option : kOptions)
    {
        const std::size_t nDistance = EditDistance(Lower(strName), option.m_strLong);
        if (nDistance < nBest)
        {
            nBest = nDistance;
            pNearest = &option;
        }
    }
    if (pNearest != nullptr)
        strError += " (did you mean " + NameOf(*pNearest) + "?)";
    return strError;
}

} // namespace

std::span<const COption> Options()
{
    return kOptions;
}

std::string ParseCommandLine(const std::vector<std::string>& args, CGenCommand& cmd)
{
    // getopt_long wants modifiable C strings, the program's name first.
    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    strings.push_back("halvern-gen");
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& str : strings)
        argv.push_back(str.data());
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
            strShort += opt.m_cShort;
            if (bValue)
                strShort += ':';
        }
        // The long names are string literals, so their data ends with a NUL.
        longOptions.push_back({opt.m_strLong.data(), bValue ? required_argument : no_argument,
                               nullptr, kLongBase + static_cast<int>(i)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    bool bClass = false;
    bool bFile = false;
    optind = 0; // 0, not 1: getopt_long starts afresh, also for a second parse
    opterr = 0;
    const int argc = static_cast<int>(strings.size());
    for (;;)
    {
        const int nCode =
            getopt_long(argc, argv.data(), strShort.c_str(), longOptions.data(), nullptr);
        if (nCode == -1)
            break;
        if (nCode == '?' || nCode == ':')
        {
            const COption* pOption = optopt != 0 ? FindOption(optopt) : nullptr;
            if (nCode == ':' && pOption != nullptr)
                return "option " + NameOf(*pOption) + " needs a value";
            const std::string strArg = argv[optind - 1];
            if (strArg.starts_with("--"))
                return LongOptionError(strArg);
            return "unknown option -" + std::string(1, static_cast<char>(optopt));
        }
        const COption* pOption = FindOption(nCode);
        if (pOption == nullptr)
            return "unknown option";
        if (std::string strError = pOption->m_pApply(cmd, optarg != nullptr ? optarg : "");
            !strError.empty())
            return strError;
        if (cmd.m_nAction == CGenCommand::Help || cmd.m_nAction == CGenCommand::Version)
            return {};
        bClass |= pOption->m_strLong == "class";
        bFile |= pOption->m_strLong == "file";
    }
    if (optind < argc)
        return "unexpected argument \"" + strings[static_cast<std::size_t>(optind)] + "\"";

    if (cmd.m_nAction == CGenCommand::NewTemplate)
        return {};
    if (!bClass)
        return "missing --class NAME";
    if (!bFile)
        return "missing --file STEM";

    // The rules the two dialogs enforce.
    cmd.m_more.m_bHasBase = !cmd.m_strBaseClassName.empty();
    const CClassRules rules = ClassRules(cmd.m_more.m_bHasBase, cmd.m_more.m_nMfcKind);
    if (cmd.m_bAllTypedefs)
        for (const auto& flag : kTypedefFlags)
            if (flag.m_pFlag != &CMoreOptions::m_bParentTypedef || rules.m_bFatherAllowed)
                cmd.m_more.*(flag.m_pFlag) = true;
    CMoreOptions checked = cmd.m_more;
    checked.m_strSchema = cmd.m_strSchema;
    const std::string strKind = "--kind " + std::string(kMfcKindNames[cmd.m_more.m_nMfcKind]);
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
    ApplyForcedOptions(cmd.m_more, cmd.m_spec);
    return {};
}

std::string MakeClassOptions(CGenCommand& cmd)
{
    const std::pair<const char*, std::pair<const std::string*, std::string*>> texts[] = {
        {"class name", {&cmd.m_strClassName, &cmd.m_spec.m_strClassName}},
        {"base class name", {&cmd.m_strBaseClassName, &cmd.m_spec.m_strBaseClassName}},
        {"schema", {&cmd.m_strSchema, &cmd.m_more.m_strSchema}},
    };
    for (const auto& [szWhat, target] : texts)
    {
        try
        {
            *target.second = Utf8ToCp1252(*target.first);
        }
        catch (const CEncodingError& error)
        {
            return FormatResString(IDS_TEXT_CHARSET_CLI, {szWhat, *target.first, error.Describe()});
        }
    }
    // The file name is a path and stays in the file system's encoding.
    cmd.m_spec.m_strFileName = cmd.m_strFileName;
    return {};
}
