// halvern: the C++ Halvern desktop program.
#include "ResourceIds.h"
#include "TolvaneApp.h"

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
    // Without a display Qt would abort with a long message; say what to do instead.
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    {
        const std::string_view str = LoadResString(IDS_NO_DISPLAY);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(str.size()), str.data());
        return EXIT_FAILURE;
    }

    CTolvaneApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitInstance(EXIT_FAILURE);
    return app.ExitInstance(app.exec());
}
