#include "FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

// FcInit loads the configuration once for the process and makes it the current one;
// Qt's own call then finds it loaded. Two loads at once (Qt's before this one ends)
// would both do the whole work, fontconfig keeping one: Wait prevents that.
CFontConfigPreload::CFontConfigPreload() : m_thread([] { FcInit(); }) {}

CFontConfigPreload::~CFontConfigPreload()
{
    Wait();
}

void CFontConfigPreload::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
