/*
 * Checks how new source files are entered in the CMake list of target geo, first on plain texts
 * and then on folder trees. The text tests go through Edit(), which calls AddSourcesToTarget() and
 * hands back the new text or the refusal. The CMakeSearch tests write CMakeLists.txt files into a
 * temporary folder and let PlanCMakeEdit() choose the one to change, bounded by project(), by a
 * style's folder or by CMake's own reply. The table from EditCases() serves twice: once to compare
 * texts, and once to build every expected result with the real CMake. The tests that run CMake are
 * skipped where it is missing.
 */
#include "generator/CMakeSources.h"
#include "TestSupport.h"
#include "support/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// The header comes first on purpose. A list with no order to keep gets the files in this order,
// while a sorted list gets src/circle.cpp first, because 'c' sorts before 'h'. The two results
// differ, so each row shows which rule was applied.
const std::vector<std::string> kCircle = {"src/circle.h", "src/circle.cpp"};

// The forms of source lists found in real projects, each with the edit that adds
// src/circle.h and src/circle.cpp to target geo, and what a build of it needs.
struct CEditCase
{
    // Printed with a failed check, since the loops over the table would otherwise not tell which
    // row failed.
    const char* szName;
    std::string strBefore;
    std::string strAfter;
    // Counts whole lines put into the text, not files: 0 when the paths join an existing line, 1
    // when one of the two is listed already, and 4 when a new target_sources() block needs its
    // opening line, two paths and the closing parenthesis.
    std::size_t nAddedLines;
    bool bQt = false; // the project needs Qt's CMake package
};

const std::string kHead = "cmake_minimum_required(VERSION 3.16)\nproject(demo CXX)\n";

// Builds the table when a test asks for it. The rows hold complete files, so that a changed byte
// anywhere, also outside the list, shows up in the comparison.
std::vector<CEditCase> EditCases()
{
    // Whether a list counts as sorted decides the place. In the first row src/shape.cpp stands
    // before main.h, which is out of order, so the files go to the end. In the second, src/a.cpp,
    // src/shape.cpp and src/shape.h are in order, so both files land between the first two. Where
    // target_sources() has PUBLIC and PRIVATE parts, they join the PRIVATE one. Each new line
    // repeats the indentation of its neighbours, be it two spaces, eight spaces or a tab.
    return {
        {"multi-line, unsorted: after the last source",
         kHead + "add_library(geo STATIC\n    src/shape.cpp\n    main.h\n)\n",
         kHead + "add_library(geo STATIC\n    src/shape.cpp\n    main.h\n    src/circle.h\n"
                 "    src/circle.cpp\n)\n",
         2},
        {"multi-line, sorted: in sorted position, in the list's indentation",
         kHead + "add_library(geo STATIC\n  src/a.cpp\n  src/shape.cpp\n  src/shape.h)\n",
         kHead + "add_library(geo STATIC\n  src/a.cpp\n  src/circle.cpp\n  src/circle.h\n"
                 "  src/shape.cpp\n  src/shape.h)\n",
         2},
        {"one line: stays one line", kHead + "add_library(geo src/shape.cpp main.h)\n",
         kHead + "add_library(geo src/shape.cpp main.h src/circle.h src/circle.cpp)\n", 0},
        {"one line, sorted", kHead + "add_library(geo STATIC src/a.cpp src/z.cpp)\n",
         kHead + "add_library(geo STATIC src/a.cpp src/circle.cpp src/circle.h src/z.cpp)\n", 0},
        {"a target_sources() block",
         kHead + "add_library(geo STATIC)\ntarget_sources(geo\n    PUBLIC\n        src/shape.h\n"
                 "    PRIVATE\n        src/shape.cpp\n        src/b.cpp\n)\n",
         kHead + "add_library(geo STATIC)\ntarget_sources(geo\n    PUBLIC\n        src/shape.h\n"
                 "    PRIVATE\n        src/shape.cpp\n        src/b.cpp\n        src/circle.h\n"
                 "        src/circle.cpp\n)\n",
         2},
        {"comments inside the list and after the last source",
         kHead + "add_library(geo STATIC\n    # the shapes\n    src/shape.cpp # base\n"
                 "    #[[ src/old.cpp ]]\n    main.h # last\n)\n",
         kHead + "add_library(geo STATIC\n    # the shapes\n    src/shape.cpp # base\n"
                 "    #[[ src/old.cpp ]]\n    main.h # last\n    src/circle.h\n"
                 "    src/circle.cpp\n)\n",
         2},
        {"quoted and bracket arguments in the list",
         kHead + "add_library(geo STATIC\n    \"src/shape.cpp\"\n    [[main.h]]\n)\n",
         kHead + "add_library(geo STATIC\n    \"src/shape.cpp\"\n    [[main.h]]\n"
                 "    src/circle.h\n    src/circle.cpp\n)\n",
         2},
        {"CR LF line ends are kept",
         "cmake_minimum_required(VERSION 3.16)\r\nproject(demo CXX)\r\n"
         "add_library(geo STATIC\r\n\tsrc/shape.cpp\r\n\tmain.h\r\n)\r\n",
         "cmake_minimum_required(VERSION 3.16)\r\nproject(demo CXX)\r\n"
         "add_library(geo STATIC\r\n\tsrc/shape.cpp\r\n\tmain.h\r\n\tsrc/circle.h\r\n"
         "\tsrc/circle.cpp\r\n)\r\n",
         2},
        {"no sources: a target_sources() after the definition",
         kHead + "add_library(geo STATIC) # shapes\nadd_executable(app main.cpp)\n",
         kHead + "add_library(geo STATIC) # shapes\ntarget_sources(geo PRIVATE\n"
                 "    src/circle.h\n    src/circle.cpp\n)\nadd_executable(app main.cpp)\n",
         4},
        {"the folder variable, and one file listed already",
         kHead + "add_library(geo STATIC\n    ${CMAKE_CURRENT_SOURCE_DIR}/src/circle.h\n"
                 "    src/shape.cpp\n)\n",
         kHead + "add_library(geo STATIC\n    ${CMAKE_CURRENT_SOURCE_DIR}/src/circle.h\n"
                 "    src/circle.cpp\n    src/shape.cpp\n)\n",
         1},
        {"a qt_add_executable",
         kHead + "find_package(Qt6 REQUIRED COMPONENTS Core)\nqt_add_executable(geo\n"
                 "    main.cpp\n    src/shape.cpp\n)\n",
         kHead + "find_package(Qt6 REQUIRED COMPONENTS Core)\nqt_add_executable(geo\n"
                 "    main.cpp\n    src/circle.cpp\n    src/circle.h\n    src/shape.cpp\n)\n",
         2, true},
    };
}

