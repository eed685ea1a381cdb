#include "InfoOptions.h"

#include "resources/StringTable.h"
#include "support/EditDistance.h"
#include "support/VersionNumbers.h"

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

// Our own long options, for the hint after an unknown one.
constexpr std::string_view kOwnOptions[] = {"help", "version"};

bool WriteOut(std::string_view str)
{
    // Output is buffered, so a full disk or a closed pipe may show only at the flush; both results
    // have to be good.
    return std::fwrite(str.data(), 1, str.size(), stdout) == str.size() && std::fflush(stdout) == 0;
}

int UsageError(std::string_view strArg)
{
    const std::size_t nDashes = strArg.starts_with("--") ? 2 : 1;
    const std::string_view strName = strArg.substr(
        nDashes, strArg.find('=') == std::string_view::npos ? std::string_view::npos
                                                            : strArg.find('=') - nDashes);
    const std::string_view strNearest = NearestWord(strName, kOwnOptions);
    const std::string strHint =
        strNearest.empty() ? std::string() : " (did you mean --" + std::string(strNearest) + "?)";
    std::fprintf(stderr,
                 "halvern: unknown option %.*s%s\nTry 'halvern --help' for more information.\n",
                 static_cast<int>(strArg.size()), strArg.data(), strHint.c_str());
    return 2;
}

} // namespace

namespace
{

// The Qt option strArg names ("-display", "--style=fusion"), or nullptr.
const CQtOption* QtOptionOf(std::string_view strArg)
{
    std::string_view strName = strArg.substr(strArg.starts_with("--") ? 2 : 1);
    strName = strName.substr(0, strName.find('='));
    for (const CQtOption& option : kQtOptions)
        if (option.m_strName == strName)
            return &option;
    return nullptr;
}

// Which of our own options strArg is, as getopt_long has it (an unambiguous start
// of a long one stands for it): "--help", "--version", or empty.
std::string_view OwnOption(std::string_view strArg)
{
    if (strArg == "-h" || strArg == "--help" || strArg == "--version")
        return strArg == "-h" ? "--help" : strArg;
    if (strArg.size() <= 2 || !strArg.starts_with("--") ||
        strArg.find('=') != std::string_view::npos)
        return {};
    const std::string_view strStart = strArg.substr(2);
    std::string_view strFound;
    for (std::string_view strOwn : kOwnOptions)
        if (strOwn.starts_with(strStart))
        {
            if (!strFound.empty())
                return {};
            strFound = strOwn;
        }
    return strFound == "help" ? "--help" : strFound == "version" ? "--version" : "";
}

} // namespace

std::optional<int> AnswerInfoOption(int argc, const char* const* argv)
{
    // --help and --version are taken anywhere before "--", the first of them
    // answering; any other word that starts with a dash and is none of Qt's options
    // is a usage error. Documents and the values of Qt's options are passed over.
    std::string_view strAnswer;
    std::string_view strUnknown;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view strArg = argv[i];
        if (strArg == "--")
            break;
        if (strArg.size() < 2 || !strArg.starts_with('-'))
            continue;
        if (const std::string_view strOwn = OwnOption(strArg); !strOwn.empty())
        {
            if (strAnswer.empty())
                strAnswer = strOwn;
            continue;
        }
        if (const CQtOption* pOption = QtOptionOf(strArg))
        {
            if (pOption->m_bValue && strArg.find('=') == std::string_view::npos)
                ++i;
            continue;
        }
        if (strUnknown.empty())
            strUnknown = strArg;
    }
    if (strAnswer.empty())
        return strUnknown.empty() ? std::nullopt : std::optional<int>(UsageError(strUnknown));
    const std::string strText =
        strAnswer == "--help" ? std::string(kUsage)
                              : "halvern " + VersionNumbers(LoadResString(IDS_VERSION)) + "\n";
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
