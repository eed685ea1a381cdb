#include "BackgroundFormatter.h"

#include <algorithm>

namespace
{

// How many texts' outcomes are kept: those of the last few refreshes of a window.
constexpr std::size_t kKept = 64;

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
        for (const CFormatJob& job : batch.m_jobs)
        {
            if (const std::optional<COutcome> known = Known(job))
            {
                if (std::holds_alternative<CFormatFailure>(*known))
                    break;
                continue;
            }
            try
            {
                Keep(job, std::move(m_pFormatter->Format({job}).front()));
            }
            catch (const CFormatFailure& failure)
            {
                Keep(job, failure);
                break;
            }
            catch (const std::bad_alloc&)
            {
                Keep(job,
                     CFormatFailure(job.m_strPath, "there was not enough memory to format it"));
                break;
            }
            std::lock_guard lock(m_mutex);
            if (m_bStop)
                return;
        }
        std::lock_guard lock(m_mutex);
        m_nRunning.reset();
        // Called under the lock, so that Forget, once it returns, can count on no call.
        if (m_onRunningDone)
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
