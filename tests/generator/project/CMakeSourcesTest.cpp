/*
 * Tests how new source files are put into the source list of an existing CMake target: on text
 * alone, on project trees on disk, and against CMake itself. The text tests send tables of CMake
 * code through Edit() and compare the whole resulting text, or the line and reason of a refusal.
 * The search tests plan an edit in a temporary tree and check which CMakeLists.txt is picked. The
 * form tests write the planned text, configure the project and read the target's sources back from
 * CMake's reply. EditCases() feeds two tests, one that compares text and one that builds the
 * expected text, so a row has to satisfy both.
 */
#include "generator/project/CMakeSources.h"
#include "TestSupport.h"
#include "generator/project/CMakeFileApi.h"
#include "support/Path.h"
#include "support/SplitText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// The header stands first, and the expected texts keep that order where the list is unsorted or
// holds a single item: src/shape.cpp main.h gets src/circle.h, then src/circle.cpp. A list in
// sorted order gets src/circle.cpp first, because .cpp sorts before .h. Swapping the two here
// would break the unsorted rows.
const std::vector<std::string> kCircle = {"src/circle.h", "src/circle.cpp"};

// The forms of source lists found in real projects, each with the edit that adds
// src/circle.h and src/circle.cpp to target geo, and what a build of it needs.
struct CEditCase
{
    // Streamed into the failed checks, since the loops over the table give no other hint of the
    // row at hand.
    const char* szName;
    std::string strBefore;
    // Compared character by character, so indentation, line ends and comments count. The build
    // test also writes this text as the project's CMakeLists.txt, so it must configure and build
    // with the files that test creates.
    std::string strAfter;
    // Counts new lines of text, not new files. Two files on lines of their own give 2, two files
    // put into an existing line give 0, one file that is listed already leaves 1, and a new
    // target_sources() block gives 4: its opening line, the two files and the closing parenthesis.
    std::size_t nAddedLines;
    bool bQt = false; // the project needs Qt's CMake package
};

const std::string kHead = "cmake_minimum_required(VERSION 3.16)\nproject(demo CXX)\n";

std::vector<CEditCase> EditCases()
{
    // The values fill the fields by position, and a row that leaves out the last one gets false.
    // The order of the existing items decides the place: src/a.cpp src/z.cpp is sorted, so both
    // files go between them, while src/shape.cpp main.h is not, so they follow src/shape.cpp, the
    // last item of their own folder. A row whose list becomes sorted or unsorted through a change
    // to its items needs another expected text.
    return {
        {"multi-line, unsorted: after the last source of their folder",
         kHead + "add_library(geo STATIC\n    src/shape.cpp\n    main.h\n)\n",
         kHead + "add_library(geo STATIC\n    src/shape.cpp\n    src/circle.h\n"
                 "    src/circle.cpp\n    main.h\n)\n",
         2},
        {"multi-line, unsorted, no source of their folder: after the last source",
         kHead + "add_library(geo STATIC\n    main.h\n    lib/shape.cpp\n)\n",
         kHead + "add_library(geo STATIC\n    main.h\n    lib/shape.cpp\n    src/circle.h\n"
                 "    src/circle.cpp\n)\n",
         2},
        {"multi-line, sorted: in sorted position, in the list's indentation",
         kHead + "add_library(geo STATIC\n  src/a.cpp\n  src/shape.cpp\n  src/shape.h)\n",
         kHead + "add_library(geo STATIC\n  src/a.cpp\n  src/circle.cpp\n  src/circle.h\n"
                 "  src/shape.cpp\n  src/shape.h)\n",
         2},
        {"one line: stays one line", kHead + "add_library(geo src/shape.cpp main.h)\n",
         kHead + "add_library(geo src/shape.cpp src/circle.h src/circle.cpp main.h)\n", 0},
        {"one line, sorted", kHead + "add_library(geo STATIC src/a.cpp src/z.cpp)\n",
         kHead + "add_library(geo STATIC src/a.cpp src/circle.cpp src/circle.h src/z.cpp)\n", 0},
        {"sorted, the header's neighbour first: the files after the last, not after it",
         kHead + "add_library(geo STATIC src/a.h src/b.cpp)\n",
         kHead + "add_library(geo STATIC src/a.h src/b.cpp src/circle.cpp src/circle.h)\n", 0},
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
         kHead +
             "add_library(geo STATIC\n    # the shapes\n    src/shape.cpp # base\n"
             "    src/circle.h\n    src/circle.cpp\n    #[[ src/old.cpp ]]\n    main.h # last\n)\n",
         2},
        {"quoted and bracket arguments in the list: quoted as the nearest one is",
         kHead + "add_library(geo STATIC\n    \"src/shape.cpp\"\n    [[main.h]]\n)\n",
         kHead + "add_library(geo STATIC\n    \"src/shape.cpp\"\n    \"src/circle.h\"\n"
                 "    \"src/circle.cpp\"\n    [[main.h]]\n)\n",
         2},
        {"CR LF line ends are kept",
         "cmake_minimum_required(VERSION 3.16)\r\nproject(demo CXX)\r\n"
         "add_library(geo STATIC\r\n\tsrc/shape.cpp\r\n\tmain.h\r\n)\r\n",
         "cmake_minimum_required(VERSION 3.16)\r\nproject(demo CXX)\r\n"
         "add_library(geo STATIC\r\n\tsrc/shape.cpp\r\n\tsrc/circle.h\r\n\tsrc/circle.cpp\r\n"
         "\tmain.h\r\n)\r\n",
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
        {"a quoted item with the folder variable: a path through the variable, listed already",
         kHead + "add_library(geo STATIC\n    \"${CMAKE_CURRENT_SOURCE_DIR}/src/circle.h\"\n"
                 "    src/shape.cpp\n)\n",
         kHead + "add_library(geo STATIC\n    \"${CMAKE_CURRENT_SOURCE_DIR}/src/circle.h\"\n"
                 "    src/circle.cpp\n    src/shape.cpp\n)\n",
         1},
        {"a target after an if() block, a list inside a later one: the list that always runs",
         kHead + "if(WIN32)\n  set(GEO_DEBUG 1)\nendif()\nadd_library(geo STATIC src/a.cpp)\n"
                 "if(APPLE)\n  target_sources(geo PRIVATE src/z.cpp)\nendif()\n",
         kHead + "if(WIN32)\n  set(GEO_DEBUG 1)\nendif()\n"
                 "add_library(geo STATIC src/a.cpp src/circle.h src/circle.cpp)\n"
                 "if(APPLE)\n  target_sources(geo PRIVATE src/z.cpp)\nendif()\n",
         0},
        {"a target defined in the branches of if(), its sources in a later if(): that list",
         kHead + "if(BUILD_SHARED)\n  add_library(geo SHARED)\nelse()\n  add_library(geo STATIC)\n"
                 "endif()\nif(NOT GEO_MINIMAL)\n  target_sources(geo PRIVATE src/a.cpp)\nendif()\n",
         kHead + "if(BUILD_SHARED)\n  add_library(geo SHARED)\nelse()\n  add_library(geo STATIC)\n"
                 "endif()\nif(NOT GEO_MINIMAL)\n"
                 "  target_sources(geo PRIVATE src/a.cpp src/circle.h src/circle.cpp)\nendif()\n",
         0},
        {"a qt_add_executable",
         kHead + "find_package(Qt6 REQUIRED COMPONENTS Core)\nqt_add_executable(geo\n"
                 "    main.cpp\n    src/shape.cpp\n)\n",
         kHead + "find_package(Qt6 REQUIRED COMPONENTS Core)\nqt_add_executable(geo\n"
                 "    main.cpp\n    src/circle.cpp\n    src/circle.h\n    src/shape.cpp\n)\n",
         2, true},
    };
}

