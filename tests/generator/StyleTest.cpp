/*
 * Checks the text of generated class files, mostly in memory. The tests share Build, which runs
 * PrepareClassFiles and, if that accepts the names, BuildClassFiles; a refusal comes back as text
 * in CBuilt. Expected bytes come from golden files, from tables in the tests, or from a slower and
 * simpler method that must agree with the engine. The compile test alone goes through
 * GenerateClassFiles, since it needs real files for g++. Guard names and style keys are tested
 * directly, without building a class.
 */
#include "TestSupport.h"
#include "generator/Generator.h"
#include "generator/engine/HeaderBody.h"
#include "generator/engine/ReplaceVariable.h"
#include "generator/engine/TextWriter.h"
#include "generator/model/CppNames.h"
#include "support/CodePage1252.h"
#include "support/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace
{

// The fixture of the golden files: the templates hold the variables, the header and
// source names that follow the extensions, and an é (code page 1252 byte E9).
const std::string kHTemplate = "// Header File <FileName>.h, <FileName>.hpp stays\r\n"
                               "// \xE9 <ClassName>\r\n";
// The include must follow the header extension. The compile test writes shape.hpp, so a line left
// at shape.h would not be found there.
const std::string kCppTemplate = "// Implementation File <FileName>.cpp\r\n"
                                 "#include \"<FileName>.h\"\r\n";

// Keeps messages instead of showing them, so that Build can hand a refusal back, and fixes the
// clock so that dates in the output are the same on each run. The unnamed namespace lets another
// test file define a class of the same name.
class CNoHost : public CHost
{
public:
    std::vector<std::string> m_messages;
    void ShowMessage(const std::string& strText) override { m_messages.push_back(strText); }
    bool AskYesNo(const std::string&) override { return false; }
    std::time_t Now() override { return kTestNow; }
};

// The outcome of Build. Look at m_strRefusal first: when it isn't empty, BuildClassFiles did not
// run and m_files holds no finished texts.
struct CBuilt
{
    CClassFiles m_files;
    // The first message of the host, or empty on success.
    std::string m_strRefusal;
};

// Takes the spec by value, so the caller's stays as it was and can be changed a little and built
// again, as the test of qualified names does.
CBuilt Build(CClassSpec spec, const CMoreOptions& more, const COutputStyle& style,
             const std::string& strHTemplate = kHTemplate,
             const std::string& strCppTemplate = kCppTemplate)
{
    UseUtc();
    CBuilt built;
    CNoHost host;
    // Has to come first: it checks the names and starts filling m_files, which BuildClassFiles
    // then takes up and completes.
    if (!PrepareClassFiles(spec, host, built.m_files, style))
    {
        // A refusal without a message would make at() throw, so a silent refusal fails the test
        // too.
        built.m_strRefusal = host.m_messages.at(0);
        return built;
    }
    BuildClassFiles(spec, more, strHTemplate, strCppTemplate, host.Now(), built.m_files, style);
    return built;
}

// The capital in "Shape" is deliberate: it shows whether a style lowers the file name (shape.h) or
// keeps it as typed (Shape.h). The folder "sub/" must come through in both cases.
CClassSpec ShapeSpec()
{
    CClassSpec spec;
    spec.m_strClassName = "CShape";
    spec.m_strFileName = "sub/Shape";
    return spec;
}

// Switches on one of the optional typedefs, so that the golden files cover one as well.
CMoreOptions ShapeMore()
{
    CMoreOptions more;
    more.m_bGlobalConstPtr = true;
    return more;
}

// A null key leaves the default style, which is the classic one. A refused value is reported here,
// but the test goes on with the style unchanged.
COutputStyle With(const char* szKey, const char* szValue)
{
    COutputStyle style;
    if (szKey)
    {
        EXPECT_EQ(SetStyleValue(style, FindStyleKey(szKey), szValue), "") << szKey;
    }
    return style;
}

// The folder comes from the build as a macro and must be a string literal.
std::string GoldenPath(const std::string& strName)
{
    return std::string(HALVERN_GOLDEN_DIR) + "/" + strName;
}

// Compares with the golden file, or writes it when HALVERN_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& strName, const std::string& strBytes)
{
    // In an update run the file is written first and then compared with itself, so such a run
    // can't fail on the content; the changes show only in a diff of the golden files.
    if (std::getenv("HALVERN_UPDATE_GOLDEN"))
        WriteFile(GoldenPath(strName), strBytes);
    // Ends this helper only. The caller's loop goes on to the next golden file.
    ASSERT_TRUE(fs::exists(GoldenPath(strName))) << strName;
    EXPECT_EQ(strBytes, ReadFile(GoldenPath(strName))) << strName;
}

} // namespace

