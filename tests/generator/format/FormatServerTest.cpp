#include "generator/format/FormatServer.h"
#include "TestSupport.h"
#include "generator/format/BackgroundFormatter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace
{

bool HaveClangFormat()
{
    return std::system("clang-format --version >/dev/null 2>&1") == 0;
}

// What a formatter makes of a job: its text, or "failed: REASON".
std::string Outcome(CCodeFormatter& formatter, const CFormatJob& job)
{
    try
    {
        return formatter.Format({job}).front();
    }
    catch (const CFormatFailure& failure)
    {
        return "failed: " + failure.m_strReason;
    }
}

// A formatter in the test's hands: it puts "formatted " before each text, fails
// texts that begin with "bad", and, while held, waits before each text.
class CTestFormatter : public CCodeFormatter
{
public:
    std::vector<std::string> Format(const std::vector<CFormatJob>& jobs) override
    {
        std::vector<std::string> results;
        for (const CFormatJob& job : jobs)
        {
            std::unique_lock lock(m_mutex);
            m_formatted.push_back(job.m_strText);
            m_cv.notify_all();
            m_cv.wait(lock, [this] { return !m_bHeld || m_bInterrupted; });
            if (std::exchange(m_bInterrupted, false))
                throw CFormatFailure(job.m_strPath, "clang-format was ended by signal 9 (Killed)");
            if (job.m_strText.starts_with("bad"))
                throw CFormatFailure(job.m_strPath, "clang-format failed (exit status 1)");
            results.push_back("formatted " + job.m_strText);
        }
        return results;
    }
    void Hold(bool bHeld)
    {
        std::lock_guard lock(m_mutex);
        m_bHeld = bHeld;
        m_cv.notify_all();
    }
    void Interrupt() override
    {
        std::lock_guard lock(m_mutex);
        m_bInterrupted = true;
        m_cv.notify_all();
    }
    // Waits until n texts have been taken up.
    void WaitForTexts(std::size_t n)
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_formatted.size() >= n; });
    }
    std::vector<std::string> Formatted()
    {
        std::lock_guard lock(m_mutex);
        return m_formatted;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bHeld = false;
    bool m_bInterrupted = false;
    std::vector<std::string> m_formatted;
};

// Set by the background formatter's onDone.
struct CDoneFlag
{
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nCalls = 0;
    std::function<void()> Callback()
    {
        return [this]
        {
            std::lock_guard lock(m_mutex);
            ++m_nCalls;
            m_cv.notify_all();
        };
    }
    void Wait(int nCalls)
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_nCalls >= nCalls; });
    }
};

} // namespace

