/*
 * Answers the program's own command-line options and recognises those that belong to Qt.
 * AnswerInfoOption looks at the first argument only: it prints a text, reports an unknown option,
 * or returns nothing so that the start goes on. ChoosesADisplay scans the whole line instead,
 * stepping over option values. Both rely on the one table of Qt's options, so an entry there
 * decides what passes as known and what counts as a value.
 */
#include "InfoOptions.h"

#include "resources/StringTable.h"
#include "support/EditDistance.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr std::string_view kUsage =
    R"(Usage: halvern [DOCUMENT]
       halvern [--] DOCUMENT
       halvern --help | --version

Starts C++ Halvern, the desktop program that writes the skeleton of a C++ class
as a header and an implementation file. DOCUMENT is a header-template document
to open; a name that starts with '-' follows "--". halvern-gen writes the same
files from the command line.

  -h, --help      show this help and exit
      --version   show the version and exit

The program also accepts Qt's own options, such as -platform NAME.

Full documentation: man halvern
)";

// Qt's own options, which it also takes after two dashes ("--platform NAME").
constexpr CQtOption kQtOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qdevel", false, false},
    {"qmljsdebugger", false, false}, // its value after '=': -qmljsdebugger=port:1234
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    {"style", true, false},
    {"stylesheet", true, false},
    {"testability", false, false},
    {"widgetcount", false, false},
    {"cmap", false, true},
    {"display", true, true},
    {"dograb", false, true},
    {"geometry", true, true},
    {"icon", true, true},
    {"name", true, true},
    {"nograb", false, true},
    {"sync", false, true},
    {"title", true, true},
    {"visual", true, true},
};

// Takes the name without dashes or a value and matches it whole; shortened names of Qt's options
// are not recognised.
bool IsQtOption(std::string_view strName)
{
    return std::any_of(std::begin(kQtOptions), std::end(kQtOptions),
                       [&](const CQtOption& option) { return option.m_strName == strName; });
}

// Our own long options, for the hint after an unknown one.
constexpr std::string_view kOwnOptions[] = {"help", "version"};

bool WriteOut(std::string_view str)
{
    // Output is buffered, so a full disk or a closed pipe may show only at the flush; both results
    // have to be good.
    return std::fwrite(str.data(), 1, str.size(), stdout) == str.size() && std::fflush(stdout) == 0;
}

// The argument must start with two dashes, since substr(2) throws on anything shorter than two
// characters.
int UsageError(std::string_view strArg)
{
    // For "--colour=red" the '=' is at 8, so 6 characters from position 2 give "colour". Without
    // an '=' the count is huge and substr stops at the end of the text.
    const std::string_view strName = strArg.substr(2, strArg.find('=') - 2);
    const std::string_view strNearest = NearestWord(strName, kOwnOptions);
    const std::string strHint =
        strNearest.empty() ? std::string() : " (did you mean --" + std::string(strNearest) + "?)";
    std::fprintf(stderr,
                 "halvern: unknown option %.*s%s\nTry 'halvern --help' for more information.\n",
                 static_cast<int>(strArg.size()), strArg.data(), strHint.c_str());
    return 2;
}

} // namespace

std::optional<int> AnswerInfoOption(int argc, const char* const* argv)
{
    if (argc < 2)
        return std::nullopt;
    std::string_view strArg = argv[1];
    // An unambiguous start of a long option stands for it, as getopt_long has it.
    if (strArg.size() > 2 && strArg.starts_with("--") && strArg.find('=') == std::string_view::npos)
    {
        // "--vers" leaves "vers", which only "version" starts with, so it becomes "--version". The
        // view points into argv and stays valid when strArg is replaced in the loop. An argument
        // with '=' is never completed, so "--help=x" ends as a usage error.
        const std::string_view strStart = strArg.substr(2);
        const auto nMatches =
            std::count_if(std::begin(kOwnOptions), std::end(kOwnOptions),
                          [&](std::string_view strOwn) { return strOwn.starts_with(strStart); });
        for (std::string_view strOwn : kOwnOptions)
            if (nMatches == 1 && strOwn.starts_with(strStart))
                strArg = strOwn == "help" ? "--help" : "--version";
    }
    std::string strText;
    if (strArg == "--help" || strArg == "-h")
        strText = kUsage;
    else if (strArg == "--version")
        strText = "halvern " + std::string(LoadResString(IDS_VERSION)) + "\n";
    else if (strArg.starts_with("--") && strArg != "--")
    {
        // Reached only with two dashes, so "--platform=NAME" is checked as "platform" and left to
        // Qt. "-platform" with one dash goes to the last branch and is left alone too.
        const std::string_view strName = strArg.substr(2, strArg.find('=') - 2);
        if (IsQtOption(strName))
            return std::nullopt;
        return UsageError(strArg);
    }
    else
        return std::nullopt;
    // Help and version count as failed when the text did not get out, so a script can tell.
    return WriteOut(strText) ? 0 : 1;
}

std::span<const CQtOption> QtOptions()
{
    // The span refers to the constant table, which lasts as long as the program.
    return kQtOptions;
}

bool ChoosesADisplay(int argc, const char* const* argv)
{
    // The index also moves inside the body: in "-title -display", the second word is the title's
    // value and is skipped, so no display counts as chosen.
    for (int i = 1; i < argc; ++i)
    {
        std::string_view strArg = argv[i];
        // What follows "--" is a document name, even if it looks like an option.
        if (strArg == "--")
            return false;
        if (strArg.starts_with("--"))
            strArg.remove_prefix(1);
        // As the last argument the option has no value and so chooses nothing. A value joined with
        // '=' does not match here either.
        if ((strArg == "-platform" || strArg == "-display") && i + 1 < argc)
            return true;
        // The value of another option of Qt's is no option of its own.
        for (const CQtOption& option : kQtOptions)
            if (option.m_bValue && strArg.starts_with('-') && strArg.substr(1) == option.m_strName)
                ++i;
    }
    return false;
}
