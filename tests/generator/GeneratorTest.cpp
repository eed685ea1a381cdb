/*
 * Runs GenerateClassFiles in temporary folders and judges it by its result, the files left behind
 * and what its host was told and asked. The fixture holds the spec, options and templates of an
 * ordinary run, which a test changes before it starts one. The host is also the way into a run
 * under way: its scripted answers decide about replacing, and hosts derived from it change the
 * disk from AskYesNo or Now, while a question waits or after the last one. Such tests depend on
 * the order in which a run asks, takes the time and writes.
 */
#include "generator/Generator.h"
#include "TestSupport.h"
#include "support/CommitIntent.h"
#include "support/FileErrors.h"
#include "support/FileLock.h"
#include "support/TemporaryFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// A host whose answers are scripted and which records what it was told.
class CScriptedHost : public CHost
{
public:
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    // Taken from the front, one for each question. Tests assign the whole queue before a run, so
    // answers left over from an earlier run do not reach the next.
    std::deque<bool> m_answers;
    std::time_t m_tNow = kTestNow;

    void ShowMessage(const std::string& strText) override { m_messages.push_back(strText); }
    bool AskYesNo(const std::string& strText) override
    {
        m_questions.push_back(strText);
        // A question beyond the script gets a no. A run that asks more than the test foresaw thus
        // ends as Declined and replaces nothing, instead of passing unnoticed.
        if (m_answers.empty())
            return false;
        const bool bAnswer = m_answers.front();
        m_answers.pop_front();
        return bAnswer;
    }
    std::time_t Now() override { return m_tNow; }
};

const std::string kHTemplate = "// H <FileName>.h <ClassName> <Today> <Version>\r\n";
const std::string kCppTemplate = "// CPP <FileName>.cpp\r\n";
// The fixed start of each file's banner: 69 slashes, CR LF and 27 characters, 98 bytes in all. The
// rest of its second line is read from the written file by the test that needs it.
const std::string kBanner = std::string(69, '/') + "\r\n// Halvern Version 1.3.002 ";

class GeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dates expected in the files, such as 07/03/1995 09:05, are those of kTestNow in UTC,
        // whatever zone the machine is in.
        UseUtc();
        m_spec.m_strClassName = "CItem";
        // The capital is deliberate input: a run lowers the last part of the name, so the files
        // are item.h and item.cpp.
        m_spec.m_strFileName = m_dir / "Item";
    }

    // The run writes the lowered file name back into m_spec: after it, "Item" reads "item". A test
    // that wants the typed name again has to set it before the next call.
    GenerationResult Run()
    {
        return GenerateClassFiles(m_spec, m_more, m_strHTemplate, m_strCppTemplate, m_host);
    }

    CTempDir m_dir;
    CClassSpec m_spec;
    CMoreOptions m_more;
    CScriptedHost m_host;
    std::string m_strHTemplate = kHTemplate;
    std::string m_strCppTemplate = kCppTemplate;
};

} // namespace

TEST_F(GeneratorTest, ChecksTheNamesInOrder)
{
    // Messages are compared whole, so their wording and spelling are part of what the generator
    // has to keep.
    const std::string strBad = "\" isn't definitly valid class name.\nThink again!";
    // The first rows fix the order of the checks: two empty names are told as identical, not as a
    // missing class name, and only an empty class name beside a base gets the message about the
    // name. "CItem" and "citem" pass, since the comparison heeds case. The class name comes as
    // bytes of code page 1252 and the message is UTF-8, so the byte E9 is expected back as U+00E9.
    const struct
    {
        const char* szClass;
        const char* szBase;
        std::string strMessage; // empty: accepted
    } cases[] = {
        {"", "", "Names of the class and his father are identical.\nThink again!"},
        {"CItem", "CItem", "Names of the class and his father are identical.\nThink again!"},
        {"", "CBase", "What want You do\nwith the class without name?\nThink again!"},
        {"CItem", "citem", ""},
        {"_Item", "", ""},
        {"Item2", "", ""},
        {"x", "", ""},
        {"2Item", "", "\"2Item" + strBad},
        {"My Item", "", "\"My Item" + strBad},
        {"My-Item", "CBase", "\"My-Item" + strBad},
        {"Caf\xE9", "", "\"Caf\u00E9" + strBad},
        {"CItem", "Base Item", "\"Base Item" + strBad},
        {"CItem", "9", "\"9" + strBad},
        // Keywords would give code such as "class class" that cannot compile.
        {"class", "", "\"class" + strBad},
        {"CItem", "int", "\"int" + strBad},
        {"Class", "Int", ""},
        // And those C++20 brought.
        {"char8_t", "", "\"char8_t" + strBad},
        {"CItem", "concept", "\"concept" + strBad},
        {"requires", "", "\"requires" + strBad},
        {"consteval", "", "\"consteval" + strBad},
        {"CItem", "constinit", "\"constinit" + strBad},
        {"co_await", "", "\"co_await" + strBad},
        {"co_return", "", "\"co_return" + strBad},
        {"CItem", "co_yield", "\"co_yield" + strBad},
    };
    for (const auto& c : cases)
    {
        CScriptedHost host;
        // The cases share one folder. From the second accepted name on, item.h and item.cpp are
        // there already and both have to be allowed.
        host.m_answers = {true, true};
        CClassSpec spec;
        spec.m_strClassName = c.szClass;
        spec.m_strBaseClassName = c.szBase;
        spec.m_strFileName = m_dir / "item";
        const bool bWritten = GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host) ==
                              GenerationResult::Written;
        EXPECT_EQ(bWritten, c.strMessage.empty()) << c.szClass << " : " << c.szBase;
        // An accepted name brings no message at all; a refused one brings exactly one, so the
        // checks stop at the first that fails.
        if (c.strMessage.empty())
            EXPECT_TRUE(host.m_messages.empty()) << c.szClass;
        else
            EXPECT_EQ(host.m_messages, std::vector<std::string>{c.strMessage});
    }
}