// Every key and value against its golden pair of files (tests/generator/golden): the
// bytes are documented in halvern-gen(1) and must stay as they are.
TEST(Style, EveryKeyAndValueWritesItsGoldenBytes)
{
    // A row names at most one key and its value. szGolden is the common stem of two golden files:
    // "classic" stands for classic.h.golden and classic.cpp.golden, and these endings stay the
    // same where the generated files have other extensions.
    const struct
    {
        const char* szGolden;
        const char* szKey; // nullptr: the classic style
        const char* szValue;
        const char* szHeaderName;
        const char* szSourceName;
        // Rows that leave this out build a class without a framework kind.
        MfcKind nKind = MfcKind::None;
    } cases[] = {
        {"classic", nullptr, nullptr, "shape.h", "shape.cpp"},
        {"line-ends-lf", "line-ends", "lf", "shape.h", "shape.cpp"},
        {"encoding-utf-8", "encoding", "utf-8", "shape.h", "shape.cpp"},
        {"guard-pragma-once", "guard", "pragma-once", "shape.h", "shape.cpp"},
        {"guard-macro", "guard", "macro", "shape.h", "shape.cpp"},
        {"guard-prefix", "guard-prefix", "geo", "shape.h", "shape.cpp"},
        {"namespace", "namespace", "geo::shapes", "shape.h", "shape.cpp"},
        {"header-extension-hpp", "header-extension", ".hpp", "shape.hpp", "shape.cpp"},
        {"header-extension-hh", "header-extension", ".hh", "shape.hh", "shape.cpp"},
        {"header-extension-hxx", "header-extension", ".hxx", "shape.hxx", "shape.cpp"},
        {"source-extension-cc", "source-extension", ".cc", "shape.h", "shape.cc"},
        {"source-extension-cxx", "source-extension", ".cxx", "shape.h", "shape.cxx"},
        {"file-names-as-typed", "file-names", "as-typed", "Shape.h", "Shape.cpp"},
        {"members-modern", "members", "modern", "shape.h", "shape.cpp"},
        {"members-modern-serial", "members", "modern", "shape.h", "shape.cpp", MfcKind::Serial},
        {"skeleton-plain", "skeleton", "plain", "shape.h", "shape.cpp"},
        {"skeleton-plain-serial", "skeleton", "plain", "shape.h", "shape.cpp", MfcKind::Serial},
        {"guard-pattern", "guard-pattern", "LIB_<Path>_", "shape.h", "shape.cpp"},
    };
    for (const auto& c : cases)
    {
        COutputStyle style = With(c.szKey, c.szValue);
        // A prefix and a pattern show only with a macro guard.
        if (std::string_view(c.szGolden).starts_with("guard-p"))
            style.m_nGuard = GuardStyle::Macro;
        CClassSpec spec = ShapeSpec();
        CMoreOptions more = ShapeMore();
        // MFC's serial macros need a class derived from CObject and a schema number, so the base,
        // the kind and the schema are set together.
        if (c.nKind != MfcKind::None)
        {
            spec.m_strBaseClassName = "CObject";
            more.m_bHasBase = true;
            more.m_nMfcKind = c.nKind;
            more.m_strSchema = "1";
        }
        const CBuilt built = Build(spec, more, style);
        // A refused row has no texts to compare, so the test stops here.
        ASSERT_EQ(built.m_strRefusal, "") << c.szGolden;
        // The folder stays as given, and the row decides only the name after it.
        EXPECT_EQ(built.m_files.m_strHeaderPath, "sub/" + std::string(c.szHeaderName));
        EXPECT_EQ(built.m_files.m_strImplementationPath, "sub/" + std::string(c.szSourceName));
        ExpectGolden(std::string(c.szGolden) + ".h.golden", built.m_files.m_strHeader);
        ExpectGolden(std::string(c.szGolden) + ".cpp.golden", built.m_files.m_strImplementation);
    }
}

