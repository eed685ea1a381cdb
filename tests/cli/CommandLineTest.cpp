// halvern-gen's option parsing in process: every flag of the option tables by its
// name, getopt_long's forms of options, the usage errors and --help's layout.
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

// Holds both results of one parse, so a test can check the error text and the filled command from
// a single call. The tests take an empty strError as a command line that was accepted.
struct CParsed
{
    std::string strError;
    CGenCommand cmd;
};

// Starts from a freshly constructed CGenCommand on every call, so one case can't leak settings
// into the next. The arguments come in by value, which leaves the case tables below untouched
// whatever the parser does with its list.
CParsed Parse(std::vector<std::string> args)
{
    CParsed parsed;
    parsed.strError = ParseCommandLine(args, parsed.cmd);
    return parsed;
}

std::string Upper(std::string_view str)
{
    std::string strUpper(str);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char can hold. Hyphens pass through, so copy-ctor becomes
    // COPY-CTOR.
    for (char& c : strUpper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return strUpper;
}

} // namespace

// Runs over the section table itself, so a new row is covered without touching the test. Comparing
// the whole CClassSpec also catches a name that switches a second flag besides its own.
TEST(CommandLineTest, EverySectionByItsName)
{
    for (const auto& flag : kSectionFlags)
    {
        const std::string strName(flag.m_strName);
        // Values are taken in any letter case.
        for (const std::string& strGiven : {strName, Upper(strName)})
        {
            CParsed off = Parse({"-c", "CItem", "-f", "item", "--without", strGiven});
            // ASSERT ends the test here, since comparing the spec of a refused command line would
            // only add noise.
            ASSERT_EQ(off.strError, "") << strGiven;
            CClassSpec expected;
            // m_pFlag is a pointer to member, so the same table row gives both the name to parse
            // and the field expected to change.
            expected.*(flag.m_pFlag) = false;
            EXPECT_EQ(off.cmd.m_spec, expected) << strGiven;

            // Takes the section away and gives it back on one command line, so the later --with
            // has to win. It also covers the joined form with = and a comma-separated list of two
            // names.
            CParsed on = Parse({"-c", "CItem", "-f", "item", "--without=" + strGiven, "--with",
                                "virtual-dtor," + strGiven});
            ASSERT_EQ(on.strError, "") << strGiven;
            // expected still has the section off from the check above, so it is turned on again
            // before the extra virtual destructor is added.
            expected.*(flag.m_pFlag) = true;
            expected.m_bVirtualDestructor = true;
            EXPECT_EQ(on.cmd.m_spec, expected) << strGiven;
        }
    }
}

// Checks the typedef names one at a time against a whole CMoreOptions, then the collective word
// "all" with and without a base class.
TEST(CommandLineTest, EveryTypedefByItsName)
{
    for (const auto& flag : kTypedefFlags)
    {
        // A base is given for every row because --typedef father is refused without one. That is
        // also why m_bHasBase is expected to be set below.
        CParsed parsed = Parse(
            {"-c", "CItem", "-b", "CObject", "-f", "item", "--typedef", Upper(flag.m_strName)});
        ASSERT_EQ(parsed.strError, "") << flag.m_strName;
        CMoreOptions expected;
        expected.m_bHasBase = true;
        expected.*(flag.m_pFlag) = true;
        EXPECT_EQ(parsed.cmd.m_more, expected) << flag.m_strName;
    }
    // "all" is every typedef the base class allows, as the More dialog's "On".
    for (const bool bBase : {false, true})
    {
        std::vector<std::string> args = {"-c", "CItem", "-f", "item", "--typedef=ALL"};
        // The base comes after --typedef=ALL, so "all" can't be settled until the whole line has
        // been read; otherwise the parent typedef would be missing here.
        if (bBase)
            args.insert(args.end(), {"-b", "CObject"});
        CParsed parsed = Parse(args);
        ASSERT_EQ(parsed.strError, "");
        // Without a base, "all" quietly leaves out m_bParentTypedef instead of failing as the
        // explicit name does: false || false gives false for that row and true for the others.
        for (const auto& flag : kTypedefFlags)
            EXPECT_EQ(parsed.cmd.m_more.*(flag.m_pFlag),
                      bBase || flag.m_pFlag != &CMoreOptions::m_bParentTypedef)
                << flag.m_strName;
    }
}