TEST_F(GeneratorTest, WritesBannerTemplateAndBodyWithCrLf)
{
    // Both dots are part of names: the folder keeps "Sub.Dir" as typed, and ".Item" is not taken
    // for an extension to drop, so the files are my.item.h and my.item.cpp.
    m_spec.m_strFileName = m_dir / "Sub.Dir/My.Item";
    fs::create_directory(m_dir.Path() / "Sub.Dir");
    // A template typed with plain line feeds gets CR LF; CR LF stays as it is.
    m_strHTemplate = "// <ClassName> in <FileName>\n// <Today>\r\n<ParentClassName> <Schema>";
    m_strCppTemplate = "// <FileName>.cpp <Version>";
    m_spec.m_strBaseClassName = "CBase";
    m_more.m_strSchema = "7";
    ASSERT_EQ(Run(), GenerationResult::Written);

    EXPECT_EQ(m_spec.m_strFileName, (m_dir / "Sub.Dir/my.item"));
    const std::string strHeader = ReadFile(m_dir / "Sub.Dir/my.item.h");
    const std::string strCpp = ReadFile(m_dir / "Sub.Dir/my.item.cpp");
    // Cuts out the part of the banner line that kBanner leaves open: from byte 98 up to the next
    // CR. The same text is then expected in the implementation file too.
    const std::string strNotice =
        strHeader.substr(kBanner.size(), strHeader.find('\r', kBanner.size()) - kBanner.size());
    EXPECT_FALSE(strNotice.empty());

    const std::string strBanner = kBanner + strNotice + "\r\n";
    // The spec has a base and a schema, yet <ParentClassName> and <Schema> stay as typed. The
    // header template ended without a line break and gets one, so that the guard starts on its own
    // line.
    EXPECT_EQ(strHeader.substr(0, strHeader.find("#ifndef")),
              strBanner + "// CItem in my.item\r\n// 07/03/1995 09:05\r\n"
                          "<ParentClassName> <Schema>\r\n");
    // No line break is added after the implementation template.
    EXPECT_EQ(strCpp.substr(0, strCpp.find("::")), strBanner + "// my.item.cpp 1.3.002//" +
                                                       std::string(65, '*') +
                                                       "\r\n// Constructor\r\nCItem");

    for (const std::string* pFile : {&strHeader, &strCpp})
    {
        // Two CRs in a row would mean that a CR LF had been converted a second time.
        EXPECT_EQ(pFile->find("\r\r"), std::string::npos);
        // Both files begin with the banner's slashes, as compared above, so a line feed is never
        // at 0 and i - 1 stays inside the text.
        for (std::size_t i = pFile->find('\n'); i != std::string::npos;
             i = pFile->find('\n', i + 1))
            ASSERT_EQ((*pFile)[i - 1], '\r') << "bare line feed at " << i;
    }
}

TEST_F(GeneratorTest, FileNameTypedWithAnExtensionIsItsStem)
{
    // One extension is dropped, in either case of letters: "Item.h" and "Item.CPP" both lead to
    // item, while "Item.h.h" leaves item.h as the stem. Three runs therefore make two pairs of
    // files.
    for (const char* szName : {"Item.h", "Item.CPP", "Item.h.h"})
    {
        m_spec.m_strFileName = m_dir / szName;
        // Needed by the second run, which finds the pair of the first. The other two ask nothing,
        // and their unused answers are overwritten here or die with the test.
        m_host.m_answers = {true, true};
        ASSERT_EQ(Run(), GenerationResult::Written) << szName;
    }
    EXPECT_EQ(DirectoryNames(m_dir.Path()),
              (std::vector<std::string>{"item.cpp", "item.h", "item.h.cpp", "item.h.h"}));

    // The style's extensions are dropped as well.
    COutputStyle style;
    style.m_strHeaderExtension = ".hpp";
    style.m_strSourceExtension = ".cc";
    for (const char* szName : {"Shape.hpp", "Shape.cc", "Shape.h"})
    {
        // The style adds to the known extensions: Shape.h still loses its ending beside .hpp and
        // .cc. The capital stays, so lowering the name is not this function's work.
        EXPECT_EQ(ClassFileStem(m_dir / szName, style), m_dir / "Shape") << szName;
        // Without a style, .hpp and .cc belong to the name and only Shape.h is cut. The
        // std::string makes the comparison one of text and not of pointers.
        EXPECT_EQ(ClassFileStem(m_dir / szName),
                  m_dir / (szName == std::string("Shape.h") ? "Shape" : szName));
    }
}

