/*
 * Checks that the preview of a class shows exactly what a generator run would write. Most tests
 * call PreviewClassFiles(), then either run GenerateClassFiles() with the same input and compare
 * the files byte for byte, or change the disk and look at the state the preview reports. Both
 * sides must get the same templates, options and time, which is why the host returns the fixed
 * time that the previews are given. The rest covers the spans of substituted variables, refused
 * runs, and styles that change encoding, names and folders.
 */
#include "generator/ClassPreview.h"
#include "TestSupport.h"
#include "generator/Generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// Says Yes to every question, so that a run writes.
class CYesHost : public CHost
{
public:
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    // The same time as the previews get. With the real clock, the <Today> text in the written
    // header would differ from the preview.
    std::time_t Now() override { return kTestNow; }
};

// Holds each of four variables once; the test of the spans expects them in this order. The line
// ends are CR LF, so a style that asks for LF has something to change.
const std::string kHTemplate = "// <FileName>.h for <ClassName>, <Today>\r\n// v<Version>\r\n";
const std::string kCppTemplate = "// <FileName>.cpp\r\n#include \"<FileName>.h\"\r\n";

class ClassPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected text "07/03/1995 09:05" is a local time, so the zone has to be fixed before
        // anything is generated.
        UseUtc();
        m_spec.m_strClassName = "CShape";
        // The capital S is deliberate: the files are expected as shape.h and shape.cpp, so the
        // tests also cover the lower-casing of the name.
        m_spec.m_strFileName = m_dir / "Shape";
    }

    // Looks at the disk anew on each call, so a test can change a file and call it again to see
    // the new state.
    CClassPreview Preview() const
    {
        return PreviewClassFiles(m_spec, m_more, kHTemplate, kCppTemplate, kTestNow);
    }

    CTempDir m_dir;
    CClassSpec m_spec;
    CMoreOptions m_more;
};

// Cuts out the text a span covers. Offsets count bytes of m_strBytes, so the span has to come from
// the same file; header and implementation have separate lists.
std::string SpanText(const CPreviewFile& file, const CByteSpan& span)
{
    return file.m_strBytes.substr(span.m_nStart, span.m_nLength);
}

} // namespace

