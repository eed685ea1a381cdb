/*
 * Lets a run get formatted texts as if by a plain call, while the work happens in one shared
 * background formatter. Format first asks for answers already known, submits the jobs if one is
 * missing, waits for the callback to set a CDone, and then reads the answers back by a second
 * lookup.
 */
#include "DesktopFormatter.h"

#include "framework/dialogs/WaitBox.h"
#include "generator/format/FormatServer.h"
#include "resources/StringTable.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{

// How long Create Files waits for clang-format before it shows the waiting box: most
// files come back sooner, and a box that flashes up tells nothing.
constexpr auto kQuietWait = std::chrono::milliseconds(300);

std::unique_ptr<CBackgroundFormatter>& Instance()
{
    // Returned by reference so that the functions below can fill, replace or empty the one
    // instance.
    static std::unique_ptr<CBackgroundFormatter> pInstance;
    return pInstance;
}

// Set once the background formatter is done with a run's jobs.
struct CDone
{
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bDone = false;

    void Set()
    {
        std::lock_guard lock(m_mutex);
        m_bDone = true;
        m_cv.notify_all();
    }
    bool WaitFor(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(m_mutex);
        // The flag is checked under the lock, so a Set that came before the wait is not missed; a
        // duration of zero just polls.
        return m_cv.wait_for(lock, duration, [this] { return m_bDone; });
    }
};

} // namespace

CBackgroundFormatter& DesktopFormatter()
{
    if (!Instance())
        Instance() = std::make_unique<CBackgroundFormatter>(
            std::make_unique<CFormatServer>(FormatServerProgram()));
    return *Instance();
}

void UseDesktopFormatter(std::unique_ptr<CCodeFormatter> pFormatter)
{
    // Destroys the old formatter, so references taken from DesktopFormatter earlier no longer
    // hold. With null the instance stays empty until DesktopFormatter makes the default one.
    Instance().reset();
    if (pFormatter)
        Instance() = std::make_unique<CBackgroundFormatter>(std::move(pFormatter));
}

std::vector<std::string> CWaitingFormatter::Format(const std::vector<CFormatJob>& jobs)
{
    CBackgroundFormatter& background = DesktopFormatter();
    {
        CKnownOnlyFormatter known(background);
        std::vector<std::string> results = known.Format(jobs);
        if (known.Missing().empty())
            return results;
    }
    // Shared with the callback, which may still run after a cancelled Format has thrown and left.
    const auto pDone = std::make_shared<CDone>();
    background.Submit(kRunFormatQueue, jobs, [pDone] { pDone->Set(); });
    if (!pDone->WaitFor(kQuietWait))
    {
        QStringList names;
        for (const CFormatJob& job : jobs)
            if (const QString strName = QFileInfo(QString::fromStdString(job.m_strPath)).fileName();
                !names.contains(strName))
                names << strName;
        CWaitBox box(m_pOwner, QString::fromStdString(FormatResString(
                                   IDS_WAITING_FOR_FORMAT, {names.join(u", ").toStdString()})));
        box.Begin();
        while (!pDone->WaitFor(std::chrono::milliseconds(0)))
            if (!box.WaitAMoment(30))
            {
                background.Forget(kRunFormatQueue);
                throw CFormatCancelled();
            }
    }
    // A job without an answer even now counts as a failure, reported with the first such path.
    CKnownOnlyFormatter known(background);
    std::vector<std::string> results = known.Format(jobs);
    if (!known.Missing().empty())
        throw CFormatFailure(known.Missing().front().m_strPath, "clang-format gave no answer");
    return results;
}