TEST_F(GeneratorTest, SerialSchemaIsANumberOrAName)
{
    m_spec.m_strBaseClassName = "CObject";
    m_more.m_bHasBase = true;
    // A number is decimal or hexadecimal with at least one digit, which rules out "0x", "1x" and
    // the sign of "-1". A name follows the rules of class names, so the keyword "int" is refused.
    // The last row shows that the schema is looked at for Serial alone: "not used" would fail as
    // either.
    const struct
    {
        MfcKind nKind;
        const char* szSchema;
        bool bAccepted;
    } cases[] = {
        {MfcKind::Serial, "1", true},    {MfcKind::Serial, "0x1F", true},
        {MfcKind::Serial, "0X1F", true}, {MfcKind::Serial, "VERSION_2", true},
        {MfcKind::Serial, "a b", false}, {MfcKind::Serial, "1x", false},
        {MfcKind::Serial, "0x", false},  {MfcKind::Serial, "int", false},
        {MfcKind::Serial, "-1", false},  {MfcKind::Dynamic, "not used", true},
    };
    for (const auto& c : cases)
    {
        CScriptedHost host;
        // For the files that accepted rows before this one left behind.
        host.m_answers = {true, true};
        m_more.m_nMfcKind = c.nKind;
        m_more.m_strSchema = c.szSchema;
        const GenerationResult nResult =
            GenerateClassFiles(m_spec, m_more, kHTemplate, kCppTemplate, host);
        EXPECT_EQ(nResult == GenerationResult::Written, c.bAccepted) << c.szSchema;
        if (!c.bAccepted)
        {
            EXPECT_EQ(host.m_messages,
                      std::vector<std::string>{"The serial schema \"" + std::string(c.szSchema) +
                                               "\" is neither a number nor a name.\nThink again!"});
        }
    }
}

TEST_F(GeneratorTest, DirectoryPartKeepsItsCase)
{
    fs::create_directory(m_dir.Path() / "Src");
    // Only the last part may be lowered: with "src" in place of "Src" the run would look for a
    // folder that does not exist here.
    m_spec.m_strFileName = m_dir / "Src/MyItem";
    ASSERT_EQ(Run(), GenerationResult::Written);
    EXPECT_TRUE(fs::exists(m_dir.Path() / "Src/myitem.h"));
    EXPECT_TRUE(fs::exists(m_dir.Path() / "Src/myitem.cpp"));
}

TEST_F(GeneratorTest, BackslashNamesTheLastComponent)
{
    // On this system a backslash is an ordinary character of a file name, so the file lies
    // directly in m_dir with "Work\" in its name. The generator still takes what follows it as the
    // last part: that alone is lowered, and that alone replaces <FileName>.
    m_spec.m_strFileName = m_dir / "Work\\MyItem";
    ASSERT_EQ(Run(), GenerationResult::Written);
    EXPECT_NE(ReadFile(m_dir / "Work\\myitem.h").find("// H myitem.h"), std::string::npos);
}

TEST_F(GeneratorTest, RefusesAFileNameOutsideTheCodePage)
{
    m_spec.m_strFileName = m_dir / "\u0109lass";
    EXPECT_EQ(Run(), GenerationResult::Refused);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    // The message names the last part of the path, not the whole, and gives the character's number
    // for those who cannot see which one is meant.
    EXPECT_NE(m_host.m_messages[0].find("\"\u0109lass\""), std::string::npos);
    EXPECT_NE(m_host.m_messages[0].find("(U+0109)"), std::string::npos);
    // The refusal comes before anything is made, so not even a lock or temporary file is left.
    EXPECT_TRUE(DirectoryNames(m_dir.Path()).empty());

    // An accented name the code page holds goes into the files as its byte.
    m_spec.m_strFileName = m_dir / "\u00C9t\u00E9";
    ASSERT_EQ(Run(), GenerationResult::Written);
    // Lowering reaches past ASCII: U+00C9 becomes U+00E9. The name on disk remains UTF-8, two
    // bytes for the letter, while the text in the file has the single byte E9.
    EXPECT_NE(ReadFile(m_dir / "\u00E9t\u00E9.h").find("// H \xE9t\xE9.h"), std::string::npos);
}

