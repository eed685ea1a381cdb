// halvern: the C++ Halvern desktop program.
#include "InfoOptions.h"
#include "TolvaneApp.h"
#include "framework/platform/FontConfigPreload.h"
#include "generator/project/VirtualFunctions.h"
#include "resources/ResourceIds.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

bool IsSet(const char* pszName)
{
    const char* psz = std::getenv(pszName);
    return psz && *psz;
}

// The display Qt is to open, for the line that says it could not: the platform of
// -platform or QT_QPA_PLATFORM, the X display of -display or DISPLAY, the Wayland
// display of WAYLAND_DISPLAY.
std::string DisplayToOpen(int argc, const char* const* argv)
{
    std::string strPlatform = IsSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    std::string strDisplay;
    for (int i = 1; i + 1 < argc; ++i)
    {
        std::string_view strArg = argv[i];
        if (strArg == "--")
            break;
        if (strArg.starts_with("--"))
            strArg.remove_prefix(1);
        if (strArg == "-platform")
            strPlatform = argv[++i];
        else if (strArg == "-display")
            strDisplay = argv[++i];
    }
    const bool bWayland =
        strPlatform.starts_with("wayland") || (strPlatform.empty() && !IsSet("DISPLAY") &&
                                               strDisplay.empty() && IsSet("WAYLAND_DISPLAY"));
    if (bWayland)
        return "the Wayland display " +
               std::string(IsSet("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0");
    if (!strPlatform.empty() && strPlatform != "xcb")
        return "a display for the platform " + strPlatform;
    if (strDisplay.empty() && IsSet("DISPLAY"))
        strDisplay = std::getenv("DISPLAY");
    return "the X display " + strDisplay;
}

// While Qt opens its display, its messages are held: when it cannot, one line says
// which display that was and the program ends with status 1, instead of Qt's
// abort; when it can, the messages go out as they would have.
std::string g_strDisplay;
QtMessageHandler g_previousHandler = nullptr;
struct CHeldMessage
{
    QtMsgType m_nType;
    std::string m_strCategory;
    QString m_strText;
};
std::vector<CHeldMessage>* g_pHeld = nullptr;

void HoldStartMessage(QtMsgType nType, const QMessageLogContext& context, const QString& strText)
{
    if (nType == QtFatalMsg)
    {
        std::fprintf(stderr, "halvern: cannot open %s\n", g_strDisplay.c_str());
        std::_Exit(EXIT_FAILURE);
    }
    g_pHeld->push_back({nType, context.category ? context.category : "", strText});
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

    // The fonts' configuration loads beside Qt's start, off the way to the first frame.
    CFontConfigPreload fontConfig;

    // The installed desktop entry's name, so that the window finds its icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.halvern.Halvern"));
    std::vector<CHeldMessage> held;
    g_pHeld = &held;
    g_strDisplay = DisplayToOpen(argc, argv);
    g_previousHandler = qInstallMessageHandler(HoldStartMessage);
    CTolvaneApp app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    for (const CHeldMessage& message : held)
    {
        const QMessageLogContext context(nullptr, 0, nullptr, message.m_strCategory.c_str());
        qt_message_output(message.m_nType, context, message.m_strText);
    }
    g_pHeld = nullptr;
    // The first window measures its texts: the configuration must be there by then.
    fontConfig.Wait();
    if (!app.InitInstance())
        return app.ExitInstance(EXIT_FAILURE);
    // A quit signal during start-up may have ended the program already.
    return app.ExitInstance(app.HasQuit() ? EXIT_SUCCESS : app.exec());
}