// Runs AddSourcesToTarget() on a text in memory, with the target fixed to geo and the project
// folder to /p, and checks the kind of result on the way. The edit is handed back whatever the
// result was, so a caller that expects a refusal ignores it and reads pRefusal instead.
CSourceListEdit Edit(const std::string& strText, const std::vector<std::string>& paths,
                     SourceListResult nExpected, std::string* pRefusal = nullptr)
{
    CSourceListEdit edit;
    std::size_t nLine = 0;
    std::string strReason;
    const SourceListResult nResult =
        AddSourcesToTarget(strText, "geo", paths, "/p", edit, nLine, strReason);
    // An EXPECT and not an ASSERT, because GoogleTest's fatal checks return without a value and so
    // cannot stand in a function that returns one. The reason is printed, so an unexpected refusal
    // explains itself.
    EXPECT_EQ(nResult, nExpected) << strReason;
    // Line and reason are joined into one string, such as "3: target geo is an alias of another
    // target", so that a table row can hold both in a single field.
    if (pRefusal)
        *pRefusal = std::to_string(nLine) + ": " + strReason;
    return edit;
}

} // namespace

TEST(CMakeSources, EditsEachFormOfSourceList)
{
    for (const CEditCase& c : EditCases())
    {
        // A refusal is reported inside Edit(), and the loop goes on; the comparisons below then
        // fail as well, this time with the name of the row.
        const CSourceListEdit edit = Edit(c.strBefore, kCircle, SourceListResult::Edited);
        EXPECT_EQ(edit.m_strText, c.strAfter) << c.szName;
        EXPECT_EQ(edit.m_nAddedLines, c.nAddedLines) << c.szName;
        // Run again on its own result, the edit adds nothing.
        const CSourceListEdit again = Edit(edit.m_strText, kCircle, SourceListResult::Edited);
        // The second run must leave the text as it is, also for the rows where circle.h is listed
        // through ${CMAKE_CURRENT_SOURCE_DIR} or in quotes. This fails if an item in such a form
        // is not recognised as the same file.
        EXPECT_EQ(again.m_strText, edit.m_strText) << c.szName;
        // The files found already listed are reported in the order they were passed, not in the
        // order of the list: a sorted list holds circle.cpp before circle.h, yet kCircle has the
        // header first.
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
        {kHead + "add_library(geo\n    ${SOURCES}\n)\n",
         "4: its sources are given by a variable (${SOURCES}) that none of the files read sets"},
        {kHead + "file(GLOB_RECURSE SOURCES lib/*.cpp)\nadd_library(geo ${SOURCES})\n",
         "4: its sources are given by file(GLOB_RECURSE SOURCES ...) on line 3; the glob does not "
         "catch the new files"},
        {kHead + "file(GLOB SOURCES src/*.cpp)\nadd_library(geo ${SOURCES})\n",
         "4: its sources are given by file(GLOB SOURCES ...) on line 3; the glob catches "
         "src/circle.cpp but not the other file"},
        {kHead + "add_library(geo\n    a.cpp\n    $<$<CONFIG:Debug>:debug.cpp>\n)\n",
         "5: its sources hold a generator expression ($<$<CONFIG:Debug>:debug.cpp>)"},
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
        {kHead + "add_library(geo a.cpp;b.cpp)\n", "3: its sources hold a list (a.cpp;b.cpp)"},
        {kHead + "set(SRCS a.cpp;b.cpp)\nadd_library(geo ${SRCS})\n",
         "3: its sources hold a list (a.cpp;b.cpp)"},
        {kHead + "add_library(geo a.cpp\n", "3: cannot be read as CMake: command add_library has "
                                            "no ')' that ends it"},
    };
    // The rows have no names, so a failed comparison prints the CMake text itself.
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
    // New files below the list's folder and one beside it, in either order.
    EXPECT_EQ(Edit(kHead + "add_library(geo b.cpp a.cpp)\n", {"c.cpp", "../include/c.h"},
                   SourceListResult::Edited)
                  .m_strText,
              kHead + "add_library(geo b.cpp a.cpp c.cpp ../include/c.h)\n");
    // A path that would end an unquoted argument is quoted; one with ';' cannot be listed.
    EXPECT_EQ(
        Edit(kHead + "add_library(geo a.cpp)\n", {"my dir/c (1).cpp"}, SourceListResult::Edited)
            .m_strText,
        kHead + "add_library(geo a.cpp \"my dir/c (1).cpp\")\n");
    // Quoting helps with the space and the parentheses in the path above, but not with a
    // semicolon: CMake separates the items of a list with it, so a;b.cpp would come apart into two
    // sources even inside quotes.
    std::string strRefusal;
    Edit(kHead + "add_library(geo a.cpp)\n", {"a;b.cpp"}, SourceListResult::Refused, &strRefusal);
    EXPECT_EQ(strRefusal, "3: the path a;b.cpp cannot stand in a CMake list");
}

