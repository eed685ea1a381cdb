/*
 * Learns an output style from small projects written into a temporary folder, then checks both the
 * learnt values and a class generated with them. The first test walks a table of projects: the
 * fixture files go to disk, LearnProjectStyle reads the folder, GenerateClassFiles adds a class to
 * the same tree, and g++, where the machine has it, compiles that class among the fixture's own
 * headers. The order matters, since learning has to finish before the generated files join the
 * project. The second test feeds the learner very long lines and entries that only look like
 * headers.
 */
#include "generator/project/ProjectStyle.h"
#include "TestSupport.h"
#include "generator/Generator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace
{

// Stands in for the user. Messages are kept so that a refused generation can show its reason, and
// the clock is fixed at kTestNow, which is why the expected headers can name the year 1995.
class CNoHost : public CHost
{
public:
    std::vector<std::string> m_messages;
    void ShowMessage(const std::string& strText) override { m_messages.push_back(strText); }
    // A question gets "no" at once, so a generation that asks one can't block the test.
    bool AskYesNo(const std::string&) override { return false; }
    std::time_t Now() override { return kTestNow; }
};

// One file of a fixture project. If the text holds "TOP", its first occurrence becomes the
// project's absolute path when the file is written.
struct CFixtureFile
{
    // Relative to the project's top; the folders on the way are created as needed.
    const char* szPath;
    std::string strText;
};

// Reads a key as text, so the table can compare enum fields and string fields in the same way. The
// index from FindStyleKey is also the one that m_notes uses.
std::string Value(const COutputStyle& style, const char* szKey)
{
    return StyleValue(style, FindStyleKey(szKey));
}

// The modern preset's values, which a learnt style starts from.
COutputStyle Modern()
{
    // Only these seven fields are set; the others keep the defaults of COutputStyle. The ".hpp"
    // here differs from the ".h" of the store, viewer and kit projects, so a learnt ".h" can't be
    // a leftover of the preset.
    COutputStyle style;
    style.m_nLineEnds = LineEnds::Lf;
    style.m_nEncoding = TextEncoding::Utf8;
    style.m_nGuard = GuardStyle::PragmaOnce;
    style.m_strHeaderExtension = ".hpp";
    style.m_nMembers = MemberStyle::Modern;
    style.m_nBanner = BannerStyle::None;
    style.m_nSkeleton = SkeletonForm::Plain;
    return style;
}

} // namespace