// The index into kMfcKindNames is cast straight to MfcKind, so the names must stay in the order of
// the enumerators, with the kind that means none at 0.
TEST(CommandLineTest, EveryKindByItsName)
{
    for (std::size_t i = 0; i < std::size(kMfcKindNames); ++i)
    {
        std::vector<std::string> args = {
            "-c",   "CItem",     "-b",           "CObject", "-f",
            "item", "--without", "default-ctor", "--kind",  Upper(kMfcKindNames[i])};
        // Serial is refused without a schema, and a schema is refused with any other kind, so the
        // pair is added for this row alone.
        if (static_cast<MfcKind>(i) == MfcKind::Serial)
            args.insert(args.end(), {"--schema", "1"});
        CParsed parsed = Parse(args);
        ASSERT_EQ(parsed.strError, "") << kMfcKindNames[i];
        EXPECT_EQ(parsed.cmd.m_more.m_nMfcKind, static_cast<MfcKind>(i));
        // A run-time class kind brings the default constructor back.
        EXPECT_EQ(parsed.cmd.m_spec.m_bDefaultConstructor, i != 0);
    }
}

TEST(CommandLineTest, OptionsAsGetoptLongTakesThem)
{
    // In -ycCItem, y takes no value, so reading goes on to c, which takes the rest, CItem. A
    // closing -- just ends the options, but in the last row --class still needs a value and takes
    // -- as the class name, as --file takes -x.
    const struct
    {
        std::vector<std::string> args;
        bool bYes;
        std::string strClass;
        std::string strFile;
    } cases[] = {
        {{"-yc", "CItem", "-f", "x"}, true, "CItem", "x"},
        {{"-ycCItem", "-fx"}, true, "CItem", "x"},
        {{"--cla=CItem", "--fi", "x", "--ye"}, true, "CItem", "x"},
        {{"--class", "CItem", "--file=x", "--"}, false, "CItem", "x"},
        {{"--file", "-x", "--class", "--"}, false, "--", "-x"},
    };
    for (const auto& c : cases)
    {
        CParsed parsed = Parse(c.args);
        EXPECT_EQ(parsed.strError, "") << c.args[0];
        EXPECT_EQ(parsed.cmd.m_bYes, c.bYes) << c.args[0];
        EXPECT_EQ(parsed.cmd.m_strClassName, c.strClass) << c.args[0];
        EXPECT_EQ(parsed.cmd.m_strFileName, c.strFile) << c.args[0];
    }
    // Help and version are accepted without --class and --file. One more letter settles it: --hel
    // fits only --help, while --he also fits the two header options.
    EXPECT_EQ(Parse({"--hel"}).cmd.m_nAction, CGenCommand::Help);
    // An abbreviation that fits a style option and one other stands for the other.
    EXPECT_EQ(Parse({"--new-template", "t.tpl", "--so", "s.txt"}).cmd.m_strSourceTextPath, "s.txt");
    EXPECT_EQ(Parse({"--he"}).strError,
              "option --he is ambiguous; it could be --header-extension, --header-text or --help");
    EXPECT_EQ(Parse({"--vers"}).cmd.m_nAction, CGenCommand::Version);
}