// A project tree for the search: the CMakeLists.txt files by folder.
class CMakeSearch : public ::testing::Test
{
protected:
    // Writes a file of the tree by its path below the temporary folder and makes the folders it
    // needs first. Called again with the same path it replaces the text, which the tests use to
    // change a project between two plans.
    void Put(const std::string& strPath, const std::string& strText)
    {
        fs::create_directories(fs::path(m_dir / strPath).parent_path());
        WriteFile(m_dir / strPath, strText);
    }
    // Plans the edit for target geo with two new files in src/geo. Their paths are passed without
    // the files being created; the tests make just the folder. edit and refusal are the caller's,
    // so one pair can serve several calls, and the one to read depends on the returned value.
    bool Plan(const std::string& strTop, CCMakeEdit& edit, CCMakeRefusal& refusal)
    {
        // An empty strTop is passed on as it is and means that no style folder bounds the search.
        // Joined with m_dir it would become the temporary folder and set a bound, which is what
        // "." is for.
        return PlanCMakeEdit("geo", {m_dir / "src/geo/circle.h", m_dir / "src/geo/circle.cpp"},
                             strTop.empty() ? strTop : CleanPath(m_dir / strTop), edit, refusal);
    }
    // GoogleTest makes a new fixture object for each test, so a tree written by one test is not
    // seen by the next.
    CTempDir m_dir;
};

TEST_F(CMakeSearch, FindsTheFileThatDefinesTheTargetUpwards)
{
    // Both files name geo, and this one even defines it. The plan has to prefer
    // src/CMakeLists.txt, which is nearer to the new files and holds a list of sources.
    Put("CMakeLists.txt", kHead + "add_subdirectory(src)\nadd_library(geo STATIC)\n");
    Put("src/CMakeLists.txt", "target_sources(geo PRIVATE\n    geo/shape.cpp\n)\n");
    // The folder has no CMakeLists.txt of its own, so the search has to climb at least one step
    // from the new files.
    fs::create_directories(m_dir.Path() / "src/geo");
    CCMakeEdit edit;
    CCMakeRefusal refusal;
    // Fatal on failure, as the checks below read an edit that a refused plan would not have
    // filled.
    ASSERT_TRUE(Plan("", edit, refusal)) << refusal.Describe();
    EXPECT_EQ(edit.m_strPath, CleanPath(m_dir / "src/CMakeLists.txt"));
    // The new paths are relative to the folder of the chosen file: src/geo/circle.h is written as
    // geo/circle.h in src/CMakeLists.txt.
    EXPECT_EQ(edit.m_edit.m_strText,
              "target_sources(geo PRIVATE\n    geo/shape.cpp\n    geo/circle.h\n"
              "    geo/circle.cpp\n)\n");
    EXPECT_TRUE(edit.Changes());
    // Planning leaves the file on disk as it was; the new text exists in the edit until someone
    // writes it.
    EXPECT_TRUE(CMakeFileUnchanged(edit));
    EXPECT_EQ(DescribeCMakeEdit(edit), edit.m_strShown + ": adds 2 lines to target geo");
    // Another program changes it: the plan sees it.
    Put("src/CMakeLists.txt", "target_sources(geo PRIVATE\n    geo/shape.cpp\n)\n\n");
    // The text now differs by one empty line at its end, outside the target's command. That is
    // enough for the plan to count as outdated, so the comparison covers the file and not just the
    // list.
    EXPECT_FALSE(CMakeFileUnchanged(edit));
}

TEST_F(CMakeSearch, StopsAtTheProjectOrTheStyleFolder)
{
    // The target is above the nearest project(): not searched there.
    Put("CMakeLists.txt", kHead + "add_library(geo STATIC a.cpp)\n");
    // The project() command here ends an unbounded search, although geo is defined one folder
    // further up. The file defines another target, so there is nothing in it to edit.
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
    // The bound "." lies above project(sub), so the search passes that command and reaches the top
    // file. The paths are then relative to the top, hence src/geo/circle.h.
    EXPECT_EQ(edit.m_strPath, CleanPath(m_dir / "CMakeLists.txt"));
    EXPECT_EQ(edit.m_edit.m_strText,
              kHead + "add_library(geo STATIC a.cpp src/geo/circle.h src/geo/circle.cpp)\n");
    // ... and no further, also where no project() below it ends the search.
    EXPECT_FALSE(Plan("src", edit, refusal));
    // The same file without project(). Now the bound src is the one thing that can keep the search
    // from reaching the top file, where geo could be found, so the refusal below proves the bound
    // by itself.
    Put("src/CMakeLists.txt", "add_library(other b.cpp)\n");
    EXPECT_FALSE(Plan("src", edit, refusal));
    EXPECT_EQ(refusal.m_strFile, CleanPath(m_dir / "src/CMakeLists.txt"));
    // A style's folder that is not above the files: their own folder only.
    EXPECT_FALSE(Plan("src/other", edit, refusal));
}