// Three projects of three conventions: the keys learnt from each, and a class in the
// learnt style that compiles among the project's headers.
TEST(ProjectStyle, LearnsTheConventionsOfAProject)
{
    // The files of this project carry 2019, 2021 and 2022 in place of YEAR, and since they
    // disagree the learnt opening holds <Year> instead of a number. The geo project below is the
    // opposite case: one text in its files, kept as it is.
    const std::string strStoreLicence = "// Copyright YEAR The Store Authors.\n"
                                        "// Use of this source is governed by the MIT licence.\n\n";
    // Puts the licence with the given year in front of a file's own text.
    const auto store = [&](const char* szYear, const std::string& strRest)
    {
        std::string str = strStoreLicence;
        // The placeholder has to be in the licence text: without it find returns npos and replace
        // throws.
        str.replace(str.find("YEAR"), 4, szYear);
        return str + strRest;
    };
    // The year and the author come in one string, and both differ between files. The learnt
    // opening therefore has <Year> and <Author> at that place, while the lines about the project
    // stay literal.
    const auto qt = [](const char* szWho, const std::string& strRest)
    {
        return "/*\n * Copyright (C) " + std::string(szWho) +
               "\n *\n * Part of Viewer, under the GPL.\n */\n\n" + strRest;
    };
    // These files have no opening comment, so the kit case expects an empty learnt opening.
    const auto kit = [](const std::string& strRest) { return "#pragma once\n\n" + strRest; };
    // Contradicts the kit project on purpose: a macro guard, another namespace and tab indents,
    // stored in .cc and .hpp files. The kit case has seven files with this text, so counting them
    // would pull its guard, namespace, indent or extensions away from the expected values.
    const std::string vendored = "#ifndef VENDORED_H\n#define VENDORED_H\nnamespace other {\n"
                                 "class Thing {\n\tint m_n;\n\tvoid f() {\n\t\tg();\n\t}\n};\n"
                                 "}\n#endif\n";
    // One row is a project, what must be learnt from it, and the class to generate. Rows differ in
    // where learning starts: store, viewer and geo name the folder that holds the headers, while
    // kit starts at the top and must find its header and source folders itself.
    const struct
    {
        const char* szName;
        std::vector<CFixtureFile> files;
        // Empty means the top itself.
        const char* szFolder; // where the style goes, from the project's top
        // Keys left out of a row are not checked. Folder values are relative to the learning
        // folder: from lib/store the include root "../.." is the project's top, and from
        // include/geo ".." is include. In the guard pattern, <Path> is the path from that root:
        // lib/store/key_counter.h in STORE_<Path>_ gives STORE_LIB_STORE_KEY_COUNTER_H_.
        std::vector<std::pair<const char*, const char*>> keys;
        // Compared in full, line breaks included, so a learnt comment that takes in one line too
        // many fails.
        const char* szOpening;
        const char* szClass;
        // Empty for a class without a base.
        const char* szBase;
        // Ends in a slash or is empty, so no file name is given and it has to come from the class.
        // KeyCounter becomes key_counter with snake-case names, ItemCounter stays as typed, and
        // Ring becomes ring with lower-case names.
        const char* szStem;
        // In the kit row the folder differs from the stem's: the stem names the top, yet the
        // header belongs in include/kit, the learnt header folder.
        const char* szHeader; // the header written, from the top
        // Each text must occur somewhere in the header. Their order among themselves isn't
        // checked, but a text of several lines fixes the order within it, such as the base's
        // include before the export header's in the geo row.
        std::vector<std::string> inHeader;
        const char* szIncludes; // the compiler's include folder, from the top
    } cases[] = {
        {"store: .h/.cc, path guards, a licence",
         {{".clang-format", "BasedOnStyle: Google\n"},
          {"CMakeLists.txt", "project(store)\n"},
          {"build/compile_commands.json",
           "[{\"directory\": \"TOP\", \"file\": \"lib/store/key_table.cc\",\n"
           "  \"command\": \"c++ -std=c++20 -I. -c lib/store/key_table.cc\"}]\n"},
          {"lib/store/key_table.h",
           store("2019",
                 "#ifndef STORE_LIB_STORE_KEY_TABLE_H_\n#define STORE_LIB_STORE_KEY_TABLE_H_\n\n"
                 "namespace store {\n\nclass KeyTable {\n public:\n  int Size() const;\n};\n\n"
                 "}  // namespace store\n\n#endif  // STORE_LIB_STORE_KEY_TABLE_H_\n")},
          {"lib/store/key_table.cc",
           store("2019", "#include \"lib/store/key_table.h\"\n\nnamespace store {\n\n"
                         "int KeyTable::Size() const { return 0; }\n\n}  // namespace store\n")},
          {"lib/store/page_cache.h",
           store("2021",
                 "#ifndef STORE_LIB_STORE_PAGE_CACHE_H_\n#define STORE_LIB_STORE_PAGE_CACHE_H_\n\n"
                 "#include \"lib/store/key_table.h\"\n\nnamespace store {\n\n"
                 "class PageCache {};\n\n}  // namespace store\n\n"
                 "#endif  // STORE_LIB_STORE_PAGE_CACHE_H_\n")},
          {"lib/store/page_cache.cc",
           store("2021", "#include \"lib/store/page_cache.h\"\n\nnamespace store {}\n")},
          {"lib/store/log.h",
           store("2022", "#ifndef STORE_LIB_STORE_LOG_H_\n#define STORE_LIB_STORE_LOG_H_\n\n"
                         "namespace store {\nvoid Log();\n}  // namespace store\n\n"
                         "#endif  // STORE_LIB_STORE_LOG_H_\n")},
          {"lib/store/log.cc", store("2022", "#include \"lib/store/log.h\"\n")}},
         "lib/store",
         {{"header-extension", ".h"},
          {"source-extension", ".cc"},
          {"file-names", "snake-case"},
          {"guard", "macro"},
          {"guard-pattern", "STORE_<Path>_"},
          {"namespace", "store"},
          {"include-form", "quotes"},
          {"include-root", "../.."},
          {"standard", "c++20"},
          {"format", "clang-format"},
          {"export-macro", ""}},
         "// Copyright <Year> The Store Authors.\n"
         "// Use of this source is governed by the MIT licence.\n",
         "KeyCounter",
         "",
         "lib/store/",
         "lib/store/key_counter.h",
         {"#ifndef STORE_LIB_STORE_KEY_COUNTER_H_\n", "namespace store {\n",
          "// Copyright 1995 The Store Authors.\n"},
         "."},
        {"viewer: .h/.cpp, pragma once, CamelCase files",
         {{"CMakeLists.txt", "project(viewer)\n"},
          {"src/widgets/MainView.h",
           qt("2020 Ann Smith", "#pragma once\n\n#include \"ItemList.h\"\n\nclass MainView\n{\n"
                                "public:\n    MainView();\n};\n")},
          {"src/widgets/MainView.cpp",
           qt("2020 Ann Smith", "#include \"MainView.h\"\n\nMainView::MainView() = default;\n")},
          {"src/widgets/ItemList.h",
           qt("2022 Bob Jones", "#pragma once\n\nclass ItemList\n{\n};\n")},
          {"src/widgets/ItemList.cpp", qt("2022 Bob Jones", "#include \"ItemList.h\"\n")},
          {"src/widgets/Splash.h", qt("2023 Cy Young", "#pragma once\nclass Splash;\n")}},
         "src/widgets",
         {{"header-extension", ".h"},
          {"source-extension", ".cpp"},
          {"file-names", "as-typed"},
          {"guard", "pragma-once"},
          {"guard-pattern", ""},
          {"namespace", ""},
          {"include-form", "quotes"},
          {"include-root", ""},
          {"standard", "c++17"},
          {"format", "none"}},
         "/*\n * Copyright (C) <Year> <Author>\n *\n * Part of Viewer, under the GPL.\n */\n",
         "ItemCounter",
         "",
         "src/widgets/",
         "src/widgets/ItemCounter.h",
         {"#pragma once\n\nclass ItemCounter\n{\npublic:\n", " * Copyright (C) 1995 "},
         "src/widgets"},
        {"geo: a library with include/, src/ and an export macro",
         {{".git/HEAD", "ref: refs/heads/main\n"},
          {"CMakeLists.txt",
           "project(geo)\nadd_library(geo src/shape.cpp src/circle.cpp include/geo/shape.hpp\n"
           "    include/geo/circle.hpp)\nadd_executable(tool tools/OddTool.cpp)\n"},
          // Another target's files, of other conventions, do not count.
          {"tools/OddTool.h",
           "#ifndef ODD_TOOL_H\n#define ODD_TOOL_H\nclass OddTool {};\n#endif\n"},
          {"tools/OddTool.cpp", "#include \"OddTool.h\"\n"},
          {"tools/OddMore.h",
           "#ifndef ODD_MORE_H\n#define ODD_MORE_H\nclass OddMore {};\n#endif\n"},
          {"tools/OddLess.h",
           "#ifndef ODD_LESS_H\n#define ODD_LESS_H\nclass OddLess {};\n#endif\n"},
          {"include/geo/export.hpp", "// Copyright 2015-present Geo.\n#pragma once\n#define "
                                     "GEO_API __attribute__((visibility(\"default\")))\n"},
          {"include/geo/shape.hpp", "// Copyright 2015-present Geo.\n#pragma once\n\n#include "
                                    "<geo/export.hpp>\n\nnamespace geo {\n\n"
                                    "class GEO_API Shape\n{\npublic:\n    virtual ~Shape();\n};\n\n"
                                    "} // namespace geo\n"},
          {"include/geo/circle.hpp",
           "// Copyright 2015-present Geo.\n#pragma once\n\n#include <geo/export.hpp>\n#include "
           "<geo/shape.hpp>\n\nnamespace geo "
           "{\n\n"
           "class GEO_API Circle : public Shape\n{\n};\n\n} // namespace geo\n"},
          {"src/shape.cpp", "// Copyright 2015-present Geo.\n#include "
                            "<geo/shape.hpp>\n\ngeo::Shape::~Shape() = default;\n"},
          {"src/circle.cpp", "// Copyright 2015-present Geo.\n#include <geo/circle.hpp>\n"}},
         "include/geo",
         {{"header-extension", ".hpp"},
          {"source-extension", ".cpp"},
          {"file-names", "lower"},
          {"guard", "pragma-once"},
          {"namespace", "geo"},
          {"include-form", "angle"},
          {"include-root", ".."},
          {"export-macro", "GEO_API"},
          {"export-header", "<geo/export.hpp>"}},
         // The files agree on the years: they stay as they are.
         "// Copyright 2015-present Geo.\n",
         "Ring",
         "Shape",
         "include/geo/",
         "include/geo/ring.hpp",
         {"// Copyright 2015-present Geo.\n\n#pragma once\n\n#include <geo/shape.hpp>\n#include "
          "<geo/export.hpp>\n\nnamespace geo "
          "{\n\nclass GEO_API Ring : public Shape\n"},
         "include"},
        {"kit: learnt at the top, past vendored code, sources globbed",
         {{".git/HEAD", "ref: refs/heads/main\n"},
          {"CMakeLists.txt",
           "project(kit)\nfile(GLOB KIT_SOURCES src/*.cpp)\nadd_library(kit ${KIT_SOURCES})\n"},
          {".gitmodules", "[submodule \"fmt\"]\n\tpath = tools/fmt\n\turl = ../fmt\n"},
          {"include/kit/export.h", "#pragma once\n#define KIT_API\n"},
          {"include/kit/buffer.h", kit("#include \"kit/export.h\"\n\nnamespace kit {\n\n"
                                       "class KIT_API Buffer\n{\npublic:\n    Buffer();\n"
                                       "    int size() const;\n};\n\n} // namespace kit\n")},
          {"include/kit/reader.h",
           kit("#include \"kit/buffer.h\"\n#include \"kit/export.h\"\n\nnamespace kit {\n\n"
               "class KIT_API Reader\n{\npublic:\n    explicit Reader(Buffer& buffer);\n};\n\n"
               "} // namespace kit\n")},
          {"include/kit/writer.h", kit("#include \"kit/export.h\"\n\nnamespace kit {\n\n"
                                       "class KIT_API Writer\n{\n};\n\n} // namespace kit\n")},
          // Templates and details carry no export macro: a third of the classes do.
          {"include/kit/detail/span.h",
           kit("namespace kit {\n\ntemplate <class T>\nclass Span\n{\n    T* m_pData;\n};\n\n}\n")},
          {"include/kit/detail/node.h",
           kit("namespace kit {\n\nstruct Node\n{\n    int m_nValue;\n};\n\n}\n")},
          {"include/kit/detail/pool.h",
           kit("namespace kit {\n\nclass Pool\n{\n    int m_nSize;\n};\n\n}\n")},
          {"src/buffer.cpp", "#include \"kit/buffer.h\"\n\nnamespace kit {\n\n"
                             "Buffer::Buffer() = default;\n\nint Buffer::size() const\n{\n"
                             "    if (true)\n    {\n        return 0;\n    }\n}\n\n"
                             "} // namespace kit\n"},
          {"src/reader.cpp", "#include \"kit/reader.h\"\n\nnamespace kit {\n\n"
                             "Reader::Reader(Buffer& buffer)\n{\n    (void)buffer;\n}\n\n"
                             "} // namespace kit\n"},
          {"src/writer.cpp", "#include \"kit/writer.h\"\n"},
          {"test/buffer_test.cpp", "#include \"kit/buffer.h\"\n\nint main()\n{\n"
                                   "    return kit::Buffer().size();\n}\n"},
          // More tests than sources: the sources' folder is still where a class goes.
          {"test/reader_test.cpp", "#include \"kit/reader.h\"\n"},
          {"test/writer_test.cpp", "#include \"kit/writer.h\"\n"},
          {"test/cursor_test.cpp", "\n"},
          // Others' code, of other conventions: none of it counts.
          {"test/googletest-1.16.0/src/gtest.cc", vendored},
          {"test/googletest-1.16.0/src/gtest-port.cc", vendored},
          {"test/googletest-1.16.0/include/gtest/gtest.hpp", vendored},
          {"third_party/zlib/zlib.cc", vendored},
          {"tools/fmt/format.cc", vendored},
          {"tools/fmt/os.cc", vendored},
          {"tools/fmt/format.hpp", vendored},
          {"out/CMakeCache.txt", ""},
          {"out/gen/moc_buffer.cc", vendored}},
         "",
         {{"header-extension", ".h"},
          {"source-extension", ".cpp"},
          {"guard", "pragma-once"},
          {"namespace", "kit"},
          {"header-folder", "include/kit"},
          {"source-folder", "src"},
          {"include-root", "include"},
          {"include-form", "quotes"},
          {"export-macro", "KIT_API"},
          {"export-header", "kit/export.h"},
          {"indent", "4"}},
         "",
         "Cursor",
         "",
         "",
         "include/kit/cursor.h",
         {"#pragma once\n\n#include \"kit/export.h\"\n\nnamespace kit {\n\n"
          "class KIT_API Cursor\n{\npublic:\n    Cursor() = default;\n"},
         "include"},
    };
    // Asked once, as the answer holds for the whole table. Without g++ the learnt keys and the
    // header texts are still checked, and only the compile step is left out.
    const bool bCompiler = std::system("g++ --version >/dev/null 2>&1") == 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CTempDir dir;
        // One level below the temporary folder, so that the object file and the compiler's log can
        // lie beside the project and not in it.
        const fs::path top = dir.Path() / "project";
        for (const CFixtureFile& file : c.files)
        {
            // Several fixture files share a folder; a folder that already exists is no error here.
            fs::create_directories((top / file.szPath).parent_path());
            std::string strText = file.strText;
            // A compile database names its directory by an absolute path, which is known only now
            // that the temporary folder exists.
            if (const std::size_t nAt = strText.find("TOP"); nAt != std::string::npos)
                strText.replace(nAt, 3, top.string());
            WriteFile((top / file.szPath).string(), strText);
        }
        // Joining an empty path would leave a separator at the end of the top, so the empty folder
        // is handled apart.
        const std::string strFolder = *c.szFolder ? (top / c.szFolder).string() : top.string();
        // Runs before anything is generated, so the project on disk is the fixture alone.
        const CLearntStyle learnt = LearnProjectStyle(strFolder, Modern());
        for (const auto& [szKey, szValue] : c.keys)
        {
            // The note is asked for only where the value differs from the preset's. An equal
            // value, such as ".hpp" in the geo row, could come from either, so no note is demanded
            // for it.
            EXPECT_EQ(Value(learnt.m_style, szKey), szValue) << szKey;
            // A key learnt says what from.
            if (Value(learnt.m_style, szKey) != Value(Modern(), szKey))
                EXPECT_NE(learnt.m_notes[FindStyleKey(szKey)], "") << szKey;
        }
        EXPECT_EQ(learnt.m_strOpening, c.szOpening);

        // A class in the learnt style, its file named from the class.
        COutputStyle style = learnt.m_style;
        style.m_strStyleFolder = strFolder;
        style.m_bTextsEncoded = true;
        style.m_nFormat = FormatTool::None;
        const std::string strOpening = learnt.m_strOpening;
        // The template always says .h, though the geo row's header is ring.hpp, so the include has
        // to be adapted for that class to compile. The blank line after the opening is added only
        // when there is an opening.
        const std::string strSource =
            strOpening + (strOpening.empty() ? "" : "\n") + "#include \"<FileName>.h\"\n";
        // The year in the opening comes from the clock, so the time zone is settled before
        // generating.
        UseUtc();
        CClassSpec spec;
        spec.m_strClassName = c.szClass;
        spec.m_strBaseClassName = c.szBase;
        // Joining keeps the slash at the end, and for the kit row's empty stem it adds one. The
        // generator thus sees a folder without a file name.
        spec.m_strFileName = (top / c.szStem).string();
        CNoHost host;
        CMoreOptions more;
        more.m_bHasBase = *c.szBase != 0;
        // There is no header to check unless this succeeds. A failure ends the whole test, so the
        // rows after it don't run; the first message tells why.
        ASSERT_EQ(GenerateClassFiles(spec, more, strOpening, strSource, host, style),
                  GenerationResult::Written)
            << (host.m_messages.empty() ? "" : host.m_messages[0]);
        // The path comes from the table and not from the generator, so a wrong folder or file name
        // fails here as well.
        const std::string strHeader = ReadFile((top / c.szHeader).string());
        for (const std::string& strExpected : c.inHeader)
            EXPECT_NE(strHeader.find(strExpected), std::string::npos) << strExpected << strHeader;
        // The classic banner starts with a long row of slashes. The preset's BannerStyle::None has
        // to keep it out.
        EXPECT_EQ(strHeader.find("////"), std::string::npos) << strHeader;
        if (!bCompiler)
            continue;
        const fs::path header = top / c.szHeader;
        // The implementation lies beside the header unless a source folder was learnt, which is
        // relative to the learning folder. For kit, the header include/kit/cursor.h gives the stem
        // cursor, and the folder src gives src/cursor.cpp under the top.
        const std::string strImplementation =
            ((style.m_strSourceFolder.empty() ? header.parent_path()
                                              : fs::path(strFolder) / style.m_strSourceFolder) /
             header.stem())
                .string() +
            style.m_strSourceExtension;
        // Compiling the implementation covers the header too, since it includes it. Every row is
        // compiled as C++20, whatever standard it learnt. The compiler's messages go to a file
        // because std::system returns only a status.
        const std::string strCommand =
            "g++ -std=c++20 -Wall -Wextra -Werror -pedantic -I'" + (top / c.szIncludes).string() +
            "' -c '" + strImplementation + "' -o '" + (dir.Path() / "class.o").string() + "' 2>'" +
            (dir.Path() / "log").string() + "'";
        EXPECT_EQ(std::system(strCommand.c_str()), 0)
            << ReadFile((dir.Path() / "log").string()) << ReadFile(strImplementation);
    }
}

