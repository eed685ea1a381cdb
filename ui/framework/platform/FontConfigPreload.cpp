#include "FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

// FcInit loads the configuration once for the process and makes it the current one;
// Qt's own call then finds it loaded. Two loads at once (Qt's before this one ends)
// are safe: fontconfig keeps one and drops the other.
CFontConfigPreload::CFontConfigPreload() : m_thread([] { FcInit(); }) {}

CFontConfigPreload::~CFontConfigPreload()
{
    m_thread.join();
}