namespace
{

// Asks the shell to run cmake and takes exit status 0 as a yes; the output is thrown away to keep
// the test log short. The projects are configured with -G Ninja, so a machine that runs these
// tests needs Ninja as well.
bool HaveCMake()
{
    return std::system("cmake --version >/dev/null 2>&1") == 0;
}

// Configures the project in dir (build folder "build", with the file API's query):
// empty, else the output of a failed configure.
std::string Configure(const fs::path& dir)
{
    // The query has to be in place before CMake runs, because CMake writes its reply while it
    // generates the build files. Making these folders also creates build, which the shell needs
    // for opening the log.
    fs::create_directories(dir / "build/.cmake/api/v1/query");
    // The name of the file is the request: CMake's file API reads codemodel-v2 from it and needs
    // no content.
    WriteFile(dir / "build/.cmake/api/v1/query/codemodel-v2", "");
    // The quotes keep a folder with spaces in its name one argument. The cd lets the rest of the
    // command use paths relative to the project.
    const std::string strCommand =
        "cd '" + dir.string() + "' && cmake -S . -B build -G Ninja >build/configure.log 2>&1";
    // The log is read after a failure, and its text becomes the message of the caller's check,
    // which compares the result with an empty string.
    return std::system(strCommand.c_str()) == 0 ? "" : ReadFile(dir / "build/configure.log");
}

// The sources CMake's reply lists for a target, relative to dir.
std::vector<std::string> ReplySources(const fs::path& dir, const std::string& strTarget)
{
    CReplyTarget target;
    std::vector<std::string> sources;
    // A target that is not found leaves the list empty, so the caller's search for the new files
    // fails instead of passing unnoticed. Both sides go through CleanPath() before the relative
    // path is taken, so the results compare equal to names such as src/circle.h.
    if (FindReplyTarget(CleanPath(dir.string()), strTarget, target))
        for (const CReplySource& source : target.m_sources)
            sources.push_back(RelativePath(source.m_strPath, CleanPath(dir.string())));
    return sources;
}

// A project of the table: its files, the target, the new files and what the edit
// makes of the project.
struct CProjectCase
{
    const char* szName;
    // Paths are relative to the project folder, and folders in them are created on the way.
    // CMakeLists.txt files and included .cmake files go here; the sources are in strExisting.
    std::vector<std::pair<std::string, std::string>> files; // path, text
    std::string strTarget;
    // Taken from the project folder, with its folder part: src/circle stands for src/circle.h and
    // src/circle.cpp.
    std::string strStem;     // the new files are STEM.h and STEM.cpp
    // Relative to the project folder. Empty means that the plan must succeed without a change, and
    // strAfter is then not looked at.
    std::string strEdited;   // the file edited; empty when none is
    std::string strAfter;    // its text after the edit
    // Created as empty files before the project is configured, because CMake stops at a listed
    // source that does not exist. Split at spaces, so no path here may hold one.
    std::string strExisting; // the sources the project lists, space-separated
};

const std::string kTop = "cmake_minimum_required(VERSION 3.16)\nproject(app CXX)\n";

// The forms of real projects, after shapes found in them.
std::vector<CProjectCase> ProjectCases()
{
    // What gets edited is the command that holds the items, which may be far from the target.
    // Where both branches of if() use ${SRCS}, the one set() above them is changed, and both
    // definitions get the files. Where SOURCES and HEADERS are separate, circle.cpp goes before
    // main.cpp, as that list of two is in order, while HEADERS with its single shape.h gets
    // circle.h at the end.
    return {
        {"a list variable, one target in the branches of if() that use it: the variable, once",
         {{"CMakeLists.txt", kTop + "set(SRCS\n    src/a.cpp\n    src/b.cpp\n)\n"
                                    "if(BUILD_SHARED)\n  add_library(geo SHARED ${SRCS})\n"
                                    "else()\n  add_library(geo STATIC ${SRCS})\nendif()\n"}},
         "geo",
         "src/circle",
         "CMakeLists.txt",
         kTop + "set(SRCS\n    src/a.cpp\n    src/b.cpp\n    src/circle.cpp\n    src/circle.h\n)\n"
                "if(BUILD_SHARED)\n  add_library(geo SHARED ${SRCS})\n"
                "else()\n  add_library(geo STATIC ${SRCS})\nendif()\n",
         "src/a.cpp src/b.cpp"},
        {"platform branches; the lists are target_sources() with the folder prefix in each "
         "subfolder: the new files' own, prefixed, in sorted place",
         {{"CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\nproject(viewer CXX)\n"
                             "if(WIN32)\n  add_executable(${PROJECT_NAME} WIN32 main.cpp)\n"
                             "elseif(APPLE)\n  add_executable(${PROJECT_NAME} MACOSX_BUNDLE "
                             "main.cpp)\nelse()\n  add_executable(${PROJECT_NAME} main.cpp)\n"
                             "endif()\nadd_subdirectory(src)\nadd_subdirectory(ui)\n"},
          {"src/CMakeLists.txt", "target_sources(${PROJECT_NAME} PRIVATE\n"
                                 "    ${CMAKE_CURRENT_SOURCE_DIR}/a.cpp\n"
                                 "    ${CMAKE_CURRENT_SOURCE_DIR}/z.cpp\n)\n"},
          {"ui/CMakeLists.txt", "target_sources(${PROJECT_NAME} PRIVATE\n"
                                "    ${CMAKE_CURRENT_SOURCE_DIR}/window.cpp\n)\n"}},
         "viewer",
         "src/circle",
         "src/CMakeLists.txt",
         "target_sources(${PROJECT_NAME} PRIVATE\n    ${CMAKE_CURRENT_SOURCE_DIR}/a.cpp\n"
         "    ${CMAKE_CURRENT_SOURCE_DIR}/circle.cpp\n    ${CMAKE_CURRENT_SOURCE_DIR}/circle.h\n"
         "    ${CMAKE_CURRENT_SOURCE_DIR}/z.cpp\n)\n",
         "main.cpp src/a.cpp src/z.cpp ui/window.cpp"},
        {"SOURCES and HEADERS lists above add_executable(${PROJECT_NAME} ...) in src/: each "
         "file into its own, in sorted place",
         {{"CMakeLists.txt", kTop + "add_subdirectory(src)\n"},
          {"src/CMakeLists.txt", "set(SOURCES main.cpp shape.cpp)\nset(HEADERS shape.h)\n"
                                 "add_executable(${PROJECT_NAME} ${SOURCES} ${HEADERS})\n"}},
         "app",
         "src/circle",
         "src/CMakeLists.txt",
         "set(SOURCES circle.cpp main.cpp shape.cpp)\nset(HEADERS shape.h circle.h)\n"
         "add_executable(${PROJECT_NAME} ${SOURCES} ${HEADERS})\n",
         "src/main.cpp src/shape.cpp src/shape.h"},
        {"the list in a file include()d by a literal path, used through target_sources(); "
         "the library's type in another variable",
         {{"CMakeLists.txt", kTop +
                                 "include(\"${CMAKE_CURRENT_LIST_DIR}/cmake/geo-sources.cmake\")\n"
                                 "set(geo-type STATIC)\nadd_library(geo ${geo-type})\n"
                                 "target_sources(geo PRIVATE ${geo-sources})\n"},
          {"cmake/geo-sources.cmake", "set(geo-sources\n  src/a.cpp\n  src/a.h\n)\n"}},
         "geo",
         "src/circle",
         "cmake/geo-sources.cmake",
         "set(geo-sources\n  src/a.cpp\n  src/a.h\n  src/circle.cpp\n  src/circle.h\n)\n",
         "src/a.cpp src/a.h"},
        {"a sorted, quoted target_sources() with a PUBLIC group a generator expression makes, and "
         "a later one inside if(): the main list, quoted, in its order ('_' first)",
         {{"CMakeLists.txt",
           kTop + "add_library(db STATIC)\ntarget_sources(db PRIVATE\n"
                  "    \"db/block_builder.h\"\n    \"db/block.cc\"\n    \"db/z.cc\"\n"
                  "  $<$<VERSION_GREATER:CMAKE_VERSION,3.2>:PUBLIC>\n"
                  "    \"include/db.h\"\n)\n"
                  "if(WIN32)\n  target_sources(db PRIVATE \"port/win.cc\")\n"
                  "endif()\n"}},
         "db",
         "db/circle",
         "CMakeLists.txt",
         kTop + "add_library(db STATIC)\ntarget_sources(db PRIVATE\n    \"db/block_builder.h\"\n"
                "    \"db/block.cc\"\n    \"db/circle.cpp\"\n    \"db/circle.h\"\n    \"db/z.cc\"\n"
                "  $<$<VERSION_GREATER:CMAKE_VERSION,3.2>:PUBLIC>\n    \"include/db.h\"\n)\n"
                "if(WIN32)\n  target_sources(db PRIVATE \"port/win.cc\")\nendif()\n",
         "db/block_builder.h db/block.cc db/z.cc include/db.h"},
        {"set() and list(APPEND): the one whose files share the new files' folder",
         {{"CMakeLists.txt", kTop + "set(SRCS main.cpp)\nlist(APPEND SRCS\n    geo/a.cpp\n)\n"
                                    "add_executable(app ${SRCS})\n"}},
         "app",
         "geo/circle",
         "CMakeLists.txt",
         kTop + "set(SRCS main.cpp)\nlist(APPEND SRCS\n    geo/a.cpp\n    geo/circle.h\n"
                "    geo/circle.cpp\n)\nadd_executable(app ${SRCS})\n",
         "main.cpp geo/a.cpp"},
        {"a prefix of the project's own variable, set once to a literal",
         {{"CMakeLists.txt", kTop + "set(SRC_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src)\n"
                                    "set(SOURCES ${SRC_DIR}/b.cpp ${SRC_DIR}/a.cpp)\n"
                                    "add_library(geo STATIC ${SOURCES})\n"}},
         "geo",
         "src/circle",
         "CMakeLists.txt",
         kTop + "set(SRC_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src)\n"
                "set(SOURCES ${SRC_DIR}/b.cpp ${SRC_DIR}/a.cpp ${SRC_DIR}/circle.h "
                "${SRC_DIR}/circle.cpp)\nadd_library(geo STATIC ${SOURCES})\n",
         "src/a.cpp src/b.cpp"},
        {"the target's name in a variable set once; the old form set(SRCS ${SRCS} ...)",
         {{"CMakeLists.txt", kTop + "set(LIB geo)\nset(SRCS a.cpp)\nset(SRCS ${SRCS} b.cpp)\n"
                                    "add_library(${LIB} ${SRCS})\n"}},
         "geo",
         "circle",
         "CMakeLists.txt",
         kTop + "set(LIB geo)\nset(SRCS a.cpp)\nset(SRCS ${SRCS} b.cpp circle.h circle.cpp)\n"
                "add_library(${LIB} ${SRCS})\n",
         "a.cpp b.cpp"},
        {"target_sources() in the CMakeLists.txt of the folder above the new files",
         {{"CMakeLists.txt", kTop + "add_library(geo STATIC main.cpp)\nadd_subdirectory(src)\n"},
          {"src/CMakeLists.txt", "target_sources(geo PRIVATE\n    shapes/square.cpp\n)\n"}},
         "geo",
         "src/shapes/round/circle",
         "src/CMakeLists.txt",
         "target_sources(geo PRIVATE\n    shapes/square.cpp\n    shapes/round/circle.h\n"
         "    shapes/round/circle.cpp\n)\n",
         "main.cpp src/shapes/square.cpp"},
        {"a definition inside a lone if(): it runs once or not at all",
         {{"CMakeLists.txt", kTop + "if(NOT WIN32)\n  add_library(geo STATIC a.cpp)\nendif()\n"}},
         "geo",
         "circle",
         "CMakeLists.txt",
         kTop + "if(NOT WIN32)\n  add_library(geo STATIC a.cpp circle.h circle.cpp)\nendif()\n",
         "a.cpp"},
        {"a file(GLOB) that matches the new files: nothing to edit",
         {{"CMakeLists.txt", kTop + "file(GLOB SOURCES CONFIGURE_DEPENDS src/*.cpp src/*.h)\n"
                                    "add_library(geo STATIC ${SOURCES})\n"}},
         "geo",
         "src/circle",
         "",
         "",
         "src/a.cpp"},
    };
}

} // namespace