// A cloned project's files are any text: lines of any length (a generated table, a
// minified macro) are read without harm, and files that are no files are passed over.
TEST(ProjectStyle, LongLinesAndOddFilesAreReadSafely)
{
    CTempDir dir;
    const fs::path folder = dir.Path() / "lib";
    // A directory whose name ends like a header's. The call also creates the lib folder itself, so
    // it has to come before the files are written.
    fs::create_directories(folder / "folder.h");
    // The same long run serves as a macro's body, an include's name, a comment and a string
    // literal, so that different kinds of line reach this length.
    const std::string strLong(200000, 'a');
    // The namespace comes after the long line, so this file can add to the evidence for it only if
    // reading goes on past that line.
    WriteFile((folder / "big.h").string(),
              "#pragma once\n#define X " + strLong + "\nnamespace big { class A {}; }\n");
    WriteFile((folder / "include.h").string(),
              "#pragma once\n#include \"" + strLong + "\"\nnamespace big {}\n");
    // Here the long line comes before the guard, and the file opens no namespace at all.
    WriteFile((folder / "comment.h").string(), "// " + strLong + "\n#pragma once\n");
    WriteFile((folder / "string.h").string(),
              "#pragma once\nnamespace big {\nconst char* s = \"" + strLong + "\";\n}\n");
    // Reading /dev/zero never reaches an end. The learner has to pass this link over by its file
    // type, or the test would not finish.
    fs::create_symlink("/dev/zero", folder / "zero.h");
    const CLearntStyle learnt = LearnProjectStyle(folder.string(), Modern());
    // The preset has this guard already, so this line shows only that the odd files didn't change
    // it. The ".h" below replaces the preset's ".hpp" and so must have been learnt.
    EXPECT_EQ(learnt.m_style.m_nGuard, GuardStyle::PragmaOnce);
    EXPECT_EQ(learnt.m_style.m_strNamespace, "big");
    EXPECT_EQ(learnt.m_style.m_strHeaderExtension, ".h");
}