// Runs one edit of target geo and checks its result code on the way, so callers only compare what
// is left. The edit comes back even when the code is wrong; the caller's own checks then fail as
// well and show the text that was produced.
CSourceListEdit Edit(const std::string& strText, const std::vector<std::string>& paths,
                     SourceListResult nExpected, std::string* pRefusal = nullptr)
{
    // Starts out empty for each call, so nothing of an earlier edit can pass for the result of
    // this one.
    CSourceListEdit edit;
    std::size_t nLine = 0;
    std::string strReason;
    const SourceListResult nResult =
        AddSourcesToTarget(strText, "geo", paths, "/p", edit, nLine, strReason);
    // EXPECT and not ASSERT: a fatal GoogleTest check returns without a value and so does not
    // compile in a function that returns one. The reason is printed because an unexpected refusal
    // is hard to understand from the code alone.
    EXPECT_EQ(nResult, nExpected) << strReason;
    // Line and reason are joined into one string, such as "3: target geo is an alias of another
    // target", so that one comparison covers both.
    if (pRefusal)
        *pRefusal = std::to_string(nLine) + ": " + strReason;
    return edit;
}

} // namespace

TEST(CMakeSources, EditsEachFormOfSourceList)
{
    // The table is a temporary, but the range-based for keeps it alive until the loop ends, so the
    // reference to each row stays valid.
    for (const CEditCase& c : EditCases())
    {
        const CSourceListEdit edit = Edit(c.strBefore, kCircle, SourceListResult::Edited);
        EXPECT_EQ(edit.m_strText, c.strAfter) << c.szName;
        // Checked apart from the text because DescribeCMakeEdit() reports a number of added lines
        // to the user, and a right text does not prove a right count.
        EXPECT_EQ(edit.m_nAddedLines, c.nAddedLines) << c.szName;
        // Run again on its own result, the edit adds nothing.
        const CSourceListEdit again = Edit(edit.m_strText, kCircle, SourceListResult::Edited);
        EXPECT_EQ(again.m_strText, edit.m_strText) << c.szName;
        // The files found in the list are reported in the order they were asked for, not in the
        // order of the list: in the sorted rows src/circle.cpp stands first, yet the header still
        // leads here.
        EXPECT_EQ(again.m_listed, kCircle) << c.szName;
    }
}

