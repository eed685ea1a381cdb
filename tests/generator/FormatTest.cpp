#include "TestSupport.h"
#include "generator/Generator.h"
#include "generator/format/CodeFormatter.h"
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
    // "int  x;" and "int x;" both come out as "intx;", so two texts compare equal when they differ
    // in blanks and line breaks alone.
    std::string strInk;
    for (char c : str)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            strInk += c;
    return strInk;
}

bool HaveClangFormat()
{
    return std::system("clang-format --version >/dev/null 2>&1") == 0;
}

// PATH set to one folder for as long as the object lives.
class CPathOf
{
public:
    // The value is copied before setenv replaces it, because getenv points into the environment.
    // PATH has to be set: a std::string cannot be made from a null pointer.
    explicit CPathOf(const std::string& strFolder) : m_strOld(std::getenv("PATH"))
    {
        setenv("PATH", strFolder.c_str(), 1);
    }
    ~CPathOf() { setenv("PATH", m_strOld.c_str(), 1); }

private:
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
            // The tool is given UTF-8. A golden file in code page 1252 shows itself by a byte that
            // is not UTF-8, such as a lone E9; one that is UTF-8 already must not be converted
            // again.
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
    // The style lies in the folder above src, so the tool has to search upwards. LLVM by itself
    // indents by 2, so the 8 blanks looked for below show that this file was read.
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
        void ShowMessage(const std::string& strText) override { ADD_FAILURE() << strText; }
        bool AskYesNo(const std::string&) override { return false; }
        std::time_t Now() override { return kTestNow; }
    } host;
    ASSERT_TRUE(PrepareClassFiles(spec, host, files, style));
    BuildClassFiles(spec, CMoreOptions(), "// \xE9t\xE9 <ClassName>\r\n", "// <FileName>\r\n",
                    kTestNow, files, style);
    EXPECT_NE(files.m_strHeader.find("// \xE9t\xE9 CShape\r\n"), std::string::npos);
    EXPECT_NE(files.m_strHeader.find("\r\n        CShape();\r\n"), std::string::npos)
        << files.m_strHeader;
    // Where lines end in CR LF, two line feeds never touch, so a pair of them would betray an
    // empty line left unconverted.
    EXPECT_EQ(files.m_strHeader.find("\n\n"), std::string::npos);
    EXPECT_NE(files.m_strImplementation.find("\r\nCShape::CShape() {}\r\n"), std::string::npos)
        << files.m_strImplementation;
}

TEST(Format, FailuresNameTheirReason)
{
    CTempDir dir;
    // The folder starts empty, for the case of a missing tool. With PATH set to it alone, the
    // scripts call cat and sleep by full path; echo, printf, kill and exit are the shell's own.
    const std::string strBin = dir / "bin";
    fs::create_directories(strBin);
    const auto fake = [&](const std::string& strScript)
    {
        WriteFile(strBin + "/clang-format", "#!/bin/sh\n" + strScript + "\n");
        chmod((strBin + "/clang-format").c_str(), 0755);
    };
    const std::string strPath = dir / "shape.h";
    const auto failure = [&](int nTimeout = kFormatTimeoutMilliseconds)
    {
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
        // No expected reason reads like this, so a call that does not throw fails the comparison.
        // The lambda's returns must be of one type, hence the std::string.
        return std::string("formatted");
    };
    EXPECT_EQ(failure(), "clang-format is not installed (Debian's clang-format package has it)");
    // The reason quotes the first line of the error output that has text: the empty line before it
    // is passed over and the line after it left out.
    fake("echo >&2; echo \"/p/.clang-format:2:1: error: unknown key 'Indnt'\" >&2; "
         "echo 'Error reading /p/.clang-format: Invalid argument' >&2; exit 1");
    EXPECT_EQ(
        failure(),
        "clang-format failed (exit status 1): /p/.clang-format:2:1: error: unknown key 'Indnt'");
    // exec turns the shell into the sleep, so the process waited for is the sleep itself. The
    // limit of 200 milliseconds is told rounded up to a whole second.
    fake("exec /bin/sleep 30");
    EXPECT_EQ(failure(200), "clang-format did not finish within 1 second");
    // The shell's printf turns octal 377 into the byte FF, which UTF-8 never contains.
    fake("printf 'class \\377 {};\\n'");
    EXPECT_EQ(failure(), "clang-format wrote text that is not UTF-8");
    fake("kill -SEGV $$");
    EXPECT_EQ(failure(), "clang-format was ended by signal 11 (Segmentation fault)");
    // An empty file written for a class would lose it: nothing from a text is a failure.
    fake("exec /bin/cat >/dev/null");
    // The script reads all its input and ends with status 0, so the empty output alone makes the
    // failure.
    EXPECT_EQ(failure(), "clang-format wrote nothing");
    // It is given the file's path and the text.
    fake("echo \"$1\"; exec /bin/cat");
    CPathOf path(strBin);
    EXPECT_EQ(FormatWithClangFormat("int x;\n", strPath),
              "--assume-filename=" + strPath + "\nint x;\n");
}

