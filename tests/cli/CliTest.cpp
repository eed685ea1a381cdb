#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct CRun
{
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string strTemplate = (fs::temp_directory_path() / "halvern-cli-XXXXXX").string();
        m_dir = mkdtemp(strTemplate.data());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs halvern-gen in the test's directory with standard input from /dev/null.
    CRun Gen(const std::vector<std::string>& args)
    {
        const fs::path out = m_dir / ".out";
        const fs::path err = m_dir / ".err";
        const pid_t pid = fork();
        if (pid == 0)
        {
            if (chdir(m_dir.c_str()) != 0)
                _exit(127);
            const int in = open("/dev/null", O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            Exec(args);
        }
        CRun run;
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        run.nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        run.strOut = ReadFile(out);
        run.strErr = ReadFile(err);
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    [[noreturn]] static void Exec(const std::vector<std::string>& args)
    {
        std::vector<char*> argv{const_cast<char*>(HALVERN_GEN)};
        for (const std::string& strArg : args)
            argv.push_back(const_cast<char*>(strArg.c_str()));
        argv.push_back(nullptr);
        setenv("SOURCE_DATE_EPOCH", "794567100", 1);
        setenv("TZ", "UTC", 1);
        execv(HALVERN_GEN, argv.data());
        _exit(127);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

const std::string kSame = "Names of the class and his father are identical.\nThink again!\n";

} // namespace

TEST_F(CliTest, HelpAndVersion)
{
    CRun run = Gen({"--version"});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strOut, "halvern-gen 1.3.002\n");
    run = Gen({"-h"});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strOut.rfind("Usage: halvern-gen --class NAME --file STEM", 0), 0u);
}

TEST_F(CliTest, UsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--file", "item"},
        {"--class", "CItem"},
        {"--class"},
        {"-c", "CItem", "-f", "item", "--bogus"},
        {"-c", "CItem", "-f", "item", "stray"},
        {"-c", "CItem", "-f", "item", "--with", "default-ctor,nonsense"},
        {"-c", "CItem", "-f", "item", "--typedef", "parent"},
        {"-c", "CItem", "-f", "item", "--kind", "weird", "--base", "CObject"},
        {"-c", "CItem", "-f", "item", "--kind", "dynamic"},
        {"-c", "CItem", "-f", "item", "--typedef", "father"},
        {"-c", "CItem", "-f", "item", "-b", "CObject", "--kind", "serial"},
        {"-c", "CItem", "-f", "item", "-b", "CObject", "--kind", "serial", "--schema="},
        {"-c", "CItem", "-f", "item", "--print=yes"},
    };
    for (const auto& args : cases)
    {
        const CRun run = Gen(args);
        EXPECT_EQ(run.nStatus, 2) << args.back();
        EXPECT_EQ(run.strErr.rfind("halvern-gen: ", 0), 0u) << run.strErr;
        EXPECT_TRUE(run.strOut.empty());
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(CliTest, EngineChecksAnswerEmptyAndBadValues)
{
    const struct
    {
        std::vector<std::string> args;
        std::string strErr;
    } cases[] = {
        {{"--class", "", "--file", "item"}, kSame},
        {{"--class=", "--file=item", "--base="}, kSame},
        {{"-c", "CItem", "-b", "CItem", "-f", "item"}, kSame},
        {{"-c", "My-Item", "-f", "item"},
         "\"My-Item\" isn't definitly valid class name.\nThink again!\n"},
        {{"-c", "Caf\u00E9", "-f", "item"},
         "\"Caf\u00E9\" isn't definitly valid class name.\nThink again!\n"},
        {{"-c", "C\u0108", "-f", "item"},
         "The class name \"C\u0108\" holds the character \"\u0108\" (U+0108), which code page "
         "1252 cannot hold.\n"},
    };
    for (const auto& c : cases)
    {
        const CRun run = Gen(c.args);
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_EQ(run.strErr, c.strErr);
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(CliTest, GeneratesQuietlyWithTheDefaultTexts)
{
    const CRun run = Gen({"-c", "CItem", "-b", "CObject", "-f", "Item"});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.strOut.empty());
    EXPECT_TRUE(run.strErr.empty()) << run.strErr;
    const std::string strHeader = ReadFile(m_dir / "item.h");
    const std::string strRule67(67, '/');
    EXPECT_NE(strHeader.find("\r\n" + strRule67 +
                             "\r\n// Header File item.h\r\n// class CItem\r\n//\r\n"
                             "// 07/03/1995 09:05                             Author:\r\n" +
                             strRule67 + "\r\n\r\n#ifndef __CItem_H\r\n"),
              std::string::npos)
        << strHeader;
    const std::string strCpp = ReadFile(m_dir / "item.cpp");
    EXPECT_NE(strCpp.find("#include \"item.h\"\r\n"), std::string::npos);
    EXPECT_NE(strCpp.find(strRule67 + "\r\n// class CItem\r\n//*****"), std::string::npos);
}

TEST_F(CliTest, OptionsReachTheFiles)
{
    const CRun run = Gen({"-c", "CItem", "-b", "CObject", "-f", "item", "--kind", "Serial",
                          "--schema", "2", "--without", "default-ctor,operator=", "--with",
                          "private-data", "--typedef", "all", "--no-message-map"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const std::string strHeader = ReadFile(m_dir / "item.h");
    // A run-time class kind brings the default constructor back.
    EXPECT_NE(strHeader.find("\tCItem ();\r\n"), std::string::npos);
    EXPECT_EQ(strHeader.find("operator="), std::string::npos);
    EXPECT_NE(strHeader.find("\tenum { SERIAL_SCEME = 2 };\r\n"), std::string::npos);
    EXPECT_NE(strHeader.find("private:\r\n// Members:\r\n"), std::string::npos);
    EXPECT_NE(strHeader.find("\ttypedef CObject PARENT;\r\n"), std::string::npos);
    EXPECT_NE(strHeader.find("typedef CItem&       \tRCItem;\r\n"), std::string::npos);
    EXPECT_EQ(strHeader.find("AFX_MSG"), std::string::npos);

    // Without a base class "all" leaves the father typedef out, as "On" does.
    ASSERT_EQ(Gen({"-c", "CBar", "-f", "bar", "--typedef", "all"}).nStatus, 0);
    const std::string strBar = ReadFile(m_dir / "bar.h");
    EXPECT_EQ(strBar.find("PARENT"), std::string::npos);
    EXPECT_NE(strBar.find("\ttypedef CBar&       \tRTHIS;\r\n"), std::string::npos);
}

TEST_F(CliTest, PrintWritesTheSameBytesToStandardOutput)
{
    const CRun printed = Gen({"-c", "CItem", "-f", "item", "--print"});
    EXPECT_EQ(printed.nStatus, 0);
    EXPECT_TRUE(Names().empty());
    ASSERT_EQ(Gen({"-c", "CItem", "-f", "item"}).nStatus, 0);
    EXPECT_EQ(printed.strOut, ReadFile(m_dir / "item.h") + ReadFile(m_dir / "item.cpp"));
    // --print neither asks nor minds existing files.
    EXPECT_EQ(Gen({"-c", "CItem", "-f", "item", "--print"}).strOut, printed.strOut);
}

TEST_F(CliTest, ExistingFilesNeedYes)
{
    std::ofstream(m_dir / "item.h") << "old";
    CRun run = Gen({"-c", "CItem", "-f", "item"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strErr.rfind("item.h\nThis file exist.\nReplace it?\n", 0), 0u) << run.strErr;
    EXPECT_EQ(ReadFile(m_dir / "item.h"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"item.h"});

    run = Gen({"-c", "CItem", "-f", "item", "--yes"});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.strErr.empty());
    EXPECT_NE(ReadFile(m_dir / "item.h"), "old");
}

TEST_F(CliTest, FileFailureIsStatusThree)
{
    fs::create_directory(m_dir / "item.h");
    CRun run = Gen({"-c", "CItem", "-f", "item", "-y"});
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_EQ(run.strErr, "I/O Error\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"item.h"});

    run = Gen({"-c", "CItem", "-f", "missing/item"});
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_EQ(run.strErr, "I/O Error\n");
}

TEST_F(CliTest, AsksOnATerminal)
{
    std::ofstream(m_dir / "item.h") << "old";
    for (const char* szAnswer : {"n\n", "y\n"})
    {
        int nMaster = -1;
        const pid_t pid = forkpty(&nMaster, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            if (chdir(m_dir.c_str()) != 0)
                _exit(127);
            Exec({"-c", "CItem", "-f", "item"});
        }
        std::string strScreen;
        char buffer[256];
        bool bAnswered = false;
        for (;;)
        {
            pollfd pfd{nMaster, POLLIN, 0};
            if (poll(&pfd, 1, 10000) <= 0)
                break;
            const ssize_t n = read(nMaster, buffer, sizeof buffer);
            if (n <= 0)
                break;
            strScreen.append(buffer, static_cast<std::size_t>(n));
            if (!bAnswered && strScreen.find("[y/N] ") != std::string::npos)
            {
                ASSERT_EQ(write(nMaster, szAnswer, 2), 2);
                bAnswered = true;
            }
        }
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        close(nMaster);
        EXPECT_TRUE(bAnswered) << strScreen;
        EXPECT_NE(strScreen.find("Replace it?"), std::string::npos);
        EXPECT_EQ(WEXITSTATUS(nStatus), szAnswer[0] == 'y' ? 0 : 1);
        EXPECT_EQ(ReadFile(m_dir / "item.h") == "old", szAnswer[0] == 'n');
    }
}

TEST_F(CliTest, TemplateDocuments)
{
    CRun run = Gen({"--new-template", "new.tpl"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    const std::string strNew = ReadFile(m_dir / "new.tpl");
    EXPECT_EQ(strNew.size(), 734u);
    EXPECT_EQ(strNew.substr(0, 1), "\xF1");

    // An existing document is replaced only when allowed.
    std::ofstream(m_dir / "new.tpl", std::ios::trunc) << "keep";
    run = Gen({"--new-template", "new.tpl"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strErr.find("new.tpl\nThis file exist.\nReplace it?"), std::string::npos);
    EXPECT_EQ(ReadFile(m_dir / "new.tpl"), "keep");
    EXPECT_EQ(Gen({"--new-template", "new.tpl", "--yes"}).nStatus, 0);
    EXPECT_EQ(ReadFile(m_dir / "new.tpl"), strNew);

    // The document's two texts head the two files.
    const std::string strHeader = "// <ClassName>\n";
    const std::string strLength = {'\xFF', '\x04', '\x00'};
    std::ofstream(m_dir / "mine.tpl", std::ios::binary)
        << static_cast<char>(strHeader.size()) << strHeader << strLength << "// x";
    run = Gen({"-c", "CItem", "-f", "item", "-t", "mine.tpl", "--print"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("\r\n// CItem\r\n\r\n#ifndef __CItem_H"), std::string::npos);
    EXPECT_NE(run.strOut.find("\r\n// x//****"), std::string::npos);

    // A document that cannot be read ends the run with its message.
    std::ofstream(m_dir / "short.tpl", std::ios::binary) << "\x05"
                                                         << "abc";
    for (const char* szDoc : {"short.tpl", "missing.tpl"})
    {
        run = Gen({"-c", "CItem", "-f", "item", "-t", szDoc});
        EXPECT_EQ(run.nStatus, 3) << szDoc;
        EXPECT_FALSE(run.strErr.empty());
        EXPECT_FALSE(fs::exists(m_dir / "item.h"));
    }
    EXPECT_EQ(run.strErr, (m_dir / "missing.tpl").string() +
                              "\nCannot find this file.\nPlease verify that the correct path and "
                              "file name are given.\n");
}

TEST_F(CliTest, VerboseNamesTheFilesWritten)
{
    fs::create_directory(m_dir / "src");
    CRun run = Gen({"-vc", "CItem", "-f", "src/Item"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote src/item.h\nhalvern-gen: wrote src/item.cpp\n");
    run = Gen({"--new-template", "mine.tpl", "--verbose"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote mine.tpl\n");
    // Silence is the default.
    EXPECT_TRUE(Gen({"-c", "CItem", "-f", "item"}).strOut.empty());
}
