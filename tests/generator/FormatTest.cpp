#include "TestSupport.h"
#include "generator/CodeFormatter.h"
#include "generator/Generator.h"
#include "support/CodePage1252.h"
#include "support/Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// The text without its blanks and line breaks.
std::string Ink(std::string_view str)
{
    // Two texts that differ only in layout give the same result: "int  x;\n" and "int x;" both
    // become "intx;".
    std::string strInk;
    for (char c : str)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            strInk += c;
    return strInk;
}

bool HaveClangFormat()
{
    // The shell returns a status other than 0 when it can't find the program, so no separate
    // search of PATH is needed.
    return std::system("clang-format --version >/dev/null 2>&1") == 0;
}

// PATH set to one folder for as long as the object lives.
class CPathOf
{
public:
    explicit CPathOf(const std::string& strFolder) : m_strOld(std::getenv("PATH"))
    {
        setenv("PATH", strFolder.c_str(), 1);
    }
    // Runs on a return and on an exception alike, so a failing call can't leave the changed PATH
    // to later tests.
    ~CPathOf() { setenv("PATH", m_strOld.c_str(), 1); }

private:
    // A copy, since setenv may invalidate the text that getenv pointed to.
    std::string m_strOld;
};

} // namespace

// clang-format with several styles changes only the blanks and line breaks of every
// golden file: what the options chose stays as it was.
TEST(Format, StylesChangeOnlyBlanksAndLineBreaks)
{
    if (!HaveClangFormat())
        GTEST_SKIP() << "clang-format is missing";
    const std::vector<std::string> styles = {
        "BasedOnStyle: LLVM\n",
        "BasedOnStyle: Google\n",
        "BasedOnStyle: Mozilla\n",
        "BasedOnStyle: WebKit\n",
        ReadFile(HALVERN_SOURCE_DIR "/.clang-format"),
        "BasedOnStyle: LLVM\nUseTab: Always\nIndentWidth: 8\nPointerAlignment: Right\n",
    };
    CTempDir dir;
    for (const std::string& strStyle : styles)
    {
        WriteFile(dir / ".clang-format", strStyle);
        for (const auto& entry : fs::directory_iterator(HALVERN_GOLDEN_DIR))
        {
            std::string strText = ReadFile(entry.path().string());
            // Some golden files may hold code page 1252 bytes, while the formatter's text has to
            // be UTF-8.
            if (FirstNonUtf8(strText) != std::string_view::npos)
                strText = Cp1252ToUtf8(strText);
            std::string strName = entry.path().stem().string(); // "classic.h"
            const std::string strFormatted = FormatWithClangFormat(strText, dir / strName);
            EXPECT_EQ(Ink(strFormatted), Ink(strText)) << strName << " with " << strStyle << "\n"
                                                       << strFormatted;
        }
    }
}

TEST(Format, TheProjectsClangFormatRulesAndTheStyleComesAfter)
{
    if (!HaveClangFormat())
        GTEST_SKIP() << "clang-format is missing";
    UseUtc();
    CTempDir dir;
    fs::create_directories(dir.Path() / "src");
    // The rules lie one folder above the class files, so they apply only if the search goes
    // upwards from "src".
    WriteFile(dir / ".clang-format",
              "BasedOnStyle: LLVM\nIndentWidth: 8\nBreakBeforeBraces: Allman\n");
    CClassSpec spec;
    spec.m_strClassName = "CShape";
    spec.m_strFileName = dir / "src/Shape";
    // The classic style: the formatted text takes CR LF and code page 1252 after.
    COutputStyle style;
    style.m_nFormat = FormatTool::ClangFormat;
    CClassFiles files;
    struct CNoHost : CHost
    {
        // Any message fails the test, and no question gets a Yes, so the preparation has to
        // succeed without one.
        void ShowMessage(const std::string& strText) override { ADD_FAILURE() << strText; }
        bool AskYesNo(const std::string&) override { return false; }
        std::time_t Now() override { return kTestNow; }
    } host;
    ASSERT_TRUE(PrepareClassFiles(spec, host, files, style));
    BuildClassFiles(spec, CMoreOptions(), "// \xE9t\xE9 <ClassName>\r\n", "// <FileName>\r\n",
                    kTestNow, files, style);
    EXPECT_NE(files.m_strHeader.find("// \xE9t\xE9 CShape\r\n"), std::string::npos);
    // The eight blanks come from IndentWidth in the project's file; LLVM alone would indent by
    // two.
    EXPECT_NE(files.m_strHeader.find("\r\n        CShape();\r\n"), std::string::npos)
        << files.m_strHeader;
    // An empty line must read CR LF CR LF, so two line feeds in a row would mean a bare one.
    EXPECT_EQ(files.m_strHeader.find("\n\n"), std::string::npos);
    EXPECT_NE(files.m_strImplementation.find("\r\nCShape::CShape() {}\r\n"), std::string::npos)
        << files.m_strImplementation;
}

TEST(Format, FailuresNameTheirReason)
{
    CTempDir dir;
    const std::string strBin = dir / "bin";
    fs::create_directories(strBin);
    const auto fake = [&](const std::string& strScript)
    {
        WriteFile(strBin + "/clang-format", "#!/bin/sh\n" + strScript + "\n");
        // Without the execute bit the script couldn't be started as a program.
        chmod((strBin + "/clang-format").c_str(), 0755);
    };
    const std::string strPath = dir / "shape.h";
    const auto failure = [&](int nTimeout = kFormatTimeoutMilliseconds)
    {
        // PATH holds nothing but the scripts' folder, which is why they call sleep and cat by full
        // path.
        CPathOf path(strBin);
        try
        {
            FormatWithClangFormat("class C {};\n", strPath, nTimeout);
        }
        catch (const CFormatFailure& failure)
        {
            EXPECT_EQ(failure.m_strPath, strPath);
            return failure.m_strReason;
        }
        // Reached only when nothing was thrown; the word matches no expected reason, so a missing
        // failure shows up.
        return std::string("formatted");
    };
    // No script has been written yet, so the program can't be found.
    EXPECT_EQ(failure(), "clang-format is not installed (Debian's clang-format package has it)");
    // The error output starts with an empty line and ends with a second message; the reason takes
    // the first line that has text.
    fake("echo >&2; echo \"/p/.clang-format:2:1: error: unknown key 'Indnt'\" >&2; "
         "echo 'Error reading /p/.clang-format: Invalid argument' >&2; exit 1");
    EXPECT_EQ(
        failure(),
        "clang-format failed (exit status 1): /p/.clang-format:2:1: error: unknown key 'Indnt'");
    // With exec, sleep takes the place of the shell, so ending the one process leaves nothing
    // running.
    fake("exec /bin/sleep 30");
    // A limit of 200 milliseconds is told as 1 second, not as 0.
    EXPECT_EQ(failure(200), "clang-format did not finish within 1 second");
    // Octal 377 is the byte FF, which never occurs in UTF-8.
    fake("printf 'class \\377 {};\\n'");
    EXPECT_EQ(failure(), "clang-format wrote text that is not UTF-8");
    // The shell signals itself, so it ends without an exit status.
    fake("kill -SEGV $$");
    EXPECT_EQ(failure(), "clang-format was ended by signal 11 (Segmentation fault)");
    // It is given the file's path and the text.
    fake("echo \"$1\"; exec /bin/cat");
    CPathOf path(strBin);
    // The first line is the script's first argument and the rest is its standard input, copied by
    // cat.
    EXPECT_EQ(FormatWithClangFormat("int x;\n", strPath),
              "--assume-filename=" + strPath + "\nint x;\n");
}