TEST_F(GeneratorTest, AsksBeforeReplacingAndStopsAtNo)
{
    const std::string strH = m_dir / "item.h";
    const std::string strCpp = m_dir / "item.cpp";
    // The header is asked about first, and only files that exist are asked about. In the second
    // row the header gets a yes and the implementation a no: both must stay old, so a yes may not
    // be acted on until the last answer is in.
    const struct
    {
        bool bHeaderExists, bCppExists;
        std::deque<bool> answers;
        std::size_t nQuestions;
        GenerationResult nResult;
    } cases[] = {
        {true, false, {false}, 1, GenerationResult::Declined},
        {true, true, {true, false}, 2, GenerationResult::Declined},
        {false, true, {false}, 1, GenerationResult::Declined},
        {true, true, {true, true}, 2, GenerationResult::Written},
    };
    for (const auto& c : cases)
    {
        fs::remove(strH);
        fs::remove(strCpp);
        if (c.bHeaderExists)
            WriteFile(strH, "old header");
        if (c.bCppExists)
            WriteFile(strCpp, "old cpp");
        CScriptedHost host;
        host.m_answers = c.answers;
        // A copy for each run, since the run changes the spec it is given.
        CClassSpec spec = m_spec;
        EXPECT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host), c.nResult);
        ASSERT_EQ(host.m_questions.size(), c.nQuestions);
        EXPECT_EQ(host.m_questions[0],
                  (c.bHeaderExists ? strH : strCpp) + "\nThis file exist.\nReplace it?");
        if (c.nResult == GenerationResult::Declined)
        {
            EXPECT_EQ(fs::exists(strH) ? ReadFile(strH) : "", c.bHeaderExists ? "old header" : "");
            EXPECT_EQ(fs::exists(strCpp) ? ReadFile(strCpp) : "", c.bCppExists ? "old cpp" : "");
            // The two flags add up to the number of files put there before, so anything more in
            // the folder is something the run left behind.
            EXPECT_EQ(DirectoryNames(m_dir.Path()).size(), c.bHeaderExists + c.bCppExists);
        }
        else
            EXPECT_NE(ReadFile(strCpp).find("CItem::~CItem()"), std::string::npos);
    }
}

TEST_F(GeneratorTest, FailedRunsChangeNothing)
{
    struct CCase
    {
        const char* szName;
        // A plain function pointer, which lambdas without captures convert to. The folder and spec
        // of the round are therefore passed in and not captured.
        void (*pSetUp)(const CTempDir&, CClassSpec&);
        std::vector<std::string> before;
    };
    const CCase cases[] = {
        {"directory in place of the header",
         [](const CTempDir& dir, CClassSpec&)
         {
             fs::create_directory(dir / "item.h");
             WriteFile(dir / "item.cpp", "old cpp");
         },
         {"item.cpp", "item.h"}},
        {"missing directory",
         [](const CTempDir& dir, CClassSpec& spec) { spec.m_strFileName = dir / "nowhere/item"; },
         {}},
        {"header path below a file",
         [](const CTempDir& dir, CClassSpec& spec)
         {
             WriteFile(dir / "plain", "x");
             spec.m_strFileName = dir / "plain/item";
         },
         {"plain"}},
    };
    for (const CCase& c : cases)
    {
        CTempDir dir;
        CClassSpec spec = m_spec;
        // Set before pSetUp, which may put another path in its place: the first case keeps this
        // one, the other two replace it.
        spec.m_strFileName = dir / "item";
        c.pSetUp(dir, spec);
        CScriptedHost host;
        host.m_answers = {true, true};
        // Both answers are yes, so a Failed here comes from the disk and not from the host.
        EXPECT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host),
                  GenerationResult::Failed)
            << c.szName;
        EXPECT_EQ(host.m_messages, std::vector<std::string>{"I/O Error"}) << c.szName;
        EXPECT_EQ(DirectoryNames(dir.Path()), c.before) << c.szName;
        if (fs::exists(dir / "item.cpp"))
        {
            EXPECT_EQ(ReadFile(dir / "item.cpp"), "old cpp");
        }
    }
}

TEST_F(GeneratorTest, WriteFailureLeavesOldFilesIntact)
{
    WriteFile(m_dir / "item.h", "old header");
    WriteFile(m_dir / "item.cpp", "old cpp");
    m_host.m_answers = {true, true};

    // Files may grow to 100 bytes only: the header's write fails half-way.
    struct sigaction ignore = {}, previous = {};
    // Passing the limit raises SIGXFSZ, which by default ends the process and would take the whole
    // test program with it. Ignored, it lets the write return an error that the generator can
    // handle.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard one stays as it was, because a process without
    // privileges could not raise it again. The fixed start of the banner already takes 98 of the
    // 100 bytes, so the header cannot fit.
    limit = saved;
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    const GenerationResult nResult = Run();
    // Put back before the first check: the limit holds for the whole process, and a test log
    // written to a file would run into it as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(nResult, GenerationResult::Failed);
    EXPECT_EQ(m_host.m_messages, std::vector<std::string>{"I/O Error"});
    EXPECT_EQ(ReadFile(m_dir / "item.h"), "old header");
    EXPECT_EQ(ReadFile(m_dir / "item.cpp"), "old cpp");
    // The half-written temporary is gone too.
    EXPECT_EQ(DirectoryNames(m_dir.Path()), (std::vector<std::string>{"item.cpp", "item.h"}));
}

