#include "generator/project/BaseHeader.h"
#include "TestSupport.h"
#include "generator/ClassPreview.h"
#include "generator/Generator.h"
#include "generator/project/BaseClassTraits.h"
#include "generator/project/CompileCommands.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace
{

// Makes the parent folders first, so a test can name a file deep in a tree that does not exist
// yet. The default bytes serve the tests where only a file's name and place matter; a test that
// needs a database or a class passes its own text.
void Touch(const std::string& strPath, const std::string& strBytes = "#pragma once\n")
{
    fs::create_directories(fs::path(strPath).parent_path());
    WriteFile(strPath, strBytes);
}

// Stands in for the user: it keeps texts instead of showing them, answers no to each question and
// holds the clock at kTestNow. Notes and messages go to separate lists, so a test can compare the
// notes exactly without messages getting in between.
class CNotingHost : public CHost
{
public:
    std::vector<std::string> m_messages;
    std::vector<std::string> m_notes;
    void ShowMessage(const std::string& strText) override { m_messages.push_back(strText); }
    void ShowNotice(const std::string& strText) override { m_notes.push_back(strText); }
    bool AskYesNo(const std::string&) override { return false; }
    std::time_t Now() override { return kTestNow; }
};

} // namespace

TEST(CompileCommands, IncludeFoldersOfEachForm)
{
    // The flag is true for folders given by -isystem and -idirafter, false for -I and -iquote.
    // Relative folders are resolved against the entry's own directory: ../src in /p/build gives
    // /p/src. The value may be joined to its option or be the next word, and the "directory" key
    // may follow the arguments that need it. /p/include, named by two entries, is listed once, at
    // its first place.
    const struct
    {
        const char* szJson;
        std::vector<CIncludeFolder> expected;
    } cases[] = {
        {R"([{"directory": "/p/build", "command": "c++ -I/p/include -I ../src -isystem /q -c a.cpp"}])",
         {{"/p/include", false}, {"/p/src", false}, {"/q", true}}},
        // Quotes and escapes of a shell word and of a JSON string.
        {R"([{"directory": "/p", "command": "c++ \"-I/a b\" -I'/c d' -I/e\\ f -c x.cpp"}])",
         {{"/a b", false}, {"/c d", false}, {"/e f", false}}},
        {R"([{"arguments": ["c++", "-iquote", "inc", "-idirafter/z", "-I/p/include"],
              "directory": "/p", "file": "x.cpp"},
             {"directory": "/p", "arguments": ["c++", "-I/p/include", "-I/r"]}])",
         {{"/p/inc", false}, {"/z", true}, {"/p/include", false}, {"/r", false}}},
        {"[]", {}},
        {"not a database", {}},
        // A database cut short gives what stands before the cut.
        {R"([{"directory": "/p", "command": "c++ -I/a"}, {"directory": "/p", "comm)",
         {{"/a", false}}},
    };
    // The vectors are compared in order, so a folder that moves, repeats or changes its flag fails
    // the case. Text that is no database must give an empty list, not an error.
    for (const auto& c : cases)
        EXPECT_EQ(ParseCompileCommandsIncludes(c.szJson), c.expected) << c.szJson;
}

TEST(CompileCommands, DatabaseInTheFolderOrItsBuildFolder)
{
    CTempDir dir;
    // A project without a database gives no folders; the two databases are then added one at a
    // time, so each state is checked before the next file changes it.
    EXPECT_TRUE(ProjectIncludeFolders(dir.Path().string()).empty());
    Touch(dir / "build/compile_commands.json",
          R"([{"directory": "/p", "command": "c++ -I/from/build"}])");
    EXPECT_EQ(ProjectIncludeFolders(dir.Path().string()),
              (std::vector<CIncludeFolder>{{"/from/build", false}}));
    // Both databases exist from here on. The one in the project folder wins and the build folder's
    // is not merged in, as /from/build is gone from the result.
    Touch(dir / "compile_commands.json", R"([{"directory": "/p", "command": "c++ -I/top"}])");
    EXPECT_EQ(ProjectIncludeFolders(dir.Path().string()),
              (std::vector<CIncludeFolder>{{"/top", false}}));
}

