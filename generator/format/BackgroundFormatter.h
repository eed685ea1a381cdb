#pragma once

#include "CodeFormatter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

// Formats on a thread of its own, so that a window stays live however long clang-format
// takes, and keeps what came of each text (the text formatted, or the failure) by the
// text, its path, its style files and the clang-format on PATH: a text met again is
// known at once.
//
// Work comes in queues of jobs: a queue's jobs given again replace those of the same
// queue that have not started, and interrupt one of its texts that has taken long
// (CCodeFormatter::Interrupt). The jobs of a queue are formatted in order and stop at
// the first that fails (what comes after it is not needed: a run shows that failure).
class CBackgroundFormatter
{
public:
    explicit CBackgroundFormatter(std::unique_ptr<CCodeFormatter> pFormatter);
    // Interrupts the job at hand, if any, and waits for it; the queued ones are dropped.
    ~CBackgroundFormatter();

    using COutcome = std::variant<std::string, CFormatFailure>;
    // What came of formatting job, if it has been formatted.
    std::optional<COutcome> Known(const CFormatJob& job) const;

    // Formats jobs in queue nQueue, then calls onDone on the formatter's thread
    // (unless they are replaced or forgotten before).
    void Submit(int nQueue, std::vector<CFormatJob> jobs, std::function<void()> onDone);
    // Drops the queue's jobs that have not started and its onDone: after this no
    // onDone of the queue is called.
    void Forget(int nQueue);

private:
    struct CBatch
    {
        int m_nQueue = 0;
        std::vector<CFormatJob> m_jobs;
        std::function<void()> m_onDone;
    };
    void Work();
    void Keep(const CFormatJob& job, COutcome outcome);

    std::unique_ptr<CCodeFormatter> m_pFormatter;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<CBatch> m_queued;
    // The queue of the jobs being formatted, and their onDone.
    std::optional<int> m_nRunning;
    std::function<void()> m_onRunningDone;
    // A text is with the formatter, since when, and whether newer jobs of its queue
    // have interrupted it.
    bool m_bJobRunning = false;
    std::chrono::steady_clock::time_point m_jobSince;
    bool m_bInterrupted = false;
    bool m_bStop = false;
    // What came of each text, and the order they came in, the oldest dropped first.
    std::map<std::string, COutcome> m_known;
    std::deque<std::string> m_order;
    std::thread m_thread;
};

// A formatter for a window that must not wait: it answers from what the background
// formatter knows, and where that does not know a text it gives the text back
// unformatted and notes the job; the caller then hands the noted jobs to the background
// formatter and shows its result once they are done.
class CKnownOnlyFormatter : public CCodeFormatter
{
public:
    explicit CKnownOnlyFormatter(const CBackgroundFormatter& background) : m_background(background)
    {
    }
    std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) override;
    // The jobs that were not known, in the order they were asked for.
    const std::vector<CFormatJob>& Missing() const { return m_missing; }

private:
    const CBackgroundFormatter& m_background;
    std::vector<CFormatJob> m_missing;
};