// Callers that pass no style must get the same bytes as those that pass a default one. The second
// pair of calls therefore leaves the style argument out, while Build passes it.
TEST(Style, ClassicStyleIsTheOutputWithoutStyle)
{
    CClassSpec spec = ShapeSpec();
    CBuilt withStyle = Build(spec, ShapeMore(), COutputStyle{});
    CNoHost host;
    CClassFiles files;
    ASSERT_TRUE(PrepareClassFiles(spec, host, files));
    BuildClassFiles(spec, ShapeMore(), kHTemplate, kCppTemplate, host.Now(), files);
    EXPECT_EQ(withStyle.m_files.m_strHeader, files.m_strHeader);
    EXPECT_EQ(withStyle.m_files.m_strImplementation, files.m_strImplementation);
}

// The prologue is expanded in one pass; it must give what replacing the variables one
// after another in their order gives, also where a value holds or forms a variable.
TEST(Style, PrologueEqualsTheVariablesReplacedInTurn)
{
    // Some rows form a variable out of pieces. With the class "To", "<<ClassName>day>" turns into
    // "<Today>", which the later step for the date replaces; with the class "e",
    // "<Fil<ClassName>Name>" turns into "<FileName>" and then "item". In others the file name does
    // it: "x/<" makes "<FileName>Today>" into "<Today>". A single pass must reach the same end.
    const struct
    {
        const char* szClass;
        const char* szFileName;
        std::string strTemplate;
    } cases[] = {
        {"CItem", "item", "<ClassName><ClassName> <Version><FileName><Today>\n\r\n\r<Today"},
        {"Today", "item", "<<ClassName>> <Vers<ClassName>"},
        {"To", "item", "<<ClassName>day> <ClassName>"},
        {"e", "item", "<Fil<ClassName>Name> <Version>"},
        {"CItem", "x/<Today>", "<FileName> <Today>"},
        {"CItem", "x/", "<FileName>.h <Today>"},
        {"CItem", "x/<", "<FileName>Today> <<FileName>"},
    };
    for (const auto& c : cases)
    {
        CClassSpec spec;
        spec.m_strClassName = c.szClass;
        spec.m_strFileName = c.szFileName;
        CBuilt built = Build(spec, CMoreOptions(), COutputStyle{}, c.strTemplate, c.strTemplate);
        ASSERT_EQ(built.m_strRefusal, "") << c.szClass;

        // The text before replacement: a row of 69 slashes, the version line, then the template.
        // The version line takes part in the replacing because it holds <Version>.
        std::string strExpected =
            std::string(69, '/') +
            "\r\n// Halvern Version <Version> (c) the C++ Halvern authors\r\n" + c.strTemplate;
        // The order is part of what is tested. A variable formed by a value is replaced only if
        // its own turn is still to come: a file name "<Today>" becomes the date, as the date is
        // last.
        const std::pair<std::string_view, std::string> values[] = {
            {kVarClassName, c.szClass},
            {kVarVersion, "1.3.002"},
            {kVarFileName, built.m_files.m_strFileName},
            {kVarToday, "07/03/1995 09:05"},
        };
        for (const auto& [strVariable, strValue] : values)
            ReplaceVariable(strExpected, strVariable, strValue);
        // Gives each LF without a CR before it one, and leaves a CR without an LF alone. The
        // "\n\r\n\r" in the first row becomes "\r\n\r\n\r": the first LF gains a CR, the second
        // has one already, and the last CR stays single.
        std::string strCrLf;
        for (char ch : strExpected)
        {
            if (ch == '\n' && (strCrLf.empty() || strCrLf.back() != '\r'))
                strCrLf += '\r';
            strCrLf += ch;
        }
        // Only the start is compared, up to the end of the template; what follows is the class
        // body.
        EXPECT_EQ(built.m_files.m_strImplementation.substr(0, strCrLf.size()), strCrLf)
            << c.szClass << " " << c.strTemplate;
    }
}