TEST(CMakeSources, RefusesWhatItCannotEditSafely)
{
    const struct
    {
        std::string strText;
        std::string strRefusal; // "LINE: REASON"
    } cases[] = {
        {kHead + "set(SOURCES a.cpp)\nadd_library(geo\n    ${SOURCES}\n)\n",
         "5: its sources are given by a variable (${SOURCES}), set on line 3"},
        {kHead + "file(GLOB SOURCES src/*.cpp src/*.h)\nadd_library(geo ${SOURCES})\n",
         "4: its sources are given by file(GLOB SOURCES ...) on line 3; the glob already catches "
         "the new files once CMake runs again"},
        {kHead + "file(GLOB_RECURSE SOURCES lib/*.cpp)\nadd_library(geo ${SOURCES})\n",
         "4: its sources are given by file(GLOB_RECURSE SOURCES ...) on line 3; the glob does not "
         "catch the new files"},
        {kHead + "file(GLOB SOURCES src/*.cpp)\nadd_library(geo ${SOURCES})\n",
         "4: its sources are given by file(GLOB SOURCES ...) on line 3; the glob catches "
         "src/circle.cpp but not the other file"},
        {kHead + "add_library(geo\n    a.cpp\n    $<$<CONFIG:Debug>:debug.cpp>\n)\n",
         "5: its sources hold a generator expression ($<$<CONFIG:Debug>:debug.cpp>)"},
        {kHead + "if(WIN32)\n  add_library(geo a.cpp)\nendif()\n",
         "4: add_library() of target geo is inside if() (line 3), which may run it any number of "
         "times"},
        {kHead + "add_library(geo)\nforeach(f a b)\n  target_sources(geo PRIVATE ${f}.cpp)\n"
                 "endforeach()\n",
         "5: target_sources() of target geo is inside foreach() (line 4), which may run it any "
         "number of times"},
        {kHead + "function(make)\n  add_library(geo a.cpp)\nendfunction()\n",
         "4: add_library() of target geo is inside function() (line 3), which may run it any "
         "number of times"},
        {kHead + "macro(make)\n  add_library(geo a.cpp)\nendmacro()\n",
         "4: add_library() of target geo is inside macro() (line 3), which may run it any number "
         "of times"},
        {kHead + "add_library(geo a.cpp)\n\nadd_executable(geo b.cpp)\n",
         "5: target geo is defined twice (first on line 3)"},
        {kHead + "add_library(geo INTERFACE)\n",
         "3: target geo is an INTERFACE library, which compiles no sources"},
        {kHead + "add_library(geo ALIAS real)\n", "3: target geo is an alias of another target"},
        {kHead + "add_library(geo a.cpp\n", "3: cannot be read as CMake: command add_library has "
                                            "no ')' that ends it"},
    };
    // The whole message is compared, so a change of wording in the refusals has to be made here
    // too.
    for (const auto& c : cases)
    {
        std::string strRefusal;
        Edit(c.strText, kCircle, SourceListResult::Refused, &strRefusal);
        EXPECT_EQ(strRefusal, c.strRefusal) << c.strText;
    }
    // Another target, a name only alike, or the target's name in another command: not here.
    for (const std::string& strText :
         {kHead + "add_library(geometry a.cpp)\n", kHead + "add_library(GEO a.cpp)\n",
          kHead + "target_link_libraries(app geo)\n"})
        Edit(strText, kCircle, SourceListResult::NotHere);
    // ${PROJECT_NAME} stands for the name project() gives.
    EXPECT_EQ(Edit("project(geo)\nadd_library(${PROJECT_NAME} a.cpp)\n", {"b.cpp"},
                   SourceListResult::Edited)
                  .m_strText,
              "project(geo)\nadd_library(${PROJECT_NAME} a.cpp b.cpp)\n");
    // A path that would end an unquoted argument is quoted; one with ';' cannot be listed.
    EXPECT_EQ(
        Edit(kHead + "add_library(geo a.cpp)\n", {"my dir/c (1).cpp"}, SourceListResult::Edited)
            .m_strText,
        kHead + "add_library(geo a.cpp \"my dir/c (1).cpp\")\n");
    std::string strRefusal;
    Edit(kHead + "add_library(geo a.cpp)\n", {"a;b.cpp"}, SourceListResult::Refused, &strRefusal);
    EXPECT_EQ(strRefusal, "3: the path a;b.cpp cannot stand in a CMake list");
}