TEST_F(GeneratorTest, ReplacingKeepsModes)
{
    WriteFile(m_dir / "item.h", "old");
    chmod((m_dir / "item.h").c_str(), 0640);
    // One answer is enough: item.cpp does not exist and is not asked about.
    m_host.m_answers = {true};

    // A known mask makes the mode of the new file predictable: 0666 without 022 is 0644. The old
    // header's 0640 differs from that, so finding it again shows that it was taken over. The mask
    // is put back before the assertion that may leave the test.
    const mode_t nOldMask = umask(022);
    const GenerationResult nResult = Run();
    umask(nOldMask);
    ASSERT_EQ(nResult, GenerationResult::Written);

    EXPECT_NE(ReadFile(m_dir / "item.h").find("#ifndef __CItem_H"), std::string::npos);
    struct stat st;
    stat((m_dir / "item.h").c_str(), &st);
    // st_mode also holds the file's type; the mask leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    stat((m_dir / "item.cpp").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A link at a target (a project may commit one to any file of the user's) is refused
// before anyone is asked, dangling or not, and nothing is written on either side.
TEST_F(GeneratorTest, ALinkAtATargetIsRefusedUnasked)
{
    // The link texts are relative to the project folder that holds the link. "../outside" is
    // itself a link to another temporary folder, so the first two lead out of m_dir.
    const struct
    {
        const char* szName;
        const char* szLink;
        const char* szText;
    } cases[] = {
        {"header to a file outside", "item.h", "../outside/rc"},
        {"dangling implementation", "item.cpp", "../outside/nonexistent-rc"},
        {"header to a file beside it", "item.h", "other.h"},
    };
    for (const auto& c : cases)
    {
        CTempDir outside;
        // Removes the folder itself with all that the round before left in it; the next line makes
        // it anew together with project.
        fs::remove_all(m_dir.Path());
        fs::create_directories(m_dir.Path() / "project");
        fs::create_directory_symlink(outside.Path(), m_dir.Path() / "outside");
        WriteFile(outside / "rc", "user's");
        WriteFile(m_dir / "project/other.h", "other");
        fs::create_symlink(c.szText, m_dir.Path() / "project" / c.szLink);
        m_spec.m_strFileName = m_dir / "project/item";
        // A new host drops the messages and questions of the round before, which would spoil the
        // comparisons below. Its answers are yes, so the refusal cannot come from a no.
        m_host = CScriptedHost();
        m_host.m_answers = {true, true};

        EXPECT_EQ(Run(), GenerationResult::Failed) << c.szName;
        EXPECT_TRUE(m_host.m_questions.empty()) << c.szName;
        // The message shows the text stored in the link, not the path it resolves to, which also
        // works for the dangling one.
        EXPECT_EQ(m_host.m_messages,
                  std::vector<std::string>{m_dir / ("project/" + std::string(c.szLink)) +
                                           " is a link to " + c.szText + "; it is not replaced"})
            << c.szName;
        // In the dangling case this shows that the link's target was not created by writing
        // through it.
        EXPECT_EQ(DirectoryNames(outside.Path()), std::vector<std::string>{"rc"}) << c.szName;
        EXPECT_EQ(ReadFile(outside / "rc"), "user's") << c.szName;
        EXPECT_EQ(ReadFile(m_dir / "project/other.h"), "other") << c.szName;
        // The link and other.h: the link is still in place, and no lock, record or temporary file
        // lies beside it.
        EXPECT_EQ(DirectoryNames(m_dir.Path() / "project").size(), 2u) << c.szName;
    }
}

// A style whose folder is not above the files (options alone make one of the current
// folder): the CMakeLists.txt beside the files is edited, in its own folder.
TEST_F(GeneratorTest, ACMakeListsBesideFilesOutsideTheStyleIsEdited)
{
    fs::create_directories(m_dir.Path() / "elsewhere");
    fs::create_directories(m_dir.Path() / "src");
    WriteFile(m_dir / "src/CMakeLists.txt", "project(p)\nadd_library(geo STATIC a.cpp)\n");
    COutputStyle style;
    style.m_strStyleFolder = m_dir / "elsewhere";
    style.m_strCMakeTarget = "geo";
    m_spec.m_strFileName = m_dir / "src/item";
    EXPECT_EQ(GenerateClassFiles(m_spec, m_more, m_strHTemplate, m_strCppTemplate, m_host, style),
              GenerationResult::Written)
        << (m_host.m_messages.empty() ? "" : m_host.m_messages.front());
    // A call written on one line gets the new names on that line, before the closing parenthesis.
    // They are relative to src, the folder of the list, not to the style's folder.
    EXPECT_EQ(ReadFile(m_dir / "src/CMakeLists.txt"),
              "project(p)\nadd_library(geo STATIC a.cpp item.h item.cpp)\n");
}

TEST_F(GeneratorTest, AFileThatAppearsAfterTheQuestionsIsAskedAbout)
{
    // The implementation file appears once the questions are over, before the files
    // are made; the header exists from the start in the third case.
    class CRacingHost : public CScriptedHost
    {
    public:
        std::string m_strPath;
        bool m_bLink = false;
        // A run asks for the time after its questions about the files it found and before it puts
        // anything in place, which makes this call the moment for another program to step in.
        std::time_t Now() override
        {
            if (m_bLink)
                fs::create_symlink("../outside-rc", m_strPath);
            else
            {
                WriteFile(m_strPath, "theirs");
                chmod(m_strPath.c_str(), 0604); // of its own, not what a new file gets
            }
            return CScriptedHost::Now();
        }
    };
    const std::string strH = m_dir / "item.h";
    const std::string strCpp = m_dir / "item.cpp";
    const std::string strQuestion = strCpp + "\nThis file exist.\nReplace it?";
    // In the third row the yes is for the header, known from the start, and the no for the
    // implementation that came later. That no must save the header as well.
    const struct
    {
        bool bHeaderExists;
        std::deque<bool> answers;
        GenerationResult nResult;
        bool bLink = false; // a link appears, refused unasked
    } cases[] = {
        {false, {false}, GenerationResult::Declined},
        {false, {true}, GenerationResult::Written},
        {true, {true, false}, GenerationResult::Declined},
        {false, {}, GenerationResult::Failed, true},
    };
    for (const auto& c : cases)
    {
        fs::remove(strH);
        fs::remove(strCpp);
        if (c.bHeaderExists)
            WriteFile(strH, "old header");
        CRacingHost host;
        host.m_strPath = strCpp;
        host.m_bLink = c.bLink;
        host.m_answers = c.answers;
        CClassSpec spec = m_spec;
        EXPECT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host), c.nResult);
        if (c.bLink)
        {
            EXPECT_TRUE(host.m_questions.empty());
            EXPECT_EQ(host.m_messages,
                      std::vector<std::string>{strCpp +
                                               " is a link to ../outside-rc; it is not replaced"});
            EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"item.cpp"});
            EXPECT_FALSE(fs::exists(m_dir.Path().parent_path() / "outside-rc"));
            continue;
        }
        EXPECT_EQ(host.m_questions.back(), strQuestion);
        // An answer left over would mean that an expected question was never asked.
        EXPECT_TRUE(host.m_answers.empty());
        if (c.nResult == GenerationResult::Declined)
        {
            EXPECT_EQ(ReadFile(strCpp), "theirs");
            EXPECT_EQ(fs::exists(strH) ? ReadFile(strH) : "", c.bHeaderExists ? "old header" : "");
            // With no old header there is just "theirs" in the folder; with one there are two
            // files. Nothing temporary may be left in either case.
            EXPECT_EQ(DirectoryNames(m_dir.Path()).size(), c.bHeaderExists ? 2u : 1u);
        }
        else
        {
            EXPECT_NE(ReadFile(strCpp).find("CItem::~CItem()"), std::string::npos);
            EXPECT_NE(ReadFile(strH).find("class CItem"), std::string::npos);
            // Replaced when allowed, the file keeps its own mode.
            struct stat st;
            ASSERT_EQ(stat(strCpp.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0604u);
        }
    }
}