// The two high bytes are é and € in code page 1252. Kept in that code page they pass unchanged; in
// UTF-8, E9 becomes C3 A9 and 80 becomes E2 82 AC, so the text grows from two bytes to five there.
TEST(Style, LineEndsAndEncodingOfTemplateBytes)
{
    // A lone CR is a byte, not a line break; a lone LF is a line break.
    const std::string strTemplate = "a\rb\nc\r\nd\xE9\x80\r";
    // The rows pair both line ends with both encodings, as the two conversions must not disturb
    // each other.
    const struct
    {
        LineEnds nLineEnds;
        TextEncoding nEncoding;
        std::string strExpected;
    } cases[] = {
        {LineEnds::CrLf, TextEncoding::CodePage1252, "a\rb\r\nc\r\nd\xE9\x80\r"},
        {LineEnds::Lf, TextEncoding::CodePage1252, "a\rb\nc\nd\xE9\x80\r"},
        {LineEnds::Lf, TextEncoding::Utf8, "a\rb\nc\nd\u00E9\u20AC\r"},
        {LineEnds::CrLf, TextEncoding::Utf8, "a\rb\r\nc\r\nd\u00E9\u20AC\r"},
    };
    for (const auto& c : cases)
    {
        COutputStyle style;
        style.m_nLineEnds = c.nLineEnds;
        style.m_nEncoding = c.nEncoding;
        CBuilt built = Build(ShapeSpec(), CMoreOptions(), style, strTemplate, strTemplate);
        const std::string& strCpp = built.m_files.m_strImplementation;
        // Skips the banner: the template begins at its own "a" followed by a CR.
        const std::size_t nStart = strCpp.find("a\r");
        ASSERT_NE(nStart, std::string::npos);
        EXPECT_EQ(strCpp.substr(nStart, c.strExpected.size()), c.strExpected);
        // The body after the template follows the same line ends.
        const std::string strBody = strCpp.substr(nStart + c.strExpected.size());
        // With LF, no CR LF pair may be left in the body. With CRLF, the search is for two LFs in
        // a row, as a correct empty line has a CR between them. The template's last CR is cut off
        // before, so it can't form a pair with the body's first byte.
        EXPECT_EQ(strBody.find(c.nLineEnds == LineEnds::Lf ? "\r\n" : "\n\n"), std::string::npos);
    }
}

// A namespace opens on a line of its own, also after a template that ends in a
// comment without a line break; without one the body goes on that line as always.
TEST(Style, NamespaceOpensOnItsOwnLine)
{
    // The two values show both sides of the rule: "geo" has to start a new line, and the empty
    // name must not add one.
    for (const char* szNamespace : {"geo", ""})
    {
        COutputStyle style;
        style.m_strNamespace = szNamespace;
        style.m_nLineEnds = LineEnds::Lf;
        const CBuilt built = Build(ShapeSpec(), CMoreOptions(), style, kHTemplate, "// no end");
        const std::string strExpected =
            *szNamespace ? "// no end\nnamespace geo {\n\n//****" : "// no end//****";
        EXPECT_NE(built.m_files.m_strImplementation.find(strExpected), std::string::npos)
            << szNamespace;
    }
}

