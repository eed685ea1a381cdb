/*
 * Turns termination signals into calls on the event loop by way of a pipe. The handler writes the
 * signal's number, the notifier wakes OnReadable, and that passes each number on to the callback.
 */
#include "QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

int s_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP};

extern "C" void WriteSignalToPipe(int nSignal)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int nSavedErrno = errno;
    const unsigned char nByte = static_cast<unsigned char>(nSignal);
    // Nothing more is safe here; a full pipe already holds a quit request.
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &nByte, 1);
    errno = nSavedErrno;
}

} // namespace

CQuitSignals::CQuitSignals(std::function<void(int)> fnOnSignal)
    : m_fnOnSignal(std::move(fnOnSignal))
{
    // Neither end blocks: the handler must not wait on a full pipe, and the loop in OnReadable
    // must end at an empty one.
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        s_pipe[0] = s_pipe[1] = -1;
        return; // the signals keep their default action
    }
    m_pNotifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CQuitSignals::OnReadable);
    struct sigaction action = {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int nSignal : kSignals)
        ::sigaction(nSignal, &action, nullptr);
}

CQuitSignals::~CQuitSignals()
{
    // The handler is taken off before the pipe it writes to is closed.
    for (int nSignal : kSignals)
        std::signal(nSignal, SIG_DFL);
    delete m_pNotifier;
    for (int& fd : s_pipe)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void CQuitSignals::OnReadable()
{
    unsigned char nByte = 0;
    while (::read(s_pipe[0], &nByte, 1) == 1)
        if (m_fnOnSignal)
            m_fnOnSignal(nByte);
}