// A project tree for the search: the CMakeLists.txt files by folder.
class CMakeSearch : public ::testing::Test
{
protected:
    // Writes one file of the tree, given by its path below m_dir. A second call with the same path
    // replaces the text, which is how the tests let a list change after a plan was made.
    void Put(const std::string& strPath, const std::string& strText)
    {
        // The folders above the file are made first, so a test can put src/CMakeLists.txt without
        // any step before it.
        fs::create_directories(fs::path(m_dir / strPath).parent_path());
        WriteFile(m_dir / strPath, strText);
    }
    // Plans the edit for two new files in src/geo, with strTop as the style's folder. "." stands
    // for the root of the tree.
    bool Plan(const std::string& strTop, CCMakeEdit& edit, CCMakeRefusal& refusal)
    {
        // An empty strTop is passed on as it is and means that no style's folder bounds the
        // search; joined to m_dir it would turn into a real path and become a bound. The two
        // circle files are only names here: no test of this fixture creates them.
        return PlanCMakeEdit("geo", {m_dir / "src/geo/circle.h", m_dir / "src/geo/circle.cpp"},
                             strTop.empty() ? strTop : CleanPath(m_dir / strTop), edit, refusal);
    }
    // GoogleTest makes a new fixture object for each test, so no test sees the files of another.
    CTempDir m_dir;
};

TEST_F(CMakeSearch, FindsTheFileThatDefinesTheTargetUpwards)
{
    // Both files mention geo, and the one nearer to the new files has to win. It holds no
    // add_library(), so this also shows that a target_sources() call is enough for a file to be
    // chosen.
    Put("CMakeLists.txt", kHead + "add_subdirectory(src)\nadd_library(geo STATIC)\n");
    Put("src/CMakeLists.txt", "target_sources(geo PRIVATE\n    geo/shape.cpp\n)\n");
    // Nothing is put into src/geo, so the folder where the search starts has to be made by hand.
    fs::create_directories(m_dir.Path() / "src/geo");
    CCMakeEdit edit;
    CCMakeRefusal refusal;
    ASSERT_TRUE(Plan("", edit, refusal)) << refusal.Describe();
    EXPECT_EQ(edit.m_strPath, CleanPath(m_dir / "src/CMakeLists.txt"));
    // The paths are written relative to the chosen file's folder: src/geo/circle.h becomes
    // geo/circle.h in src/CMakeLists.txt. With a single source there is no order to follow, so the
    // files are appended, header first.
    EXPECT_EQ(edit.m_edit.m_strText,
              "target_sources(geo PRIVATE\n    geo/shape.cpp\n    geo/circle.h\n"
              "    geo/circle.cpp\n)\n");
    EXPECT_TRUE(edit.Changes());
    // Planning has left the file as it was read. The text put below differs by one blank line
    // only, and that is enough for the same check to fail.
    EXPECT_TRUE(CMakeFileUnchanged(edit));
    EXPECT_EQ(DescribeCMakeEdit(edit), edit.m_strShown + ": adds 2 lines to target geo");
    // Another program changes it: the plan sees it.
    Put("src/CMakeLists.txt", "target_sources(geo PRIVATE\n    geo/shape.cpp\n)\n\n");
    EXPECT_FALSE(CMakeFileUnchanged(edit));
}

