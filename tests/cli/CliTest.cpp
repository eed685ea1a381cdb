/*
 * Starts the halvern-gen program as a child process and checks its exit status, its two output
 * streams and the files it leaves in a temporary folder. Gen forks, redirects the three standard
 * streams and hands over to Exec, which fixes the clock and the time limit before it replaces the
 * child. Tests that need a terminal call Exec from a forkpty child, and those that need a shell's
 * redirection, a pipe or another clock use std::system with a command line of their own. The
 * fixture's hook and program path act on later Gen runs, so a test sets them before a run and
 * clears the hook when the next run must start plainly. Environment variables set in the test
 * process reach the children, and are put back or unset before the test goes on to other work or
 * ends.
 */
#include "JsonSchemaCheck.h"
#include "TestSupport.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// What one run left behind, read after the child has ended. nStatus is the exit status from 0 to
// 255, or -1 for a run that a signal ended or that did not start, so a comparison with an expected
// status of 0 to 3 fails for both.
struct CRun
{
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

// GoogleTest builds a new fixture object for each test, so the temporary folder, the hook and the
// program path start afresh and no test sees what another one left in them.
class CliTest : public ::testing::Test
{
protected:
    // Runs halvern-gen in the test's directory with standard input from /dev/null. A
    // program that cannot be started fails the test with the reason, and the run's
    // status is -1, never the 127 of a failed exec, which could pass for halvern-gen's.
    CRun Gen(const std::vector<std::string>& args)
    {
        // The two streams go to files rather than pipes, so a run may write any amount to either
        // without waiting for a reader. They lie in the test's own folder, where the child may
        // write, and are removed before Gen returns, so that Names() then shows only what the
        // program left.
        const fs::path out = m_dir / ".out";
        const fs::path err = m_dir / ".err";
        int execFds[2];
        // The close-on-exec flag is what makes the pipe tell success from failure: a successful
        // execv closes the child's write end and the parent reads an end of file with no bytes,
        // while after a failed one ExecFailed still has the descriptor to write its reason to.
        if (pipe2(execFds, O_CLOEXEC) != 0)
        {
            ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
            return {};
        }
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(execFds[0]);
            // Only the child's copy of the fixture is changed here. In the parent the member stays
            // -1.
            m_fdExecError = execFds[1];
            // Relative names in the arguments and in the expected messages are taken from the
            // test's folder, so the change of folder comes before the program starts. It happens
            // in the child alone; the test process keeps its own current folder.
            if (chdir(m_dir.c_str()) != 0)
                ExecFailed("cannot enter " + m_dir.string());
            const int in = open("/dev/null", O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // dup2 gives the program these files as descriptors 0, 1 and 2. The copies it makes do
            // not carry a close-on-exec flag, so they stay open across execv.
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            // The hook runs after the redirections and just before the program starts. So it can
            // replace descriptor 0 once more, as the test of "-t -" does, or set a limit that the
            // program inherits, and the test process itself is not touched by either.
            if (m_fnInChild)
                m_fnInChild();
            Exec(args);
        }
        // The parent has to give up its copy of the write end first. While it holds one, the read
        // below would never see the end of the pipe, even after the child had started the program
        // or ended.
        close(execFds[1]);
        std::string strExecError;
        char buffer[512];
        // Blocks until the child has either started the program or ended. A read broken off by a
        // signal (EINTR) is tried again, any other error ends the loop, and a reason longer than
        // the buffer is put together from several reads.
        for (ssize_t n; (n = read(execFds[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                strExecError.append(buffer, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        close(execFds[0]);
        CRun run;
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        // A child ended by a signal has no exit status. It is given as -1, which the test of the
        // killed dump expects, and which also shows a run that the alarm ended.
        run.nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        // Text in the pipe means that the program did not start. The child then ended with 127,
        // which is replaced by -1 so that it cannot be taken for a status of the program's own.
        if (!strExecError.empty())
        {
            ADD_FAILURE() << strExecError;
            run.nStatus = -1;
        }
        // Read only after waitpid, when the child has ended and has no more to write.
        run.strOut = ReadFile(out);
        run.strErr = ReadFile(err);
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    // Does not return: either execv replaces the process or ExecFailed ends it. It must therefore
    // be called in a forked child only, as Gen and the forkpty tests do. The environment changes
    // and the alarm made here stay in that child.
    [[noreturn]] void Exec(const std::vector<std::string>& args) const
    {
        // execv takes pointers to non-const characters but does not write through them, hence the
        // casts. The pointers lead into m_program and args, which both outlive the call. The first
        // entry is the program's own name by convention.
        std::vector<char*> argv{const_cast<char*>(m_program.c_str())};
        for (const std::string& strArg : args)
            argv.push_back(const_cast<char*>(strArg.c_str()));
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        // A run that hangs ends with a signal and fails its test.
        alarm(20);
        // Fixes the moment and the zone that the generated files name: 794567100 seconds are 9196
        // days and 32700 seconds, so 7 March 1995, 09:05 UTC, which the tests expect as
        // "07/03/1995 09:05". The last argument lets these values replace any that the environment
        // holds, so a test that wants another moment cannot go through Gen.
        setenv("SOURCE_DATE_EPOCH", "794567100", 1);
        setenv("TZ", "UTC", 1);
        execv(m_program.c_str(), argv.data());
        // Reached only when execv has failed, since a successful call does not come back; errno is
        // still that of the failure.
        ExecFailed("cannot start " + m_program.string() + ": " + std::strerror(errno));
    }

    // In the child: tells the parent why halvern-gen did not start, when it listens.
    [[noreturn]] void ExecFailed(const std::string& strWhy) const
    {
        // Gen's children have a pipe here. Those made by forkpty have -1 and say nothing, so for
        // them a failed start shows only as the status 127.
        if (m_fdExecError >= 0)
        {
            const ssize_t n = write(m_fdExecError, strWhy.data(), strWhy.size());
            static_cast<void>(n);
        }
        // _exit and not exit: the child is a copy of the test program, and exit would run its exit
        // handlers and write out buffered output that the parent will write as well.
        _exit(127);
    }

    // Makes the runs of this test start the copy of halvern-gen that user can reach;
    // false, with the reason, when there is none.
    bool RunnableBy(const CUnprivileged& user, std::string& strWhy)
    {
        // Runnable gives the path to start, or an empty one with the reason in strWhy. On an empty
        // path the program is set back to the usual one, so that the cases that need no other
        // account still run. Otherwise strWhy becomes the answer about the folder above the
        // test's, where X_OK on a folder asks for the right to pass through it.
        m_program = user.Runnable(HALVERN_GEN, strWhy);
        if (m_program.empty())
            m_program = HALVERN_GEN;
        else // the test's folder is given to the account, the one above must let it in
            strWhy = user.CannotReach(m_dir.parent_path(), X_OK);
        return strWhy.empty();
    }

    // The expected lists stand in ascending order (".err" before ".out", "item.cpp" before
    // "item.h"), and a new one has to keep to that.
    std::vector<std::string> Names() const { return DirectoryNames(m_dir); }

    // What the child does before it starts halvern-gen (a limit, a signal's handling).
    std::function<void()> m_fnInChild;
    // The program that Exec starts. RunnableBy may put another path here, which then holds for the
    // later runs of the same test, whoever they run as.
    fs::path m_program = HALVERN_GEN;
    // The write end of Gen's pipe, set in its child only; -1 means that nobody listens for the
    // reason of a failed start.
    int m_fdExecError = -1;
    // Must stay declared before m_dir, which is built from it: members are initialised in the
    // order of their declaration.
    CTempDir m_temp;
    fs::path m_dir = m_temp.Path();
};

// Expected when --class and --base give the same name. The tests compare whole messages, so a
// changed letter or line end in the program's text shows up here.
const std::string kSame =
    "halvern-gen: Names of the class and his father are identical.\nThink again!\n";

} // namespace

// Both options answer on standard output with the status 0, without the --class and --file that a
// generating run needs.
TEST_F(CliTest, HelpAndVersion)
{
    CRun run = Gen({"--version"});
    EXPECT_EQ(run.nStatus, 0);
    // The version as package managers spell it; the files keep the classic 1.3.002.
    EXPECT_EQ(run.strOut, "halvern-gen 1.3.2\n");
    run = Gen({"-h"});
    EXPECT_EQ(run.nStatus, 0);
    // rfind with the start position 0 can match at the beginning only, so 0 means "starts with"
    // and npos means that it does not. The tests use this form for prefixes throughout.
    EXPECT_EQ(run.strOut.rfind("Usage: halvern-gen --class NAME --file STEM", 0), 0u);
}

// A command line that is wrong in itself ends with status 2, a message on standard error and
// nothing on standard output. Values that are well formed as options but refused by the name
// checks end with 1 instead, as the next test shows.
TEST_F(CliTest, UsageErrors)
{
    // Several of these values are accepted elsewhere and fail here for want of a companion:
    // "--kind dynamic" needs --base, "--kind serial" needs --schema as well, --ignore-date needs
    // --diff. Others mix two modes, such as --new-template with --class, or leave out one of the
    // two names a generating run needs.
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
        {"--class", "", "--file", "item"},
        {"--class=", "--file=item", "--base="},
        {"-c", "CItem", "-f", ""},
        {"-c", "CItem", "-f", "src/"},
        {"-c", "CItem", "-f", "item", "--schema", "1"},
        {"-c", "CItem", "-f", "item", "--no-message-map"},
        {"-c", "CItem", "-f", "item", "--new-template", "new.tpl"},
        {"--new-template", "new.tpl", "--dump-template", "new.tpl", "dir"},
        {"--dump-template", "new.tpl"},
        {"--header-text", "h.txt", "-c", "CItem", "-f", "item"},
        // Empty values, and lists that name nothing.
        {"-c", "CItem", "-f", "item", "--with", ""},
        {"-c", "CItem", "-f", "item", "--with", ","},
        {"-c", "CItem", "-f", "item", "--without", ""},
        {"-c", "CItem", "-f", "item", "--typedef", ""},
        {"-c", "CItem", "-f", "item", "--typedef", ",,"},
        {"-c", "CItem", "-f", "item", "--style", ""},
        {"-c", "CItem", "-f", "item", "--base", ""},
        {"-c", "CItem", "-f", "item", "--template", ""},
        {"-c", "CItem", "-f", "item", "--kind", ""},
        {"-c", "CItem", "-f", "item", "--ignore-date"},
    };
    for (const auto& args : cases)
    {
        const CRun run = Gen(args);
        // Many cases begin alike, so the last argument is printed to tell which one failed.
        EXPECT_EQ(run.nStatus, 2) << args.back();
        EXPECT_EQ(run.strErr.rfind("halvern-gen: ", 0), 0u) << run.strErr;
        EXPECT_TRUE(run.strOut.empty());
    }
    // Checked once after all the runs: no run removes files, so anything that one of them wrote
    // would still be here.
    EXPECT_TRUE(Names().empty());
}

// The option parser takes these values, and the checks on names, file name and schema refuse them
// with status 1. Standard error is compared as a whole, so an extra line fails the test as much as
// a missing one.
TEST_F(CliTest, EngineChecksAnswerEmptyAndBadValues)
{
    const struct
    {
        std::vector<std::string> args;
        std::string strErr;
    } cases[] = {
        {{"-c", "CItem", "-b", "CItem", "-f", "item"}, kSame},
        // The classic text, then the reason in a line of its own.
        {{"-c", "My-Item", "-f", "item"},
         "halvern-gen: \"My-Item\" isn't definitly valid class name.\nThink again!\n"
         "halvern-gen: a name holds only letters A to Z, digits and _\n"},
        {{"-c", "Caf\u00E9", "-f", "item"},
         "halvern-gen: \"Caf\u00E9\" isn't definitly valid class name.\nThink again!\n"
         "halvern-gen: a name holds only letters A to Z, digits and _\n"},
        // A keyword would give "class class", which cannot compile.
        {{"-c", "class", "-f", "item"},
         "halvern-gen: \"class\" isn't definitly valid class name.\nThink again!\n"
         "halvern-gen: \"class\" is a C++ keyword\n"},
        {{"-c", "CItem", "-b", "int", "-f", "item"},
         "halvern-gen: \"int\" isn't definitly valid class name.\nThink again!\n"
         "halvern-gen: \"int\" is a C++ keyword\n"},
        {{"-c", "1Foo", "-f", "item"},
         "halvern-gen: \"1Foo\" isn't definitly valid class name.\nThink again!\n"
         "halvern-gen: a name begins with a letter or _\n"},
        {{"-c", "geo::Foo", "-f", "item"},
         "halvern-gen: \"geo::Foo\" isn't definitly valid class name.\nThink again!\n"
         "halvern-gen: a qualified name needs an output style (.halvern-style)\n"},
        {{"-c", "geo::class", "-f", "item"},
         "halvern-gen: \"geo::class\" isn't definitly valid class name.\nThink again!\n"
         "halvern-gen: \"class\" is a C++ keyword\n"},
        {{"-c", "C\u0108", "-f", "item"},
         "halvern-gen: The class name \"C\u0108\" holds the character \"\u0108\" (U+0108), which "
         "code page 1252 cannot hold.\n"},
        {{"-c", "Caf\xE9", "-f", "item"},
         "halvern-gen: The class name \"Caf\xE9\" is not UTF-8: its byte 0xE9 is no part of a "
         "UTF-8 character.\n"},
        {{"-c", "CItem", "-f", "it\xE9m"},
         "halvern-gen: The file name \"it\xE9m\" cannot be written into the generated files:\nit "
         "is not UTF-8 (its byte 0xE9 is no part of a UTF-8 character).\nThink again!\n"},
        {{"-c", "CItem", "-b", "CObject", "-f", "item", "--kind", "serial", "--schema", "a b"},
         "halvern-gen: The serial schema \"a b\" is neither a number nor a name.\nThink again!\n"},
        {{"-c", "CItem", "-b", "CObject", "-f", "item", "--kind", "serial", "--schema", "a b",
          "--print"},
         "halvern-gen: The serial schema \"a b\" is neither a number nor a name.\nThink again!\n"},
        {{"-c", "CItem", "-b", "CObject", "-f", "item", "--kind", "serial", "--schema", "a b",
          "--diff"},
         "halvern-gen: The serial schema \"a b\" is neither a number nor a name.\nThink again!\n"},
    };
    for (const auto& c : cases)
    {
        // The bad schema comes three times, plain, with --print and with --diff: the same values
        // are refused in the same words whether or not the run would write.
        const CRun run = Gen(c.args);
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_EQ(run.strErr, c.strErr);
    }
    EXPECT_TRUE(Names().empty());
}

// An option without effect is no error: the run does its work with status 0 and says on standard
// error what it passed over. Where the option does have an effect, as --guard-prefix has with
// "--guard macro", standard error must stay empty.
TEST_F(CliTest, OptionsThatDoNothingAreTold)
{
    const struct
    {
        // In the case with two notices --class is told before --with, although --with stands first
        // on the command line: the notices do not follow the order of the arguments.
        std::vector<std::string> args;
        std::string strErr;
    } cases[] = {
        {{"-c", "CItem", "-f", "item", "--print", "--style", "none", "--guard-prefix", "geo"},
         "halvern-gen: --guard-prefix does nothing: the include guard is classic, not macro "
         "(--guard macro)\n"},
        {{"-c", "CItem", "-f", "item", "--print", "--guard", "macro", "--guard-prefix", "geo"}, ""},
        {{"--show-style", "--print"}, "halvern-gen: --print does nothing with --show-style\n"},
        {{"--show-style", "--with", "private-data", "-c", "CItem"},
         "halvern-gen: --class does nothing with --show-style\n"
         "halvern-gen: --with does nothing with --show-style\n"},
        {{"--show-style", "-f", "item", "--guard", "macro"}, ""},
    };
    for (const auto& c : cases)
    {
        const CRun run = Gen(c.args);
        EXPECT_EQ(run.nStatus, 0) << c.args[1];
        EXPECT_EQ(run.strErr, c.strErr);
        EXPECT_FALSE(run.strOut.empty());
    }
}

TEST_F(CliTest, AnInvalidSourceDateEpochIsAnError)
{
    for (const char* szAction : {"", "--print", "--diff"})
    {
        // Started through the shell, because Exec would overwrite SOURCE_DATE_EPOCH with its own
        // value. The empty action leaves a plain generating run, so the value is refused with and
        // without files to write.
        const std::string strCommand = "cd '" + m_dir.string() + "' && SOURCE_DATE_EPOCH=1e9 " +
                                       HALVERN_GEN + " -c CItem -f item " + szAction +
                                       " >.out 2>.err";
        // std::system gives a wait status, not the exit status, so it is taken apart in the same
        // way as waitpid's. The shell passes on the status of its last command, here the
        // program's.
        const int nStatus = std::system(strCommand.c_str());
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) << szAction;
        EXPECT_EQ(ReadFile(m_dir / ".err"), "halvern-gen: SOURCE_DATE_EPOCH is \"1e9\", not a "
                                            "number of seconds since 1970 (digits 0 to 9 only)\n");
        EXPECT_EQ(ReadFile(m_dir / ".out"), "");
        // The shell made the two dot files and nothing removes them here, unlike after Gen; apart
        // from them the folder must be empty.
        EXPECT_EQ(Names(), (std::vector<std::string>{".err", ".out"}));
    }
}

// The stem is typed "Item" and the files are item.h and item.cpp: the classic output puts the file
// name in lower case, while the class name keeps its spelling.
TEST_F(CliTest, GeneratesQuietlyWithTheDefaultTexts)
{
    const CRun run = Gen({"-c", "CItem", "-b", "CObject", "-f", "Item"});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.strOut.empty());
    EXPECT_TRUE(run.strErr.empty()) << run.strErr;
    const std::string strHeader = ReadFile(m_dir / "item.h");
    const std::string strRule67(67, '/');
    // The expected text begins with a line end, so the rule must start a line but need not be the
    // first one. It pins the CR LF line ends, the date fixed by Exec, the file name as written on
    // disk and the include guard made from the class name.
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
    // "Serial" is written with a capital here and in lower case elsewhere, and both are taken. The
    // options pull against each other on purpose: --without default-ctor meets a kind that needs
    // that constructor.
    const CRun run = Gen({"-c", "CItem", "-b", "CObject", "-f", "item", "--kind", "Serial",
                          "--schema", "2", "--without", "default-ctor,operator=", "--with",
                          "private-data", "--typedef", "all", "--no-message-map"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const std::string strHeader = ReadFile(m_dir / "item.h");
    // A run-time class kind brings the default constructor back.
    EXPECT_NE(strHeader.find("\tCItem ();\r\n"), std::string::npos);
    EXPECT_EQ(strHeader.find("operator="), std::string::npos);
    // The 2 is the value given with --schema, carried into the class as an enumerator.
    EXPECT_NE(strHeader.find("\tenum { SERIAL_SCEME = 2 };\r\n"), std::string::npos);
    EXPECT_NE(strHeader.find("private:\r\n// Members:\r\n"), std::string::npos);
    // "--typedef all" includes one for the base class, which is there to be named in this run; the
    // run below has none.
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
    // The two files follow each other, header first, with nothing between them: standard output is
    // a plain file here. On a terminal each would get a line with its name.
    EXPECT_EQ(printed.strOut, ReadFile(m_dir / "item.h") + ReadFile(m_dir / "item.cpp"));
    // --print neither asks nor minds existing files.
    EXPECT_EQ(Gen({"-c", "CItem", "-f", "item", "--print"}).strOut, printed.strOut);
}

TEST_F(CliTest, ExistingFilesNeedYes)
{
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the program starts. A named stream would still hold the bytes in its buffer.
    std::ofstream(m_dir / "item.h") << "old";
    // Standard input is /dev/null, so nobody answers the question. The run takes that as a refusal
    // and ends with status 1, leaving the old file and not writing the other one.
    CRun run = Gen({"-c", "CItem", "-f", "item"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strErr.rfind("halvern-gen: item.h\nThis file exist.\nReplace it?\n", 0), 0u)
        << run.strErr;
    EXPECT_EQ(ReadFile(m_dir / "item.h"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"item.h"});

    // With --yes the question is not put at all, hence the empty standard error.
    run = Gen({"-c", "CItem", "-f", "item", "--yes"});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_TRUE(run.strErr.empty());
    EXPECT_NE(ReadFile(m_dir / "item.h"), "old");
}

TEST_F(CliTest, FileFailureIsStatusThree)
{
    // What stands at the header's place, refused before anything is written and kept
    // as it was. A read-only file is refused only to an ordinary user: root may write it.
    const struct
    {
        // A case is named for the failure messages and for the list of cases that could not run.
        // Its set-up is a plain function pointer, so the lambdas below may capture nothing and
        // work only on the folder they are given.
        const char* szName;
        void (*pSetUp)(const fs::path&);
        std::vector<std::string> args;
        std::string strReason;
        // Set for the cases that rest on file permissions, which hold back an ordinary account but
        // not root.
        bool bUnprivileged = false;
        std::string strWayOut = {}; // the line after the reason, if any
    } cases[] = {
        {"directory",
         [](const fs::path& dir) { fs::create_directory(dir / "item.h"); },
         {"-c", "CItem", "-f", "item", "-y"},
         "item.h: Is a directory"},
        {"missing folder",
         [](const fs::path&) {},
         {"-c", "CItem", "-f", "missing/item"},
         "missing/item.h: No such file or directory",
         false,
         "the folder missing does not exist: make it first (mkdir -p missing)"},
        {"read-only file",
         [](const fs::path& dir)
         {
             WriteFile(dir / "item.h", "old");
             chmod((dir / "item.h").c_str(), 0444);
         },
         {"-c", "CItem", "-f", "item", "-y"},
         "item.h: Permission denied",
         true,
         "this account may not write item.h (or in .): choose another --file, or ask the owner"},
        {"read-only folder",
         [](const fs::path& dir)
         {
             fs::create_directory(dir / "ro");
             chmod((dir / "ro").c_str(), 0555);
         },
         {"-c", "CItem", "-f", "ro/item"},
         "ro/item.h: Permission denied",
         true,
         "this account may not write ro/item.h (or in ro): choose another --file, or ask the "
         "owner"},
        {"named pipe",
         [](const fs::path& dir) { mkfifo((dir / "item.h").c_str(), 0644); },
         {"-c", "CItem", "-f", "item", "-y"},
         "item.h: Invalid argument"},
        // A link is refused as a link, whatever it leads to, dangling too.
        {"link to /dev/null",
         [](const fs::path& dir) { fs::create_symlink("/dev/null", dir / "item.h"); },
         {"-c", "CItem", "-f", "item", "-y"},
         "item.h is a link to /dev/null; it is not replaced"},
        {"link to a folder",
         [](const fs::path& dir)
         {
             fs::create_directory(dir / "folder");
             fs::create_symlink("folder", dir / "item.h");
         },
         {"-c", "CItem", "-f", "item", "-y"},
         "item.h is a link to folder; it is not replaced"},
        {"dangling link, without --yes",
         [](const fs::path& dir) { fs::create_symlink("missing.h", dir / "item.h"); },
         {"-c", "CItem", "-f", "item"},
         "item.h is a link to missing.h; it is not replaced"},
    };
    // When no other account can be used, or it cannot reach the program or the folder, strWhyNot
    // keeps the reason for the skip message at the end. RunnableBy is asked only when the account
    // is available.
    const CUnprivileged user;
    std::string strWhyNot = user.Reason();
    const bool bUnprivileged = user.Available() && RunnableBy(user, strWhyNot);
    std::string strNotRun;
    for (const auto& c : cases)
    {
        if (c.bUnprivileged && !bUnprivileged)
        {
            // Such cases are noted and passed over, so that the rest are still checked. The skip
            // comes after the loop, since it would end the test at once.
            strNotRun += std::string(" ") + c.szName;
            continue;
        }
        // Each case begins with an empty folder made anew, so neither a file nor an owner or mode
        // set for the case before it carries over.
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        c.pSetUp(m_dir);
        // Taken after the set-up and compared after the run: the refused run may neither add a
        // name, such as the item.cpp it did not get to or a temporary file, nor take one away.
        std::vector<std::string> before = Names();
        // Held in a lambda so that the same checks can run either directly or inside user.Run,
        // under the other account.
        auto check = [&]
        {
            const CRun run = Gen(c.args);
            EXPECT_EQ(run.nStatus, 3) << c.szName;
            // A link is refused in one line of its own. The other failures give "I/O Error", then
            // the file with the system's reason, and a third line where there is a way out to
            // suggest. The two forms are told apart by the words in strReason.
            const bool bLink = c.strReason.find(" is a link to ") != std::string::npos;
            EXPECT_EQ(run.strErr,
                      bLink ? "halvern-gen: " + c.strReason + "\n"
                            : "halvern-gen: I/O Error\nhalvern-gen: cannot create " + c.strReason +
                                  "\n" +
                                  (c.strWayOut.empty() ? std::string()
                                                       : "halvern-gen: " + c.strWayOut + "\n"))
                << c.szName;
            EXPECT_EQ(Names(), before) << c.szName;
            // is_regular_file follows links, so a link to a device or a folder, or to nothing,
            // does not count. The bytes are compared just for the read-only item.h.
            if (fs::is_regular_file(m_dir / "item.h"))
            {
                EXPECT_EQ(ReadFile(m_dir / "item.h"), "old") << c.szName;
            }
        };
        if (c.bUnprivileged)
        {
            // The folder goes to the account that runs the program, so that what refuses the write
            // is the mode set in the case and not the owner of the folder.
            user.Give(m_dir);
            user.Run(check);
        }
        else
            check();
    }
    if (!strNotRun.empty())
        GTEST_SKIP() << "not run:" << strNotRun << ": " << strWhyNot;
}

TEST_F(CliTest, AsksOnATerminal)
{
    std::ofstream(m_dir / "item.h") << "old";
    for (const char* szAnswer : {"n\n", "y\n", "Y\n"})
    {
        int nMaster = -1;
        const pid_t pid = forkpty(&nMaster, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        // In the child. It leaves by _exit or through Exec, so it never runs on into the parent's
        // loop.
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
            // Waits at most ten seconds for more output. If the program stays silent for longer
            // the loop ends, and the alarm set in Exec makes sure that the waitpid below returns.
            pollfd pfd{nMaster, POLLIN, 0};
            if (poll(&pfd, 1, 10000) <= 0)
                break;
            const ssize_t n = read(nMaster, buffer, sizeof buffer);
            // When the program has ended and its side of the terminal is closed, Linux fails the
            // read with EIO rather than giving an end of file, so an error ends the loop in the
            // ordinary course.
            if (n <= 0)
                break;
            strScreen.append(buffer, static_cast<std::size_t>(n));
            // The prompt is looked for in all the text so far, as it may arrive split over two
            // reads. bAnswered keeps a later read from sending the answer again, since the prompt
            // stays in strScreen.
            if (!bAnswered && strScreen.find("[y/N] ") != std::string::npos)
            {
                // Each answer is two bytes, the letter and the line end that makes the terminal
                // hand the line to the program.
                ASSERT_EQ(write(nMaster, szAnswer, 2), 2);
                bAnswered = true;
            }
        }
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        close(nMaster);
        EXPECT_TRUE(bAnswered) << strScreen;
        EXPECT_NE(strScreen.find("Replace it?"), std::string::npos);
        EXPECT_EQ(WEXITSTATUS(nStatus), szAnswer[0] == 'n' ? 1 : 0) << szAnswer;
        // Both sides are booleans: the old text must still be there after "n", and must be gone
        // after "y" or "Y".
        EXPECT_EQ(ReadFile(m_dir / "item.h") == "old", szAnswer[0] == 'n');
        // Puts the starting state back for the next answer. Without this a run after an accepted
        // one would find two files of its own and the check on "old" would mean nothing.
        std::ofstream(m_dir / "item.h") << "old";
        fs::remove(m_dir / "item.cpp");
    }
}

TEST_F(CliTest, InterruptedAtTheQuestionLeavesNothingBehind)
{
    // Each run asks about the file that is there; Ctrl-C on the terminal or a
    // SIGTERM ends it there, by that signal, with the file and nothing else left.
    const struct
    {
        // The three commands that ask before they replace a file: a class, a template document and
        // a style. The last one writes below a folder, which is why the expected names depend on
        // the case further down.
        std::vector<std::string> args;
        const char* szExisting;
    } runs[] = {
        {{"-c", "CItem", "-f", "item"}, "item.h"},
        {{"--new-template", "new.tpl"}, "new.tpl"},
        {{"--new-style", "sub"}, "sub/.halvern-style"},
    };
    for (const int nSignal : {SIGINT, SIGTERM})
        for (const auto& run : runs)
        {
            // All six runs, two signals by three commands, start from the same folder: "sub" and
            // the one existing file. The folder "sub" is made even where it is not used, so the
            // listings can be compared alike.
            fs::remove_all(m_dir);
            fs::create_directories(m_dir / "sub");
            WriteFile(m_dir / run.szExisting, "old");
            int nMaster = -1;
            const pid_t pid = forkpty(&nMaster, nullptr, nullptr, nullptr);
            ASSERT_GE(pid, 0);
            if (pid == 0)
            {
                if (chdir(m_dir.c_str()) != 0)
                    _exit(127);
                Exec(run.args);
            }
            std::string strScreen;
            char buffer[256];
            bool bInterrupted = false;
            for (;;)
            {
                pollfd pfd{nMaster, POLLIN, 0};
                if (poll(&pfd, 1, 10000) <= 0)
                    break;
                const ssize_t n = read(nMaster, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                strScreen.append(buffer, static_cast<std::size_t>(n));
                // The signal is sent only once the question is on the screen, so the program is
                // known to be waiting for the answer and not still starting up.
                if (!bInterrupted && strScreen.find("[y/N] ") != std::string::npos)
                {
                    // The byte 3 is what Ctrl-C sends. The terminal turns it into SIGINT for the
                    // program in its foreground, so the whole way from the key is tested. No key
                    // stands for SIGTERM, which goes to the process directly.
                    if (nSignal == SIGINT)
                        ASSERT_EQ(write(nMaster, "\x03", 1), 1); // as the terminal's Ctrl-C
                    else
                        kill(pid, nSignal);
                    bInterrupted = true;
                }
            }
            int nStatus = 0;
            waitpid(pid, &nStatus, 0);
            close(nMaster);
            const std::string strCase = std::to_string(nSignal) + " " + run.args[0];
            EXPECT_TRUE(bInterrupted) << strCase << strScreen;
            // The program must end by the signal itself, which the parent can see. An ordinary
            // exit with a status such as 130 would not pass.
            EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == nSignal) << strCase;
            EXPECT_EQ(ReadFile(m_dir / run.szExisting), "old") << strCase;
            // For "sub/.halvern-style" the test's folder must show just "sub", and "sub" just
            // ".halvern-style". For "item.h" the folder must show "item.h" and "sub", with "sub"
            // empty. A temporary file left in either place breaks one of the two comparisons.
            const fs::path existing = run.szExisting;
            const bool bInSub = existing.parent_path() == "sub";
            const std::vector<std::string> names =
                bInSub ? std::vector<std::string>{"sub"}
                       : std::vector<std::string>{run.szExisting, "sub"};
            EXPECT_EQ(Names(), names) << strCase;
            const std::vector<std::string> inSub =
                bInSub ? std::vector<std::string>{existing.filename().string()}
                       : std::vector<std::string>{};
            EXPECT_EQ(DirectoryNames(m_dir / "sub"), inSub) << strCase;
        }
}

TEST_F(CliTest, TemplateDocuments)
{
    CRun run = Gen({"--new-template", "new.tpl"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    const std::string strNew = ReadFile(m_dir / "new.tpl");
    // A document is a length, the header text, a length and the source text, as
    // DocumentToTextFilesAndBack spells out. The first byte 0xF1 gives a header text of 241 bytes.
    // The 492 bytes after it are a length in the long form, three bytes, and a source text of 489.
    EXPECT_EQ(strNew.size(), 734u);
    EXPECT_EQ(strNew.substr(0, 1), "\xF1");

    // An existing document is replaced only when allowed.
    std::ofstream(m_dir / "new.tpl", std::ios::trunc) << "keep";
    // Without an answer on standard input the question counts as declined, as it does for a class,
    // and the document keeps its bytes.
    run = Gen({"--new-template", "new.tpl"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strErr.find("new.tpl\nThis file exist.\nReplace it?"), std::string::npos);
    EXPECT_EQ(ReadFile(m_dir / "new.tpl"), "keep");
    EXPECT_EQ(Gen({"--new-template", "new.tpl", "--yes"}).nStatus, 0);
    EXPECT_EQ(ReadFile(m_dir / "new.tpl"), strNew);

    // The document's two texts head the two files.
    const std::string strHeader = "// <ClassName>\n";
    // The long form of a length: FF, then 16 bits with the low byte first, here 4 for "// x". It
    // is taken for a short text as well. The braces build the string from three characters, where
    // a plain literal would end at the zero byte.
    const std::string strLength = {'\xFF', '\x04', '\x00'};
    // strHeader has 15 characters, so its length fits the short form of one byte. The file is
    // opened as binary so that the bytes are written as they stand.
    std::ofstream(m_dir / "mine.tpl", std::ios::binary)
        << static_cast<char>(strHeader.size()) << strHeader << strLength << "// x";
    run = Gen({"-c", "CItem", "-f", "item", "-t", "mine.tpl", "--print"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // The text's single LF comes out as CR LF, and its variable as the class name.
    EXPECT_NE(run.strOut.find("\r\n// CItem\r\n\r\n#ifndef __CItem_H"), std::string::npos);
    // The second text does not end its line, and nothing is put in for it: the rule that follows
    // it in the implementation stands on the same line.
    EXPECT_NE(run.strOut.find("\r\n// x//****"), std::string::npos);

    // A document that cannot be read ends the run with its message, then what failed.
    std::ofstream(m_dir / "short.tpl", std::ios::binary) << "\x05"
                                                         << "abc";
    // A folder can be opened for reading but not read, so it is told with the system's reason
    // instead of as a document of a wrong format.
    fs::create_directory(m_dir / "folder");
    // A named pipe nobody writes to reads as empty at once.
    ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    // The first message gives the full path and the second the name as it was typed, followed by
    // the system's reason.
    const std::string strNotFound = "halvern-gen: " + (m_dir / "missing.tpl").string() +
                                    "\nCannot find this file.\nPlease verify that the correct "
                                    "path and file name are given.\nhalvern-gen: cannot read "
                                    "missing.tpl: No such file or directory\n";
    // short.tpl announces five bytes with its first byte and holds three, so it ends too early.
    // The pipe gives nothing at all and is told in the same words.
    const std::pair<const char*, std::string> unreadable[] = {
        {"short.tpl", "halvern-gen: Unexpected file format.\nhalvern-gen: short.tpl ends before "
                      "its two texts are complete\n"},
        {"fifo", "halvern-gen: Unexpected file format.\nhalvern-gen: fifo ends before its two "
                 "texts are complete\n"},
        {"missing.tpl", strNotFound},
        {"folder", "halvern-gen: cannot read folder: Is a directory\n"},
    };
    for (const auto& [szDoc, strErr] : unreadable)
    {
        run = Gen({"-c", "CItem", "-f", "item", "-t", szDoc});
        EXPECT_EQ(run.nStatus, 3) << szDoc;
        EXPECT_EQ(run.strErr, strErr);
        EXPECT_FALSE(fs::exists(m_dir / "item.h"));
    }
    // A directory is not replaced by a new document, nor asked about.
    run = Gen({"--new-template", "folder", "--yes"});
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_EQ(run.strErr, "halvern-gen: cannot write folder: Is a directory\n");
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
}

TEST_F(CliTest, TemplateFromASlowPipe)
{
    // doc.tpl holds the default texts, so a run that reads it must print what a run without any
    // document prints.
    ASSERT_EQ(Gen({"--new-template", "doc.tpl"}).nStatus, 0);
    const std::string strExpected = Gen({"-c", "CItem", "-f", "item", "--print"}).strOut;
    // The sleep makes the program reach its first read before any byte is there, so it has to wait
    // for the writer and read to the end instead of taking the pipe for empty. The moment and the
    // zone are those that Exec sets, since the two outputs are compared byte for byte, and
    // "timeout 20" takes the place of its alarm.
    const std::string strCommand = "cd '" + m_dir.string() + "' && (sleep 0.3; cat doc.tpl) | " +
                                   "SOURCE_DATE_EPOCH=794567100 TZ=UTC timeout 20 " + HALVERN_GEN +
                                   " -t /dev/stdin -c CItem -f item --print >out 2>err";
    EXPECT_EQ(std::system(strCommand.c_str()), 0) << ReadFile(m_dir / "err");
    EXPECT_EQ(ReadFile(m_dir / "out"), strExpected);
}

TEST_F(CliTest, DocumentToTextFilesAndBack)
{
    // Every byte value, and CR and LF alone, doubled and in both orders, in both texts.
    std::string strHeader;
    // The values 1 to 255 in order, without a zero byte. 10 and 13 are among them as a lone LF and
    // a lone CR.
    for (int n = 1; n < 256; ++n)
        strHeader += static_cast<char>(n);
    strHeader += "A\r\nB\nC\rD\r\r\nE\n\rF\r\n\r\nG\n\n\r\r";
    const std::string strSource = "// <ClassName>\r\n\r\n#include \"<FileName>.h\"\r\n";
    // The lengths as the desktop writes them: one byte up to 254, else FF and 16 bits.
    const auto Length = [](const std::string& str)
    {
        if (str.size() <= 254)
            return std::string(1, static_cast<char>(str.size()));
        // The header text has 255 + 24 = 279 bytes, 0x0117, and so gets FF 17 01. The source text
        // has 43 bytes and gets the one byte 2B. 255 itself needs the long form, as FF in the
        // first place announces it.
        return std::string{'\xFF', static_cast<char>(str.size() & 0xFF),
                           static_cast<char>(str.size() >> 8)};
    };
    const std::string strDoc = Length(strHeader) + strHeader + Length(strSource) + strSource;
    std::ofstream(m_dir / "mine.tpl", std::ios::binary) << strDoc;

    CRun run = Gen({"--dump-template", "mine.tpl", "texts", "-v"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut,
              "halvern-gen: wrote texts/header.txt\nhalvern-gen: wrote texts/source.txt\n");
    // UTF-8 with LF line ends.
    EXPECT_EQ(ReadFile(m_dir / "texts/source.txt"),
              "// <ClassName>\n\n#include \"<FileName>.h\"\n");
    const std::string strDumped = ReadFile(m_dir / "texts/header.txt");
    // Byte 0x80 is the euro sign in code page 1252. Finding U+20AC shows that the dump converts by
    // that code page and does not map each byte to the code point of the same number.
    EXPECT_NE(strDumped.find("\u20AC"), std::string::npos); // 0x80, the euro sign
    // CR LF becomes a plain LF. An LF alone is written as the visible sign U+240A and a CR alone
    // as U+240D, so "D\r\r\nE" gives D, the CR sign, a line end and E. Each byte pattern thus
    // keeps a spelling of its own, and the way back can restore it.
    EXPECT_NE(strDumped.find("\u00FF"
                             "A\nB\u240A"
                             "C\u240D"
                             "D\u240D\nE"),
              std::string::npos)
        << strDumped;

    run = Gen({"--new-template", "back.tpl", "--header-text", "texts/header.txt", "--source-text",
               "texts/source.txt"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // Down to the last byte: the line ends, the signs for lone CR and LF and both forms of the
    // length have all been turned back.
    EXPECT_EQ(ReadFile(m_dir / "back.tpl"), strDoc);

    // Existing text files are replaced only when allowed.
    run = Gen({"--dump-template", "back.tpl", "texts"});
    // One existing text file is enough to stop the dump; the question names header.txt, the first
    // of the two.
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strErr.find("texts/header.txt\nThis file exist.\nReplace it?"),
              std::string::npos);
    EXPECT_EQ(Gen({"--dump-template", "back.tpl", "texts", "--yes"}).nStatus, 0);

    // Text files from an editor: LF or CR LF; one text alone keeps the other default.
    std::ofstream(m_dir / "h.txt", std::ios::binary)
        << "\xEF\xBB\xBF// Caf\xC3\xA9 <ClassName>\r\n//\n";
    run = Gen({"--new-template", "own.tpl", "--header-text", "h.txt"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    run = Gen({"-c", "CItem", "-f", "item", "-t", "own.tpl", "--print"});
    // The byte-order mark is gone, the two UTF-8 bytes of the accented letter have become the one
    // byte E9, and both kinds of line end come out as CR LF.
    EXPECT_NE(run.strOut.find("\r\n// Caf\xE9 CItem\r\n//\r\n\r\n#ifndef"), std::string::npos);
    // No source text was given, so the new document keeps the default one, which names the file
    // this way.
    EXPECT_NE(run.strOut.find("// Implementation File item.cpp"), std::string::npos);

    // What code page 1252 cannot hold is refused, and nothing is written.
    const std::pair<std::string, std::string> refused[] = {
        {"// \xC4\x88\n", "halvern-gen: The header text file \"bad.txt\" holds the character "
                          "\"\u0108\" (U+0108), which code page 1252 cannot hold.\n"},
        {"// \xE9\n", "halvern-gen: The header text file \"bad.txt\" is not UTF-8: its byte 0xE9 "
                      "is no part of a UTF-8 character.\n"},
    };
    for (const auto& [strText, strErr] : refused)
    {
        // The name is the same in each round, so the old content has to be cut off first. C4 88 is
        // the UTF-8 form of U+0108, a character the code page lacks; E9 alone is no UTF-8.
        std::ofstream(m_dir / "bad.txt", std::ios::binary | std::ios::trunc) << strText;
        run = Gen({"--new-template", "bad.tpl", "--header-text", "bad.txt"});
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_EQ(run.strErr, strErr);
        EXPECT_FALSE(fs::exists(m_dir / "bad.tpl"));
    }
    run = Gen({"--new-template", "bad.tpl", "--source-text", "none.txt"});
    // A text file that cannot be read is status 3, while one that was read and holds the wrong
    // characters was status 1 above.
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_EQ(run.strErr, "halvern-gen: cannot read none.txt: No such file or directory\n");
}

// A text from a named pipe whose writer comes late is read until that writer closes;
// one over the limit is told with its size where it has one.
TEST_F(CliTest, TextFilesFromLatePipesAndOverTheLimit)
{
    // The writer is started in the background, so that std::system returns at once, and opens the
    // pipe only after half a second. The program therefore has to wait for it to come, where a
    // template document from a pipe without a writer counts as empty.
    ASSERT_EQ(mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    const std::string strFeed =
        "cd '" + m_dir.string() + "' && (sleep 0.5; printf '// Late <ClassName>\\n' >pipe) &";
    ASSERT_EQ(std::system(strFeed.c_str()), 0);
    CRun run = Gen({"--new-template", "late.tpl", "--header-text", "pipe"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // The document is dumped again to see its text, which shows that the late line arrived whole.
    run = Gen({"--dump-template", "late.tpl", "late"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(ReadFile(m_dir / "late/header.txt"), "// Late <ClassName>\n");

    // 2 x 1024 x 1024 bytes are the 2,097,152 of the message, well over what the 16 bits of a
    // length can give.
    WriteFile(m_dir / "big.txt", std::string(2 * 1024 * 1024, 'a'));
    // A regular file can be told with its exact size. /dev/zero has neither a size nor an end, so
    // the message gives only the bound that was passed, and the run must stop reading by itself.
    const std::pair<std::string, std::string> tooLong[] = {
        {"big.txt", "is 2,097,152 bytes long"},
        {"/dev/zero", "is over 1 MiB long"},
    };
    for (const auto& [strFile, strSaid] : tooLong)
    {
        run = Gen({"--new-template", "long.tpl", "--source-text", strFile});
        EXPECT_EQ(run.nStatus, 3);
        EXPECT_EQ(run.strErr, "halvern-gen: The source text file \"" + strFile + "\" " + strSaid +
                                  "; a template document holds at most 65,535 bytes in each "
                                  "text.\n");
        EXPECT_FALSE(fs::exists(m_dir / "long.tpl"));
    }
}

// A dump killed while it writes leaves temporaries that the next dump takes away; a
// dump that fails takes away the folder it made.
TEST_F(CliTest, DumpTemplateAfterAKilledAndAFailedDump)
{
    ASSERT_EQ(Gen({"--new-template", "doc.tpl"}).nStatus, 0);
    // No byte may be written: the first write ends the run (SIGXFSZ), or fails (EFBIG)
    // when the signal is ignored.
    const auto noBytes = [](bool bIgnoreSignal)
    {
        // Runs in Gen's child only. The limit outlasts execv, and so does an ignored signal, so
        // the program starts with both while the test process can go on writing its files.
        const rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (bIgnoreSignal)
            signal(SIGXFSZ, SIG_IGN);
    };
    fs::create_directory(m_dir / "texts");
    m_fnInChild = [&] { noBytes(false); };
    // Ended by the signal, which Gen gives as -1. The program had no chance to clean up after
    // itself.
    EXPECT_EQ(Gen({"--dump-template", "doc.tpl", "texts"}).nStatus, -1);
    EXPECT_EQ(DirectoryNames(m_dir / "texts").size(), 2u); // the two temporaries
    // Without this the next dump would run under the same limit and fail too.
    m_fnInChild = {};
    // The folder now holds the temporaries of the killed run, and the next dump must leave just
    // its own two files there.
    ASSERT_EQ(Gen({"--dump-template", "doc.tpl", "texts"}).nStatus, 0);
    EXPECT_EQ(DirectoryNames(m_dir / "texts"),
              (std::vector<std::string>{"header.txt", "source.txt"}));

    // With the signal ignored the write fails with an error instead. The program lives on, reports
    // status 3 and can remove the folder it had made for the dump.
    m_fnInChild = [&] { noBytes(true); };
    // (Its message cannot be written either: standard error is a file here too.)
    EXPECT_EQ(Gen({"--dump-template", "doc.tpl", "new/"}).nStatus, 3);
    EXPECT_FALSE(fs::exists(m_dir / "new"));
}

// Another account's style file in a shared sticky folder (as /tmp) above the user's
// project is passed over: the files are classic, and --show-style and -v say why.
TEST_F(CliTest, AnotherAccountsStyleFileIsPassedOverAndTold)
{
    // The planted file must belong to somebody other than the account that runs the program, so
    // the test has to be root to give it away and then run the program as an ordinary account.
    // Where either is impossible the test is skipped.
    CUnprivileged user;
    if (!user.Available() || !user.DropsRoot())
        GTEST_SKIP() << "needs root to make a file of another account";
    if (std::string strWhy; !RunnableBy(user, strWhy))
        GTEST_SKIP() << strWhy;
    user.Give(m_dir);
    const fs::path shared = m_dir / "shared";
    fs::create_directories(shared / "project");
    // Mode 01777 lets any account make files in the folder, while the sticky bit keeps it from
    // removing those of others. Only the project below goes to the account that runs the program.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    user.Give(shared / "project");
    const std::string strPlanted = (shared / ".halvern-style").string();
    WriteFile(strPlanted, "[style]\nline-ends = lf\n");
    // The expected text below gives the owner as "uid 4243", a number without an account name on
    // the test system.
    ASSERT_EQ(chown(strPlanted.c_str(), 4243, 4243), 0);
    const std::string strTold = "skipped " + strPlanted + ": owned by uid 4243\n";
    user.Run(
        [&]
        {
            CRun run = Gen({"--show-style", "-f", "shared/project/widget"});
            EXPECT_EQ(run.nStatus, 0) << run.strErr;
            // The skipped file is told after the last key, whose value is still the classic one.
            EXPECT_TRUE(run.strOut.ends_with("classic\n" + strTold)) << run.strOut;
            run = Gen({"-c", "CWidget", "-f", "shared/project/widget", "-v"});
            EXPECT_EQ(run.nStatus, 0) << run.strErr;
            EXPECT_EQ(run.strOut, "halvern-gen: " + strTold +
                                      "halvern-gen: wrote shared/project/widget.h\n"
                                      "halvern-gen: wrote shared/project/widget.cpp\n");
        });
    // The planted style asks for LF. CR LF in the header shows that the style was not merely
    // reported as skipped but also not used.
    EXPECT_NE(ReadFile(shared / "project/widget.h").find("\r\n"), std::string::npos);
}

TEST_F(CliTest, FileNameWithItsExtensionAndOverriddenOptions)
{
    // A stem typed with the header's or the implementation's extension.
    for (const char* szFile : {"item.h", "Item.CPP"})
    {
        // "-yc" joins two short options, of which the last takes the value. The -y is needed in
        // the second round, which finds the files of the first one. Both spellings must lead to
        // the same pair of files, with the extension neither doubled nor kept in capitals.
        const CRun run = Gen({"-yc", "CItem", "-f", szFile});
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(Names(), (std::vector<std::string>{"item.cpp", "item.h"}));
    }
    const CRun run = Gen({"-c", "CItem", "-b", "CObject", "-f", "x", "--kind", "dynamic",
                          "--without", "default-ctor", "--print"});
    EXPECT_EQ(run.nStatus, 0);
    // The override is a notice and not an error: the status stays 0, and the notice goes to
    // standard error, where it does not mix with the printed files.
    EXPECT_EQ(run.strErr, "halvern-gen: --kind dynamic adds the default constructor (--without "
                          "default-ctor is overridden)\n");
    EXPECT_NE(run.strOut.find("\tCItem ();\r\n"), std::string::npos);
}

TEST_F(CliTest, OutputThatCannotBeWrittenIsStatusThree)
{
    // Each run writes to standard output; on a full device or a closed one it fails
    // and says why, even after its files were written.
    const std::vector<std::vector<std::string>> runs = {
        {"--help"},
        {"--version"},
        {"-c", "CItem", "-f", "item", "--print"},
        {"-c", "CItem", "-f", "item", "--diff"},
        {"--show-style"},
        {"-v", "-c", "CItem", "-f", "item"},
        {"-v", "--new-template", "new.tpl"},
        {"-v", "--new-style", "new.halvern-style"},
    };
    const struct
    {
        // The first target accepts the open and fails on writing for lack of space, the second
        // closes standard output before the program starts. The reasons differ accordingly, while
        // the status and the first words of the message are the same.
        const char* szRedirect;
        const char* szReason;
    } outputs[] = {
        {">/dev/full", "No space left on device"},
        {">&-", "Bad file descriptor"},
    };
    for (const auto& output : outputs)
        for (const auto& args : runs)
        {
            // The folder is emptied for each run, or the second round would meet the files of the
            // first and ask about them instead of coming to its output.
            fs::remove_all(m_dir);
            fs::create_directory(m_dir);
            // Built for the shell because Gen ties standard output to a file of its own. Each
            // argument stands in single quotes, so none of them may hold one.
            std::string strCommand = "cd '" + m_dir.string() + "' && " + HALVERN_GEN;
            for (const std::string& strArg : args)
                strCommand += " '" + strArg + "'";
            strCommand += std::string(" ") + output.szRedirect + " 2>.err";
            const int nStatus = std::system(strCommand.c_str());
            const std::string strCase = std::string(output.szRedirect) + " " + args.back();
            EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 3) << strCase;
            EXPECT_EQ(ReadFile(m_dir / ".err"),
                      std::string("halvern-gen: I/O Error\nhalvern-gen: cannot write standard "
                                  "output: ") +
                          output.szReason + "\n")
                << strCase;
        }
}

TEST_F(CliTest, VerboseNamesTheFilesWritten)
{
    fs::create_directory(m_dir / "src");
    // The file name is told as it was written, in lower case, and the header before the
    // implementation. These lines go to standard output, unlike the notices and errors.
    CRun run = Gen({"-vc", "CItem", "-f", "src/Item"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote src/item.h\nhalvern-gen: wrote src/item.cpp\n");
    run = Gen({"--new-template", "mine.tpl", "--verbose"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote mine.tpl\n");
    // Silence is the default.
    EXPECT_TRUE(Gen({"-c", "CItem", "-f", "item"}).strOut.empty());
}

TEST_F(CliTest, DiffShowsWhatARunWouldChangeAndWritesNothing)
{
    fs::create_directory(m_dir / "sub");
    const std::vector<std::string> run = {"-c", "CShape", "-f", "sub/Shape"};
    // Appends to a copy of the base command, so each comparison below uses the same class and stem
    // and differs only in the options added.
    auto With = [&](std::vector<std::string> extra)
    {
        std::vector<std::string> args = run;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };

    // Nothing there yet: each file against nothing.
    CRun diff = Gen(With({"--diff"}));
    // As with the diff program, 1 means that there are differences and 0 that there are none.
    EXPECT_EQ(diff.nStatus, 1) << diff.strErr;
    EXPECT_EQ(Names(), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(m_dir / "sub"));
    const CRun printed = Gen(With({"--print"}));
    ASSERT_EQ(printed.nStatus, 0);
    // "-0,0" and /dev/null stand for a file that is not there yet, the form in which patch tools
    // make a new one.
    EXPECT_EQ(diff.strOut.rfind("--- /dev/null\n+++ b/sub/shape.h\n@@ -0,0 +1,", 0), 0u)
        << diff.strOut;
    EXPECT_NE(diff.strOut.find("--- /dev/null\n+++ b/sub/shape.cpp\n@@ -0,0 +1,"),
              std::string::npos);
    // Every line of both files, added.
    std::string strAdded;
    std::istringstream lines(diff.strOut);
    // Puts the files together again from the diff: each added line without its plus sign, leaving
    // out the "+++ " lines that name the files. getline takes off the LF only, so the CR of each
    // line stays and the result can be compared with the bytes of --print.
    for (std::string strLine; std::getline(lines, strLine);)
        if (strLine.starts_with('+') && !strLine.starts_with("+++ "))
            strAdded += strLine.substr(1) + "\n";
    EXPECT_EQ(strAdded, printed.strOut);

    // After the run: nothing to say.
    ASSERT_EQ(Gen(run).nStatus, 0);
    const std::string strHeader = ReadFile(m_dir / "sub/shape.h");
    const std::string strImplementation = ReadFile(m_dir / "sub/shape.cpp");
    // The files now hold what the run would write, so the diff is empty, which is also how a
    // script sees that they are up to date.
    diff = Gen(With({"--diff"}));
    EXPECT_EQ(diff.nStatus, 0);
    EXPECT_EQ(diff.strOut, "");
    EXPECT_EQ(diff.strErr, "");

    // Without operator=: its lines go, in both files, three lines of context around.
    diff = Gen(With({"--without", "operator=", "--diff"}));
    EXPECT_EQ(diff.nStatus, 1);
    EXPECT_EQ(diff.strOut.rfind("--- a/sub/shape.h\n+++ b/sub/shape.h\n@@ -", 0), 0u)
        << diff.strOut;
    EXPECT_NE(diff.strOut.find("--- a/sub/shape.cpp\n+++ b/sub/shape.cpp\n@@ -"),
              std::string::npos);
    // The line is shown with its CR, so the diff is exact down to the line ends and can be
    // applied.
    EXPECT_NE(diff.strOut.find("\n-\tCShape& operator= (const CShape& T);\r\n"), std::string::npos)
        << diff.strOut;
    EXPECT_NE(diff.strOut.find("\n-CShape& CShape::operator=(const CShape& T)\r\n"),
              std::string::npos);
    std::istringstream changed(diff.strOut);
    // Taking a member out must only remove lines. A line with a plus sign that is not a "+++ "
    // head would mean that something else had changed too.
    for (std::string strLine; std::getline(changed, strLine);)
        EXPECT_FALSE(strLine.starts_with('+') && !strLine.starts_with("+++ ")) << strLine;

    // Neither run wrote or asked: the files are as the run left them, nothing else.
    EXPECT_EQ(ReadFile(m_dir / "sub/shape.h"), strHeader);
    EXPECT_EQ(ReadFile(m_dir / "sub/shape.cpp"), strImplementation);
    std::vector<std::string> names;
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    for (const auto& entry : fs::directory_iterator(m_dir / "sub"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shape.cpp", "shape.h"}));

    // In the style of the folder: a header of its own extension, LF line ends.
    std::ofstream(m_dir / "sub/.halvern-style")
        << "[style]\nline-ends = lf\nheader-extension = .hpp\n";
    diff = Gen(With({"--diff"}));
    EXPECT_EQ(diff.nStatus, 1) << diff.strErr;
    // With the extension .hpp the style asks for a file that does not exist, so the header is
    // compared with nothing although shape.h is there.
    EXPECT_EQ(diff.strOut.rfind("--- /dev/null\n+++ b/sub/shape.hpp\n@@ -0,0 +1,", 0), 0u)
        << diff.strOut;
    // The implementation keeps its name and is compared with the classic file on disk. Its lines
    // differ just in their ends, so one and the same text appears as removed with CR LF and as
    // added with LF.
    const std::string strCpp = diff.strOut.substr(diff.strOut.find("--- a/sub/shape.cpp\n"));
    EXPECT_NE(strCpp.find("\n-// class CShape\r\n"), std::string::npos) << strCpp;
    EXPECT_NE(strCpp.find("\n+// class CShape\n"), std::string::npos) << strCpp;
    EXPECT_FALSE(fs::exists(m_dir / "sub/shape.hpp"));
}

TEST_F(CliTest, DiffIgnoreDateLeavesOutTheMomentOfTheRun)
{
    ASSERT_EQ(Gen({"-c", "CItem", "-f", "item"}).nStatus, 0);
    const std::string strHeader = ReadFile(m_dir / "item.h");
    // A run a day and a minute later, by its own moment.
    auto later = [&](const std::string& strArgs)
    {
        // Exec would set the first run's moment again, so the shell sets the other one: 794653560
        // is 86460 seconds after 794567100, one day and one minute. The date goes from 07/03/1995
        // 09:05 to 08/03/1995 09:06.
        const std::string strCommand = "cd '" + m_dir.string() +
                                       "' && SOURCE_DATE_EPOCH=794653560 " + HALVERN_GEN +
                                       " -c CItem -f item --diff " + strArgs + " >.out 2>.err";
        const int nStatus = std::system(strCommand.c_str());
        CRun run;
        run.nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        run.strOut = ReadFile(m_dir / ".out");
        run.strErr = ReadFile(m_dir / ".err");
        return run;
    };
    const std::string strOldDate = "\n-// 07/03/1995 09:05 ";
    const std::string strNewDate = "\n+// 08/03/1995 09:06 ";

    // Plain --diff stays exact; --ignore-date finds nothing else.
    CRun run = later("");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strOut.find(strOldDate), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find(strNewDate), std::string::npos);
    // Status 0 and no output: the date lines were the only difference, and with --ignore-date they
    // do not count as one.
    run = later("--ignore-date");
    EXPECT_EQ(run.nStatus, 0) << run.strOut;
    EXPECT_EQ(run.strOut, "");

    // Another change is shown without the date lines, and its context is the file's.
    run = later("--ignore-date --without operator=");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strOut.find("\n-\tCItem& operator= (const CItem& T);\r\n"), std::string::npos)
        << run.strOut;
    // Neither date line may show up as removed or added, even though the diff is no longer empty.
    EXPECT_EQ(run.strOut.find(strOldDate), std::string::npos) << run.strOut;
    EXPECT_EQ(run.strOut.find(strNewDate), std::string::npos);

    // A date line that is not a date any more is a change.
    std::string strEdited = strHeader;
    // The 16 characters of the date and time are replaced by as many, with an x as the last one.
    // The line keeps its place and length but can no longer be read as a date, so it has to be
    // reported.
    strEdited.replace(strEdited.find("07/03/1995 09:05"), 16, "07/03/1995 09:0x");
    WriteFile(m_dir / "item.h", strEdited);
    run = later("--ignore-date");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strOut.find("\n-// 07/03/1995 09:0x "), std::string::npos) << run.strOut;
    // The implementation still differs in its date alone, so the diff must not mention it.
    EXPECT_EQ(run.strOut.find("item.cpp"), std::string::npos);
    EXPECT_EQ(ReadFile(m_dir / "item.h"), strEdited);
}

TEST_F(CliTest, DiffHeadersAreTakenByPatchAndGitApply)
{
    // The stem as typed, and the header's name as the diff writes it.
    const struct
    {
        // A name with special characters is given as it stands in the diff, quoted: 0xC3 and 0xA9
        // become the octal \303 and \251, and a quote, a backslash and a tab get a backslash form.
        // A blank alone does not call for quotes.
        std::string strStem;
        std::string strName;
    } cases[] = {
        {"./sub/A", "sub/a.h"},
        {"sub//B", "sub/b.h"},
        {"sub/./x/../C", "sub/c.h"},
        {"sub/with blank", "sub/with blank.h"},
        {"sub/caf\xC3\xA9", "\"b/sub/caf\\303\\251.h\""},
        {"sub/say\"hi\"", "\"b/sub/say\\\"hi\\\".h\""},
        {"sub/back\\slash", "\"b/sub/back\\\\slash.h\""},
        {"sub/tab\tbed", "\"b/sub/tab\\tbed.h\""},
        {(m_dir / "sub/Abs").string(), (m_dir / "sub/abs.h").string()},
        // Out of the current folder and back in: named from the current folder.
        {"../" + m_dir.filename().string() + "/sub/D", "sub/d.h"},
    };
    // Whether the two tools are there is found out first. Without them the diff heads are still
    // compared, and only the applying is left out.
    const bool bPatch = std::system("command -v patch >/dev/null") == 0;
    const bool bGit = std::system("command -v git >/dev/null") == 0;
    for (const auto& c : cases)
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "sub/x");
        // A quoted name already holds its "b/" inside the quotes, and an absolute path takes no
        // prefix. The others get it here.
        const std::string strLabel =
            c.strName.starts_with('"') || c.strName.starts_with('/') ? c.strName : "b/" + c.strName;
        const CRun diff = Gen({"-c", "CItem", "-f", c.strStem, "--diff"});
        EXPECT_EQ(diff.nStatus, 1) << c.strStem << diff.strErr;
        // A tab ends a name that holds a blank.
        const std::string strTab = c.strName.find(' ') != std::string::npos ? "\t" : "";
        EXPECT_EQ(diff.strOut.rfind("--- /dev/null\n+++ " + strLabel + strTab + "\n@@ ", 0), 0u)
            << diff.strOut;
        if (c.strName.starts_with('/'))
            continue; // patch -p1 would take the first folder away
        // Written to the disk so that both tools can read the same bytes from it.
        WriteFile(m_dir / ".diff", diff.strOut);
        ASSERT_EQ(Gen({"-c", "CItem", "-f", c.strStem, "--print"}).nStatus, 0);
        const std::string strPrinted = Gen({"-c", "CItem", "-f", c.strStem, "--print"}).strOut;
        const std::string strIn = "cd '" + m_dir.string() + "' && ";
        struct
        {
            bool bThere;
            std::string strCommand;
        } tools[] = {
            {bPatch, "patch -s -p1 <.diff"},
            {bGit, "git apply --whitespace=nowarn .diff"},
        };
        for (const auto& tool : tools)
        {
            if (!tool.bThere)
                continue;
            // Each tool has to start without the files that the tool before it made. The folder
            // "x" is needed again because the stem "sub/./x/../C" passes through it.
            fs::remove_all(m_dir / "sub");
            fs::create_directories(m_dir / "sub/x");
            EXPECT_EQ(std::system((strIn + tool.strCommand + " >/dev/null 2>&1").c_str()), 0)
                << tool.strCommand << ": " << c.strStem;
            // Applied, the files are what the run writes: --diff has nothing to say.
            const CRun again = Gen({"-c", "CItem", "-f", c.strStem, "--diff"});
            EXPECT_EQ(again.nStatus, 0) << tool.strCommand << ": " << c.strStem << again.strOut;
        }
    }
    // A file outside the current folder keeps its "..", which git apply takes only
    // with --unsafe-paths, as the run says.
    const std::string strOutside = "../" + m_dir.filename().string() + "-outside/up";
    const CRun outside = Gen({"-c", "CUp", "-f", strOutside, "--diff"});
    EXPECT_EQ(outside.nStatus, 1) << outside.strErr;
    EXPECT_EQ(outside.strOut.rfind("--- /dev/null\n+++ b/" + strOutside + ".h\n", 0), 0u)
        << outside.strOut;
    EXPECT_NE(outside.strErr.find(strOutside + ".h lies outside the current folder: git apply "
                                               "takes it with --unsafe-paths"),
              std::string::npos)
        << outside.strErr;
    // The skip comes last, so that the heads of all the diffs have been compared even where a tool
    // is missing.
    if (!bPatch || !bGit)
        GTEST_SKIP() << "patch or git is missing: the diffs were not applied";
}

TEST_F(CliTest, DiffExitsAsARunWouldWhenItCannotCompare)
{
    // A folder in the place of the header cannot be compared with anything, which is a failure and
    // not a difference.
    fs::create_directory(m_dir / "shape.h");
    const struct
    {
        std::vector<std::string> args;
        // The statuses are those of a generating run: 1 for a refused name, 2 for options that
        // exclude each other, 3 for a file that cannot be read. Since 1 also means "there are
        // differences" under --diff, the empty standard output below is what tells the two apart.
        int nStatus;
        std::string strErrStart;
    } cases[] = {
        {{"-c", "2D", "-f", "x", "--diff"},
         1,
         "halvern-gen: \"2D\" isn't definitly valid class name."},
        {{"-c", "CShape", "-f", "x", "--diff", "--print"},
         2,
         "halvern-gen: --print and --diff exclude each other"},
        {{"-c", "CShape", "-f", "shape", "--diff"},
         3,
         "halvern-gen: shape.h: something is there that cannot be read as a file"},
    };
    for (const auto& c : cases)
    {
        const CRun run = Gen(c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << c.args[1];
        EXPECT_EQ(run.strErr.rfind(c.strErrStart, 0), 0u) << run.strErr;
        EXPECT_EQ(run.strOut, "");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"shape.h"});
}

namespace
{

// A template document of two texts of fewer than 255 bytes each.
std::string TemplateDocument(const std::string& strHeader, const std::string& strSource)
{
    // One byte holds each length. A text of 255 bytes or more would not do, as FF announces the
    // long form and larger sizes would lose their upper bits in the cast.
    return static_cast<char>(strHeader.size()) + strHeader + static_cast<char>(strSource.size()) +
           strSource;
}

} // namespace

// The example of the output styles: a styled folder, its bytes, and --style none.
TEST_F(CliTest, StyledFolderWritesTheStylesBytes)
{
    fs::create_directories(m_dir / "styled/sub");
    // The style stands one folder above the files to be written, so the test also shows that it is
    // looked for upwards from there.
    std::ofstream(m_dir / "styled/.halvern-style")
        << "[style]\nline-ends=lf\nguard=pragma-once\nnamespace=geo::shapes\n"
           "header-extension=.hpp\nmembers=modern\nencoding=utf-8\n";
    // The document's texts stay in code page 1252 with CR LF, whatever the style asks for. The
    // conversion to UTF-8 and LF is checked on the written files.
    std::ofstream(m_dir / "doc", std::ios::binary) << TemplateDocument(
        "// Header File <FileName>.h\r\n// caf\xE9\r\n",
        "// Implementation File <FileName>.cpp\r\n#include \"<FileName>.h\"\r\n");

    // -v names the style file in effect first; with --print it says so on standard
    // error, as standard output holds the files.
    const std::string strStyleLine =
        "halvern-gen: style " + (m_dir / "styled/.halvern-style").string() + "\n";
    // The same command runs twice, first with --print, to show where the line about the style goes
    // in each case. The first run writes nothing, so the second one finds no files to ask about.
    CRun run = Gen({"-c", "CShape", "-f", "styled/sub/Shape", "-t", "doc", "-v", "--print"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strErr, strStyleLine);
    run = Gen({"-c", "CShape", "-f", "styled/sub/Shape", "-t", "doc", "-v"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, strStyleLine + "halvern-gen: wrote styled/sub/shape.hpp\n"
                                         "halvern-gen: wrote styled/sub/shape.cpp\n");
    const std::string strHeader = ReadFile(m_dir / "styled/sub/shape.hpp");
    const std::string strSource = ReadFile(m_dir / "styled/sub/shape.cpp");
    for (const std::string* pFile : {&strHeader, &strSource})
        EXPECT_EQ(pFile->find('\r'), std::string::npos);
    EXPECT_NE(strHeader.find("\nnamespace geo::shapes {\n"), std::string::npos);
    EXPECT_NE(strHeader.find("\n} // namespace geo::shapes\n"), std::string::npos);
    EXPECT_NE(strHeader.find("\n#pragma once\n"), std::string::npos);
    // The byte E9 of the document has become the UTF-8 form of the same letter, as the style's
    // encoding asks.
    EXPECT_NE(strHeader.find("// caf\u00E9\n"), std::string::npos);
    EXPECT_NE(strHeader.find("\tCShape(CShape&& other) noexcept = default;\n"), std::string::npos);
    EXPECT_NE(strHeader.find("\tCShape& operator=(CShape&& other) noexcept = default;\n"),
              std::string::npos);
    // The members are defined in the class: the implementation has nothing to add to
    // its text, not even an empty namespace.
    EXPECT_TRUE(strSource.ends_with("\n// Implementation File shape.cpp\n#include \"shape.hpp\"\n"))
        << strSource;
    // The flags turn each warning into an error, so the generated class has to be clean under them
    // and not merely compile.
    const std::string strCompile = "cd '" + (m_dir / "styled/sub").string() +
                                   "' && g++ -std=c++20 -Wall -Wextra -Werror -pedantic -c "
                                   "shape.cpp -o /dev/null 2>/dev/null";
    // Without a compiler this part is passed over in silence and the test goes on, since the
    // comparisons below do not need one.
    if (std::system("g++ --version >/dev/null 2>&1") == 0)
    {
        EXPECT_EQ(std::system(strCompile.c_str()), 0);
    }

    // --style none there: the bytes of a folder without a style file.
    fs::create_directories(m_dir / "plain");
    ASSERT_EQ(Gen({"-c", "CShape", "-f", "plain/Shape", "-t", "doc"}).nStatus, 0);
    // Without the style the header is called shape.h again and is new, but shape.cpp is there from
    // the styled run, hence -y.
    ASSERT_EQ(Gen({"-c", "CShape", "-f", "styled/sub/Shape", "-t", "doc", "--style", "none", "-y"})
                  .nStatus,
              0);
    // The two headers can be equal because the texts name the file without its folder.
    EXPECT_EQ(ReadFile(m_dir / "styled/sub/shape.h"), ReadFile(m_dir / "plain/shape.h"));
    EXPECT_EQ(ReadFile(m_dir / "styled/sub/shape.cpp"), ReadFile(m_dir / "plain/shape.cpp"));
    EXPECT_NE(ReadFile(m_dir / "plain/shape.h").find("\r\n#ifndef __CShape_H\r\n"),
              std::string::npos);
}

TEST_F(CliTest, StyleFileOptionsAndShowStyle)
{
    std::ofstream(m_dir / ".halvern-style") << "[style]\n; found\nguard = macro\n";
    std::ofstream(m_dir / "other.style") << "[style]\nguard = pragma-once\nmembers = modern\n";
    const std::string strFound = (m_dir / ".halvern-style").string();

    CRun run = Gen({"--show-style", "--namespace", "a::b"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // Each line gives a key, its value and where the value comes from: the classic default, a file
    // with the line, or the option. The whole listing is compared, so a new key, another order or
    // another column width has to be entered here as well.
    EXPECT_EQ(run.strOut, "line-ends          crlf     classic\n"
                          "encoding           cp1252   classic\n"
                          "guard              macro    " +
                              strFound +
                              ":3\n"
                              "guard-prefix       \"\"       classic\n"
                              "namespace          a::b     option --namespace\n"
                              "header-extension   .h       classic\n"
                              "source-extension   .cpp     classic\n"
                              "file-names         lower    classic\n"
                              "members            classic  classic\n"
                              "header-text        \"\"       classic\n"
                              "source-text        \"\"       classic\n"
                              "template           \"\"       classic\n"
                              "banner             classic  classic\n"
                              "standard           c++17    classic\n"
                              "header-folder      \"\"       classic\n"
                              "source-folder      \"\"       classic\n"
                              "include-root       \"\"       classic\n"
                              "export-macro       \"\"       classic\n"
                              "export-header      \"\"       classic\n"
                              "project            \"\"       classic\n"
                              "license            \"\"       classic\n"
                              "format             none     classic\n"
                              "cmake-target       \"\"       classic\n"
                              "base-include       auto     classic\n"
                              "override-body      empty    classic\n"
                              "skeleton           classic  classic\n"
                              "guard-pattern      \"\"       classic\n"
                              "include-form       quotes   classic\n"
                              "override-defaults  keep     classic\n"
                              "indent             tab      classic\n");

    // --style FILE in place of the file found; an option over the file's value.
    run = Gen(
        {"-c", "CItem", "-f", "item", "--style", "other.style", "--members", "classic", "--print"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // Both parts of the order of precedence show in one run: the guard comes from the file given
    // with --style and not from the one found in the folder, and the members come from the option
    // and not from that file.
    EXPECT_NE(run.strOut.find("\r\n#pragma once\r\n"), std::string::npos);
    EXPECT_NE(run.strOut.find("\tCItem (const CItem& T);"), std::string::npos);
    run = Gen({"-c", "CItem", "-f", "item", "--print"});
    // Without --style the found file is in force again. Its macro guard is made from the file
    // name, ITEM_H, and has nothing in front as no prefix is set.
    EXPECT_NE(run.strOut.find("\r\n#ifndef ITEM_H\r\n#define ITEM_H\r\n"), std::string::npos);
    // The folder "x" does not exist. Showing the style needs none, as it only asks what would hold
    // for a file there.
    run = Gen({"--show-style", "--style", "other.style", "-f", "x/y"});
    EXPECT_NE(run.strOut.find("members            modern       other.style:3\n"), std::string::npos)
        << run.strOut;

    // An option's value is checked as the file's is.
    run = Gen({"-c", "CItem", "-f", "item", "--guard", "once"});
    // A bad value is a usage error when it comes from an option, and the message then names the
    // option with its two dashes.
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_NE(run.strErr.find("--guard takes classic, pragma-once or macro, not \"once\""),
              std::string::npos);
    // The older options keep their abbreviations.
    run = Gen({"-c", "CItem", "--fi", "item", "--print"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // Only enough letters to tell --new-template from --new-style.
    run = Gen({"--new-t", "t.tpl"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_TRUE(fs::exists(m_dir / "t.tpl"));
    // Between the other options an abbreviation that fits two is an error.
    for (const char* szArg : {"--p", "--pr"})
        EXPECT_EQ(Gen({"-c", "CItem", "-f", "item", szArg}).strErr,
                  "halvern-gen: option " + std::string(szArg) +
                      " is ambiguous; it could be --preset or --print\n"
                      "Try 'halvern-gen --help' for more information.\n");
}

TEST_F(CliTest, BadStyleFileWritesNothing)
{
    std::ofstream(m_dir / ".halvern-style") << "[style]\nline-ends = lf\nindentation = 4\n";
    // "Nothing was written." only after a command that would have written.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-c", "CItem", "-f", "item"}, "Nothing was written.\n"},
        {{"-c", "CItem", "-f", "item", "--print"}, ""},
        {{"--show-style"}, ""},
    };
    for (const auto& [args, strNothing] : cases)
    {
        const CRun run = Gen(args);
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.strOut, "");
        // The message lists the known keys in the order in which --show-style prints them, so a
        // key added to the program has to be added here too.
        EXPECT_EQ(run.strErr,
                  "halvern-gen: " + (m_dir / ".halvern-style").string() +
                      ":3: unknown key \"indentation\" (keys: line-ends, encoding, guard, "
                      "guard-prefix, namespace, header-extension, source-extension, "
                      "file-names, members, header-text, source-text, template, "
                      "banner, standard, header-folder, source-folder, include-root, "
                      "export-macro, export-header, project, license, format, cmake-target, "
                      "base-include, override-body, skeleton, guard-pattern, include-form, "
                      "override-defaults, indent)\n" +
                      strNothing);
    }
    // Checked after all three commands: the style file is still the only thing in the folder.
    EXPECT_EQ(Names(), std::vector<std::string>{".halvern-style"});
    // --style none does without it.
    EXPECT_EQ(Gen({"-c", "CItem", "-f", "item", "--style", "none"}).nStatus, 0);
}

TEST_F(CliTest, NewStyleFile)
{
    // Given a folder, the command writes the style under its usual name inside it, and names it
    // with the folder as typed, "./" included.
    CRun run = Gen({"--new-style", ".", "-v"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote ./.halvern-style\n");
    const std::string strNew = ReadFile(m_dir / ".halvern-style");
    EXPECT_NE(strNew.find("[style]\n"), std::string::npos);
    // Every key at its classic value: the output is the classic one.
    run = Gen({"--show-style"});
    // A key left at its default is shown with the word "classic" as its source, at the end of the
    // line. The new file sets each key, so each line ends with the file and a line number, and no
    // line may end with that word.
    EXPECT_EQ(run.strOut.find("classic\n"), std::string::npos) << run.strOut;

    std::ofstream(m_dir / ".halvern-style", std::ios::trunc) << "keep";
    run = Gen({"--new-style", ".halvern-style"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strErr.find("This file exist."), std::string::npos);
    EXPECT_EQ(ReadFile(m_dir / ".halvern-style"), "keep");
    EXPECT_EQ(Gen({"--new-style", ".halvern-style", "--yes"}).nStatus, 0);
    // The file written over the old text is the same, byte for byte, as the first one.
    EXPECT_EQ(ReadFile(m_dir / ".halvern-style"), strNew);
    // A folder that is not there yet is made, as the name has no extension.
    for (const char* szFolder : {"made", "made2/"})
    {
        run = Gen({"--new-style", szFolder, "-v"});
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        // Works out the folder's plain name: "made" has no parent path and is used as it is, while
        // the parent path of "made2/" is "made2".
        const std::string strFolder = fs::path(szFolder).parent_path().empty()
                                          ? szFolder
                                          : fs::path(szFolder).parent_path().string();
        EXPECT_EQ(ReadFile(m_dir / (strFolder + "/.halvern-style")), strNew) << szFolder;
    }
    // A name with an extension is taken as the style file itself and not as a folder to be made.
    EXPECT_EQ(Gen({"--new-style", "dotted.ini"}).nStatus, 0);
    EXPECT_EQ(ReadFile(m_dir / "dotted.ini"), strNew);
    // Just the last folder of a path is made. "nowhere" does not exist, so the command fails, and
    // it must not leave "nowhere" behind.
    run = Gen({"--new-style", "nowhere/made"});
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_EQ(run.strErr, "halvern-gen: nowhere/made: No such file or directory\n");
    EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
    EXPECT_EQ(Gen({"--new-style", "x", "-c", "C"}).strErr,
              "halvern-gen: option --class cannot be given with --new-style\n"
              "Try 'halvern-gen --help' for more information.\n");
}

TEST_F(CliTest, ModernPresetWritesAStyleWithItsTexts)
{
    fs::create_directories(m_dir / "geo");
    // The modern preset consists of three files, as its style names two texts that lie next to it.
    CRun run = Gen({"--new-style", "geo", "--preset", "modern", "-v"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote geo/.halvern-style\n"
                          "halvern-gen: wrote geo/halvern-header.txt\n"
                          "halvern-gen: wrote geo/halvern-source.txt\n");
    run = Gen({"-c", "Circle", "-f", "geo/circle", "--print"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // No banner, no framework line, LF: the texts name the file and the class.
    EXPECT_TRUE(run.strOut.starts_with("// circle.hpp: class Circle\n\n#pragma once\n"))
        << run.strOut;
    EXPECT_NE(run.strOut.find("// circle.cpp: class Circle\n\n#include \"circle.hpp\"\n"),
              std::string::npos);
    // Each of these marks the classic output, the carriage return included. One of them in the
    // printed files means that a part of the classic skeleton or its line ends came through.
    for (const char* szClassic : {"Halvern Version", "stdafx.h", "THIS_FILE", "\r"})
        EXPECT_EQ(run.strOut.find(szClassic), std::string::npos) << szClassic;
    // A template document given for the run wins over the style's texts.
    ASSERT_EQ(Gen({"--new-template", "mine.tpl"}).nStatus, 0);
    // The document is named for this run only. The rest of the style still holds, as the extension
    // .hpp in its text shows.
    run = Gen({"-c", "Circle", "-f", "geo/circle", "--print", "-t", "mine.tpl"});
    EXPECT_NE(run.strOut.find("// Header File circle.hpp\n"), std::string::npos) << run.strOut;

    // Each file of the preset is asked about; declined, none is written.
    WriteFile(m_dir / "geo/halvern-source.txt", "mine\n");
    run = Gen({"--new-style", "geo", "--preset", "modern"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(ReadFile(m_dir / "geo/halvern-source.txt"), "mine\n");
    EXPECT_EQ(Gen({"--new-style", "x", "--preset", "nice"}).nStatus, 2);

    // In a project with a code style of its own the preset formats with it.
    EXPECT_NE(ReadFile(m_dir / "geo/.halvern-style").find("\nformat = none\n"), std::string::npos);
    WriteFile(m_dir / "_clang-format", "BasedOnStyle: LLVM\n");
    ASSERT_EQ(Gen({"--new-style", "geo", "--preset", "modern", "-y"}).nStatus, 0);
    EXPECT_NE(ReadFile(m_dir / "geo/.halvern-style").find("\nformat = clang-format\n"),
              std::string::npos);
}

TEST_F(CliTest, StyleTextsHoldAnyCharacterOfTheirEncoding)
{
    // A byte-order mark, then a dash of three bytes, a Greek letter of two and a character of
    // four, so that each length of a UTF-8 sequence beyond ASCII occurs.
    WriteFile(m_dir / "h.txt",
              "\xEF\xBB\xBF// <FileName>.h \xE2\x80\x94 \xCF\x80 \xF0\x9F\x98\x80\n");
    WriteFile(m_dir / "s.txt", "// \xC3\xA9t\xC3\xA9\r\n");
    const std::string strStyle =
        "[style]\nheader-text = h.txt\nsource-text = s.txt\nbanner = none\n";
    WriteFile(m_dir / ".halvern-style", strStyle + "encoding = utf-8\nline-ends = lf\n");
    CRun run = Gen({"-c", "CItem", "-f", "item", "--print"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // Taken as they are, without the byte-order mark.
    EXPECT_TRUE(run.strOut.starts_with("// item.h \xE2\x80\x94 \xCF\x80 \xF0\x9F\x98\x80\n"))
        << run.strOut;
    // The source text was saved with CR LF. An LF right after the last letter shows that the
    // style's line ends replaced the file's own.
    EXPECT_NE(run.strOut.find("// \xC3\xA9t\xC3\xA9\n"), std::string::npos);

    // Code page 1252 holds the é but not the others: the header text is refused.
    WriteFile(m_dir / ".halvern-style", strStyle);
    // The style without its encoding key falls back to code page 1252. The dash comes first in the
    // line but is in that code page, at 0x97, so the message names the Greek letter U+03C0. The
    // ":2" is the line of the header-text key in the style file.
    run = Gen({"-c", "CItem", "-f", "item"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strErr, "halvern-gen: " + (m_dir / ".halvern-style").string() +
                              ":2: header-text " + (m_dir / "h.txt").string() +
                              ": line 1 holds the character \"\xCF\x80\" (U+03C0), which "
                              "code page 1252, the style's encoding, cannot hold\n"
                              "Nothing was written.\n");
    WriteFile(m_dir / "h.txt", "// <FileName>.h\n");
    run = Gen({"-c", "CItem", "-f", "item", "--print"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // The accented letters now come out as single E9 bytes and the line ends as CR LF, the
    // defaults for both.
    EXPECT_NE(run.strOut.find("\r\n// \xE9t\xE9\r\n"), std::string::npos);
}

TEST_F(CliTest, BadStyleTextsWriteNothing)
{
    fs::create_directories(m_dir / "folder");
    // A style that came with a project reads no file of another folder or account.
    CTempDir outside;
    WriteFile(outside / "secret", "key\n");
    fs::create_symlink(outside / "secret", m_dir / "link.txt");
    WriteFile(m_dir / "theirs.txt", "// theirs\n");
    // Giving a file away takes root. Where it fails the flag stays false, and the two cases that
    // need a file of another account are left out.
    const bool bForeign = chown((m_dir / "theirs.txt").c_str(), 65534, 65534) == 0;
    // The user's own link in the folder does not make another account's file the user's.
    fs::create_symlink("theirs.txt", m_dir / "to-theirs.txt");
    const struct
    {
        const char* szKey;
        const char* szFile;
        std::string strBytes; // empty: no such file is written
        std::string strFault;
    } cases[] = {
        {"header-text", "missing.txt", "", "No such file or directory"},
        {"source-text", "folder", "", "is no file"},
        {"header-text", "latin1.txt", "// \xE9t\xE9\n",
         "is not UTF-8: line 1 holds the byte "
         "0xE9, which is no part of a UTF-8 "
         "character"},
        {"source-text", "nul.txt", std::string("//\n//\0\n", 6),
         "is no text (line 2 holds a "
         "NUL byte)"},
        {"header-text", "big.txt", std::string(64 * 1024 + 1, '/'),
         "is larger than 64 KiB, too large for a header text"},
        {"template", "bad.tpl", "no document", "Unexpected file format."},
        {"header-text", "link.txt", "",
         "leads out of the style file's folder (to " + (outside / "secret") + ")"},
        {"source-text", "theirs.txt", "", "is owned by "},
        {"header-text", "to-theirs.txt", "", "is owned by "},
    };
    for (const auto& c : cases)
    {
        if (std::string_view(c.szFile).ends_with("theirs.txt") && !bForeign)
            continue;
        if (!c.strBytes.empty())
            WriteFile(m_dir / c.szFile, c.strBytes);
        WriteFile(m_dir / ".halvern-style",
                  "[style]\nencoding = utf-8\n" + std::string(c.szKey) + " = " + c.szFile + "\n");
        // Run once as a run that prints and once as one that writes: the style's texts are checked
        // before either begins its output.
        for (const char* szPrint : {"--print", "-v"})
        {
            const CRun run = Gen({"-c", "CItem", "-f", "item", szPrint});
            EXPECT_EQ(run.nStatus, 2) << c.szFile;
            EXPECT_EQ(run.strOut, "");
            EXPECT_NE(run.strErr.find((m_dir / ".halvern-style").string() + ":3: " + c.szKey + " " +
                                      (m_dir / c.szFile).string() + ": " + c.strFault),
                      std::string::npos)
                << run.strErr;
        }
        EXPECT_FALSE(fs::exists(m_dir / "item.h"));
    }
    // Nor does a path that leaves the folder stand in the style file.
    WriteFile(m_dir / ".halvern-style", "[style]\nheader-text = ../secret\n");
    const CRun run = Gen({"-c", "CItem", "-f", "item"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_NE(run.strErr.find(":2: header-text takes a file below the style file's folder, such "
                              "as halvern-header.txt, not \"../secret\""),
              std::string::npos)
        << run.strErr;
}

TEST_F(CliTest, StyleVariablesOnlyWithAStyle)
{
    // The texts name every variable of a style; the address comes from git or the
    // environment, the moment from SOURCE_DATE_EPOCH (7 March 1995).
    WriteFile(m_dir / "h.txt", "// <Author> <<Email>> <Year> <Date> <Project> <License>\n");
    WriteFile(m_dir / ".halvern-style",
              "[style]\nheader-text = h.txt\nbanner = none\nencoding = utf-8\n"
              "license = Apache-2.0\n");
    fs::create_directories(m_dir / "home");
    // Git reads this file because HOME points at its folder below. It stands for the user's own
    // settings, so the result does not depend on who runs the test.
    WriteFile(m_dir / "home/.gitconfig", "[user]\n\tname = Git Name\n\temail = git@example.org\n");
    const char* szHome = std::getenv("HOME");
    // Copied into a string before the first setenv, which may make the pointer from getenv
    // invalid. HOME gets this value back at the end.
    const std::string strHome = szHome != nullptr ? szHome : "/";
    // Set in the test process so that the children inherit it. The second variable keeps git from
    // reading the system-wide settings, which could bring in a name of their own.
    setenv("HOME", (m_dir / "home").c_str(), 1);
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    // The style sets no project here, and the expected text then has the name of the folder that
    // holds it.
    const std::string strProject = m_dir.filename().string();
    const bool bGit = std::system("git --version >/dev/null 2>&1") == 0;
    const struct
    {
        // Name and address are looked up apart from each other: in the second case the address
        // comes from the environment while the name comes from git. Cases without a name in the
        // environment need git and are passed over where it is missing.
        const char* szName;  // GIT_AUTHOR_NAME, nullptr: unset
        const char* szEmail; // GIT_AUTHOR_EMAIL
        std::string strExpected;
    } cases[] = {
        {"J\xC3\xB6rg", "j@example.org", "J\xC3\xB6rg <j@example.org>"},
        {nullptr, "j@example.org", "Git Name <j@example.org>"},
        {nullptr, nullptr, "Git Name <git@example.org>"},
    };
    for (const auto& c : cases)
    {
        if (c.szName == nullptr && !bGit)
            continue;
        for (const auto& [szVariable, szValue] :
             {std::pair{"GIT_AUTHOR_NAME", c.szName}, std::pair{"GIT_AUTHOR_EMAIL", c.szEmail}})
            if (szValue != nullptr)
                setenv(szVariable, szValue, 1);
            else
                unsetenv(szVariable);
        const CRun run = Gen({"-c", "CItem", "-f", "item", "--print"});
        EXPECT_TRUE(run.strOut.starts_with("// " + c.strExpected + " 1995 1995-03-07 " +
                                           strProject + " Apache-2.0\r\n"))
            << run.strOut << run.strErr;
    }
    // A value the style's encoding cannot hold is refused where a text names it.
    setenv("GIT_AUTHOR_NAME", "\xC5\x81ukasz", 1);
    WriteFile(m_dir / ".halvern-style",
              "[style]\nheader-text = h.txt\nbanner = none\nproject = Geo\n");
    CRun run = Gen({"-c", "CItem", "-f", "item", "--print"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strErr, "halvern-gen: The author's name \"\xC5\x81ukasz\" holds the character "
                          "\"\xC5\x81\" (U+0141), which code page 1252 cannot hold.\n");
    // The same name is still in the environment, but the text no longer uses it, so the run
    // succeeds. <License> stays as it stands because this style sets no licence.
    WriteFile(m_dir / "h.txt", "// <Project> <License>\n");
    run = Gen({"-c", "CItem", "-f", "item", "--print"});
    EXPECT_TRUE(run.strOut.starts_with("// Geo <License>\r\n")) << run.strOut << run.strErr;

    // Without a style a document's variables of a style stay as they are.
    WriteFile(m_dir / "h.txt", "// <Author> <Date>\n");
    ASSERT_EQ(Gen({"--new-template", "t.tpl", "--header-text", "h.txt"}).nStatus, 0);
    run = Gen({"-c", "CItem", "-f", "item", "--print", "-t", "t.tpl", "--style", "none"});
    // With "--style none" the texts know the classic variables only, and a document that happens
    // to hold such words keeps them.
    EXPECT_TRUE(run.strOut.find("// <Author> <Date>\r\n") != std::string::npos) << run.strOut;
    // These variables belong to the test process and would reach the tests that run after this
    // one.
    unsetenv("GIT_AUTHOR_NAME");
    unsetenv("GIT_AUTHOR_EMAIL");
    unsetenv("GIT_CONFIG_NOSYSTEM");
    setenv("HOME", strHome.c_str(), 1);
}

TEST_F(CliTest, AddsTheFilesToACMakeTarget)
{
    const std::string strLists = "project(p)\nadd_library(geo STATIC\n    src/shape.cpp\n)\n";
    // The new files go in front of the closing bracket, one to a line, header first, indented as
    // the entry before them.
    const std::string strEdited =
        "project(p)\nadd_library(geo STATIC\n    src/shape.cpp\n    src/circle.h\n"
        "    src/circle.cpp\n)\n";
    WriteFile(m_dir / "CMakeLists.txt", strLists);
    fs::create_directory(m_dir / "src");
    const std::vector<std::string> args = {"-c", "CCircle", "-f", "src/circle", "--add-to", "geo"};
    // Puts the common arguments in front and the extra ones behind them. The vector is taken by
    // value, so each call starts from its own copy.
    const auto with = [&args](std::vector<std::string> more)
    {
        more.insert(more.begin(), args.begin(), args.end());
        return more;
    };

    // --diff: the CMakeLists.txt's hunk after the two files' diffs; --print: the
    // edited file after the two files.
    CRun run = Gen(with({"--diff"}));
    EXPECT_EQ(run.nStatus, 1) << run.strErr;
    // The position is kept so that the order can be checked: the hunk of the CMake file comes
    // after the diff of the implementation.
    const std::size_t nHunk = run.strOut.find("--- a/CMakeLists.txt\n+++ b/CMakeLists.txt\n");
    ASSERT_NE(nHunk, std::string::npos) << run.strOut;
    EXPECT_LT(run.strOut.find("+++ b/src/circle.cpp\n"), nHunk);
    EXPECT_NE(run.strOut.find("     src/shape.cpp\n+    src/circle.h\n+    src/circle.cpp\n )\n"),
              std::string::npos);
    run = Gen(with({"--print"}));
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // The implementation ends with its rule, two slashes and 65 stars, in CR LF, and the edited
    // list follows directly with LF: the CMake file keeps its own line ends whatever the class
    // files use.
    EXPECT_TRUE(run.strOut.ends_with("//" + std::string(65, '*') + "\r\n" + strEdited));
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"), strLists);

    run = Gen(with({"-v"}));
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote src/circle.h\nhalvern-gen: wrote src/circle.cpp\n"
                          "halvern-gen: wrote CMakeLists.txt\n");
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"), strEdited);
    // Right after, --diff finds nothing; a run again adds nothing and says so.
    run = Gen(with({"--diff"}));
    EXPECT_EQ(run.nStatus, 0) << run.strOut;
    EXPECT_EQ(run.strOut + run.strErr, "");
    // The class files are there, hence -y. They are written again, while the list is left alone
    // with a notice for each of the two files and the status stays 0.
    run = Gen(with({"-y"}));
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strErr,
              "halvern-gen: CMakeLists.txt: target geo lists src/circle.h already; it is not "
              "added again\nhalvern-gen: CMakeLists.txt: target geo lists src/circle.cpp "
              "already; it is not added again\n");
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"), strEdited);

    // The style's key, and --add-to none over it.
    fs::remove(m_dir / "src/circle.h");
    fs::remove(m_dir / "src/circle.cpp");
    WriteFile(m_dir / "CMakeLists.txt", strLists);
    WriteFile(m_dir / ".halvern-style", "[style]\ncmake-target = geo\n");
    run = Gen({"-c", "CCircle", "-f", "src/circle", "--add-to", "none"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // The style names the target geo, and the option's "none" wins over it: the list is not
    // touched.
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"), strLists);
    run = Gen({"--show-style", "--add-to", "geo"});
    EXPECT_NE(run.strOut.find("cmake-target       geo      option --add-to\n"), std::string::npos)
        << run.strOut;
    run = Gen({"-c", "CCircle", "-f", "src/circle", "--add-to", "a b"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strErr, "halvern-gen: --add-to takes a target name (letters, digits, _ . + -) or "
                          "nothing, not \"a b\"\nTry 'halvern-gen --help' for more information.\n");
}

// The list may be in another CMake file than the root one: the edit, in --diff and
// written, is that file's. A file(GLOB) that matches the new files needs no edit.
TEST_F(CliTest, AddsToTheListWhereverItIs)
{
    fs::create_directory(m_dir / "src");
    // The root file defines the target without sources and the sub-folder's file adds them. The
    // edit has to go where the sources are listed.
    WriteFile(m_dir / "CMakeLists.txt",
              "project(p)\nadd_library(geo STATIC)\nadd_subdirectory(src)\n");
    const std::string strLists = "target_sources(geo PRIVATE\n    shape.cpp\n)\n";
    WriteFile(m_dir / "src/CMakeLists.txt", strLists);
    const std::vector<std::string> args = {"-c", "CCircle", "-f", "src/circle", "--add-to", "geo"};
    const auto with = [&](std::vector<std::string> more)
    {
        more.insert(more.begin(), args.begin(), args.end());
        return more;
    };
    CRun run = Gen(with({"--diff"}));
    EXPECT_EQ(run.nStatus, 1) << run.strErr;
    // The names are written relative to the edited file, "circle.h" and not "src/circle.h". The
    // hunk grows from three lines to five by the two entries.
    EXPECT_NE(run.strOut.find("--- a/src/CMakeLists.txt\n+++ b/src/CMakeLists.txt\n"
                              "@@ -1,3 +1,5 @@\n target_sources(geo PRIVATE\n     shape.cpp\n"
                              "+    circle.h\n+    circle.cpp\n )\n"),
              std::string::npos)
        << run.strOut;
    run = Gen(with({"-v"}));
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: wrote src/circle.h\nhalvern-gen: wrote src/circle.cpp\n"
                          "halvern-gen: wrote src/CMakeLists.txt\n");
    EXPECT_EQ(ReadFile(m_dir / "src/CMakeLists.txt"),
              "target_sources(geo PRIVATE\n    shape.cpp\n    circle.h\n    circle.cpp\n)\n");

    // Changes the project to one whose sources are found by a pattern. The class files of the run
    // before are still there, so this run takes -y.
    fs::remove(m_dir / "src/CMakeLists.txt");
    const std::string strGlob =
        "project(p)\nfile(GLOB S src/*.cpp src/*.h)\nadd_library(geo ${S})\n";
    WriteFile(m_dir / "CMakeLists.txt", strGlob);
    run = Gen(with({"-y"}));
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strErr,
              "halvern-gen: CMakeLists.txt: target geo: src/circle.h and src/circle.cpp "
              "already matched by file(GLOB ...) on line 2\n");
    // CMake collects the two names by the pattern itself, so an entry in the list would only
    // double them. The file must stay as it was.
    EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"), strGlob);
}

TEST_F(CliTest, ACMakeListsThatCannotBeEditedWritesNothing)
{
    fs::create_directory(m_dir / "src");
    const struct
    {
        std::string strLists;
        std::string strMessage;
    } cases[] = {
        {"project(p)\nadd_library(other a.cpp)\n",
         "CMakeLists.txt:1: target geo is defined neither here nor in a CMakeLists.txt between "
         "here and the new files"},
        {"project(p)\nif(UNIX)\nset(S a.cpp)\nelse()\nset(S b.cpp)\nendif()\nadd_library(geo "
         "${S})\n",
         "CMakeLists.txt:5: its list ${S} is set more than once under different conditions "
         "(lines 3 and 5)"},
        {"project(p)\nfile(GLOB S lib/*.cpp)\nadd_library(geo ${S})\n",
         "CMakeLists.txt:3: its sources are given by file(GLOB S ...) on line 2; the glob does not "
         "catch the new files"},
        {"project(p)\nadd_library(geo $<$<BOOL:1>:a.cpp>)\n",
         "CMakeLists.txt:2: its sources hold a generator expression ($<$<BOOL:1>:a.cpp>)"},
        {"project(p)\nforeach(x a)\nadd_library(geo a.cpp)\nendforeach()\n",
         "CMakeLists.txt:3: add_library() of target geo is inside foreach() (line 2), which may "
         "run it any number of times"},
    };
    for (const auto& c : cases)
    {
        WriteFile(m_dir / "CMakeLists.txt", c.strLists);
        // All three modes refuse in the same words and print nothing: whether the list can be
        // edited is settled before a diff or a file is begun.
        for (const char* szMode : {"--diff", "--print", "-y"})
        {
            const CRun run = Gen({"-c", "CCircle", "-f", "src/circle", "--add-to", "geo", szMode});
            EXPECT_EQ(run.nStatus, 1) << szMode;
            EXPECT_EQ(run.strOut, "");
            EXPECT_EQ(run.strErr, "halvern-gen: " + c.strMessage + "\nNothing was written.\n");
        }
        EXPECT_EQ(ReadFile(m_dir / "CMakeLists.txt"), c.strLists);
        // Had the class files been written first, they would lie here without being part of a
        // target.
        EXPECT_EQ(DirectoryNames(m_dir / "src"), std::vector<std::string>());
    }
}

namespace
{

// Every entry below dir but those of the folder skip and the run's own output, with
// the file's bytes or the link's text.
std::string Listing(const fs::path& dir, const fs::path& skip)
{
    std::vector<std::string> lines;
    // The iterator does not enter folders through links by default, so a link back to a folder
    // above, as one case has, cannot make it run in circles.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it)
    {
        const fs::path& path = it->path();
        if (path == skip || path == dir / ".out" || path == dir / ".err")
        {
            // is_directory follows links, so a skipped entry that is itself a link has nothing to
            // hold the iterator back from. For a real folder its content must be left out as well,
            // not just its own name.
            if (it->is_directory() && !it->is_symlink())
                it.disable_recursion_pending();
            continue;
        }
        const std::string strName = fs::relative(path, dir).string();
        // Asked first, because is_regular_file looks through a link: a link to a file would
        // otherwise be listed with the bytes of that file, and a changed link would go unnoticed.
        if (it->is_symlink())
            lines.push_back(strName + " -> " + fs::read_symlink(path).string());
        else if (it->is_regular_file())
            lines.push_back(strName + ": " + ReadFile(path.string()));
        else
            lines.push_back(strName + "/");
    }
    // The walk has no fixed order. Sorted lines make two listings of the same state equal.
    std::sort(lines.begin(), lines.end());
    std::string str;
    for (const std::string& strLine : lines)
        str += strLine + "\n";
    return str;
}

} // namespace

// What a cloned project commits (links among its files, a style that names a linked
// folder, a CMakeLists.txt elsewhere) changes nothing outside the project: here the
// folder "clone" is the project, and "home" with the folder above stands for the rest.
TEST_F(CliTest, ACommittedLinkChangesNothingOutsideTheProject)
{
    const std::string strGeo = "project(p)\nadd_library(geo STATIC a.cpp)\n";
    const struct
    {
        const char* szName;
        std::string strStyle;
        // The link's text is written as it stands, relative to clone, so "../home" leads out of
        // the project and "real/include" stays in it.
        std::vector<std::pair<const char*, const char*>> links; // below clone: name, text
        std::vector<std::string> args;
        int nStatus;
        std::string strErr;
        std::string strWritten = {}; // below clone, with the status 0
        bool bLists = false;         // clone/CMakeLists.txt defines geo
    } cases[] = {
        {"the class's files",
         "",
         {{"circle.h", "../home/.bashrc"}, {"circle.cpp", "../home/.nonexistent-rc"}},
         {"-c", "Circle", "-f", "clone/circle"},
         3,
         "clone/circle.h is a link to ../home/.bashrc; it is not replaced\n"},
        {"a style's header folder",
         "header-folder = include\n",
         {{"include", "../home/.config/autostart"}},
         {"-c", "Circle", "-f", "clone/circle"},
         3,
         "clone/include/circle.h is not written: clone/include is a link to "
         "../home/.config/autostart, which leads outside clone\n"},
        {"a folder the user names below the style",
         "",
         {{"src", "../home/.config/autostart"}},
         {"-c", "Circle", "-f", "clone/src/circle"},
         3,
         "clone/src/circle.h is not written: clone/src is a link to ../home/.config/autostart, "
         "which leads outside clone\n"},
        {"a header folder linked below the style",
         "header-folder = include\n",
         {{"include", "real/include"}},
         {"-c", "Circle", "-f", "clone/circle"},
         0,
         "",
         "real/include/circle.h"},
        {"a CMakeLists.txt into another project",
         "",
         {{"CMakeLists.txt", "../home/other/CMakeLists.txt"}},
         {"-c", "Circle", "-f", "clone/circle", "--add-to", "geo"},
         1,
         "clone/CMakeLists.txt:1: is a link to ../home/other/CMakeLists.txt; it is not edited\n"
         "Nothing was written.\n"},
        {"a CMakeLists.txt above the style",
         "",
         {},
         {"-c", "Circle", "-f", "clone/circle", "--add-to", "geo"},
         1,
         "no CMakeLists.txt in the new files' folder or above it, up to the style file's "
         "folder, to add them to target geo; CMakeLists.txt is above the style file's folder "
         "clone, and a run edits no file above it: a .halvern-style in . lets it\nNothing was "
         "written.\n"},
        {"a build folder linked to the folder above",
         "",
         {{"build", ".."}},
         {"-c", "Circle", "-f", "clone/circle", "--add-to", "geo"},
         0,
         "",
         "circle.cpp",
         true},
        {"a style's text file",
         "",
         {{"halvern-header.txt", "../home/.bashrc"}},
         {"--new-style", "clone", "--preset", "modern"},
         3,
         "clone/halvern-header.txt is a link to ../home/.bashrc; it is not replaced\n"},
    };
    // Shows where the border lies. Links within the project are followed, as in the two cases with
    // status 0, and those that lead out of it or stand in a file's own place are refused. A link
    // in the way of the class files is status 3, and a CMake list that may not be edited is status
    // 1.
    for (const auto& c : cases)
    {
        // Everything is built anew for each case, as its links would be in the way of the next
        // one.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "home/.config/autostart");
        fs::create_directories(m_dir / "home/other");
        fs::create_directories(m_dir / "clone/real/include");
        WriteFile(m_dir / "home/.bashrc", "the user's\n");
        WriteFile(m_dir / "home/other/CMakeLists.txt", strGeo);
        fs::create_directories(m_dir / "sibling");
        WriteFile(m_dir / "sibling/CMakeCache.txt", "");
        // With a list inside clone the target is found there. The case of the list above the style
        // leaves it out, so that the only one on the way up is the one that a run must not edit.
        if (c.bLists)
            WriteFile(m_dir / "clone/CMakeLists.txt", strGeo);
        WriteFile(m_dir / "CMakeLists.txt", strGeo);
        WriteFile(m_dir / "clone/real/CMakeLists.txt", strGeo);
        WriteFile(m_dir / "clone/.halvern-style", "[style]\n" + c.strStyle);
        for (const auto& [szName, szText] : c.links)
            fs::create_symlink(szText, m_dir / "clone" / szName);
        // Records all that lies outside clone, with the bytes of each file, so a changed byte
        // counts as much as a new name. What happens inside clone is left out, since the allowed
        // runs write there.
        const std::string strBefore = Listing(m_dir, m_dir / "clone");
        // --diff tells the same refusal, before it reads anything through a link.
        for (const std::string strMode : {"", "--yes", "--diff"})
        {
            if (strMode == "--diff" && (c.nStatus == 0 || c.args[0] == "--new-style"))
                continue;
            std::vector<std::string> args = c.args;
            if (!strMode.empty())
                args.push_back(strMode);
            const CRun run = Gen(args);
            EXPECT_EQ(run.nStatus, c.nStatus) << c.szName << " " << strMode << ": " << run.strErr;
            if (c.nStatus != 0)
            {
                EXPECT_EQ(run.strErr, "halvern-gen: " + c.strErr) << c.szName << " " << strMode;
            }
            // Compared after each run and not just once per case, so a failure also names the mode
            // that caused it.
            EXPECT_EQ(Listing(m_dir, m_dir / "clone"), strBefore) << c.szName << " " << strMode;
            if (!c.strWritten.empty())
            {
                EXPECT_TRUE(fs::is_regular_file(m_dir / "clone" / c.strWritten)) << c.szName;
            }
        }
    }
}

TEST_F(CliTest, AFormatFailureWritesNothing)
{
    WriteFile(m_dir / ".halvern-style", "[style]\nformat = clang-format\n");
    const char* szPath = std::getenv("PATH");
    const std::string strPath = szPath ? szPath : "";
    setenv("PATH", (m_dir / "no-bin").c_str(), 1);
    CRun run = Gen({"-c", "CItem", "-f", "item"});
    // Put back at once, before the checks and the std::system calls that need the usual tools.
    setenv("PATH", strPath.c_str(), 1);
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_EQ(run.strErr, "halvern-gen: item.h cannot be formatted: clang-format is not installed "
                          "(Debian's clang-format package has it)\nformat = none in the style "
                          "(--format none for halvern-gen) writes the files unformatted. Nothing "
                          "was written.\n");
    EXPECT_EQ(Names(), std::vector<std::string>{".halvern-style"});

    if (std::system("clang-format --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "clang-format is missing";
    // A .clang-format that clang-format refuses: its first error line is told.
    WriteFile(m_dir / ".clang-format", "BasedOnStyle: LLVM\nIndentWdth: 8\n");
    run = Gen({"-c", "CItem", "-f", "item", "--print"});
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_EQ(run.strOut, "");
    EXPECT_NE(run.strErr.find("halvern-gen: item.h cannot be formatted: clang-format failed (exit "
                              "status 1): " +
                              (m_dir / ".clang-format").string() + ":2:1: error: unknown key "),
              std::string::npos)
        << run.strErr;
    // The option wins over the style's key, so the broken settings are not consulted at all.
    run = Gen({"-c", "CItem", "-f", "item", "--format", "none"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // With a good one, the files are as clang-format wants them.
    WriteFile(m_dir / ".clang-format", "BasedOnStyle: Mozilla\n");
    run = Gen({"-c", "CItem", "-f", "item", "--line-ends", "lf", "-y"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // A dry run with --Werror fails as soon as one place would be changed, so status 0 says that
    // formatting the written files again would alter nothing.
    const std::string strCommand =
        "cd '" + m_dir.string() + "' && clang-format --dry-run --Werror item.h item.cpp 2>&1";
    EXPECT_EQ(std::system(strCommand.c_str()), 0);
}

TEST_F(CliTest, LayoutAndExportMacroOfAStyle)
{
    WriteFile(m_dir / ".halvern-style",
              "[style]\nline-ends = lf\nguard = pragma-once\nheader-extension = .hpp\n"
              "header-folder = include/geo\nsource-folder = src\ninclude-root = include\n"
              "export-macro = GEO_API\nexport-header = geo/export.hpp\n");
    // The folders of the layout are made; the files are named after the stem's last
    // component, wherever the run starts.
    fs::create_directories(m_dir / "tools");
    // The stem has no folder of its own, so the header goes to include/geo and the source to src.
    // Neither folder exists before the run.
    CRun run = Gen({"-c", "Circle", "-f", "circle", "-v"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "halvern-gen: style " + (m_dir / ".halvern-style").string() +
                              "\nhalvern-gen: wrote include/geo/circle.hpp\n"
                              "halvern-gen: wrote src/circle.cpp\n");
    const std::string strHeader = ReadFile(m_dir / "include/geo/circle.hpp");
    EXPECT_NE(strHeader.find("#pragma once\n\n#include \"geo/export.hpp\"\n\n"), std::string::npos)
        << strHeader;
    EXPECT_NE(strHeader.find("\nclass GEO_API Circle\n"), std::string::npos);
    const std::string strSource = ReadFile(m_dir / "src/circle.cpp");
    // The include root is taken off the front of the header's path: include/geo/circle.hpp is
    // named as "geo/circle.hpp".
    EXPECT_NE(strSource.find("#include \"geo/circle.hpp\"\n"), std::string::npos) << strSource;
    EXPECT_NE(strSource.find("// Implementation File circle.cpp\n"), std::string::npos);

    // Without an include root the #include goes from the implementation's folder.
    WriteFile(m_dir / ".halvern-style",
              "[style]\nline-ends = lf\nheader-folder = include/geo\nsource-folder = src\n");
    // The source would be src/tools/square.cpp. From its folder two steps up lead to the style's
    // folder, and from there the path goes down to include/geo/tools/square.h.
    run = Gen({"-c", "Square", "-f", "tools/Square", "--print"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // The stem's own folder stays below both folders: src/tools/ and include/geo/tools/.
    EXPECT_NE(run.strOut.find("#include \"../../include/geo/tools/square.h\"\n"), std::string::npos)
        << run.strOut;

    // A folder of a layout stays below the style file's.
    for (const char* szValue : {"../elsewhere", "/usr/include", "a/../../b"})
    {
        // "a/../../b" begins inside but steps out on the way: down into a, back, then one above.
        // So the path has to be followed to its end, as a check of the first component alone would
        // let it through.
        WriteFile(m_dir / ".halvern-style", "[style]\nheader-folder = " + std::string(szValue));
        run = Gen({"-c", "Circle", "-f", "circle", "--print"});
        EXPECT_EQ(run.nStatus, 2) << szValue;
        EXPECT_NE(run.strErr.find(":2: header-folder takes a folder below the style file's, "
                                  "such as include/geo, not \"" +
                                  std::string(szValue) + "\""),
                  std::string::npos)
            << run.strErr;
    }
}

namespace
{

// A project's own interface: a base of a base, pure and non-pure functions, an
// override in the nearer class, a final one, in a namespace.
constexpr const char* kShapeHeader = R"(#pragma once
#include <string>
namespace geo {
struct Canvas {};
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void draw(Canvas& canvas) const = 0;
    virtual std::string name() const { return "drawable"; }
protected:
    virtual void invalidate(int reason) { (void)reason; }
};
class Shape : public Drawable {
public:
    virtual double area() const = 0;
    std::string name() const override { return "shape"; }
    virtual void move(double dx, double dy) final { (void)dx, (void)dy; }
};
}
)";

// Looks for the library at one fixed path. Where it lies elsewhere the answer is false and the
// test that asks is skipped.
bool HaveLibClang()
{
    return std::system("test -e /usr/lib/x86_64-linux-gnu/libclang-14.so.1") == 0;
}

} // namespace

TEST_F(CliTest, OverridesOfAProjectInterfaceAreListedAndCompile)
{
    if (!HaveLibClang() || std::system("g++ --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs libclang (libclang1-14) and g++";
    ASSERT_EQ(Gen({"--new-style", ".", "--preset", "modern"}).nStatus, 0);
    fs::create_directories(m_dir / "geo");
    WriteFile(m_dir / "geo/shape.h", kShapeHeader);
    // Keeps what the program caches inside the test's folder, so it neither reads nor fills the
    // cache of the user who runs the tests.
    setenv("XDG_CACHE_HOME", (m_dir / ".cache").c_str(), 1);

    CRun run = Gen({"-c", "Circle", "-b", "geo::Shape", "-f", "circle", "--list-virtuals"});
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    // The functions of the nearer class come first. name() is listed once and not as pure, since
    // Shape overrides it. move() is missing because it is final, and the destructor is not
    // offered. Types are written with their namespace, as the derived class stands outside it.
    EXPECT_EQ(run.strOut, "pure  public    double area() const\n"
                          "      public    std::string name() const\n"
                          "pure  public    void draw(geo::Canvas &canvas) const\n"
                          "      protected void invalidate(int reason)\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{".cache", ".halvern-style", "geo",
                                                 "halvern-header.txt", "halvern-source.txt"}));

    // Each choice builds, and the class with every pure function can be instantiated.
    for (const char* szChoice : {"all", "pure", "draw, area,name"})
    {
        SCOPED_TRACE(szChoice);
        // The three rounds write the same two files, hence -y from the second one on. The last
        // choice has a blank after a comma, which must not become part of the name.
        run =
            Gen({"-y", "-c", "Circle", "-b", "geo::Shape", "-f", "circle", "--override", szChoice});
        ASSERT_EQ(run.nStatus, 0) << run.strErr;
        // The program makes an object of the class, which the compiler refuses as long as one pure
        // function is left. Each of the three choices covers both pure ones, draw and area.
        WriteFile(m_dir / "use.cpp",
                  "#include \"circle.hpp\"\nint main() { Circle c; return c.area() "
                  "> 0; }\n");
        const std::string strCompile = "cd '" + m_dir.string() +
                                       "' && g++ -std=c++17 -Wall -Wextra -Wpedantic -Werror "
                                       "-Wsuggest-override -Wnon-virtual-dtor -I. circle.cpp "
                                       "use.cpp -o use";
        EXPECT_EQ(std::system(strCompile.c_str()), 0);
    }
    EXPECT_NE(ReadFile(m_dir / "circle.hpp").find("\tdouble area() const override;\n"),
              std::string::npos);

    // A header not found names where the include folders come from; "Nothing was
    // written." follows only a run that would have written.
    const std::string strHeaderHint = "(cmake -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)";
    // A misspelt function is answered with the nearest name. move exists but is final, and is
    // therefore answered like an unknown one.
    struct
    {
        std::vector<std::string> m_args;
        int m_nStatus;
        std::string m_strMessage;
        bool m_bNothingWritten;
    } const refusals[] = {
        {{"--override", "aera"}, 2, "no virtual function aera; nearest: area", false},
        {{"--override", "move"}, 2, "no virtual function move", false},
        {{"--override", "all", "--style", "none"}, 2, "needs an output style", false},
        {{"--list-virtuals", "-b", "geo::Nowhere"},
         3,
         "no header found for the base class geo::Nowhere\n",
         false},
        {{"--list-virtuals", "-b", "geo::Nowhere"}, 3, strHeaderHint, false},
        {{"--override", "pure", "-b", "geo::Nowhere"}, 3, strHeaderHint, true},
    };
    for (const auto& c : refusals)
    {
        // The case's arguments go behind the common ones, so a second -b replaces geo::Shape: the
        // message names geo::Nowhere.
        std::vector<std::string> args = {"-c", "Square", "-b", "geo::Shape", "-f", "square"};
        args.insert(args.end(), c.m_args.begin(), c.m_args.end());
        SCOPED_TRACE(args.back());
        run = Gen(args);
        EXPECT_EQ(run.nStatus, c.m_nStatus);
        EXPECT_NE(run.strErr.find(c.m_strMessage), std::string::npos) << run.strErr;
        // Compares two truth values, so the sentence is checked for being absent where it does not
        // belong as well as for being there.
        EXPECT_EQ(run.strErr.find("Nothing was written.") != std::string::npos, c.m_bNothingWritten)
            << run.strErr;
        EXPECT_FALSE(fs::exists(m_dir / "square.hpp"));
    }

    // Without libclang everything else works, and the message says what to install.
    setenv("HALVERN_LIBCLANG", "/nonexistent/libclang.so", 1);
    // The cache goes too, so that no result of the runs above can stand in for the library.
    fs::remove_all(m_dir / ".cache");
    run = Gen({"-c", "Square", "-b", "geo::Shape", "-f", "square", "--override", "pure"});
    EXPECT_EQ(run.nStatus, 3);
    EXPECT_NE(run.strErr.find("finding virtual functions needs libclang (libclang1-14)"),
              std::string::npos)
        << run.strErr;
    // Without --override there are no virtual functions to find, and the same class is generated
    // with the library out of reach.
    EXPECT_EQ(Gen({"-c", "Square", "-b", "geo::Shape", "-f", "square"}).nStatus, 0);
    unsetenv("HALVERN_LIBCLANG");
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(CliTest, JsonOutputFollowsItsSchema)
{
    // The schema is read first and used three ways: its member names are looked up in the manual,
    // each report is checked against it, and a fault in the schema itself ends the test here with
    // its position.
    CJsonValue schema;
    std::size_t nFault = 0;
    ASSERT_TRUE(CJsonValue::Parse(ReadFile(HALVERN_JSON_SCHEMA), schema, nFault)) << nFault;
    // The manual describes each member the schema has.
    const std::string strManual = ReadFile(HALVERN_GEN_MANUAL);
    const std::string strSection = strManual.substr(strManual.find(".SH JSON OUTPUT"));
    std::vector<std::string> names;
    // Gathers the names on three levels: the report itself, an entry of "files" and the object
    // form of "cmake", which is the second choice next to null.
    for (const auto& [strName, member] : schema["properties"].Members())
        names.push_back(strName);
    for (const auto& [strName, member] :
         schema["properties"]["files"]["items"]["properties"].Members())
        names.push_back(strName);
    for (const auto& [strName, member] :
         schema["properties"]["cmake"]["oneOf"][1]["properties"].Members())
        names.push_back(strName);
    for (const std::string& strName : names)
    {
        std::string strRoff;
        // The manual's source writes a hyphen as "\-", so a name has to be put in that form before
        // it can be found.
        for (const char ch : strName)
            strRoff += ch == '-' ? std::string("\\-") : std::string(1, ch);
        // Either macro may name a member: .B when the name stands alone on its line, .BR when more
        // follows it. The line end or blank after the name keeps a longer name from passing for a
        // shorter one.
        EXPECT_TRUE(strSection.find(".B " + strRoff + "\n") != std::string::npos ||
                    strSection.find(".BR " + strRoff + " ") != std::string::npos)
            << strName;
    }

    // A header text beyond ASCII: the classic files are code page 1252, no UTF-8.
    WriteFile(m_dir / "h.txt", "// caf\xC3\xA9 <FileName>\n");
    ASSERT_EQ(Gen({"--new-template", "t.tpl", "--header-text", "h.txt"}).nStatus, 0);
    WriteFile(m_dir / "CMakeLists.txt", "project(p)\nadd_library(geo STATIC\n    a.cpp\n)\n");
    const std::vector<std::string> item = {"-c", "CItem", "-f", "item", "--json"};
    const std::vector<std::string> cafe = {"-c", "CCafe", "-f", "cafe", "-t", "t.tpl", "--json"};
    const auto with = [](std::vector<std::string> args, std::vector<std::string> more)
    {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // The order matters, as the cases share the folder. The first only prints, the second writes
    // the files, the third is refused because they are now there, the fourth finds them identical,
    // and the last two on this class differ by the missing operator= and then replace them.
    const struct
    {
        std::vector<std::string> args;
        int nStatus;
        std::string strAction;
        std::string strStates; // each file's role and state
        bool bWritten;
        bool bCMake;
    } cases[] = {
        {with(item, {"--print"}), 0, "print", "header new, source new", false, false},
        {with(item, {}), 0, "write", "header new, source new", true, false},
        {with(item, {}), 1, "write", "header refused, source refused", false, false},
        {with(item, {"--diff"}), 0, "diff", "header identical, source identical", false, false},
        {with(item, {"--diff", "--without", "operator="}), 1, "diff",
         "header replaced, source replaced", false, false},
        {with(item, {"--yes", "--without", "operator="}), 0, "write",
         "header replaced, source replaced", true, false},
        {with(cafe, {"--print", "--add-to", "geo"}), 0, "print",
         "header new, source new, cmake replaced", false, true},
        {{"-c", "class", "-f", "x", "--json"}, 1, "write", "", false, false},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = c.args[1] + " " + c.args.back();
        const CRun run = Gen(c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << strCase << run.strErr;
        CJsonValue report;
        // Standard output as a whole must be one JSON value, also when the run fails or is
        // refused, so a script can read the outcome from there alone.
        ASSERT_TRUE(CJsonValue::Parse(run.strOut, report, nFault)) << strCase << run.strOut;
        EXPECT_EQ(SchemaFaults(report, schema), std::vector<std::string>()) << strCase;
        EXPECT_EQ(report["status"].AsNumber(), c.nStatus) << strCase;
        EXPECT_EQ(report["action"].AsString(), c.strAction) << strCase;
        std::string strStates;
        for (const CJsonValue& file : report["files"].Elements())
        {
            // Joins role and state to one line such as "header new, source new", which checks the
            // number and the order of the files along with their states.
            strStates += (strStates.empty() ? "" : ", ") + file["role"].AsString() + " " +
                         file["state"].AsString();
            EXPECT_EQ(file["written"].AsBoolean(), c.bWritten) << strCase;
        }
        EXPECT_EQ(strStates, c.strStates) << strCase;
        EXPECT_EQ(report["cmake"].IsNull(), !c.bCMake) << strCase;
        // The messages are those of standard error.
        std::string strMessages;
        // Each message stands in the report without the program's name. With the name put back and
        // a line end added, they must give standard error exactly.
        for (const CJsonValue& message : report["messages"].Elements())
            strMessages += "halvern-gen: " + message.AsString() + "\n";
        EXPECT_EQ(strMessages, run.strErr) << strCase;
    }

    // The bytes are those --print writes: as text where they are UTF-8, else in
    // base64; the CMake edit names its first line and what it puts in.
    CRun run = Gen(with(cafe, {"--print", "--add-to", "geo"}));
    CJsonValue report;
    ASSERT_TRUE(CJsonValue::Parse(run.strOut, report, nFault));
    // The header text has an accented letter, in code page 1252 the single byte E9. The file is no
    // UTF-8, so its text form is null and base64 carries it. The source has no such byte and comes
    // as text.
    EXPECT_TRUE(report["files"][0]["bytes_text"].IsNull());
    EXPECT_FALSE(report["files"][0]["bytes_base64"].IsNull());
    EXPECT_EQ(report["files"][1]["bytes_text"].AsString(),
              Gen({"-c", "CCafe", "-f", "cafe", "-t", "t.tpl", "--print=source"}).strOut);
    EXPECT_EQ(report["cmake"]["file"].AsString(), "CMakeLists.txt");
    EXPECT_EQ(report["cmake"]["line"].AsNumber(), 4);
    EXPECT_EQ(report["cmake"]["text"].AsString(), "    cafe.h\n    cafe.cpp\n");
    const std::string strBase64 = report["files"][0]["bytes_base64"].AsString();
    WriteFile(m_dir / ".b64", strBase64);
    // Decoding is left to the system's base64 tool, so the program is not checked against code of
    // the test's own. The result goes into a file because it is compared as bytes.
    EXPECT_EQ(std::system(("cd '" + m_dir.string() + "' && base64 -d .b64 >.h && rm .b64").c_str()),
              0);
    EXPECT_EQ(ReadFile(m_dir / ".h"),
              Gen({"-c", "CCafe", "-f", "cafe", "-t", "t.tpl", "--print=header"}).strOut);
}

TEST_F(CliTest, OnATerminalPrintNamesItsFilesAndDiffIsColoured)
{
    // What halvern-gen writes to a terminal, with NO_COLOR as given (nullptr: unset).
    const auto onTerminal = [this](const std::vector<std::string>& args, const char* szNoColor)
    {
        int nMaster = -1;
        const pid_t pid = forkpty(&nMaster, nullptr, nullptr, nullptr);
        // The variable is set after the fork, so each case has its own value and the test process
        // keeps its environment.
        if (pid == 0)
        {
            if (chdir(m_dir.c_str()) != 0)
                _exit(127);
            if (szNoColor != nullptr)
                setenv("NO_COLOR", szNoColor, 1);
            else
                unsetenv("NO_COLOR");
            Exec(args);
        }
        std::string strScreen;
        char buffer[4096];
        for (;;)
        {
            // Reads until the program ends; there is no question to answer here. A silence of ten
            // seconds also ends the loop.
            pollfd pfd{nMaster, POLLIN, 0};
            if (poll(&pfd, 1, 10000) <= 0)
                break;
            const ssize_t n = read(nMaster, buffer, sizeof buffer);
            if (n <= 0)
                break;
            strScreen.append(buffer, static_cast<std::size_t>(n));
        }
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        close(nMaster);
        return strScreen;
    };
    const std::string strPrinted = onTerminal({"-c", "CItem", "-f", "item", "--print"}, nullptr);
    // The terminal gets a line with the name ahead of each file. The program's line end arrives as
    // CR LF, because the terminal puts a CR before an LF on output.
    EXPECT_EQ(strPrinted.rfind("==> item.h <==\r\n", 0), 0u) << strPrinted;
    EXPECT_NE(strPrinted.find("\r\n==> item.cpp <==\r\n"), std::string::npos);
    // Into a pipe the bytes go alone.
    EXPECT_EQ(Gen({"-c", "CItem", "-f", "item", "--print"}).strOut.find("==>"), std::string::npos);

    const struct
    {
        // An option wins over the variable: a bare --color or "always" gives colour with NO_COLOR
        // set, and "never" takes it away without it. The variable counts only when it is not
        // empty.
        std::vector<std::string> args;
        const char* szNoColor;
        bool bColored;
    } cases[] = {
        {{"--diff"}, nullptr, true},
        {{"--diff"}, "1", false},
        {{"--diff"}, "", true}, // empty is not set
        {{"--diff", "--color=never"}, nullptr, false},
        {{"--diff", "--color"}, "1", true},
        {{"--diff", "--color=always"}, "1", true},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args = {"-c", "CItem", "-f", "item"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string strScreen = onTerminal(args, c.szNoColor);
        // Green is switched on before the plus sign and off right after the text. One added line
        // that is sure to be in the header is enough to tell whether colour was used.
        EXPECT_EQ(strScreen.find("\x1b[32m+#ifndef __CItem_H\x1b[m") != std::string::npos,
                  c.bColored)
            << c.args.back() << " NO_COLOR=" << (c.szNoColor ? c.szNoColor : "(unset)") << "\n"
            << strScreen;
    }
    // Into a pipe only when asked for.
    EXPECT_EQ(Gen({"-c", "CItem", "-f", "item", "--diff"}).strOut.find('\x1b'), std::string::npos);
    // Standard output is a file under Gen, so colour appears only by the explicit option. The head
    // of the diff is in bold.
    EXPECT_NE(
        Gen({"-c", "CItem", "-f", "item", "--diff", "--color=always"}).strOut.find("\x1b[1m--- "),
        std::string::npos);
}

TEST_F(CliTest, QuietSaysOnlyErrors)
{
    std::ofstream(m_dir / ".halvern-style") << "[style]\nbase-include = auto\n";
    const struct
    {
        std::vector<std::string> args;
        std::string strNote;
    } cases[] = {
        {{"-c", "CItem", "-b", "CObject", "-f", "a", "--kind", "dynamic", "--without",
          "default-ctor", "--style", "none", "--print"},
         "--kind dynamic adds the default constructor"},
        {{"-c", "Item", "-b", "Unknown", "-f", "b", "--print"},
         "no header found for the base class Unknown"},
        {{"-c", "Item", "-f", "c", "--guard-prefix", "X_", "--print"},
         "--guard-prefix does nothing"},
    };
    for (const auto& c : cases)
    {
        // Each command first runs without -q and has to give its notice. Otherwise an empty
        // standard error in the second run would prove nothing.
        CRun run = Gen(c.args);
        EXPECT_NE(run.strErr.find(c.strNote), std::string::npos) << run.strErr;
        std::vector<std::string> quiet = c.args;
        quiet.push_back("-q");
        run = Gen(quiet);
        EXPECT_EQ(run.nStatus, 0);
        EXPECT_EQ(run.strErr, "") << c.strNote;
    }
    // Errors are still said.
    EXPECT_NE(Gen({"-q", "-c", "class", "-f", "x"}).strErr.find("isn't definitly"),
              std::string::npos);
}

TEST_F(CliTest, DashReadsStandardInput)
{
    ASSERT_EQ(Gen({"--new-template", "t.tpl", "--header-text", "-"}).nStatus, 0);
    // Standard input is /dev/null here: an empty header text.
    m_fnInChild = [this]
    {
        // Gen has put /dev/null on descriptor 0 by now, and the hook replaces it with the
        // document. The path is the full one, although the child is already in the test's folder.
        const int fd = open((m_dir / "t.tpl").c_str(), O_RDONLY);
        dup2(fd, 0);
    };
    const CRun fromInput = Gen({"-c", "CItem", "-f", "item", "-t", "-", "--print"});
    // The last run of the test needs /dev/null as its input again.
    m_fnInChild = nullptr;
    EXPECT_EQ(fromInput.nStatus, 0) << fromInput.strErr;
    EXPECT_EQ(fromInput.strOut,
              Gen({"-c", "CItem", "-f", "item", "-t", "t.tpl", "--print"}).strOut);
    // The header text was read from an empty input, so the default text must not appear. That
    // shows that "-" was taken as an empty text and not as no text given.
    EXPECT_EQ(fromInput.strOut.find("// Header File"), std::string::npos) << fromInput.strOut;
    // Nothing on standard input is no document.
    const CRun empty = Gen({"-c", "CItem", "-f", "item", "-t", "-"});
    EXPECT_EQ(empty.nStatus, 3);
    EXPECT_NE(empty.strErr.find("standard input ends before its two texts are complete"),
              std::string::npos)
        << empty.strErr;
}

TEST_F(CliTest, TheIncludeOfAStemBeyondAsciiNamesTheFileOnDisk)
{
    // The texts of a classic file are code page 1252, its file name is UTF-8 on disk:
    // the #include names the header by the disk's bytes.
    const fs::path folder = m_dir / "Gr\u00F6\u00DFe";
    fs::create_directory(folder);
    // The folder keeps its capital while the file name is put in lower case, beyond ASCII too: the
    // files are found under the small letter below.
    const CRun run = Gen({"-c", "CExercise", "-f", "Gr\u00F6\u00DFe/\u00DCbung"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_TRUE(fs::exists(folder / "\u00FCbung.h"));
    const std::string strCpp = ReadFile(folder / "\u00FCbung.cpp");
    // Among text in code page 1252 this one line holds the two UTF-8 bytes of the letter, since a
    // compiler looks the file up by the bytes of its name.
    EXPECT_NE(strCpp.find("\r\n#include \"\u00FCbung.h\"\r\n"), std::string::npos) << strCpp;
    // The header's own texts keep code page 1252.
    EXPECT_NE(ReadFile(folder / "\u00FCbung.h").find("// Header File \374bung.h"),
              std::string::npos);
}

// The project preset as a user runs it: -v tells each key learnt and where from, the
// style file keeps it for --show-style and -v, and a --file that names a folder gets
// the class's name in the learnt case.
TEST_F(CliTest, ProjectPresetLearnsAndSaysWhereFrom)
{
    fs::create_directories(m_dir / "proj/.git");
    fs::create_directories(m_dir / "proj/lib");
    for (const char* szName : {"page_cache", "log_writer"})
    {
        // The guards follow one pattern, such as PROJ_LIB_PAGE_CACHE_H_ for lib/page_cache.h.
        // std::string on one side makes the comparison one of texts and not of two addresses.
        const std::string strGuard =
            "PROJ_LIB_" +
            std::string(szName == std::string("page_cache") ? "PAGE_CACHE" : "LOG_WRITER") + "_H_";
        std::ofstream(m_dir / "proj/lib" / (std::string(szName) + ".h"))
            << "#ifndef " << strGuard << "\n#define " << strGuard
            << "\n\nnamespace proj {\n}\n\n#endif\n";
        std::ofstream(m_dir / "proj/lib" / (std::string(szName) + ".cc"))
            << "#include \"lib/" << szName << ".h\"\n";
    }
    CRun run = Gen({"--new-style", "proj/lib", "--preset", "project", "-v"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    // Two headers and two sources make the four file names. In the guard pattern <Path> stands for
    // the path from proj in capitals: PROJ_, then LIB_PAGE_CACHE_H, then the last underscore.
    for (const char* szLine :
         // Four files are few: those of the project around them count too.
         {"halvern-gen: file-names = snake-case: learnt from 4 of 4 file names in snake_case in "
          "proj\n",
          "halvern-gen: guard-pattern = PROJ_<Path>_: learnt from 2 of 2 macro guards in proj, "
          "<Path> from .\n",
          "halvern-gen: wrote proj/lib/.halvern-style\n"})
        EXPECT_NE(run.strOut.find(szLine), std::string::npos) << szLine << run.strOut;

    run = Gen({"--show-style", "-f", "proj/lib/x"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const std::string strStyle = (m_dir / "proj/lib/.halvern-style").string();
    // The line end in front makes sure that the key itself is found at the start of its line, and
    // not the word in some other line's remark.
    const std::size_t nLine = run.strOut.find("\nnamespace ");
    ASSERT_NE(nLine, std::string::npos) << run.strOut;
    // Cuts out that one line, from the character after the line end to the next one, so the checks
    // below cannot be met by text from another key.
    const std::string strLine =
        run.strOut.substr(nLine + 1, run.strOut.find('\n', nLine + 1) - nLine - 1);
    EXPECT_NE(strLine.find(" proj "), std::string::npos) << strLine;
    EXPECT_TRUE(strLine.ends_with(", learnt from 2 of 2 headers in proj")) << strLine;
    EXPECT_NE(strLine.find(strStyle + ":"), std::string::npos) << strLine;

    // The stem ends with a slash and so names only a folder. The file name is then made from the
    // class name: KeyCounter becomes key_counter, in the case learnt from the others.
    run = Gen({"-c", "KeyCounter", "-f", "proj/lib/", "-v"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("halvern-gen: namespace learnt from 2 of 2 headers in proj\n"),
              std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("halvern-gen: wrote proj/lib/key_counter.h\n"), std::string::npos)
        << run.strOut;
    EXPECT_NE(ReadFile(m_dir / "proj/lib/key_counter.h").find("#ifndef PROJ_LIB_KEY_COUNTER_H_\n"),
              std::string::npos);
    EXPECT_NE(ReadFile(m_dir / "proj/lib/key_counter.cc").find("#include \"lib/key_counter.h\"\n"),
              std::string::npos);
}

// A style that leaves the standard to the project (the modern preset's "standard ="):
// the compilation database's -std= for the header's folder, else the CMakeLists.txt,
// else c++17. Below c++17 a namespace of two names is written as two blocks.
TEST_F(CliTest, TheStandardLeftToTheProjectIsTheProjectsOwn)
{
    const std::string strNested = "namespace geo::shapes {";
    const std::string strBlocks = "namespace geo {\nnamespace shapes {";
    const struct
    {
        const char* szCase;
        // The nested form came with C++17, so gnu++11, 14 and cxx_std_11 must give two blocks. In
        // the second case the database and the CMake file disagree, 11 against 20, and the blocks
        // show that the database wins.
        std::string strDatabaseFlags; // empty: no database
        std::string strCMake;         // empty: no CMakeLists.txt
        std::string strOpening;
    } cases[] = {
        {"nothing says", "", "", strNested},
        {"the database", "-std=gnu++11 -Iinc", "set(CMAKE_CXX_STANDARD 20)\n", strBlocks},
        {"the database, c++20", "-std=c++20", "", strNested},
        {"CMake's variable", "", "set(CMAKE_CXX_STANDARD 14)\n", strBlocks},
        {"a compile feature", "", "target_compile_features(x PUBLIC cxx_std_11)\n", strBlocks},
    };
    for (const auto& c : cases)
    {
        // A database or CMake file left from the case before would be taken for this one's, so
        // each case starts with an empty folder.
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        WriteFile(m_dir / ".halvern-style", "[style]\nline-ends = lf\nnamespace = geo::shapes\n"
                                            "skeleton = plain\nstandard =\n");
        // The only entry is for x.cpp, which does not exist and is not the file being generated.
        // Its flags are used because it lies in the same folder.
        if (!c.strDatabaseFlags.empty())
            WriteFile(m_dir / "compile_commands.json",
                      "[{\"directory\": \"" + m_dir.string() +
                          "\", \"file\": \"x.cpp\", \"command\": \"c++ " + c.strDatabaseFlags +
                          " -c x.cpp\"}]\n");
        if (!c.strCMake.empty())
            WriteFile(m_dir / "CMakeLists.txt", c.strCMake);
        const CRun run = Gen({"-c", "Circle", "-f", "circle", "--print"});
        ASSERT_EQ(run.nStatus, 0) << c.szCase << ": " << run.strErr;
        EXPECT_NE(run.strOut.find(c.strOpening), std::string::npos) << c.szCase << "\n"
                                                                    << run.strOut;
    }
}