// halvern-format answers as `clang-format --assume-filename` does, text for text and
// failure for failure, one program for all of them: the styles found above the path
// or none, the includes sorted, unknown keys and broken files refused in the same words.
TEST(FormatServer, AnswersAsTheClangFormatProgram)
{
#ifndef HALVERN_FORMAT_SERVER_PATH
    GTEST_SKIP() << "halvern-format is not built (libclang-cpp14-dev is missing)";
#else
    if (!HaveClangFormat())
        GTEST_SKIP() << "clang-format is missing";
    const std::pair<const char*, const char*> styles[] = {
        {"none", nullptr},
        {"google", "BasedOnStyle: Google\n"},
        {"regroup", "BasedOnStyle: Microsoft\nSortIncludes: CaseInsensitive\n"
                    "IncludeBlocks: Regroup\n"},
        {"narrow", "BasedOnStyle: WebKit\nColumnLimit: 30\nUseTab: Always\n"},
        {"off", "DisableFormat: true\n"},
        {"unknown-key", "BasedOnStyle: LLVM\nNoSuchKey: 3\n"},
        {"broken", "{[\n"},
    };
    const std::vector<std::string> texts = {
        ReadFile(HALVERN_SOURCE_DIR "/generator/Generator.cpp"),
        "#include <z.h>\n#include \"b.h\"\n#include <a.h>\nclass  A{public: A(); "
        "virtual ~A();};\n",
        "// a comment long enough to pass any column limit that a style of these may set\n",
        "",
    };
    CTempDir dir;
    CFormatServer server(HALVERN_FORMAT_SERVER_PATH);
    CClangFormatProgram program;
    for (const auto& [pName, pStyle] : styles)
    {
        const std::string strFolder = dir / pName;
        fs::create_directories(strFolder);
        if (pStyle)
            WriteFile(strFolder + "/.clang-format", pStyle);
        for (const std::string& strText : texts)
            for (const char* pFile : {"/a.h", "/a.cpp"})
            {
                const CFormatJob job{strText, strFolder + pFile};
                EXPECT_EQ(Outcome(server, job), Outcome(program, job))
                    << pName << pFile << " text of " << strText.size() << " bytes";
            }
    }
    // A path from the working folder, which has changed since halvern-format started.
    const fs::path before = fs::current_path();
    fs::current_path(dir / "google");
    const CFormatJob relative{texts[1], "./sub/../a.h"};
    EXPECT_EQ(Outcome(server, relative), Outcome(program, relative));
    fs::current_path(before);
    // A .clang-format changed since: the text takes the style it says now.
    WriteFile(dir / "google/.clang-format", "BasedOnStyle: Mozilla\nIndentWidth: 3\n");
    const CFormatJob changed{texts[1], dir / "google/a.h"};
    EXPECT_EQ(Outcome(server, changed), Outcome(program, changed));
#endif
}

// Where halvern-format is missing or cannot run here, the clang-format program
// formats the texts, with the same result.
TEST(FormatServer, TheProgramFormatsWhereTheServerCannotRun)
{
    if (!HaveClangFormat())
        GTEST_SKIP() << "clang-format is missing";
    CTempDir dir;
    WriteFile(dir / ".clang-format", "BasedOnStyle: LLVM\nIndentWidth: 8\n");
    const CFormatJob job{"class A{public: A();};\n", dir / "a.h"};
    CClangFormatProgram program;
    const std::string strExpected = Outcome(program, job);
    ASSERT_EQ(strExpected, "class A {\n      public:\n        A();\n};\n");
    for (const std::string strServer :
         {dir / "no-such-program", std::string("/bin/false"), std::string()})
    {
        CFormatServer server(strServer);
        EXPECT_EQ(Outcome(server, job), strExpected) << strServer;
        EXPECT_EQ(Outcome(server, job), strExpected) << strServer << ", the second time";
    }
}