// Each form of the table: the edit in the list's own form, and CMake, configured,
// lists the new files in the target.
TEST(CMakeForms, EachFormGetsTheNewFilesIntoTheTarget)
{
    if (!HaveCMake())
        GTEST_SKIP() << "cmake is missing";
    for (const CProjectCase& c : ProjectCases())
    {
        // A folder of its own for each row, so that neither the files nor the build folder and
        // reply of one row can reach the next.
        CTempDir dir;
        for (const auto& [strPath, strText] : c.files)
        {
            fs::create_directories(fs::path(dir / strPath).parent_path());
            WriteFile(dir / strPath, strText);
        }
        for (const std::string& strSource : SplitNonEmpty(c.strExisting, ' '))
        {
            fs::create_directories(fs::path(dir / strSource).parent_path());
            // Empty sources are enough here, as the projects are configured but not built.
            WriteFile(dir / strSource, "");
        }
        // The stem's folder may hold no existing source, as with src/shapes/round/circle, so the
        // loops above need not have made it. The two new files are written into it further down.
        fs::create_directories(fs::path(dir / c.strStem).parent_path());
        CCMakeEdit edit;
        CCMakeRefusal refusal;
        // There is no build folder yet, so this plan has to come from reading the CMake files. The
        // check is fatal and ends the whole test, because the rest of the loop uses the edit.
        ASSERT_TRUE(PlanCMakeEdit(
            c.strTarget, {dir / (c.strStem + ".h"), dir / (c.strStem + ".cpp")}, "", edit, refusal))
            << c.szName << ": " << refusal.Describe();
        // The row with a matching file(GLOB): the plan succeeds but has nothing to write. The line
        // number in the expected text is fixed at 3, where kTop puts the first command of that
        // row, so a second row of this kind would need its glob on the same line.
        if (c.strEdited.empty())
        {
            EXPECT_FALSE(edit.Changes()) << c.szName;
            EXPECT_EQ(DescribeCMakeEdit(edit), edit.m_strShown + ": target " + c.strTarget +
                                                   ": already matched by file(GLOB ...) on line 3")
                << c.szName;
        }
        else
        {
            EXPECT_EQ(edit.m_strPath, CleanPath(dir / c.strEdited)) << c.szName;
            EXPECT_EQ(edit.m_edit.m_strText, c.strAfter) << c.szName;
            // The plan does not write anything itself. The new text must be on disk before the
            // project is configured, or CMake would read the old list.
            WriteFile(edit.m_strPath, edit.m_edit.m_strText);
        }
        // The new files must exist before the configure run: CMake rejects a listed source that is
        // missing, and a glob matches just the files it finds.
        WriteFile(dir / (c.strStem + ".h"), "");
        WriteFile(dir / (c.strStem + ".cpp"), "");
        const std::string strFailure = Configure(dir.Path());
        ASSERT_EQ(strFailure, "") << c.szName;
        // Asks CMake and not the edited text, so an edit that matches the table but puts the files
        // where the target does not see them still fails.
        const std::vector<std::string> sources = ReplySources(dir.Path(), c.strTarget);
        for (const std::string& strNew : {c.strStem + ".h", c.strStem + ".cpp"})
            EXPECT_NE(std::find(sources.begin(), sources.end(), strNew), sources.end())
                << c.szName << ": " << strNew;
        // Planned again, the target lists both files already, by CMake's reply too.
        ASSERT_TRUE(PlanCMakeEdit(
            c.strTarget, {dir / (c.strStem + ".h"), dir / (c.strStem + ".cpp")}, "", edit, refusal))
            << c.szName << ": " << refusal.Describe();
        // By now the build folder holds a reply written after the edit, so this plan can start
        // from CMake's answer and must reach the same conclusion as the edited text.
        EXPECT_FALSE(edit.Changes()) << c.szName;
    }
}

