#include "BackgroundFormatter.h"

#include <algorithm>
#include <utility>

namespace
{

// How many texts' outcomes are kept: those of the last few refreshes of a window.
constexpr std::size_t kKept = 64;
// A text that takes longer than this is given up when newer texts of its queue come.
constexpr auto kSlowJob = std::chrono::milliseconds(250);

// A job's outcome holds while its text, its path, the style files it finds and the
// clang-format program that would format it stay (a failure because there was none
// holds until one is installed).
std::string KeyOf(const CFormatJob& job)
{
    std::string strKey = ClangFormatOnPath();
    strKey += '\0';
    strKey += job.m_strPath;
    strKey += '\0';
    strKey += StyleFilesState(job.m_strPath);
    strKey += '\0';
    strKey += job.m_strText;
    return strKey;
}

} // namespace

CBackgroundFormatter::CBackgroundFormatter(std::unique_ptr<CCodeFormatter> pFormatter)
    : m_pFormatter(std::move(pFormatter)), m_thread([this] { Work(); })
{
}

CBackgroundFormatter::~CBackgroundFormatter()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        m_queued.clear();
        m_onRunningDone = nullptr;
    }
    m_wake.notify_all();
    // A program that ends does not wait for a slow text.
    m_pFormatter->Interrupt();
    m_thread.join();
}

std::optional<CBackgroundFormatter::COutcome>
CBackgroundFormatter::Known(const CFormatJob& job) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_known.find(KeyOf(job));
    if (it == m_known.end())
        return std::nullopt;
    return it->second;
}

void CBackgroundFormatter::Submit(int nQueue, std::vector<CFormatJob> jobs,
                                  std::function<void()> onDone)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_queued, [nQueue](const CBatch& batch) { return batch.m_nQueue == nQueue; });
        m_queued.push_back({nQueue, std::move(jobs), std::move(onDone)});
        // A slow text of the same queue is given up for the newer ones: a style that
        // makes clang-format take seconds must not keep the window seconds behind.
        // Fast ones run to their end, which costs less than starting a formatter anew.
        if (m_nRunning == nQueue && m_bJobRunning && !m_bInterrupted &&
            std::chrono::steady_clock::now() - m_jobSince > kSlowJob)
        {
            m_bInterrupted = true;
            m_pFormatter->Interrupt();
        }
    }
    m_wake.notify_all();
}

void CBackgroundFormatter::Forget(int nQueue)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_queued, [nQueue](const CBatch& batch) { return batch.m_nQueue == nQueue; });
    if (m_nRunning == nQueue)
        m_onRunningDone = nullptr;
}

void CBackgroundFormatter::Keep(const CFormatJob& job, COutcome outcome)
{
    std::lock_guard lock(m_mutex);
    std::string strKey = KeyOf(job);
    if (!m_known.insert_or_assign(strKey, std::move(outcome)).second)
        return;
    m_order.push_back(std::move(strKey));
    while (m_order.size() > kKept)
    {
        m_known.erase(m_order.front());
        m_order.pop_front();
    }
}

void CBackgroundFormatter::Work()
{
    for (;;)
    {
        CBatch batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || !m_queued.empty(); });
            if (m_bStop)
                return;
            batch = std::move(m_queued.front());
            m_queued.pop_front();
            m_nRunning = batch.m_nQueue;
            m_onRunningDone = std::move(batch.m_onDone);
        }
        bool bInterrupted = false;
        for (const CFormatJob& job : batch.m_jobs)
        {
            if (const std::optional<COutcome> known = Known(job))
            {
                if (std::holds_alternative<CFormatFailure>(*known))
                    break;
                continue;
            }
            {
                std::lock_guard lock(m_mutex);
                m_jobSince = std::chrono::steady_clock::now();
                m_bJobRunning = true;
            }
            std::optional<COutcome> outcome;
            try
            {
                outcome = std::move(m_pFormatter->Format({job}).front());
            }
            catch (const CFormatFailure& failure)
            {
                outcome = failure;
            }
            catch (const std::bad_alloc&)
            {
                outcome = CFormatFailure(job.m_strPath, "there was not enough memory to format it");
            }
            {
                std::lock_guard lock(m_mutex);
                m_bJobRunning = false;
                if (m_bStop)
                    return;
                // What an interruption ended says nothing of the text.
                bInterrupted = std::exchange(m_bInterrupted, false);
            }
            if (bInterrupted)
                break;
            const bool bFailed = std::holds_alternative<CFormatFailure>(*outcome);
            Keep(job, std::move(*outcome));
            if (bFailed)
                break;
        }
        std::lock_guard lock(m_mutex);
        m_nRunning.reset();
        // Jobs given up for newer ones are not done: their onDone is not called.
        // Called under the lock, so that Forget, once it returns, can count on no call.
        if (m_onRunningDone && !bInterrupted)
            m_onRunningDone();
        m_onRunningDone = nullptr;
    }
}

std::vector<std::string> CKnownOnlyFormatter::Format(const std::vector<CFormatJob>& jobs)
{
    std::vector<std::string> results;
    results.reserve(jobs.size());
    bool bAllKnownSoFar = true;
    for (const CFormatJob& job : jobs)
    {
        const std::optional<CBackgroundFormatter::COutcome> known = m_background.Known(job);
        if (!known)
        {
            bAllKnownSoFar = false;
            if (std::find(m_missing.begin(), m_missing.end(), job) == m_missing.end())
                m_missing.push_back(job);
            results.push_back(job.m_strText);
        }
        else if (const CFormatFailure* pFailure = std::get_if<CFormatFailure>(&*known))
        {
            // The failure is the run's only once every job before it is known.
            if (bAllKnownSoFar)
                throw *pFailure;
            results.push_back(job.m_strText);
        }
        else
            results.push_back(std::get<std::string>(*known));
    }
    return results;
}