TEST_F(ClassPreviewTest, ShowsTheBytesCreateFilesThenWrites)
{
    const struct
    {
        const char* szName;
        // A plain function pointer is enough, since the lambdas capture nothing. Each one changes
        // only what its case is about.
        void (*fnSet)(CClassSpec&, CMoreOptions&);
    } cases[] = {
        {"defaults", [](CClassSpec&, CMoreOptions&) {}},
        {"base class and all typedefs",
         [](CClassSpec& s, CMoreOptions& m)
         {
             s.m_strBaseClassName = "CObject";
             m.m_bHasBase = true;
             m.m_bParentTypedef = m.m_bGlobalConstPtr = m.m_bGlobalConstRef = m.m_bGlobalPtr =
                 m.m_bGlobalRef = m.m_bLocalConstPtr = m.m_bLocalConstRef = m.m_bLocalPtr =
                     m.m_bLocalRef = true;
         }},
        {"serial",
         [](CClassSpec& s, CMoreOptions& m)
         {
             s.m_strBaseClassName = "CObject";
             m.m_bHasBase = true;
             m.m_nMfcKind = MfcKind::Serial;
             m.m_strSchema = "7";
         }},
        {"every section off",
         [](CClassSpec& s, CMoreOptions&)
         {
             s.m_bImplementationFunctions = s.m_bProtectedData = s.m_bPublicFunctions =
                 s.m_bVirtualDestructor = s.m_bCopyConstructor = s.m_bDefaultConstructor =
                     s.m_bOperatorAssign = false;
         }},
        {"upper-case file name in a sub-folder", [](CClassSpec& s, CMoreOptions&)
         { s.m_strFileName = fs::path(s.m_strFileName).parent_path() / "Sub" / "My.Shape"; }},
    };
    for (const auto& c : cases)
    {
        // Copies for each case, so that the options of one do not carry over into the next. The
        // run also changes the spec it is given.
        CClassSpec spec = m_spec;
        CMoreOptions more;
        c.fnSet(spec, more);
        // Removes the files of the case before, which would otherwise keep the state from being
        // New. The folder itself goes too, so the next line makes it again, together with the Sub
        // folder that the last case writes to.
        fs::remove_all(m_dir.Path());
        fs::create_directories(m_dir.Path() / "Sub");
        const CClassPreview preview =
            PreviewClassFiles(spec, more, kHTemplate, kCppTemplate, kTestNow);
        // Fatal, because a refused preview has empty paths and the comparisons below would say
        // nothing.
        ASSERT_EQ(preview.m_strRefusal, "") << c.szName;
        EXPECT_EQ(preview.m_header.m_nDiskState, DiskState::New) << c.szName;

        CYesHost host;
        ASSERT_EQ(GenerateClassFiles(spec, more, kHTemplate, kCppTemplate, host),
                  GenerationResult::Written)
            << c.szName;
        EXPECT_EQ(ReadFile(preview.m_header.m_strPath), preview.m_header.m_strBytes) << c.szName;
        EXPECT_EQ(ReadFile(preview.m_implementation.m_strPath), preview.m_implementation.m_strBytes)
            << c.szName;
        // Holds only after the run, which leaves the final name in the spec: "Shape" from SetUp()
        // has become "shape" by now.
        EXPECT_EQ(preview.m_header.m_strPath, spec.m_strFileName + ".h") << c.szName;
        EXPECT_EQ(preview.m_header.m_strPath.find("Shape"), std::string::npos) << c.szName;
    }
}

TEST_F(ClassPreviewTest, ComparesWithTheFilesOnDisk)
{
    const CClassPreview first = Preview();
    EXPECT_EQ(first.m_header.m_nDiskState, DiskState::New);
    EXPECT_EQ(first.m_implementation.m_nDiskState, DiskState::New);

    // One file gets exactly the previewed bytes and the other gets different ones, so a single
    // preview shows both Identical and Replaces. For the latter the old bytes are kept in
    // m_strOnDisk.
    WriteFile(first.m_header.m_strPath, first.m_header.m_strBytes);
    WriteFile(first.m_implementation.m_strPath, "older bytes\r\n");
    const CClassPreview second = Preview();
    EXPECT_EQ(second.m_header.m_nDiskState, DiskState::Identical);
    EXPECT_EQ(second.m_implementation.m_nDiskState, DiskState::Replaces);
    EXPECT_EQ(second.m_implementation.m_strOnDisk, "older bytes\r\n");

    // A folder in the file's place cannot be read; nothing was written.
    fs::remove(first.m_implementation.m_strPath);
    fs::create_directory(first.m_implementation.m_strPath);
    EXPECT_EQ(Preview().m_implementation.m_nDiskState, DiskState::Unreadable);
    // The shape.cpp in this list is the folder made above. No other name has appeared, so the
    // previews left nothing behind.
    EXPECT_EQ(DirectoryNames(m_dir.Path()), (std::vector<std::string>{"shape.cpp", "shape.h"}));

    // Nowhere to write: the folder is missing, or a file stands in its place.
    CPreviewFile lost = second.m_header;
    lost.m_strPath = m_dir / "missing/shape.h";
    CompareWithDisk(lost);
    EXPECT_EQ(lost.m_nDiskState, DiskState::NoFolder);
    lost.m_strPath = m_dir / "shape.h/shape.h";
    CompareWithDisk(lost);
    EXPECT_EQ(lost.m_nDiskState, DiskState::NoFolder);

    // A file larger than the limit is not read.
    CPreviewFile big = second.m_header;
    // The same file was Identical under the default limit; its header comment alone is longer than
    // 10 bytes.
    CompareWithDisk(big, 10);
    EXPECT_EQ(big.m_nDiskState, DiskState::Unreadable);
}