// A run of CKilled wrote its record and moved its header, then died; the next run is
// declined, yet it completes the killed run's pair and leaves nothing else. A stem
// of 249 bytes gives names of 251 bytes, whose lock, record and temporaries are cut
// to 200 bytes of it to stay within the file system's 255.
TEST_F(GeneratorTest, ARunFirstCompletesOneKilledBetweenItsMoves)
{
    for (const std::string& strStem : {std::string("item"), std::string(249, 'a')})
    {
        CTempDir dir;
        const std::string strH = dir / (strStem + ".h");
        const std::string strCpp = dir / (strStem + ".cpp");
        WriteFile(strH, "old header");
        WriteFile(strCpp, "old cpp");
        COwnedTemporary temps[2];
        // Each temporary is made for its target with the new text, and the returned entry is what
        // the record lists. At this point the run has changed neither target.
        const std::vector<CIntentEntry> entries = {MakeTemporary(temps[0], strH, "CKilled header"),
                                                   MakeTemporary(temps[1], strCpp, "CKilled cpp")};
        // The record must be on disk before the first rename, since it is what a later run works
        // from. For the long stem its name is 1 + 200 + 15 = 216 bytes; uncut it would be 265,
        // over the limit of 255.
        WriteCommitIntent(dir / ("." + strStem.substr(0, 200) + ".halvern-intent"), entries, false);
        // The state in which the run died: the header is new, the implementation still old with
        // its replacement waiting in the temporary file.
        ASSERT_EQ(rename(temps[0].Path().c_str(), strH.c_str()), 0);
        for (COwnedTemporary& temp : temps)
            temp.Release();
        // A leftover of another killed run of the same stem.
        WriteFile(dir / ("." + (strStem + ".cpp").substr(0, 200) + ".old-00beef"), "older cpp");

        CScriptedHost host;
        CClassSpec spec = m_spec;
        spec.m_strFileName = dir / strStem;
        // The host has no answers, so the first question gets a no. The killed run's files are
        // still complete below, which shows that its work is finished before this run asks
        // anything.
        EXPECT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host),
                  GenerationResult::Declined)
            << strStem.size();
        EXPECT_EQ(ReadFile(strH), "CKilled header");
        EXPECT_EQ(ReadFile(strCpp), "CKilled cpp");
        // The record, the temporaries and the ".old-" leftover are cleared away even though this
        // run was declined.
        EXPECT_EQ(DirectoryNames(dir.Path()),
                  (std::vector<std::string>{strStem + ".cpp", strStem + ".h"}));
        EXPECT_TRUE(host.m_messages.empty()) << host.m_messages.front();

        // A run that writes leaves its pair and nothing else.
        host.m_answers = {true, true};
        spec.m_strFileName = dir / strStem;
        EXPECT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host),
                  GenerationResult::Written)
            << strStem.size();
        EXPECT_NE(ReadFile(strH).find("class CItem"), std::string::npos);
        EXPECT_EQ(DirectoryNames(dir.Path()),
                  (std::vector<std::string>{strStem + ".cpp", strStem + ".h"}));
    }
}