// The order of the search and the spelling of the include, on one project.
TEST(BaseHeader, FoundInOrderAndSpelledFromItsIncludeFolder)
{
    CTempDir dir;
    Touch(dir / "qt/QtCore/QObject");
    Touch(dir / "p/src/beside.h");
    Touch(dir / "p/shapes/shape.h");
    Touch(dir / "p/include/geo/solid.h");
    Touch(dir / "p/include/geo/solid.hpp");
    Touch(dir / "p/deep/a/b/widget.hh");
    Touch(dir / "p/.git/hidden.h");
    Touch(dir / "p/build/CMakeCache.txt");
    Touch(dir / "p/build/generated.h");
    Touch(dir / "other-lib/external.h");
    Touch(dir / "sys/system.h");
    // Names found in more than one place.
    Touch(dir / "p/src/twin.h");
    Touch(dir / "p/include/twin.h");
    Touch(dir / "p/a/pair.h");
    Touch(dir / "p/include/pair.h");

    CBaseHeaderSearch search;
    search.m_strProjectFolder = dir / "p";
    search.m_strHeaderFolder = dir / "p/src";
    search.m_includeFolders = {{dir / "qt/QtCore", true},
                               {dir / "p/include", false},
                               {dir / "other-lib", false},
                               {dir / "sys", true}};
    search.m_strHeaderExtension = ".hpp";

    const struct
    {
        const char* szBase;
        BaseHeaderSource nSource;
        const char* szInclude;
        const char* szPath = nullptr; // the file found, in dir, where the spelling is alike
    } cases[] = {
        {"std::runtime_error", BaseHeaderSource::Standard, "<stdexcept>"},
        {"std::exception", BaseHeaderSource::Standard, "<exception>"},
        {"std::filesystem::filesystem_error", BaseHeaderSource::Standard, "<filesystem>"},
        {"std::nonesuch", BaseHeaderSource::None, ""},
        {"QObject", BaseHeaderSource::Qt, "<QObject>"},
        {"Beside", BaseHeaderSource::Project, "\"beside.h\""},
        {"Shape", BaseHeaderSource::Project, "\"../shapes/shape.h\""},
        {"geo::Shape", BaseHeaderSource::Project, "\"../shapes/shape.h\""},
        // Below an include folder, from it; the style's extension first.
        {"Solid", BaseHeaderSource::Project, "\"geo/solid.hpp\""},
        {"Widget", BaseHeaderSource::Project, "\"../deep/a/b/widget.hh\""},
        {"External", BaseHeaderSource::Project, "\"external.h\""},
        // The new header's folder first, then the include folders, then the walk.
        {"Twin", BaseHeaderSource::Project, "\"twin.h\"", "p/src/twin.h"},
        {"Pair", BaseHeaderSource::Project, "\"pair.h\"", "p/include/pair.h"},
        // Hidden folders, build trees and the system's include folders are not the
        // project's.
        {"Hidden", BaseHeaderSource::None, ""},
        {"Generated", BaseHeaderSource::None, ""},
        {"System", BaseHeaderSource::None, ""},
        {"Missing", BaseHeaderSource::None, ""},
    };
    for (const auto& c : cases)
    {
        const CBaseHeader header = FindBaseHeader(c.szBase, search);
        EXPECT_EQ(header.m_nSource, c.nSource) << c.szBase;
        EXPECT_EQ(header.m_strInclude, c.szInclude) << c.szBase;
        if (c.szPath)
        {
            EXPECT_EQ(header.m_strPath, dir / c.szPath) << c.szBase;
        }
    }

    // The file name's case is the style's.
    Touch(dir / "p/shapes/Cube.h");
    EXPECT_FALSE(FindBaseHeader("Cube", search).Found());
    search.m_nFileNames = FileNameCase::AsTyped;
    EXPECT_EQ(FindBaseHeader("Cube", search).m_strInclude, "\"../shapes/Cube.h\"");
    // The header a run is about to replace is not its base's, wherever it is found.
    search.m_nFileNames = FileNameCase::Lower;
    search.m_strNewHeader = dir / "p/src/beside.h";
    EXPECT_FALSE(FindBaseHeader("Beside", search).Found());
    search.m_strNewHeader = dir / "p/shapes/shape.h";
    EXPECT_FALSE(FindBaseHeader("Shape", search).Found());
    // Without the project's include folders no Qt header is known.
    search.m_includeFolders.clear();
    EXPECT_FALSE(FindBaseHeader("QObject", search).Found());
}

