#pragma once

#include <thread>

// Loads the font configuration (fontconfig's configuration files and font caches) on
// a thread of its own while the program goes on starting, so that Qt finds it loaded
// when the first window measures its first text, on the main thread, on the way to
// the window's first frame. Make it first thing in main, before the QApplication; the
// thread is joined when the object goes.
class CFontConfigPreload
{
public:
    CFontConfigPreload();
    ~CFontConfigPreload();
    CFontConfigPreload(const CFontConfigPreload&) = delete;
    CFontConfigPreload& operator=(const CFontConfigPreload&) = delete;

private:
    std::thread m_thread;
};
