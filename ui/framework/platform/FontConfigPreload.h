#pragma once

#include <thread>

// Loads the font configuration (fontconfig's configuration files and font caches) on
// a thread of its own while the program goes on starting, so that Qt finds it loaded
// when the first window measures its first text, on the main thread, on the way to
// the window's first frame. Make it first thing in main, before the QApplication, and
// Wait before the first window is made: where the thread was held up (a busy machine),
// the start waits for the rest of its load instead of making a second one beside it.
// The thread is joined when the object goes, if Wait did not.
class CFontConfigPreload
{
public:
    CFontConfigPreload();
    ~CFontConfigPreload();
    CFontConfigPreload(const CFontConfigPreload&) = delete;
    CFontConfigPreload& operator=(const CFontConfigPreload&) = delete;

    // Returns once the configuration is loaded.
    void Wait();

private:
    std::thread m_thread;
};