// The same file name is refused in the classic style, with a message that names the code page, and
// accepted once the encoding is UTF-8. There the name must also reach the header's text unchanged.
TEST(Style, FileNamesInUtf8AreWrittenAsTheyAre)
{
    CClassSpec spec = ShapeSpec();
    spec.m_strFileName = "sub/\u0109apo"; // ĉ is not in code page 1252
    CBuilt classic = Build(spec, CMoreOptions(), COutputStyle{});
    EXPECT_NE(classic.m_strRefusal.find("code page 1252"), std::string::npos);
    CBuilt utf8 = Build(spec, CMoreOptions(), With("encoding", "utf-8"));
    ASSERT_EQ(utf8.m_strRefusal, "");
    EXPECT_NE(utf8.m_files.m_strHeader.find("// Header File \u0109apo.h"), std::string::npos);
}

// C++ reserves names that contain two underscores in a row or start with an underscore and a
// capital. A prefix or file name may hold such runs, and the guard made from them must not.
TEST(Style, MacroGuardIsNeverReserved)
{
    // "_my__lib-" with "my.class.hh" gives MY_LIB_MY_CLASS_HH: letters become capitals, a run of
    // other characters becomes one underscore, and none is left at the start. Bytes outside ASCII
    // count as such characters, so "été.h" leaves T_H. A guard that would start with a digit gets
    // H_ in front, as in H_2D_SHAPE_H.
    const struct
    {
        const char* szPrefix;
        const char* szFile;
        const char* szGuard;
    } cases[] = {
        {"", "shape.h", "SHAPE_H"},
        {"geo", "shape.hpp", "GEO_SHAPE_HPP"},
        {"GEO_", "shape.h", "GEO_SHAPE_H"},
        {"_my__lib-", "my.class.hh", "MY_LIB_MY_CLASS_HH"},
        {"", "2d shape.h", "H_2D_SHAPE_H"},
        {"", "\xC3\xA9t\xC3\xA9.h", "T_H"},
        {"9", "x.h", "H_9_X_H"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacroGuard(c.szPrefix, c.szFile), c.szGuard) << c.szPrefix << c.szFile;
}

// SetStyleValue returns an empty text when it takes a value and otherwise a message that names the
// accepted ones. An accepted value is also read back, to see in which form it was stored.
TEST(Style, ValuesOutsideTheAcceptedOnesNameThem)
{
    const struct
    {
        const char* szKey;
        const char* szValue;
        // Three cases in one field: null means the value is accepted, empty means it is refused
        // with some message, and other text is the exact message.
        const char* szFault;
        // Set where a value is taken in another letter case but stored as the key lists it, such
        // as "UTF-8" stored as "utf-8". A namespace is kept as typed: "Class::Int" stays so, and
        // is no keyword because keywords are in lower case.
        const char* szStored = nullptr; // when not szValue
    } cases[] = {
        {"line-ends", "cr", "line-ends takes crlf or lf, not \"cr\""},
        {"encoding", "latin1", "encoding takes cp1252 or utf-8, not \"latin1\""},
        {"guard", "once", "guard takes classic, pragma-once or macro, not \"once\""},
        {"header-extension", "hpp", "header-extension takes .h, .hpp, .hh or .hxx, not \"hpp\""},
        {"source-extension", ".C", "source-extension takes .cpp, .cc or .cxx, not \".C\""},
        {"file-names", "upper", "file-names takes lower, as-typed or snake-case, not \"upper\""},
        {"members", "LF", "members takes classic or modern, not \"LF\""},
        {"namespace", "geo::",
         "namespace takes a name such as geo::shapes (identifiers joined by "
         "::) or nothing, not \"geo::\""},
        {"namespace", "2d", ""},
        {"namespace", "a::b::c", nullptr},
        {"namespace", "", nullptr},
        {"guard-prefix", "any text at all", nullptr},
        // Values in any letter case, kept as the key lists them.
        {"line-ends", "LF", nullptr, "lf"},
        {"encoding", "UTF-8", nullptr, "utf-8"},
        {"header-extension", ".HPP", nullptr, ".hpp"},
        {"source-extension", ".Cc", nullptr, ".cc"},
        {"members", "Modern", nullptr, "modern"},
        // A keyword cannot name a namespace, as it cannot name a class.
        {"namespace", "geo::class",
         "namespace takes a name such as geo::shapes (identifiers joined by ::) or nothing, not "
         "\"geo::class\" (\"class\" is a C++ keyword)"},
        {"namespace", "char8_t", ""},
        {"namespace", "Class::Int", nullptr},
    };
    for (const auto& c : cases)
    {
        COutputStyle style;
        const std::string strFault = SetStyleValue(style, FindStyleKey(c.szKey), c.szValue);
        // The null test has to come first, since the next branch reads the first character.
        if (!c.szFault)
            EXPECT_EQ(strFault, "") << c.szKey << c.szValue;
        else if (*c.szFault)
            EXPECT_EQ(strFault, c.szFault);
        else
            EXPECT_NE(strFault, "") << c.szKey << c.szValue;
        if (!c.szFault)
        {
            EXPECT_EQ(StyleValue(style, FindStyleKey(c.szKey)),
                      c.szStored ? c.szStored : c.szValue);
        }
    }
}

// The modern pair without a framework kind compiles with every warning an error.
TEST(Style, ModernPairCompilesWithWerror)
{
    // Without a compiler the test is reported as skipped, and the macro returns from it here.
    if (std::system("g++ --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no g++";
    CTempDir dir;
    COutputStyle style;
    // The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces after it then convert to that type.
    for (const auto& [szKey, szValue] : {std::pair{"members", "modern"},
                                         {"line-ends", "lf"},
                                         {"guard", "pragma-once"},
                                         {"namespace", "geo::shapes"},
                                         {"header-extension", ".hpp"},
                                         {"encoding", "utf-8"}})
        ASSERT_EQ(SetStyleValue(style, FindStyleKey(szKey), szValue), "");
    for (const bool bClassicGuard : {false, true})
    {
        if (bClassicGuard)
            style.m_nGuard = GuardStyle::Classic;
        CClassSpec spec;
        spec.m_strClassName = "CShape";
        // Each round gets its own folder, so that a shape.cpp or a log of the first can't pass for
        // one of the second.
        const fs::path folder = dir.Path() / (bClassicGuard ? "classic-guard" : "pragma-once");
        fs::create_directory(folder);
        spec.m_strFileName = (folder / "Shape").string();
        // Every member section and typedef the engine can write.
        spec.m_bPublicData = spec.m_bPrivateData = true;
        // All eight typedefs are switched on together, local and global, so that a clash between
        // any two of them would stop the compiler.
        CMoreOptions more;
        more.m_bLocalConstPtr = more.m_bLocalConstRef = more.m_bLocalPtr = more.m_bLocalRef = true;
        more.m_bGlobalConstPtr = more.m_bGlobalConstRef = more.m_bGlobalPtr = more.m_bGlobalRef =
            true;
        CNoHost host;
        ASSERT_EQ(GenerateClassFiles(spec, more, kHTemplate, kCppTemplate, host, style),
                  GenerationResult::Written);
        // Changing into the folder lets the command use plain file names. The file is shape.cpp
        // although the spec says "Shape", because the default style lowers names.
        const std::string strCommand = "cd '" + folder.string() +
                                       "' && g++ -std=c++20 -Wall -Wextra -Werror -pedantic -c "
                                       "shape.cpp -o shape.o 2>compile.log";
        EXPECT_EQ(std::system(strCommand.c_str()), 0)
            << ReadFile((folder / "compile.log").string());
    }
}

// With a style, the class and its base may be qualified: the class goes into its
// namespace, inside the style's, in one block from C++17 on and nested before.
TEST(Style, QualifiedNamesWithAStyle)
{
    // With the style's namespace "lib" and the class "shapes::Circle", C++20 gives one block,
    // lib::shapes. For "a::b::Circle" in C++14 there are two blocks, a and then b, closed in the
    // reverse order, because the joined form is not part of the language before C++17.
    const struct
    {
        const char* szClass;
        const char* szBase;
        const char* szNamespace; // the style's
        CppStandard nStandard;
        // Searched for in both texts joined together, so the order of the entries is for the
        // reader and isn't checked.
        std::vector<std::string> expected; // in the header, then the implementation
    } cases[] = {
        {"geo::Circle",
         "std::exception",
         "",
         CppStandard::Cpp17,
         {"namespace geo {\n\n// class Circle\nclass Circle : public std::exception\n",
          "} // namespace geo\n", "namespace geo {\n\n", "Circle::Circle()"}},
        {"shapes::Circle",
         "",
         "lib",
         CppStandard::Cpp20,
         {"namespace lib::shapes {\n", "} // namespace lib::shapes\n", "Circle::~Circle()"}},
        {"a::b::Circle",
         "a::Shape",
         "",
         CppStandard::Cpp14,
         {"namespace a {\nnamespace b {\n\n// class Circle\nclass Circle : public a::Shape\n",
          "} // namespace b\n} // namespace a\n", "namespace a {\nnamespace b {\n\n//***"}},
        {"Circle",
         "",
         "geo::shapes",
         CppStandard::Cpp11,
         {"namespace geo {\nnamespace shapes {\n",
          "\n} // namespace shapes\n} // namespace geo\n"}},
    };
    for (const auto& c : cases)
    {
        COutputStyle style;
        // Qualified names are accepted with this folder set, whereas the default style at the end
        // of the test has none and refuses them. The folder need not exist, as Build writes no
        // files.
        style.m_strStyleFolder = "/nonexistent";
        style.m_nLineEnds = LineEnds::Lf;
        style.m_strNamespace = c.szNamespace;
        style.m_nStandard = c.nStandard;
        CClassSpec spec = ShapeSpec();
        spec.m_strClassName = c.szClass;
        spec.m_strBaseClassName = c.szBase;
        const CBuilt built = Build(spec, CMoreOptions(), style);
        ASSERT_EQ(built.m_strRefusal, "") << c.szClass;
        const std::string strBoth = built.m_files.m_strHeader + built.m_files.m_strImplementation;
        for (const std::string& strExpected : c.expected)
            EXPECT_NE(strBoth.find(strExpected), std::string::npos) << strExpected << strBoth;
        // Members are defined inside the namespace block, so they read Circle::Circle() and not
        // geo::Circle::Circle(). This text would appear if the qualified name were used there.
        EXPECT_EQ(strBoth.find("::Circle::"), std::string::npos) << strBoth;
    }

    // Each component is checked as a class name is; without a style, "::" is refused
    // as always.
    for (const char* szName :
         {"geo::class", "int::Circle", "geo::", "::Circle", "geo:::Circle", "geo::2d"})
    {
        // The names fail in different places: a keyword as the last or the first component, an
        // empty component after or before "::", a colon too many, and a component that starts with
        // a digit.
        COutputStyle style;
        style.m_strStyleFolder = "/nonexistent";
        CClassSpec spec = ShapeSpec();
        spec.m_strClassName = szName;
        EXPECT_NE(Build(spec, CMoreOptions(), style).m_strRefusal, "") << szName;
        // A valid class name is put back, so the second refusal can come only from the base.
        spec.m_strClassName = "Circle";
        spec.m_strBaseClassName = szName;
        EXPECT_NE(Build(spec, CMoreOptions(), style).m_strRefusal, "") << szName;
    }
    // The message of the classic style is compared letter for letter, line break included, so its
    // wording has to stay as it is.
    CClassSpec spec = ShapeSpec();
    spec.m_strClassName = "geo::Circle";
    EXPECT_EQ(Build(spec, CMoreOptions(), COutputStyle()).m_strRefusal,
              "\"geo::Circle\" isn't definitly valid class name.\nThink again!");
}
