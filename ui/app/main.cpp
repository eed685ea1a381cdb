// halvern: the C++ Halvern desktop program.
#include "InfoOptions.h"
#include "TolvaneApp.h"
#include "generator/VirtualFunctions.h"
#include "resources/ResourceIds.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{

bool IsSet(const char* pszName)
{
    const char* psz = std::getenv(pszName);
    return psz && *psz;
}

} // namespace

int main(int argc, char** argv)
{
    // The Preview reads a base class's virtual functions in a process of this program.
    if (argc == 2 && argv[1] == kVirtualsChildArgument)
        return RunVirtualsChild();

    // --help and --version alone need no display: answer them before Qt starts.
    if (const auto nStatus = AnswerInfoOption(argc, argv))
        return *nStatus;

    // Without a display Qt would abort with a long message; say what to do instead.
    // Qt's own options may name one (-display NAME) or a platform that needs none.
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") &&
        !ChoosesADisplay(argc, argv))
    {
        const std::string_view str = LoadResString(IDS_NO_DISPLAY);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(str.size()), str.data());
        return EXIT_FAILURE;
    }

    // The installed desktop entry's name, so that the window finds its icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.halvern.Halvern"));
    CTolvaneApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitInstance(EXIT_FAILURE);
    // A quit signal during start-up may have ended the program already.
    return app.ExitInstance(app.HasQuit() ? EXIT_SUCCESS : app.exec());
}