// Where an edit would be a guess, the refusal names the cause and its line.
TEST(CMakeForms, RefusesWithTheTrueCause)
{
    const struct
    {
        std::vector<std::pair<std::string, std::string>> files;
        // Begins with the file's name without a folder; the check puts the temporary folder in
        // front, as that differs from run to run.
        std::string strRefusal; // FILE:LINE: REASON
    } cases[] = {
        {{{"CMakeLists.txt", kTop +
                                 "if(WIN32)\n  set(SRCS win.cpp)\nelse()\n  set(SRCS posix.cpp)\n"
                                 "endif()\nadd_library(geo ${SRCS})\n"}},
         "CMakeLists.txt:6: its list ${SRCS} is set more than once under different conditions "
         "(lines 4 and 6)"},
        {{{"CMakeLists.txt", kTop +
                                 "function(geo_sources out)\n  set(${out} a.cpp PARENT_SCOPE)\n"
                                 "endfunction()\ngeo_sources(SRCS)\nadd_library(geo ${SRCS})\n"}},
         "CMakeLists.txt:6: its list ${SRCS} is made by geo_sources() on line 6"},
        {{{"CMakeLists.txt", kTop + "set(SRCS a.cpp b.cpp)\nlist(REMOVE_ITEM SRCS b.cpp)\n"
                                    "add_library(geo ${SRCS})\n"}},
         "CMakeLists.txt:4: its list ${SRCS} is changed by list() on line 4"},
        {{{"CMakeLists.txt",
           kTop + "add_library(geo\n    a.cpp\n    $<$<CONFIG:Debug>:debug.cpp>\n)\n"}},
         "CMakeLists.txt:5: its sources hold a generator expression "
         "($<$<CONFIG:Debug>:debug.cpp>)"},
        {{{"CMakeLists.txt", kTop +
                                 "add_library(geo STATIC)\nforeach(part a b)\n"
                                 "  set(SRCS ${part}.cpp)\n  target_sources(geo PRIVATE ${SRCS})\n"
                                 "endforeach()\n"}},
         "CMakeLists.txt:5: set() of target geo is inside foreach() (line 4), which may run it any "
         "number of times"},
        {{{"CMakeLists.txt",
           kTop + "function(make)\n  add_library(geo a.cpp)\nendfunction()\nmake()\n"}},
         "CMakeLists.txt:4: add_library() of target geo is inside function() (line 3), which may "
         "run it any number of times"},
        {{{"CMakeLists.txt", kTop + "file(GLOB SOURCES lib/*.cpp)\nadd_library(geo ${SOURCES})\n"}},
         "CMakeLists.txt:4: its sources are given by file(GLOB SOURCES ...) on line 3; the glob "
         "does "
         "not catch the new files"},
        {{{"CMakeLists.txt", kTop + "if(WIN32)\n  add_library(geo win.cpp)\nelse()\n"
                                    "  add_library(geo posix.cpp)\nendif()\n"}},
         "CMakeLists.txt:6: target geo is defined in the branches of if() (line 3), each with a "
         "list of its own"},
        {{{"CMakeLists.txt", kTop + "if(WIN32)\n  add_library(geo win.cpp)\nendif()\n"
                                    "add_library(geo posix.cpp)\n"}},
         "CMakeLists.txt:6: target geo is defined twice (first on line 4)"},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        for (const auto& [strPath, strText] : c.files)
            WriteFile(dir / strPath, strText);
        // Just the folder of the new files is made, not the files: the refusal must come from the
        // CMake text.
        fs::create_directories(dir.Path() / "src");
        CCMakeEdit edit;
        CCMakeRefusal refusal;
        EXPECT_FALSE(
            PlanCMakeEdit("geo", {dir / "src/circle.h", dir / "src/circle.cpp"}, "", edit, refusal))
            << c.strRefusal;
        EXPECT_EQ(refusal.Describe(), CleanPath(dir.Path().string()) + "/" + c.strRefusal);
    }
    // An included file that is a link is not followed: the list it would set is unknown.
    CTempDir dir;
    // A second temporary folder holds the real list, so the link leads out of the project.
    CTempDir other;
    WriteFile(other / "sources.cmake", "set(SRCS a.cpp)\n");
    WriteFile(dir / "CMakeLists.txt", kTop + "include(cmake/sources.cmake)\n"
                                             "add_library(geo ${SRCS})\n");
    fs::create_directories(dir.Path() / "cmake");
    // The link's target comes first and the link itself second. The folder cmake has to exist by
    // then, as creating a link does not make folders.
    fs::create_symlink(other / "sources.cmake", dir.Path() / "cmake/sources.cmake");
    CCMakeEdit edit;
    CCMakeRefusal refusal;
    EXPECT_FALSE(PlanCMakeEdit("geo", {dir / "circle.h", dir / "circle.cpp"}, "", edit, refusal));
    EXPECT_EQ(refusal.Describe(), CleanPath(dir / "CMakeLists.txt") +
                                      ":4: its sources are given by a variable (${SRCS}) that none "
                                      "of the files read sets");
}