// A header named otherwise than its class is found by the class's definition; a
// declaration that only names it is none. The folders of the compilation database's
// sources are looked in before a walk, which a tree larger than it looks at ends.
TEST(BaseHeader, FoundByItsDefinitionAndInTheDatabasesFolders)
{
    CTempDir dir;
    Touch(dir / "p/include/db/filter_policy.h",
          "#pragma once\nnamespace db {\nclass FilterPolicy\n{\npublic:\n};\n}\n");
    Touch(dir / "p/src/pattern_formatter.h",
          "class flag_formatter;\nclass SPDLOG_API custom_flag_formatter : public "
          "flag_formatter {\n};\n");
    Touch(dir / "p/src/forward.h", "class Declared;\nstruct Used;\nclass Declared *p;\n"
                                   "namespace db { using Alias = FilterPolicy; }\n");
    CBaseHeaderSearch search;
    search.m_strProjectFolder = dir / "p";
    search.m_strHeaderFolder = dir / "p/src";
    search.m_includeFolders = {{dir / "p/include", false}};
    const struct
    {
        const char* szBase;
        const char* szInclude;
    } cases[] = {
        {"db::FilterPolicy", "\"db/filter_policy.h\""},
        {"custom_flag_formatter", "\"pattern_formatter.h\""},
        {"Declared", ""},
        {"Used", ""},
        {"Filter", ""},
        {"db::Alias", "\"forward.h\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindBaseHeader(c.szBase, search).m_strInclude, c.szInclude) << c.szBase;

    // More entries than a walk looks at, in a folder that sorts first.
    fs::create_directories(dir / "q/aaa");
    for (int n = 0; n < 20001; ++n)
        std::ofstream(dir / ("q/aaa/f" + std::to_string(n)));
    Touch(dir / "q/zzz/src/thing.h");
    CBaseHeaderSearch big;
    big.m_strProjectFolder = dir / "q";
    big.m_strHeaderFolder = dir / "q";
    EXPECT_FALSE(FindBaseHeader("Thing", big).Found());
    big.m_database.m_folders = {{dir / "q/zzz/src", 0}};
    EXPECT_EQ(FindBaseHeader("Thing", big).m_strInclude, "\"zzz/src/thing.h\"");
}

// A link planted in the project is not followed to a header.
TEST(BaseHeader, LinksAreNoHeaders)
{
    CTempDir dir;
    Touch(dir / "elsewhere/shape.h");
    fs::create_directories(dir / "src");
    // The link's own name fits the class Link, so the lookup fails only because the entry is a
    // link, not because of its name.
    fs::create_symlink(dir / "elsewhere/shape.h", dir / "src/link.h");
    // Here the file name shape.h is real but is reached only through a linked folder. The real
    // folder lies outside src, so finding Shape would mean that the walk had entered the link.
    fs::create_directory_symlink(dir / "elsewhere", dir / "src/linked");
    CBaseHeaderSearch search;
    search.m_strProjectFolder = dir / "src";
    search.m_strHeaderFolder = dir / "src";
    EXPECT_FALSE(FindBaseHeader("Link", search).Found());
    EXPECT_FALSE(FindBaseHeader("Shape", search).Found());
}

TEST(BaseClassTraits, FromTheTablesAndTheHeaderText)
{
    const struct
    {
        const char* szClass;
        const char* szText;
        QtParent nQt;
        Knowledge nVirtual;
        bool bCopyDeleted;
    } cases[] = {
        {"Node", "class Node : public QObject\n{\n    Q_OBJECT\n};\n", QtParent::QObject,
         Knowledge::Yes, true},
        {"Panel", "class Panel\n    : public QFrame\n{\n};\n", QtParent::QWidget, Knowledge::Yes,
         true},
        // A class without a base of its own and without a virtual destructor has a
        // destructor that is not virtual; one with a base may have one from it.
        {"Node", "class Node\n{\n// Q_OBJECT\n /* Q_OBJECT */\n};\n", QtParent::None, Knowledge::No,
         false},
        {"Plain", "class Plain {\npublic:\n  Plain();\n  ~Plain();\n};\n", QtParent::None,
         Knowledge::No, false},
        {"Derived", "class Derived : public ns::Base {\n  ~Derived();\n};\n", QtParent::None,
         Knowledge::Unknown, false},
        {"Shape", "class Shape {\npublic:\n    virtual ~Shape();\n};\n", QtParent::None,
         Knowledge::Yes, false},
        {"Shape", "class Shape : public Base {\n    ~Shape() override;\n};\n", QtParent::None,
         Knowledge::Yes, false},
        {"Handle", "class Handle {\n  Handle( const Handle & ) = delete;\n};\n", QtParent::None,
         Knowledge::No, true},
        {"Handle", "class Handle {\n  Q_DISABLE_COPY(Handle)\n};\n", QtParent::None, Knowledge::No,
         true},
        // Another class's destructor says nothing of this one's.
        {"Shape", "class Other { virtual ~Other(); };\nclass Shape {};\n", QtParent::None,
         Knowledge::No, false},
        {"Shape", "class Other { virtual ~Other(); };\nclass Shape;\n", QtParent::None,
         Knowledge::Unknown, false},
    };
    for (const auto& c : cases)
    {
        const CBaseClassTraits traits = ClassTraitsInHeader(c.szClass, c.szText);
        EXPECT_EQ(traits.m_nQtParent, c.nQt) << c.szText;
        EXPECT_EQ(traits.m_nVirtualDestructor, c.nVirtual) << c.szText;
        EXPECT_EQ(traits.m_bCopyDeleted, c.bCopyDeleted) << c.szText;
    }

    CBaseHeader standard{BaseHeaderSource::Standard, "", "<stdexcept>"};
    const CBaseClassTraits error = BaseClassTraits("std::runtime_error", standard);
    EXPECT_EQ(error.m_nVirtualDestructor, Knowledge::Yes);
    EXPECT_TRUE(error.m_bNoDefaultConstructor);
    EXPECT_EQ(BaseClassTraits("std::string", standard).m_nVirtualDestructor, Knowledge::No);
    EXPECT_TRUE(BaseClassTraits("std::mutex", standard).m_bCopyDeleted);
    EXPECT_EQ(BaseClassTraits("QDialog", {}).m_nQtParent, QtParent::QWidget);
    EXPECT_EQ(BaseClassTraits("QThread", {}).m_nQtParent, QtParent::QObject);
    EXPECT_EQ(BaseClassTraits("geo::QThread", {}).m_nQtParent, QtParent::None);
}

// What a run writes and says about its base class's header, with and without a style.
TEST(BaseHeader, RunIncludesItOrSaysItFoundNone)
{
    CTempDir dir;
    Touch(dir / "shapes/shape.h", "class Shape { public: virtual ~Shape() = default; };\n");
    // The last three cases must stay silent for different reasons: the include is switched off,
    // there is no style folder, or there is no base class. Only a search that ran and failed gives
    // a note.
    const struct
    {
        const char* szBase;
        bool bStyleFile;
        BaseInclude nInclude;
        const char* szInclude; // the line in the header, or "" for none
        const char* szNote;
    } cases[] = {
        {"Shape", true, BaseInclude::Auto, "#include \"../shapes/shape.h\"\r\n", ""},
        {"Missing", true, BaseInclude::Auto, "",
         "no header found for the base class Missing: add its #include"},
        {"Missing", true, BaseInclude::None, "", ""},
        {"Shape", false, BaseInclude::Auto, "", ""},
        {"", true, BaseInclude::Auto, "", ""},
    };
    for (const auto& c : cases)
    {
        COutputStyle style;
        style.m_nBaseInclude = c.nInclude;
        if (c.bStyleFile)
            style.m_strStyleFolder = dir.Path().string();
        CClassSpec spec;
        spec.m_strClassName = "CCircle";
        spec.m_strBaseClassName = c.szBase;
        spec.m_strFileName = dir / "src/circle";
        CMoreOptions more;
        more.m_bHasBase = !spec.m_strBaseClassName.empty();
        CNotingHost host;
        CClassFiles files;
        // The build below works on what this call puts in files, so a failure ends the test here
        // instead of giving misleading differences later.
        ASSERT_TRUE(PrepareClassFiles(spec, host, files, style)) << c.szBase;
        BuildClassFiles(spec, more, "", "", kTestNow, files, style);
        // With an include, its line and one blank line stand between the guard and the rule.
        // Without one the rule follows the guard's blank line directly, so this also catches a
        // stray blank line.
        EXPECT_NE(files.m_strHeader.find("#define __CCircle_H\r\n\r\n" + std::string(c.szInclude) +
                                         (*c.szInclude ? "\r\n" : "") + kSlashRule77),
                  std::string::npos)
            << c.szBase << "\n"
            << files.m_strHeader;
        const std::vector<std::string> notes =
            *c.szNote ? std::vector<std::string>{c.szNote} : std::vector<std::string>{};
        // Whole lists are compared, so a note too many or one given twice fails as well as a
        // missing one.
        EXPECT_EQ(host.m_notes, notes) << c.szBase;
        // The Preview tells the same, once.
        CStyleInEffect inEffect;
        inEffect.m_style = style;
        CClassSpec typed = spec;
        // The preview has no host to tell; its notes come back in the result. It starts from the
        // path as typed, without an extension.
        typed.m_strFileName = dir / "src/circle";
        EXPECT_EQ(PreviewClassFiles(typed, more, "", "", kTestNow, inEffect).m_notes, notes)
            << c.szBase;
    }
}