TEST_F(ClassPreviewTest, FindsTheSubstitutedVariables)
{
    const CClassPreview preview = Preview();
    std::vector<std::string> header;
    for (const CByteSpan& span : preview.m_header.m_variables)
        header.push_back(SpanText(preview.m_header, span));
    // A span covers the inserted text only: "shape" without the ".h" that the template itself adds
    // after it.
    EXPECT_EQ(header, (std::vector<std::string>{"shape", "CShape", "07/03/1995 09:05", "1.3.002"}));
    std::vector<std::string> implementation;
    for (const CByteSpan& span : preview.m_implementation.m_variables)
        implementation.push_back(SpanText(preview.m_implementation, span));
    EXPECT_EQ(implementation, (std::vector<std::string>{"shape", "shape"}));

    // A template that holds the frame bytes itself gets its text right and no spans.
    const CClassPreview odd =
        PreviewClassFiles(m_spec, m_more, "\x01<ClassName>\r\n", kCppTemplate, kTestNow);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the C of CShape is one.
    EXPECT_NE(odd.m_header.m_strBytes.find("\x01"
                                           "CShape\r\n"),
              std::string::npos);
    EXPECT_TRUE(odd.m_header.m_variables.empty());
    // The implementation's template has no such byte and keeps its two spans, so the loss is
    // limited to the file concerned.
    EXPECT_EQ(odd.m_implementation.m_variables.size(), 2u);
}

TEST_F(ClassPreviewTest, RefusedRunsGiveTheirMessageAndNoFiles)
{
    // szMessage is only a part of the message, searched for in the whole. "\xC4\x89" is the UTF-8
    // form of ĉ, so that row expects the refusal to name the character.
    const struct
    {
        const char* szClass;
        std::string strFile;
        const char* szMessage;
    } cases[] = {
        {"", "x", "Names of the class and his father are identical.\nThink again!"},
        {"2D", "x", "\"2D\" isn't definitly valid class name.\nThink again!"},
        {"CShape", "x/\xC4\x89", "ĉ"},
        // A link at a target is what Create Files would refuse: the Preview says so
        // instead of comparing with the file it leads to.
        {"CShape", "linked", "linked.h is a link to ../outside.h; it is not replaced"},
    };
    // The link's target does not have to exist; the message quotes it just as it was given here.
    fs::create_symlink("../outside.h", m_dir.Path() / "linked.h");
    for (const auto& c : cases)
    {
        CClassSpec spec = m_spec;
        spec.m_strClassName = c.szClass;
        spec.m_strFileName = m_dir / c.strFile;
        const CClassPreview preview =
            PreviewClassFiles(spec, m_more, kHTemplate, kCppTemplate, kTestNow);
        EXPECT_NE(preview.m_strRefusal.find(c.szMessage), std::string::npos)
            << preview.m_strRefusal;
        EXPECT_TRUE(preview.m_header.m_strBytes.empty());
        EXPECT_TRUE(preview.m_header.m_strPath.empty());
    }
    // Only the link is left, so none of the refused previews created a file.
    EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"linked.h"});
}