// A Qt class of the plain skeleton, formatted with the project's .clang-format, is
// what clang-format itself would leave: --dry-run --Werror says nothing about it,
// for several styles (Q_OBJECT once had a comment after it that broke the indent of
// the lines after it).
TEST(Format, FormattedQtClassIsLeftAsItIsByClangFormat)
{
    if (!HaveClangFormat())
        GTEST_SKIP() << "clang-format is missing";
    const std::vector<std::string> styles = {
        "BasedOnStyle: LLVM\n",
        "BasedOnStyle: Google\n",
        "BasedOnStyle: WebKit\n",
        "BasedOnStyle: Mozilla\n",
        ReadFile(HALVERN_SOURCE_DIR "/.clang-format"),
    };
    for (const std::string& strStyle : styles)
    {
        // A new folder for each style: files left by the round before would raise a question, and
        // CQuiet answers no.
        CTempDir dir;
        WriteFile(dir / ".clang-format", strStyle);
        COutputStyle style;
        style.m_nLineEnds = LineEnds::Lf;
        style.m_nEncoding = TextEncoding::Utf8;
        style.m_nGuard = GuardStyle::Macro;
        style.m_strGuardPattern = "VIEWER_<Path>_";
        style.m_strNamespace = "viewer";
        style.m_nMembers = MemberStyle::Modern;
        style.m_nBanner = BannerStyle::None;
        style.m_nSkeleton = SkeletonForm::Plain;
        style.m_nFormat = FormatTool::ClangFormat;
        style.m_strStyleFolder = dir.Path().string();
        style.m_nBaseInclude = BaseInclude::None;
        CClassSpec spec;
        spec.m_strClassName = "ItemView";
        spec.m_strBaseClassName = "QWidget";
        spec.m_strFileName = (dir.Path() / "itemview").string();
        spec.m_bPrivateData = true;
        CMoreOptions more;
        more.m_bHasBase = true;
        more.m_bParentTypedef = true;
        CClassFiles files;
        class CQuiet : public CHost
        {
            void ShowMessage(const std::string&) override {}
            bool AskYesNo(const std::string&) override { return false; }
            std::time_t Now() override { return kTestNow; }
        } host;
        ASSERT_TRUE(PrepareClassFiles(spec, host, files, style));
        BuildClassFiles(spec, more, "// The viewer.\n",
                        "// The viewer.\n\n#include \"<FileName>.h\"\n", kTestNow, files, style);
        ASSERT_NE(files.m_strHeader.find("Q_OBJECT"), std::string::npos) << files.m_strHeader;
        // The access lines are access lines still, not read as part of a statement.
        for (const char* szAccess : {"public :", "private :", "\n    public:", "\n        public:"})
            EXPECT_EQ(files.m_strHeader.find(szAccess), std::string::npos) << szAccess << "\n"
                                                                           << files.m_strHeader;
        for (const auto& [strPath, strBytes] :
             {std::pair{files.m_strHeaderPath, files.m_strHeader},
              std::pair{files.m_strImplementationPath, files.m_strImplementation}})
        {
            WriteFile(strPath, strBytes);
            const std::string strLog = (dir.Path() / "log").string();
            // The quotes keep the shell from splitting the paths. The log is opened before 2>&1,
            // so both outputs end up in it.
            const std::string strCommand =
                "clang-format --dry-run --Werror '" + strPath + "' >'" + strLog + "' 2>&1";
            // --Werror turns a place the tool would lay out differently into a failing status; the
            // empty log rules out other words as well.
            EXPECT_EQ(std::system(strCommand.c_str()), 0) << strStyle << ReadFile(strLog);
            EXPECT_EQ(ReadFile(strLog), "") << strStyle << strBytes;
        }
    }
}
