#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGHUP (the terminal that started the program closed) delivered on the
// event loop instead of ending the process at once: the handler only writes the
// signal's number into a pipe, and a socket notifier on the pipe's other end calls
// fnOnSignal, where anything may be done. One instance at a time; on destruction the
// signals get their default action back.
class CQuitSignals : public QObject
{
public:
    explicit CQuitSignals(std::function<void(int)> fnOnSignal);
    ~CQuitSignals() override;

private:
    void OnReadable();

    std::function<void(int)> m_fnOnSignal;
    QSocketNotifier* m_pNotifier = nullptr;
};