// Compares complete messages, so any change of wording has to be made here too. The rows also show
// that option names are case-sensitive, that an abbreviated option is reported by its full name,
// and that a misspelt value is quoted as typed.
TEST(CommandLineTest, UsageErrorsSayWhatIsWrong)
{
    const struct
    {
        std::vector<std::string> args;
        std::string strError;
    } cases[] = {
        {{"-c", "C", "-f", "x", "--clss", "D"}, "unknown option --clss (did you mean --class?)"},
        {{"-c", "C", "-f", "x", "--Print"}, "unknown option --Print (did you mean --print?)"},
        {{"-c", "C", "-f", "x", "--bogus"}, "unknown option --bogus"},
        {{"-c", "C", "-f", "x", "-Q"}, "unknown option -Q"},
        {{"-c", "C", "-f", "x", "--t", "doc"},
         "option --t is ambiguous; it could be --template or --typedef"},
        {{"-c", "C", "-f", "x", "--yes=1"}, "option --yes takes no value"},
        {{"-c", "C", "-f", "x", "--list=1"}, "option --list-virtuals takes no value"},
        {{"-c", "C", "-f", "x", "--print=all"},
         "--print takes header, source or cmake, not \"all\""},
        {{"-c", "C", "-f", "x", "--color=sometimes"},
         "--color takes auto, always or never, not \"sometimes\""},
        {{"-c", "C", "-f", "x", "--json", "--list-virtuals"},
         "--json cannot be given with --list-virtuals"},
        {{"--new-template", "t", "--header-text", "-", "--source-text", "-"},
         "--header-text and --source-text cannot both read standard input (-)"},
        {{"-c", "C", "-f"}, "option --file needs a value"},
        {{"-c", "C", "-f", "x", "--template"}, "option --template needs a value"},
        {{"-c", "C", "-f", "x", "stray"}, "unexpected argument \"stray\""},
        {{"-c", "C", "-f", "x", "--", "-y"}, "unexpected argument \"-y\""},
        {{"-c", "C", "-f", "x", "--with", "default-ctor,nonsense"}, "unknown section \"nonsense\""},
        {{"-c", "C", "-f", "x", "--typedef", "parent"}, "unknown typedef \"parent\""},
        {{"-c", "C", "-f", "x", "--without", "Copy-Ctr"},
         "unknown section \"Copy-Ctr\" (did you mean copy-ctor?)"},
        {{"-c", "C", "-f", "x", "--typedef", "local_ref"},
         "unknown typedef \"local_ref\" (did you mean local-ref?)"},
        {{"-c", "C", "-f", "x", "--kind", "weird"},
         "unknown kind \"weird\" (none, dynamic, dyncreate or serial)"},
        {{"-c", "C", "-f", "x", "--kind", "dynamic"}, "--kind dynamic needs a base class (--base)"},
        {{"-c", "C", "-f", "x", "--typedef", "father"},
         "--typedef father needs a base class (--base)"},
        {{"-c", "C", "-f", "x", "-b", "B", "--kind", "serial"},
         "--kind serial needs a schema (--schema)"},
        {{"-c", "", "-f", "x"}, "the class name is empty (--class NAME)"},
        {{"-c", "C", "-f", ""}, "the file stem is empty (--file STEM)"},
        {{"-c", "C", "-f", "src/.hpp"},
         "the file stem \"src/.hpp\" has no file name in its last component (--file STEM)"},
        {{"-c", "C", "-f", "src/.h"},
         "the file stem \"src/.h\" has no file name in its last component (--file STEM)"},
        {{"-c", "C", "-f", "x", "--schema", "1"}, "--schema needs --kind serial"},
        {{"-c", "C", "-f", "x", "--no-message-map"},
         "--no-message-map needs a run-time class kind (--kind)"},
        {{"--dump-template", "d"}, "--dump-template DOC needs a directory DIR after the options"},
        {{"--dump-template", "d", "dir", "more"}, "unexpected argument \"more\""},
        {{"--new-template", "d", "--dump-template", "e", "dir"},
         "--new-template and --dump-template cannot be given together"},
        {{"--new-template", "d", "stray"}, "unexpected argument \"stray\""},
        {{"-f", "x"}, "missing --class NAME"},
        {{"-c", "C"}, "missing --file STEM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.args).strError, c.strError) << c.args.back();
}

TEST(CommandLineTest, HelpListsEveryOptionWithinEightyColumns)
{
    const std::string strHelp = UsageText();
    std::istringstream lines(strHelp);
    // The limit is inclusive and counts bytes, so a line of exactly 80 passes.
    for (std::string strLine; std::getline(lines, strLine);)
        EXPECT_LE(strLine.size(), 80u) << strLine;
    for (const COption& option : Options())
    {
        std::string strEntry = "--" + std::string(option.m_strLong);
        if (option.m_bOptionalValue)
            strEntry += "[=" + std::string(option.m_strValue) + "]";
        else if (!option.m_strValue.empty())
            strEntry += " " + std::string(option.m_strValue);
        // The short form "  -c, " is six characters wide, the same as the blank filler, so the
        // long names line up. The std::string around the literal matters: adding a char to a bare
        // literal would move a pointer instead.
        strEntry = (option.m_cShort != 0 ? std::string("  -") + option.m_cShort + ", "
                                         : std::string(6, ' ')) +
                   strEntry;
        // The leading line break ties the entry to the start of a line, and the space or line
        // break after it stops a longer option name from matching. The text therefore needs some
        // line above its first option.
        EXPECT_TRUE(strHelp.find("\n" + strEntry + " ") != std::string::npos ||
                    strHelp.find("\n" + strEntry + "\n") != std::string::npos)
            << strEntry;
        if (option.m_pWords != nullptr)
        {
            for (std::string_view strWord : option.m_pWords())
                EXPECT_NE(strHelp.find(" " + std::string(strWord)), std::string::npos) << strWord;
        }
    }
}

// Tries the options with each of three actions and checks the refusal where the option's
// m_nActions lacks that action's bit.
TEST(CommandLineTest, OptionsOfAnotherActionAreUsageErrors)
{
    for (const COption& option : Options())
    {
        std::vector<std::string> args = {"--" + std::string(option.m_strLong)};
        // The value is chosen to suit the option, so that the error compared below is about the
        // action and not the value. An option with an optional value is given bare.
        if (!option.m_strValue.empty() && !option.m_bOptionalValue)
            args.push_back(option.m_pWords != nullptr            ? std::string(option.m_pWords()[0])
                           : option.m_strLong == "guard-pattern" ? "<File>"
                                                                 : "value");
        const std::string strName = "--" + std::string(option.m_strLong);
        // The options that choose the action.
        if (option.m_strLong == "new-template" || option.m_strLong == "dump-template")
            continue;
        // An option of one other action names it; one that chooses an action, or
        // belongs to several, is told as not given with this one.
        std::string strOwn;
        // Compared with == and not &, so an option shared with a second action leaves strOwn empty
        // and gets the general wording.
        if (option.m_nActions == kForNewTemplate)
            strOwn = "--new-template";
        else if (option.m_nActions == kForNewStyle && option.m_strLong != "new-style")
            strOwn = "--new-style";
        const auto expected = [&](const std::string& strAction)
        {
            if (strOwn.empty())
                return "option " + strName + " cannot be given with " + strAction;
            return "option " + strName + " needs " + strOwn + ", not " + strAction;
        };
        // Generation has no option of its own to name, so its message stops after strOwn. With
        // strOwn empty that text would be incomplete, and the check below skips the case.
        const struct
        {
            unsigned nBit;
            std::vector<std::string> action;
            std::string strError;
        } actions[] = {
            {kForNewTemplate, {"--new-template", "doc"}, expected("--new-template")},
            {kForDumpTemplate, {"--dump-template", "doc", "dir"}, expected("--dump-template")},
            {kForGenerate, {"-c", "C", "-f", "x"}, "option " + strName + " needs " + strOwn},
        };
        for (const auto& a : actions)
        {
            // Also skips the option that started the action, which would be given twice. For
            // generation, "-c" cut by two characters is an empty string, which matches no long
            // name.
            if (option.m_strLong == "help" || option.m_strLong == "version" ||
                option.m_strLong == a.action[0].substr(2))
                continue;
            std::vector<std::string> line = a.action;
            line.insert(line.end(), args.begin(), args.end());
            const std::string strError = Parse(line).strError;
            // An allowed option may still fail for another reason, as --no-message-map does
            // without a kind, so this looks for the absence of the refusal and not for an empty
            // error.
            if ((option.m_nActions & a.nBit) != 0)
            {
                EXPECT_EQ(strError.find("cannot be given with"), std::string::npos) << strError;
            }
            else if (a.nBit != kForGenerate || !strOwn.empty())
            {
                EXPECT_EQ(strError, a.strError) << strName;
            }
        }
    }
}