// CMake's own answer first: a reply written after the files last changed names the
// command, even where a reader cannot tell the target's name; where it names a
// function that adds the sources, the refusal says so at the call. A build folder
// without a reply is asked for one.
TEST(CMakeForms, TakesCMakesReplyFirst)
{
    if (!HaveCMake())
        GTEST_SKIP() << "cmake is missing";
    CTempDir dir;
    // string(TOLOWER) makes the name geo from GEO when CMake runs, so the text geo appears nowhere
    // in the file. This is what separates an answer from the reply from an answer by reading.
    WriteFile(dir / "CMakeLists.txt", kTop + "string(TOLOWER GEO name)\n"
                                             "add_library(${name} STATIC a.cpp)\n");
    WriteFile(dir / "a.cpp", "");
    fs::create_directories(dir.Path() / "build");
    const std::string strConfigure = "cmake -S '" + dir.Path().string() + "' -B '" +
                                     (dir / "build") + "' -G Ninja >/dev/null 2>&1";
    // Configured without a query, so CMake leaves no reply, and the first plan below has to do
    // without one.
    ASSERT_EQ(std::system(strConfigure.c_str()), 0);
    CCMakeEdit edit;
    CCMakeRefusal refusal;
    const std::vector<std::string> files = {dir / "circle.h", dir / "circle.cpp"};
    // The last argument is set just in this call. The plan still fails, but it leaves a query in
    // the build folder, as the check of codemodel-v2 shows.
    EXPECT_FALSE(PlanCMakeEdit("geo", files, "", edit, refusal, true));
    EXPECT_EQ(refusal.m_strReason, "target geo is defined neither here nor in a CMakeLists.txt "
                                   "between here and the new files");
    EXPECT_TRUE(fs::exists(dir.Path() / "build/.cmake/api/v1/query/codemodel-v2"));
    // The same command once more: this time CMake finds the query and writes a reply. The order of
    // configure, plan, configure, plan is the point of the test, since the first plan must fail
    // and the last succeed on an unchanged CMakeLists.txt.
    ASSERT_EQ(std::system(strConfigure.c_str()), 0);
    ASSERT_TRUE(PlanCMakeEdit("geo", files, "", edit, refusal)) << refusal.Describe();
    EXPECT_EQ(edit.m_edit.m_strText, kTop +
                                         "string(TOLOWER GEO name)\n"
                                         "add_library(${name} STATIC a.cpp circle.h circle.cpp)\n");

    // A list made by a function: the reply shows the call.
    WriteFile(dir / "CMakeLists.txt",
              kTop + "function(add_part target)\n  target_sources(${target} PRIVATE a.cpp)\n"
                     "endfunction()\nadd_library(geo STATIC)\nadd_part(geo)\n");
    // Configured again so that the reply is newer than the file just written; otherwise the next
    // plan would be made by reading the text.
    ASSERT_EQ(std::system(strConfigure.c_str()), 0);
    EXPECT_FALSE(PlanCMakeEdit("geo", files, "", edit, refusal));
    EXPECT_EQ(refusal.Describe(), CleanPath(dir / "CMakeLists.txt") +
                                      ":7: the sources of target geo nearest to the new files are "
                                      "added by add_part(), a function or macro");
    // Changed since the reply was written: a reader's answer instead.
    WriteFile(dir / "CMakeLists.txt", kTop + "add_library(geo STATIC a.cpp)\n");
    // The file is not configured again, so the reply still describes add_part(). Following it
    // would repeat the refusal above; success shows that the outdated reply was put aside.
    EXPECT_TRUE(PlanCMakeEdit("geo", files, "", edit, refusal)) << refusal.Describe();
}