// The background formatter keeps what came of each text by its text, its path and the
// style files it finds; a window's formatter answers from that and notes the rest.
TEST(BackgroundFormatter, KnowsTextsOnceFormattedUntilTheirStyleChanges)
{
    CTempDir dir;
    auto pOwned = std::make_unique<CTestFormatter>();
    CTestFormatter& test = *pOwned;
    CBackgroundFormatter background(std::move(pOwned));
    const std::vector<CFormatJob> jobs = {{"one", dir / "a.h"}, {"two", dir / "a.cpp"}};

    CKnownOnlyFormatter first(background);
    EXPECT_EQ(first.Format(jobs), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(first.Missing(), jobs);
    CDoneFlag done;
    background.Submit(0, first.Missing(), done.Callback());
    done.Wait(1);

    CKnownOnlyFormatter second(background);
    EXPECT_EQ(second.Format(jobs), (std::vector<std::string>{"formatted one", "formatted two"}));
    EXPECT_TRUE(second.Missing().empty());
    // The same text for another path is another job.
    EXPECT_FALSE(background.Known({"one", dir / "b.h"}));
    // A .clang-format that appears above the path makes it another style.
    WriteFile(dir / ".clang-format", "BasedOnStyle: Google\n");
    EXPECT_FALSE(background.Known(jobs[0]));
    EXPECT_EQ(test.Formatted(), (std::vector<std::string>{"one", "two"}));
}

// A failure ends the jobs it came with: the run it belongs to shows it, and what comes
// after is not needed. A window's formatter throws it once every job before it is
// known. What is known holds for the clang-format on PATH: without one the texts are
// formatted again.
TEST(BackgroundFormatter, AFailureEndsItsJobsAndIsKept)
{
    CTempDir dir;
    auto pOwned = std::make_unique<CTestFormatter>();
    CTestFormatter& test = *pOwned;
    CBackgroundFormatter background(std::move(pOwned));
    const CFormatJob good{"good", dir / "a.h"};
    const CFormatJob bad{"bad", dir / "a.cpp"};
    const CFormatJob after{"after", dir / "c.cpp"};
    CDoneFlag done;
    background.Submit(0, {good, bad, after}, done.Callback());
    done.Wait(1);
    EXPECT_EQ(test.Formatted(), (std::vector<std::string>{"good", "bad"}));
    EXPECT_FALSE(background.Known(after));

    CKnownOnlyFormatter unknownFirst(background);
    EXPECT_EQ(unknownFirst.Format({after, bad}), (std::vector<std::string>{"after", "bad"}));
    EXPECT_EQ(unknownFirst.Missing(), std::vector<CFormatJob>{after});
    CKnownOnlyFormatter knownFirst(background);
    EXPECT_THROW(knownFirst.Format({good, bad}), CFormatFailure);

    const std::string strPath = std::getenv("PATH");
    setenv("PATH", (dir / "no-bin").c_str(), 1);
    EXPECT_FALSE(background.Known(bad));
    setenv("PATH", strPath.c_str(), 1);
    EXPECT_TRUE(background.Known(bad));
}

// Jobs given again to a queue replace those of the queue that have not started; a
// forgotten queue's onDone is not called.
TEST(BackgroundFormatter, NewerJobsReplaceTheQueuedOnesOfTheirQueue)
{
    CTempDir dir;
    auto pOwned = std::make_unique<CTestFormatter>();
    CTestFormatter& test = *pOwned;
    CBackgroundFormatter background(std::move(pOwned));
    test.Hold(true);
    CDoneFlag done;
    CDoneFlag forgotten;
    background.Submit(0, {{"typed a", dir / "a.h"}}, done.Callback());
    test.WaitForTexts(1);
    background.Submit(0, {{"typed ab", dir / "a.h"}}, done.Callback());
    background.Submit(0, {{"typed abc", dir / "a.h"}}, done.Callback());
    background.Submit(1, {{"other", dir / "b.h"}}, forgotten.Callback());
    background.Forget(1);
    test.Hold(false);
    done.Wait(2);
    background.Submit(2, {}, done.Callback());
    done.Wait(3);
    EXPECT_EQ(test.Formatted(), (std::vector<std::string>{"typed a", "typed abc"}));
    EXPECT_EQ(forgotten.m_nCalls, 0);
}

// A text that has taken long is given up when newer jobs of its queue come: what the
// interruption ended is not kept, nor is its onDone called; the newer jobs are done.
TEST(BackgroundFormatter, ASlowTextIsGivenUpForNewerJobs)
{
    CTempDir dir;
    auto pOwned = std::make_unique<CTestFormatter>();
    CTestFormatter& test = *pOwned;
    CBackgroundFormatter background(std::move(pOwned));
    test.Hold(true);
    CDoneFlag stale;
    CDoneFlag done;
    const CFormatJob slow{"typed a", dir / "a.h"};
    background.Submit(0, {slow}, stale.Callback());
    test.WaitForTexts(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    background.Submit(0, {{"typed ab", dir / "a.h"}}, done.Callback());
    test.WaitForTexts(2);
    test.Hold(false);
    done.Wait(1);
    EXPECT_EQ(test.Formatted(), (std::vector<std::string>{"typed a", "typed ab"}));
    EXPECT_FALSE(background.Known(slow));
    EXPECT_TRUE(background.Known({"typed ab", dir / "a.h"}));
    EXPECT_EQ(stale.m_nCalls, 0);
}