TEST_F(CMakeSearch, StopsAtTheProjectOrTheStyleFolder)
{
    // The target is above the nearest project(): not searched there.
    Put("CMakeLists.txt", kHead + "add_library(geo STATIC a.cpp)\n");
    // project(sub) makes this file the end of an upward search from src/geo, although the file
    // above it does define geo.
    Put("src/CMakeLists.txt", "project(sub)\nadd_library(other b.cpp)\n");
    fs::create_directories(m_dir.Path() / "src/geo");
    CCMakeEdit edit;
    CCMakeRefusal refusal;
    EXPECT_FALSE(Plan("", edit, refusal));
    EXPECT_EQ(refusal.m_strFile, CleanPath(m_dir / "src/CMakeLists.txt"));
    EXPECT_EQ(refusal.m_nLine, 1u);
    EXPECT_EQ(refusal.m_strReason, "target geo is defined neither here nor in a CMakeLists.txt "
                                   "between here and the new files");
    // With the style's folder at the top the search goes there.
    EXPECT_TRUE(Plan(".", edit, refusal)) << refusal.Describe();
    // The same tree now gives an edit, so a style's folder takes the place of the project() bound
    // instead of adding to it.
    EXPECT_EQ(edit.m_strPath, CleanPath(m_dir / "CMakeLists.txt"));
    EXPECT_EQ(edit.m_edit.m_strText,
              kHead + "add_library(geo STATIC a.cpp src/geo/circle.h src/geo/circle.cpp)\n");
    // ... and no further, also where no project() below it ends the search.
    EXPECT_FALSE(Plan("src", edit, refusal));
    // With project(sub) gone, only the folder passed as top can stop the search. The list above
    // still defines geo, so a search that went too far would succeed and fail this check.
    Put("src/CMakeLists.txt", "add_library(other b.cpp)\n");
    EXPECT_FALSE(Plan("src", edit, refusal));
    EXPECT_EQ(refusal.m_strFile, CleanPath(m_dir / "src/CMakeLists.txt"));
    // A style's folder that is not above the files: their own folder only.
    EXPECT_FALSE(Plan("src/other", edit, refusal));
}