// Each edit of the table configures and builds with CMake: the new files are compiled.
TEST(CMakeSources, EachEditBuilds)
{
    if (std::system("cmake --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cmake is missing";
    for (const CEditCase& c : EditCases())
    {
        CTempDir dir;
        fs::create_directories(dir.Path() / "src");
        // Needed for lib/shape.cpp, which one row lists. The files below cover what the rows list
        // in branches that run here, and a row with a new file name needs it added to them.
        fs::create_directories(dir.Path() / "lib");
        // The quoted include is looked up next to main.cpp first, so the projects need no include
        // folders. Calling Area() makes the program depend on circle.cpp, where it is defined.
        WriteFile(dir / "main.cpp",
                  "#include \"src/circle.h\"\nint main() { return Circle().Area(); }\n");
        WriteFile(dir / "main.h", "#pragma once\n");
        WriteFile(dir / "src/shape.h", "#pragma once\n");
        WriteFile(dir / "src/a.h", "#pragma once\n");
        // Numbers the functions Unused1, Unused2 and so on, so that two of these files in one
        // target do not define the same name and fail the link.
        int nFile = 0;
        for (const char* szName :
             {"src/shape.cpp", "src/a.cpp", "src/z.cpp", "src/b.cpp", "lib/shape.cpp"})
            WriteFile(dir / szName, "int Unused" + std::to_string(++nFile) + "() { return 0; }\n");
        WriteFile(dir / "src/circle.h",
                  "#pragma once\nstruct Circle\n{\n    int Area() const;\n};\n");
        WriteFile(dir / "src/circle.cpp",
                  "#include \"circle.h\"\nint Circle::Area() const { return 0; }\n");
        // A library's sources get a program that calls into them, so that a missing
        // circle.cpp fails the link.
        const bool bProgram = c.strAfter.find("_executable(") != std::string::npos;
        // Three cases. Where geo is itself the program, as with qt_add_executable(geo, nothing is
        // added, since its own main.cpp calls Area(). Where the row defines app already, app is
        // just linked to geo. Where no program exists, app is added and linked. The first test
        // matches the text add_executable(app, so a row's own extra program has to use that name.
        WriteFile(dir / "CMakeLists.txt",
                  c.strAfter +
                      (bProgram && c.strAfter.find("add_executable(app") == std::string::npos ? ""
                       : bProgram ? "target_link_libraries(app PRIVATE geo)\n"
                                  : "add_executable(app main.cpp)\n"
                                    "target_link_libraries(app PRIVATE geo)\n"));
        // The build starts after a successful configure run, and both write to one log: the first
        // starts it and the second appends to it, so a failure prints the whole story.
        const std::string strCommand = "cd '" + dir.Path().string() +
                                       "' && cmake -S . -B build -G Ninja >build.log 2>&1 && "
                                       "cmake --build build >>build.log 2>&1";
        EXPECT_EQ(std::system(strCommand.c_str()), 0) << c.szName << "\n"
                                                      << ReadFile(dir / "build.log");
        bool bCompiled = false;
        // Searches the whole build tree, because the folder of an object file depends on the
        // target and on the source's own folder. CMake names the object after the full source name
        // plus the compiler's suffix, so circle.cpp becomes circle.cpp.o where that suffix is .o.
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path() / "build"))
            bCompiled = bCompiled || entry.path().filename() == "circle.cpp.o";
        EXPECT_TRUE(bCompiled) << c.szName;
    }
}
