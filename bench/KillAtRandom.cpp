// kill_at_random RUNS MAX_MICROSECONDS PARALLEL PROGRAM [ARGS...]
//
// Starts RUNS copies of PROGRAM, PARALLEL at a time, and sends each SIGKILL after a
// random delay of 0 to MAX_MICROSECONDS, so that runs die at every moment of their
// work. "%i" in an argument becomes the run's number. Standard input is /dev/null,
// standard output and error are dropped. Prints how many runs were killed and how
// many had ended by themselves first.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

pid_t Start(const std::vector<std::string>& args, int nRun)
{
    std::vector<std::string> expanded = args;
    for (std::string& strArg : expanded)
        for (std::size_t nPos; (nPos = strArg.find("%i")) != std::string::npos;)
            strArg.replace(nPos, 2, std::to_string(nRun));
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int fdNull = open("/dev/null", O_RDWR);
    dup2(fdNull, 0);
    dup2(fdNull, 1);
    dup2(fdNull, 2);
    std::vector<char*> argv;
    for (std::string& strArg : expanded)
        argv.push_back(strArg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: kill_at_random RUNS MAX_MICROSECONDS PARALLEL PROGRAM "
                             "[ARGS...]\n");
        return 2;
    }
    const int nRuns = std::atoi(argv[1]);
    const int nMaxDelay = std::atoi(argv[2]);
    const int nParallel = std::max(1, std::atoi(argv[3]));
    const std::vector<std::string> args(argv + 4, argv + argc);

    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> delay(0, nMaxDelay);
    int nKilled = 0, nEnded = 0, nFailed = 0;
    for (int nStarted = 0; nStarted < nRuns;)
    {
        const int nBatch = std::min(nParallel, nRuns - nStarted);
        struct CRun
        {
            pid_t pid;
            std::chrono::steady_clock::time_point tKill;
        };
        std::vector<CRun> runs;
        const auto tStart = std::chrono::steady_clock::now();
        for (int i = 0; i < nBatch; ++i, ++nStarted)
            runs.push_back(
                {Start(args, nStarted + 1), tStart + std::chrono::microseconds(delay(random))});
        std::sort(runs.begin(), runs.end(),
                  [](const CRun& a, const CRun& b) { return a.tKill < b.tKill; });
        for (const CRun& run : runs)
        {
            std::this_thread::sleep_until(run.tKill);
            kill(run.pid, SIGKILL);
        }
        for (const CRun& run : runs)
        {
            int nStatus = 0;
            waitpid(run.pid, &nStatus, 0);
            if (WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL)
                ++nKilled;
            else if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 127)
                ++nFailed;
            else
                ++nEnded;
        }
    }
    std::printf("%d killed, %d ended first\n", nKilled, nEnded);
    return nFailed ? 1 : 0;
}