// CMake's file API: a build folder without a reply is asked for one; a reply newer
// than the list that names another definition refuses the edit, an older one is
// passed over.
TEST_F(CMakeSearch, ConfirmsTheDefinitionWithCMakesReply)
{
    // The shell returns a nonzero status when it finds no cmake, and the output is thrown away, so
    // the test is skipped quietly.
    if (std::system("cmake --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cmake is missing";
    Put("CMakeLists.txt", kHead + "add_library(geo STATIC a.cpp)\n");
    // CMake fails on a listed source that does not exist, so a.cpp has to be there. old.cpp can be
    // absent, because CMake does not read the list that names it.
    Put("a.cpp", "int A() { return 0; }\n");
    // A CMakeLists.txt that no add_subdirectory() reaches, defining geo too.
    Put("src/CMakeLists.txt", "add_library(geo STATIC old.cpp)\n");
    fs::create_directories(m_dir.Path() / "src/geo");
    // The paths are in single quotes for the shell, so that a space in the temporary folder's name
    // does not split them. The build folder lies inside the tree, where the plan can find it.
    const std::string strConfigure = "cmake -S '" + m_dir.Path().string() + "' -B '" +
                                     (m_dir / "build/debug") + "' -G Ninja >/dev/null 2>&1";
    // The first run only creates the build folder. CMake writes a file API reply when a query asks
    // for one, and there is no query yet.
    ASSERT_EQ(std::system(strConfigure.c_str()), 0);
    CCMakeEdit edit;
    CCMakeRefusal refusal;
    // The last argument, true, lets the plan leave a query in the build folder, as the next check
    // shows. No reply exists to contradict src/CMakeLists.txt at this point, so the edit is still
    // accepted.
    EXPECT_TRUE(PlanCMakeEdit("geo", {m_dir / "src/geo/circle.h", m_dir / "src/geo/circle.cpp"}, "",
                              edit, refusal, true))
        << refusal.Describe();
    EXPECT_TRUE(fs::exists(m_dir.Path() / "build/debug/.cmake/api/v1/query/codemodel-v2"));
    // The second run finds the query and writes the reply. Without it the next plan would have
    // nothing to compare with and would succeed again.
    ASSERT_EQ(std::system(strConfigure.c_str()), 0);
    ASSERT_TRUE(fs::is_directory(m_dir.Path() / "build/debug/.cmake/api/v1/reply"));
    // The same files as before, now refused: the reply is newer than the list and places geo in
    // the top CMakeLists.txt.
    EXPECT_FALSE(PlanCMakeEdit("geo", {m_dir / "src/geo/circle.h", m_dir / "src/geo/circle.cpp"},
                               "", edit, refusal));
    EXPECT_EQ(refusal.m_strFile, CleanPath(m_dir / "src/CMakeLists.txt"));
    EXPECT_EQ(refusal.m_nLine, 1u);
    EXPECT_EQ(refusal.m_strReason, "CMake's file API reply in " + CleanPath(m_dir / "build/debug") +
                                       " has target geo defined at " +
                                       CleanPath(m_dir / "CMakeLists.txt") + ":3, not here");
    // The definition CMake runs is confirmed.
    EXPECT_TRUE(PlanCMakeEdit("geo", {m_dir / "circle.h", m_dir / "circle.cpp"}, "", edit, refusal))
        << refusal.Describe();
    // A list changed since the reply was written: the reply is not trusted over it.
    Put("src/CMakeLists.txt", "add_library(geo STATIC old.cpp)\n\n");
    EXPECT_TRUE(PlanCMakeEdit("geo", {m_dir / "src/geo/circle.h", m_dir / "src/geo/circle.cpp"}, "",
                              edit, refusal))
        << refusal.Describe();
}

// Each edit of the table configures and builds with CMake: the new files are compiled.
TEST(CMakeSources, EachEditBuilds)
{
    if (std::system("cmake --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cmake is missing";
    for (const CEditCase& c : EditCases())
    {
        // A new folder for each row. In a shared one, a circle.cpp.o left by an earlier row would
        // satisfy the check at the end of the loop.
        CTempDir dir;
        fs::create_directories(dir.Path() / "src");
        // The call to Area() is what ties the program to circle.cpp: the header only declares the
        // function, so the link fails if the source was not added.
        WriteFile(dir / "main.cpp",
                  "#include \"src/circle.h\"\nint main() { return Circle().Area(); }\n");
        WriteFile(dir / "main.h", "#pragma once\n");
        WriteFile(dir / "src/shape.h", "#pragma once\n");
        int nFile = 0;
        // Each file gets a function of its own name, from Unused1 to Unused4, so that a row may
        // link several of them without a duplicate definition. src/old.cpp is left out: a row
        // names it only inside a comment, and CMake would fail if it took that for a source.
        for (const char* szName : {"src/shape.cpp", "src/a.cpp", "src/z.cpp", "src/b.cpp"})
            WriteFile(dir / szName, "int Unused" + std::to_string(++nFile) + "() { return 0; }\n");
        WriteFile(dir / "src/circle.h",
                  "#pragma once\nstruct Circle\n{\n    int Area() const;\n};\n");
        WriteFile(dir / "src/circle.cpp",
                  "#include \"circle.h\"\nint Circle::Area() const { return 0; }\n");
        // A library's sources get a program that calls into them, so that a missing
        // circle.cpp fails the link.
        const bool bProgram = c.strAfter.find("_executable(") != std::string::npos;
        // Completes the row to something that links. The Qt row has geo itself as the program and
        // gets nothing more. A row that already has add_executable(app ...) only gets the link to
        // geo. The others define just a library and get both the program and the link.
        WriteFile(dir / "CMakeLists.txt",
                  c.strAfter +
                      (bProgram && c.strAfter.find("add_executable(app") == std::string::npos ? ""
                       : bProgram ? "target_link_libraries(app PRIVATE geo)\n"
                                  : "add_executable(app main.cpp)\n"
                                    "target_link_libraries(app PRIVATE geo)\n"));
        // Configure and build write to the same log, the second by appending, so a failure shows
        // the output of both steps. The && chain stops at the first step that fails.
        const std::string strCommand = "cd '" + dir.Path().string() +
                                       "' && cmake -S . -B build -G Ninja >build.log 2>&1 && "
                                       "cmake --build build >>build.log 2>&1";
        EXPECT_EQ(std::system(strCommand.c_str()), 0) << c.szName << "\n"
                                                      << ReadFile(dir / "build.log");
        // Looks for the object file as direct proof that circle.cpp was compiled; CMake names it
        // after the whole source name, with .o added.
        bool bCompiled = false;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path() / "build"))
            bCompiled = bCompiled || entry.path().filename() == "circle.cpp.o";
        EXPECT_TRUE(bCompiled) << c.szName;
    }
}
