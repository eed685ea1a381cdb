#include "FormatServer.h"

#include "support/AddressSanitizer.h"
#include "support/ChildProcess.h"
#include "support/Path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// halvern-format is built as this program is: under AddressSanitizer, whose shadow
// memory needs far more address space than any limit, it runs without one.
#ifdef HALVERN_ASAN
constexpr std::size_t kServerAddressSpace = 0;
#else
constexpr std::size_t kServerAddressSpace = kFormatMaxAddressSpace;
#endif

// The most a formatted text and its error output may hold together.
constexpr std::size_t kMaxAnswer = 64 * 1024 * 1024;

bool IsProgram(const std::string& strPath)
{
    struct stat st;
    return !strPath.empty() && strPath[0] == '/' && stat(strPath.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode) && access(strPath.c_str(), X_OK) == 0;
}

// The answer's first line: "STATUS OUTBYTES ERRBYTES".
bool ParseAnswer(const std::string& strLine, int& nStatus, std::size_t& nOut, std::size_t& nErr)
{
    char* pEnd = nullptr;
    const char* p = strLine.c_str();
    if (strLine.size() < 5 || (p[0] != '0' && p[0] != '1') || p[1] != ' ')
        return false;
    nStatus = p[0] - '0';
    errno = 0;
    nOut = std::strtoull(p + 2, &pEnd, 10);
    if (*pEnd != ' ' || errno != 0)
        return false;
    nErr = std::strtoull(pEnd + 1, &pEnd, 10);
    return *pEnd == '\0' && errno == 0;
}

// The clang-format that a run would start is the one of the LLVM that halvern-format
// is built on: then the two give the same bytes. Another (a clang-format of another
// version first on PATH, or none at all) is left to do the work itself.
bool ClangFormatIsTheServersOwn()
{
    return ClangFormatOnPath() == HALVERN_SERVERS_CLANG_FORMAT;
}

} // namespace

CFormatServer::CFormatServer(std::string strProgram) : m_strProgram(std::move(strProgram)) {}

std::vector<std::string> CFormatServer::Format(const std::vector<CFormatJob>& jobs)
{
    std::vector<std::string> results;
    results.reserve(jobs.size());
    for (const CFormatJob& job : jobs)
        results.push_back(FormatOne(job));
    return results;
}

std::string CFormatServer::FormatOne(const CFormatJob& job)
{
    if (m_strProgram.empty() || !ClangFormatIsTheServersOwn())
        return m_fallback.Format({job}).front();
    CChildResult result;
    if (!m_child.IsRunning())
    {
        if (const int nErr = m_child.Start({m_strProgram}, kServerAddressSpace); nErr != 0)
        {
            if (!m_bAnswered)
            {
                m_strProgram.clear();
                return m_fallback.Format({job}).front();
            }
            result.m_nOutcome = CChildResult::StartFailed;
            result.m_nErrno = nErr;
            return CheckFormatterResult(result, job.m_strText, job.m_strPath,
                                        kFormatTimeoutMilliseconds);
        }
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kFormatTimeoutMilliseconds);
    using Outcome = CChildConversation::Outcome;
    // The path as a clang-format started now would take it: halvern-format keeps the
    // working folder it was started in, this program's may have changed since.
    std::string strPath = CleanPath(job.m_strPath);
    if (!strPath.starts_with('/'))
    {
        char buffer[PATH_MAX];
        if (getcwd(buffer, sizeof buffer))
            strPath = std::string(buffer) + "/" + strPath;
    }
    std::string strLine;
    int nStatus = 0;
    std::size_t nOut = 0;
    std::size_t nErr = 0;
    Outcome nOutcome =
        m_child.Send(std::to_string(strPath.size()) + " " + std::to_string(job.m_strText.size()) +
                         "\n" + strPath + job.m_strText,
                     deadline);
    if (nOutcome == Outcome::Done)
        nOutcome = m_child.ReceiveLine(strLine, 64, deadline);
    if (nOutcome == Outcome::Done && !ParseAnswer(strLine, nStatus, nOut, nErr))
        nOutcome = Outcome::Ended;
    if (nOutcome == Outcome::Done && (nOut > kMaxAnswer || nErr > kMaxAnswer - nOut))
    {
        m_child.End();
        result.m_nOutcome = CChildResult::TooMuch;
        return CheckFormatterResult(result, job.m_strText, job.m_strPath,
                                    kFormatTimeoutMilliseconds);
    }
    if (nOutcome == Outcome::Done)
        nOutcome = m_child.Receive(result.m_strOut, nOut, deadline);
    if (nOutcome == Outcome::Done)
        nOutcome = m_child.Receive(result.m_strErr, nErr, deadline);
    switch (nOutcome)
    {
    case Outcome::Done:
        m_bAnswered = true;
        result.m_nOutcome = CChildResult::Exited;
        result.m_nStatus = nStatus;
        break;
    case Outcome::TimedOut:
        m_child.End();
        result.m_nOutcome = CChildResult::TimedOut;
        break;
    case Outcome::Ended:
        result = m_child.End(1000);
        // One that ends before its first answer cannot run here (a library missing):
        // the clang-format program does the work from now on.
        if (!m_bAnswered && result.m_nOutcome == CChildResult::Exited)
        {
            m_strProgram.clear();
            return m_fallback.Format({job}).front();
        }
        // Ended as a protocol's failure, not clang-format's: the words say the program
        // ended.
        if (result.m_nOutcome == CChildResult::Exited && result.m_nStatus == 0)
            result.m_nStatus = 2;
        break;
    }
    return CheckFormatterResult(result, job.m_strText, job.m_strPath, kFormatTimeoutMilliseconds);
}

CCodeFormatter& DefaultFormatter()
{
    // One halvern-format for all the run's texts: a process started once.
    static CFormatServer server(FormatServerProgram());
    static std::mutex mutex;
    class CLocked : public CCodeFormatter
    {
    public:
        std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) override
        {
            std::lock_guard lock(mutex);
            return server.Format(jobs);
        }
    };
    static CLocked locked;
    return locked;
}

std::string FormatServerProgram()
{
    if (const char* pEnv = std::getenv("HALVERN_FORMAT_SERVER"); pEnv && pEnv[0] == '/')
        return IsProgram(pEnv) ? std::string(pEnv) : std::string();
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string strExe(buffer, static_cast<std::size_t>(n));
    const std::size_t nSlash = strExe.find_last_of('/');
    if (nSlash == std::string::npos)
        return {};
    const std::string strProgram = strExe.substr(0, nSlash) + "/../libexec/halvern/halvern-format";
    return IsProgram(strProgram) ? strProgram : std::string();
}