TEST_F(ClassPreviewTest, StyledFilesAsARunInThatStyleWritesThem)
{
    CStyleInEffect style;
    style.m_strFile = m_dir / ".halvern-style";
    style.m_style.m_nLineEnds = LineEnds::Lf;
    style.m_style.m_nEncoding = TextEncoding::Utf8;
    style.m_style.m_nGuard = GuardStyle::PragmaOnce;
    style.m_style.m_strNamespace = "geo";
    style.m_style.m_strHeaderExtension = ".hpp";
    style.m_style.m_nMembers = MemberStyle::Modern;
    // A template with "<FileName>.h", which the style gives its own extension, and a
    // code page 1252 character.
    const std::string strCpp = "// caf\xE9 <FileName>.cpp\r\n#include \"<FileName>.h\"\r\n";
    // The preview takes the style together with the file it came from, while the run below takes
    // the settings alone. \xE9 is é in code page 1252 and has to come out as the UTF-8 pair
    // \xC3\xA9.
    const CClassPreview preview =
        PreviewClassFiles(m_spec, m_more, kHTemplate, strCpp, kTestNow, style);
    ASSERT_EQ(preview.m_strRefusal, "");
    EXPECT_EQ(preview.m_nEncoding, TextEncoding::Utf8);
    EXPECT_EQ(preview.m_strStyleFile, style.m_strFile);
    EXPECT_EQ(preview.m_header.m_strPath, m_dir / "shape.hpp");

    CYesHost host;
    // A copy, because the run changes the spec and m_spec should stay as SetUp() left it.
    CClassSpec spec = m_spec;
    ASSERT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, strCpp, host, style.m_style),
              GenerationResult::Written);
    EXPECT_EQ(ReadFile(m_dir / "shape.hpp"), preview.m_header.m_strBytes);
    EXPECT_EQ(ReadFile(m_dir / "shape.cpp"), preview.m_implementation.m_strBytes);
    EXPECT_NE(preview.m_implementation.m_strBytes.find("// caf\xC3\xA9 shape.cpp\n#include "
                                                       "\"shape.hpp\"\n"),
              std::string::npos);
    // The variables are found in the styled bytes too.
    std::vector<std::string> implementation;
    // The é has grown by one byte and each CR is gone, so offsets counted before the conversion
    // would cut out the wrong text here.
    for (const CByteSpan& span : preview.m_implementation.m_variables)
        implementation.push_back(SpanText(preview.m_implementation, span));
    EXPECT_EQ(implementation, (std::vector<std::string>{"shape", "shape"}));
}

// The folders of a style's layout are made by the run: a missing one is no reason
// to say that the run cannot write the file; the include follows the layout.
TEST_F(ClassPreviewTest, LayoutFoldersThatTheRunMakes)
{
    CStyleInEffect style;
    style.m_strFile = m_dir / ".halvern-style";
    // The header and source folders below are relative to this one, so the header is expected in
    // include/geo under m_dir.
    style.m_style.m_strStyleFolder = m_dir.Path();
    style.m_style.m_strHeaderFolder = "include/geo";
    style.m_style.m_strSourceFolder = "src";
    // The part of the path that an #include leaves out: include/geo/shape.h is included as
    // geo/shape.h.
    style.m_style.m_strIncludeRoot = "include";
    const CClassPreview preview = PreviewClassFiles(
        m_spec, m_more, kHTemplate, "#include \"<FileName>.h\"\r\n", kTestNow, style);
    ASSERT_EQ(preview.m_strRefusal, "");
    EXPECT_EQ(preview.m_header.m_strPath, m_dir / "include/geo/shape.h");
    // New and not NoFolder, although include/geo does not exist yet. Without a layout, a missing
    // folder gives NoFolder.
    EXPECT_EQ(preview.m_header.m_nDiskState, DiskState::New);
    EXPECT_EQ(preview.m_implementation.m_nDiskState, DiskState::New);
    EXPECT_NE(preview.m_implementation.m_strBytes.find("\r\n#include \"geo/shape.h\"\r\n"),
              std::string::npos)
        << preview.m_implementation.m_strBytes;

    CYesHost host;
    CClassSpec spec = m_spec;
    ASSERT_EQ(GenerateClassFiles(spec, m_more, kHTemplate, "#include \"<FileName>.h\"\r\n", host,
                                 style.m_style),
              GenerationResult::Written);
    // No step of the test creates src, so reading the file back also proves that the run made the
    // folder.
    EXPECT_EQ(ReadFile(m_dir / "src/shape.cpp"), preview.m_implementation.m_strBytes);
}