// The stem's lock is free while a question waits for the user; what is at the
// targets is looked at again after the answers, and a file that changed meanwhile is
// asked about again.
TEST_F(GeneratorTest, NoLockWhileAQuestionWaitsAndAChangedFileIsAskedAgain)
{
    class CChangingHost : public CScriptedHost
    {
    public:
        std::string m_strLock, m_strChange;
        bool m_bLockFree = true;
        // Tries to take the run's lock at the moment of the question. If it is held, the wait asks
        // the callback, whose false gives up at once, and the exception marks the lock as not
        // free. A lock obtained here ends with the try block, before the answer goes back, so the
        // run can take it again.
        bool AskYesNo(const std::string& strText) override
        {
            try
            {
                const CFileLock lock(m_strLock, {}, [] { return false; });
            }
            catch (const CLockWaitCancelled&)
            {
                m_bLockFree = false;
            }
            // Another program writes the header anew while the first question waits.
            if (m_questions.empty() && !m_strChange.empty())
            {
                // The rename puts a different file in the header's place, complete from the first
                // moment, as programs that save through a temporary file do.
                WriteFile(m_strChange + ".new", "theirs, later");
                fs::rename(m_strChange + ".new", m_strChange);
            }
            return CScriptedHost::AskYesNo(strText);
        }
    };
    const std::string strH = m_dir / "item.h";
    const std::string strCpp = m_dir / "item.cpp";
    const std::string strAsk = "\nThis file exist.\nReplace it?";
    // With a change, the header's first yes was for a file that is no longer there, so it is asked
    // about again after the implementation. The implementation did not change and keeps its yes.
    // The last row's no to the newer header must leave both files alone.
    const struct
    {
        bool bChange;
        std::deque<bool> answers;
        std::vector<std::string> questions;
        GenerationResult nResult;
    } cases[] = {
        {false, {true, true}, {strH + strAsk, strCpp + strAsk}, GenerationResult::Written},
        {true,
         {true, true, true},
         {strH + strAsk, strCpp + strAsk, strH + strAsk},
         GenerationResult::Written},
        {true,
         {true, true, false},
         {strH + strAsk, strCpp + strAsk, strH + strAsk},
         GenerationResult::Declined},
    };
    for (const auto& c : cases)
    {
        WriteFile(strH, "old header");
        WriteFile(strCpp, "old cpp");
        CChangingHost host;
        // The path has to match the one the run locks, built from the lowered stem; with another
        // name the check in AskYesNo would succeed and prove nothing.
        host.m_strLock = m_dir / ".item.halvern-lock";
        host.m_strChange = c.bChange ? strH : "";
        host.m_answers = c.answers;
        CClassSpec spec = m_spec;
        EXPECT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host), c.nResult);
        EXPECT_TRUE(host.m_bLockFree);
        EXPECT_EQ(host.m_questions, c.questions);
        if (c.nResult == GenerationResult::Declined)
        {
            EXPECT_EQ(ReadFile(strH), "theirs, later");
            EXPECT_EQ(ReadFile(strCpp), "old cpp");
        }
        else
            EXPECT_NE(ReadFile(strH).find("class CItem"), std::string::npos);
        EXPECT_EQ(DirectoryNames(m_dir.Path()), (std::vector<std::string>{"item.cpp", "item.h"}));
    }
}

// A record that names other files is told and left alone, and the run goes on as
// if there were none, writing its own record under the second name; a record of
// another account fails the run, naming it and its owner.
TEST_F(GeneratorTest, ARecordNotOfThisRunIsToldAndLeftAlone)
{
    const std::string strRecord = m_dir / ".item.halvern-intent";
    // A well-formed record, each field closed by a zero byte, whose entry concerns neither item.h
    // nor item.cpp. What rules it out is the names in it, not its form.
    std::string strForged;
    for (const char* szField : {"halvern-commit-2", "replace", "payload.sh",
                                ".git/hooks/pre-commit", "0", "0", "4", "0000000000000000", "end"})
        strForged += std::string(szField) + '\0';
    WriteFile(strRecord, strForged);
    m_host.m_answers = {true, true};
    ASSERT_EQ(Run(), GenerationResult::Written);
    EXPECT_EQ(m_host.m_messages,
              std::vector<std::string>{"ignoring " + strRecord +
                                       ": it names files that are not this run's"});
    // Byte for byte the same: the record is neither carried out nor removed nor overwritten.
    EXPECT_EQ(ReadFile(strRecord), strForged);
    EXPECT_EQ(DirectoryNames(m_dir.Path()),
              (std::vector<std::string>{".item.halvern-intent", "item.cpp", "item.h"}));
    // Giving a file to another account takes root's rights, so the rest runs for root alone.
    if (geteuid() != 0)
        return;
    // Written by another account, which root stands for here.
    ASSERT_EQ(chown(strRecord.c_str(), 4343, 4343), 0);
    const std::string strBefore = ReadFile(m_dir / "item.h");
    CScriptedHost host;
    host.m_answers = {true, true};
    CClassSpec spec = m_spec;
    // The header template contains <Today>, so a header written by this run would carry a time one
    // hour later. The comparison with strBefore thus notices even a replacement by otherwise equal
    // text.
    host.m_tNow += 3600;
    EXPECT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, kCppTemplate, host),
              GenerationResult::Failed);
    EXPECT_EQ(host.m_messages,
              std::vector<std::string>{strRecord + " belongs to 4343: a run "
                                                   "cannot put its own file "
                                                   "there, so nothing was written."});
    EXPECT_EQ(ReadFile(m_dir / "item.h"), strBefore);
}

