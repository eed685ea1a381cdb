#include "InfoOptions.h"

#include "resources/StringTable.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace
{

constexpr std::string_view kUsage =
    R"(Usage: halvern [DOCUMENT]
       halvern --help | --version

Starts C++ Halvern, the desktop program that writes the skeleton of a C++ class
as a header and an implementation file. DOCUMENT is a header-template document
to open. halvern-gen writes the same files from the command line.

      --help      show this help and exit
      --version   show the version and exit

Each option is answered only when it stands alone. Any other command line
starts the program, which also accepts Qt's own options, such as -platform NAME.
)";

bool WriteOut(std::string_view str)
{
    return std::fwrite(str.data(), 1, str.size(), stdout) == str.size() && std::fflush(stdout) == 0;
}

} // namespace

std::optional<int> AnswerInfoOption(int argc, const char* const* argv)
{
    if (argc != 2)
        return std::nullopt;
    const std::string_view strArg = argv[1];
    std::string strText;
    if (strArg == "--help")
        strText = kUsage;
    else if (strArg == "--version")
        strText = "halvern " + std::string(LoadResString(IDS_VERSION)) + "\n";
    else
        return std::nullopt;
    return WriteOut(strText) ? 0 : 1;
}
