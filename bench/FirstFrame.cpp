// Starts a desktop program on an X server and tells when its windows come: for each of two titles,
// when a top-level window of that title was mapped and when its first frame was drawn (the pixel at
// its centre no longer the server's black background), then the program's resident memory once both
// are drawn.
//
//     first_frame MAIN_TITLE SECOND_TITLE PROGRAM [ARGS...]
//
// Prints "MAIN_MAP MAIN_FRAME SECOND_MAP SECOND_FRAME RSS_KB", times in microseconds
// from the start, and ends the program. Titles are matched at their start. Run it on
// a server started with -br (black background) and without a compositor, so that the
// windows are drawn straight into the screen; a window manager may frame them.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

struct CWatched
{
    std::string m_strTitle;
    xcb_window_t m_window = 0;
    long m_nMapped = -1;
    long m_nDrawn = -1;
};

std::string TitleOf(xcb_connection_t* pConnection, xcb_window_t window)
{
    xcb_get_property_reply_t* pReply =
        xcb_get_property_reply(pConnection,
                               xcb_get_property(pConnection, 0, window, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr);
    std::string strTitle;
    if (pReply)
    {
        strTitle.assign(static_cast<const char*>(xcb_get_property_value(pReply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(pReply)));
        std::free(pReply);
    }
    return strTitle;
}

// True once a pixel of the 16 by 16 a quarter of the way into the window is not black
// (one pixel might be a black letter; the centre of a main window may be under the
// box the program shows over it).
bool IsDrawn(xcb_connection_t* pConnection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* pGeometry =
        xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, window), nullptr);
    if (!pGeometry)
        return false;
    const int16_t x = static_cast<int16_t>(std::max(0, pGeometry->width / 4 - 8));
    const int16_t y = static_cast<int16_t>(std::max(0, pGeometry->height / 4 - 8));
    const uint16_t nWidth = std::min<uint16_t>(16, pGeometry->width);
    const uint16_t nHeight = std::min<uint16_t>(16, pGeometry->height);
    std::free(pGeometry);
    xcb_get_image_reply_t* pImage = xcb_get_image_reply(
        pConnection,
        xcb_get_image(pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, nWidth, nHeight, ~0u),
        nullptr);
    if (!pImage)
        return false;
    const uint8_t* pData = xcb_get_image_data(pImage);
    const int nLength = xcb_get_image_data_length(pImage);
    bool bDrawn = false;
    // Four bytes a pixel (the fourth unused): any colour byte not 0.
    for (int i = 0; i < nLength; ++i)
        bDrawn = bDrawn || (i % 4 != 3 && pData[i] != 0);
    std::free(pImage);
    return bDrawn;
}

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string strLine; std::getline(status, strLine);)
        if (strLine.rfind("VmRSS:", 0) == 0)
            return std::atol(strLine.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: first_frame MAIN_TITLE SECOND_TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* pConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(pConnection))
    {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
    const uint32_t nMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(pConnection, root, XCB_CW_EVENT_MASK, &nMask);
    xcb_flush(pConnection);

    CWatched watched[2] = {{argv[1]}, {argv[2]}};
    const Clock::time_point tStart = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    const auto Since = [&tStart]
    {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - tStart).count());
    };
    const auto Done = [&watched] { return watched[0].m_nDrawn >= 0 && watched[1].m_nDrawn >= 0; };
    while (!Done() && Since() < 20'000'000)
    {
        while (xcb_generic_event_t* pEvent = xcb_poll_for_event(pConnection))
        {
            const uint8_t nType = pEvent->response_type & 0x7f;
            if (nType == XCB_CREATE_NOTIFY)
            {
                // A window manager takes the program's windows into frames of its
                // own before mapping them: their own map is watched on each.
                const auto* pCreate = reinterpret_cast<xcb_create_notify_event_t*>(pEvent);
                const uint32_t nWindowMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(pConnection, pCreate->window, XCB_CW_EVENT_MASK,
                                             &nWindowMask);
                xcb_flush(pConnection);
            }
            if (nType == XCB_MAP_NOTIFY)
            {
                const auto* pMap = reinterpret_cast<xcb_map_notify_event_t*>(pEvent);
                const long nAt = Since();
                const std::string strTitle = TitleOf(pConnection, pMap->window);
                for (CWatched& window : watched)
                    if (window.m_nMapped < 0 && strTitle.rfind(window.m_strTitle, 0) == 0)
                    {
                        window.m_window = pMap->window;
                        window.m_nMapped = nAt;
                        break;
                    }
            }
            std::free(pEvent);
        }
        for (CWatched& window : watched)
            if (window.m_nMapped >= 0 && window.m_nDrawn < 0 &&
                IsDrawn(pConnection, window.m_window))
                window.m_nDrawn = Since();
        if (xcb_connection_has_error(pConnection))
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Memory once the windows are drawn and the program has settled for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long nResident = ResidentKb(pid);
    kill(pid, SIGTERM);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    xcb_disconnect(pConnection);
    if (!Done())
    {
        std::fprintf(stderr, "first_frame: the windows did not come\n");
        return 1;
    }
    std::printf("%ld %ld %ld %ld %ld\n", watched[0].m_nMapped, watched[0].m_nDrawn,
                watched[1].m_nMapped, watched[1].m_nDrawn, nResident);
    return 0;
}