// The project's CMakeLists.txt as the run's third file: written with the two, left
// alone with them.
TEST_F(GeneratorTest, TheCMakeListsJoinsTheRun)
{
    const std::string strLists = "project(p)\nadd_library(geo STATIC\n    a.cpp\n)\n";
    WriteFile(m_dir / "CMakeLists.txt", strLists);
    COutputStyle style;
    style.m_strCMakeTarget = "geo";
    ASSERT_EQ(GenerateClassFiles(m_spec, m_more, m_strHTemplate, m_strCppTemplate, m_host, style),
              GenerationResult::Written)
        << (m_host.m_messages.empty() ? "" : m_host.m_messages[0]);
    // Where the sources stand on lines of their own, each new file gets its own line with the
    // indent of a.cpp, ahead of the closing parenthesis.
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"),
              "project(p)\nadd_library(geo STATIC\n    a.cpp\n    item.h\n    item.cpp\n)\n");
    EXPECT_EQ(DirectoryNames(m_dir.Path()),
              (std::vector<std::string>{"CMakeLists.txt", "item.cpp", "item.h"}));

    // A refusal writes nothing.
    WriteFile(m_dir / "CMakeLists.txt", strLists);
    // The host has no answers, so a question about the old item.h would have ended as Declined.
    // Refused shows that the target is looked up before anyone is asked.
    fs::remove(m_dir / "item.cpp");
    WriteFile(m_dir / "item.h", "old");
    style.m_strCMakeTarget = "other";
    m_spec.m_strFileName = m_dir / "Item";
    EXPECT_EQ(GenerateClassFiles(m_spec, m_more, m_strHTemplate, m_strCppTemplate, m_host, style),
              GenerationResult::Refused);
    EXPECT_EQ(m_host.m_messages.back(),
              m_dir / "CMakeLists.txt" +
                  ":1: target other is defined neither here nor in a CMakeLists.txt between here "
                  "and the new files\nNothing was written.");
    EXPECT_EQ(DirectoryNames(m_dir.Path()), (std::vector<std::string>{"CMakeLists.txt", "item.h"}));

    // Another program edits the list: while the run asks (without the lock), the run
    // reads it again and keeps the edit; once it has read it under the lock, the
    // run refuses to replace it.
    class CEditingHost : public CScriptedHost
    {
    public:
        explicit CEditingHost(std::string strPath) : m_strPath(std::move(strPath)) {}
        // Adds a line after the add_library call, so the call can still be edited and the added
        // line can be told apart in the result.
        void Edit() { WriteFile(m_strPath, ReadFile(m_strPath) + "# edited meanwhile\n"); }
        // Replaces the scripted answers: each question is an edit and a yes, and nothing is
        // recorded. The number of added lines therefore tells how often the run asked.
        bool AskYesNo(const std::string&) override
        {
            Edit();
            return true;
        }
        // Reached when the run has read the list under the lock, so an edit made here comes too
        // late to be taken in.
        std::time_t Now() override
        {
            if (m_bEditOnNow)
                Edit();
            return kTestNow;
        }
        std::string m_strPath;
        bool m_bEditOnNow = false;
    } host(m_dir / "CMakeLists.txt");
    style.m_strCMakeTarget = "geo";
    m_spec.m_strFileName = m_dir / "Item";
    // Only item.h is there, with its old text, so the run asks once and the list is edited once.
    EXPECT_EQ(GenerateClassFiles(m_spec, m_more, m_strHTemplate, m_strCppTemplate, host, style),
              GenerationResult::Written);
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"),
              "project(p)\nadd_library(geo STATIC\n    a.cpp\n    item.h\n    item.cpp\n)\n"
              "# edited meanwhile\n");

    WriteFile(m_dir / "CMakeLists.txt", strLists);
    // Without the two files there is no question and so no edit from AskYesNo; the one made from
    // Now is the only one.
    fs::remove(m_dir / "item.cpp");
    fs::remove(m_dir / "item.h");
    host.m_bEditOnNow = true;
    m_spec.m_strFileName = m_dir / "Item";
    EXPECT_EQ(GenerateClassFiles(m_spec, m_more, m_strHTemplate, m_strCppTemplate, host, style),
              GenerationResult::Refused);
    EXPECT_EQ(host.m_messages.back(), m_dir / "CMakeLists.txt" +
                                          ":2: changed on disk during the run; it is not "
                                          "replaced.\nNothing was written.");
    // The other program's line is kept, and neither source was added to the list, so the refusal
    // covers all three files.
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"), strLists + "# edited meanwhile\n");
    EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"CMakeLists.txt"});
}
