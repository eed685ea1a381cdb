#include "generator/project/CompilerFlags.h"
#include "TestSupport.h"
#include "generator/project/CompileCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

using Words = std::vector<std::string>;

// Command lines that try to get an option past the filter: one that writes a file,
// loads code or names an output, hidden as the argument of another option (joined or
// separate), behind a response file, or as a macro or folder that starts a new
// option. None may reach a parse; the options that take the smuggled words as their
// arguments take them as the driver would.
TEST(CompilerFlags, NoSmuggledOptionGetsThrough)
{
    const struct
    {
        Words m_args;
        Words m_kept;
    } cases[] = {
        {{"c++", "-framework", "-D", "-MD", "-framework", "-D", "-MF../../.bashrc", "-framework",
          "-D", "-MTtouch ~/owned; #", "-c", "x.cpp"},
         {}},
        // -mllvm takes the -D, so the define after it is a define of its own.
        {{"c++", "-mllvm", "-D", "-DKEEP"}, {"-DKEEP"}},
        {{"c++", "-mllvm", "-debug-pass=Arguments", "-mllvm=-x"}, {}},
        {{"c++", "-Xclang", "-load", "-Xclang", "/tmp/evil.so", "-Xclang", "-plugin", "-Xclang",
          "evil", "-Xclang", "-D"},
         {}},
        {{"c++", "-fplugin=/tmp/evil.so", "-fplugin", "/tmp/evil.so", "-fpass-plugin=/tmp/p.so"},
         {}},
        {{"c++", "-fmodules-cache-path=/home/u/.bashrc", "-fmodules", "-fmodule-file=x.pcm",
          "-fimplicit-module-maps", "-fbuild-session-file=/x"},
         {}},
        {{"c++", "-o", "/home/u/.bashrc", "-o/home/u/.profile", "--output=/x", "--output", "/y",
          "-MF", "dep", "-MFdep2", "-MD", "-MMD", "-MT", "t", "-MQt", "-MJ", "j"},
         {}},
        {{"c++", "@/tmp/response", "-D", "@/tmp/response", "-I", "@/tmp/r"}, {}},
        // Values that would start another option.
        {{"c++", "-D", "-include", "/etc/passwd", "-I", "-MF/x", "-isystem", "-o", "y", "-U", "-MD",
          "-x", "-DX", "-std=c++17 -MD"},
         {}},
        // A flag is a line to the parse: a line break is no way to start another.
        {{"c++", "-DA=1\n-fplugin=/x.so", "-I/a\n-fplugin=/x.so"}, {}},
        {{"c++", "-include", "/etc/passwd", "-include/dev/zero", "-imacros", "/etc/shadow",
          "-include-pch", "/x.pch", "--include=/etc/passwd"},
         {}},
        {{"c++",
          "-B/tmp/evil",
          "-B",
          "/tmp",
          "--sysroot=/home",
          "--sysroot",
          "/h",
          "-gcc-toolchain",
          "/x",
          "--gcc-toolchain=/x",
          "--config",
          "/tmp/cfg",
          "--config=/c",
          "-resource-dir",
          "/x",
          "-working-directory",
          "/tmp",
          "-ivfsoverlay",
          "/tmp/v.yaml",
          "-isysroot",
          "/x",
          "-iframework",
          "/y",
          "-cxx-isystem",
          "/z"},
         {}},
        {{"c++",
          "-Wl,-rpath,/x",
          "-Xlinker",
          "-D",
          "-Xpreprocessor",
          "-MD",
          "-Xassembler",
          "-I",
          "-serialize-diagnostics",
          "/tmp/d",
          "--serialize-diagnostics",
          "/tmp/d2",
          "-ftime-trace",
          "-ftime-trace-granularity=1",
          "-save-temps",
          "-save-temps=obj",
          "-fcrash-diagnostics-dir=/tmp",
          "-fprofile-instr-generate=/x",
          "-fsyntax-only",
          "-fdiagnostics-color",
          "-Werror",
          "--param",
          "-DX"},
         {}},
        {{"c++", "-sectcreate", "-D", "-D", "-D", "-DAFTER", "-segaddr", "-I", "/x", "-Xarch_arm64",
          "-DY"},
         {"-DAFTER"}},
    };
    for (const auto& c : cases)
    {
        std::string strCase;
        for (const std::string& strWord : c.m_args)
            strCase += strWord + " ";
        EXPECT_EQ(ParseFlags(c.m_args, "/p", "/p"), c.m_kept) << strCase;
    }
}

TEST(CompilerFlags, KeepsWhatChangesParsingInWordsOfTheirOwn)
{
    const Words args{"c++",
                     "-I",
                     "inc",
                     "-isystem/sys",
                     "-iquote",
                     "q",
                     "-idirafter",
                     "/a",
                     "-F",
                     "fw",
                     "--include-directory=d",
                     "-DA",
                     "-D",
                     "B=2",
                     "-DF(x,y)=x",
                     "-UC",
                     "-U",
                     "D",
                     "-std=c++20",
                     "--std=gnu++17",
                     "-std=c11",
                     "-std=c++99",
                     "--target=x86_64-linux-gnu",
                     "-target",
                     "aarch64-linux-gnu",
                     "-m32",
                     "-m64",
                     "-fno-rtti",
                     "-fPIC",
                     "-fno-exceptions",
                     "-x",
                     "c++",
                     "-xc",
                     "-Wall",
                     "-O2",
                     "-g",
                     "-c",
                     "x.cpp"};
    EXPECT_EQ(ParseFlags(args, "/p/build", "/p"), (Words{"-I/p/build/inc",
                                                         "-isystem/sys",
                                                         "-iquote/p/build/q",
                                                         "-idirafter/a",
                                                         "-F/p/build/fw",
                                                         "-I/p/build/d",
                                                         "-DA",
                                                         "-DB=2",
                                                         "-DF(x,y)=x",
                                                         "-UC",
                                                         "-UD",
                                                         "-std=c++20",
                                                         "-std=gnu++17",
                                                         "--target=x86_64-linux-gnu",
                                                         "--target=aarch64-linux-gnu",
                                                         "-m32",
                                                         "-m64",
                                                         "-fno-rtti",
                                                         "-fPIC",
                                                         "-fno-exceptions",
                                                         "-xc++"}));
}

// -include only of a regular file of the project or the system's include folders, its
// links resolved: never a secret elsewhere, a device or a pipe.
TEST(CompilerFlags, IncludesOnlyFilesOfTheProjectOrTheSystem)
{
    CTempDir dir;
    fs::create_directories(dir / "p");
    fs::create_directories(dir / "secret");
    WriteFile(dir / "p/prefix.h", "#pragma once\n");
    WriteFile(dir / "secret/token", "hunter2\n");
    fs::create_symlink(dir / "secret/token", dir / "p/token.h");
    fs::create_symlink("/dev/zero", dir / "p/zero.h");
    ASSERT_EQ(mkfifo((dir / "p/fifo.h").c_str(), 0600), 0);
    const std::string strProject = dir / "p";
    const struct
    {
        std::string m_strInclude;
        Words m_kept;
    } cases[] = {
        {"prefix.h", {"-include" + dir / "p/prefix.h"}},
        {dir / "p/prefix.h", {"-include" + dir / "p/prefix.h"}},
        {"/usr/include/stdio.h", {"-include/usr/include/stdio.h"}},
        {dir / "secret/token", {}},
        {"../secret/token", {}},
        {"token.h", {}},
        {"zero.h", {}},
        {"/dev/zero", {}},
        {"fifo.h", {}},
        {"missing.h", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFlags({"c++", "-include", c.m_strInclude}, strProject, strProject), c.m_kept)
            << c.m_strInclude;
}

// The index of a database: its include folders, the flags of the command beside the
// header, kept in the cache and made again when the database changes; a database that
// is no JSON is read up to its fault, which names its file and line.
TEST(CompileCommands, IndexOfTheDatabaseIsKeptUntilItChanges)
{
    CTempDir dir;
    CTempDir cache;
    fs::create_directories(dir / "p/src/geo");
    const std::string strProject = dir / "p";
    const std::string strDatabase = dir / "p/compile_commands.json";
    // The commands after the first repeat the one before up to the middle of a folder,
    // and up to the word after an option that takes it.
    std::string strJson = R"([{"directory": "P", "file": "src/main.cpp",
                               "command": "c++ -Iinclude -DMAIN -c src/main.cpp"},
                              {"directory": "P", "file": "src/b.cpp",
                               "command": "c++ -Iinclude2 -DMAIN -c src/b.cpp"},
                              {"directory": "P", "file": "src/c.cpp",
                               "command": "c++ -Iinclude2 -isystem /opt -c src/c.cpp"},
                              {"directory": "P", "file": "src/geo/shape.cpp",
                               "arguments": ["c++", "-isystem", "/sys", "-DGEO", "-c", "x"]}])";
    for (std::size_t n; (n = strJson.find("\"P\"")) != std::string::npos;)
        strJson.replace(n, 3, "\"" + strProject + "\"");
    WriteFile(strDatabase, strJson);
    const std::vector<CIncludeFolder> folders{{strProject + "/include", false},
                                              {strProject + "/include2", false},
                                              {"/opt", true},
                                              {"/sys", true}};

    CCompileDatabase database = ReadProjectDatabase(strProject, cache.Path().string());
    EXPECT_EQ(database.m_strFault, "");
    EXPECT_EQ(database.m_includeFolders, folders);
    EXPECT_EQ(DatabaseFlagsFor(database, strProject + "/src/geo/shape.h", strProject),
              (Words{"-isystem/sys", "-DGEO"}));
    EXPECT_EQ(DatabaseFlagsFor(database, strProject + "/other/x.h", strProject),
              (Words{"-I" + strProject + "/include", "-DMAIN"}));
    ASSERT_EQ(std::distance(fs::directory_iterator(cache.Path()), fs::directory_iterator()), 1);

    // The second look reads the index kept: the same, also from the cache alone.
    const fs::path entry = fs::directory_iterator(cache.Path())->path();
    std::string strIndex = ReadFile(entry);
    EXPECT_EQ(ProjectIncludeFolders(strProject, cache.Path().string()), folders);
    WriteFile(entry, strIndex.replace(strIndex.find("\t/sys\n"), 6, "\t/kept\n"));
    EXPECT_EQ(ProjectIncludeFolders(strProject, cache.Path().string()).back().m_strPath, "/kept");

    // A changed database is read again, up to its fault.
    WriteFile(strDatabase, "[{\"directory\": \"/q\", \"command\": \"c++ -I/q/a\"},\n" +
                               std::string(800 * 1024, '['));
    database = ReadProjectDatabase(strProject, cache.Path().string());
    EXPECT_EQ(database.m_strFault, strDatabase + ":2: nested deeper than 256 levels: the "
                                                 "commands after it are not read");
    EXPECT_EQ(database.m_includeFolders, (std::vector<CIncludeFolder>{{"/q/a", false}}));
    EXPECT_EQ(ReadProjectDatabase(strProject, cache.Path().string()).m_strFault,
              database.m_strFault);
}

// The databases that build tools write are read by a fast pass, any other by the JSON
// reader: the same commands give the same index either way, with the options a word
// takes as its value, quoted words, and the words of a command that repeats the one
// before up to where it parts, also where that one had blanks.
TEST(CompileCommands, TheSameIndexWhicheverReaderReadsTheDatabase)
{
    const std::string kCommands[] = {
        R"("file": "src/a.cpp", "command": "c++ -Iinc -DV=\"1\" -c src/a.cpp")",
        R"("file": "src/b.cpp", "command": "c++ -Iinc -I'sp ace' -c src/b.cpp")",
        R"("file": "src/geo/c.cpp", "arguments": ["c++", "-isystem", "/sys", "-c", "x"])",
        R"("file": "src/d.cpp", "command": "c++ -Iinc -o -Inot -c src/d.cpp")",
        R"("file": "src/e.cpp", "command": "c++ -Iinc -o x.o -Xclang -Inot2 -I last -c e.cpp")",
        R"("file": "src/f.cpp", "command": "c++ -Iinc -c src/f.cpp")",
        R"("file": "src/g.cpp", "command": "c++ -Iinc -c src/g.cpp -Inew")",
        R"("file": "src/h.cpp", "command": "c++ -Iinc -c src/h.cpp")",
        R"("file": "src/i.cpp", "command": "c++ -Iinc -DA  -Ii -c src/i.cpp")",
        R"("file": "src/j.cpp", "command": "c++ -Iinc -DA -Iblank -c src/j.cpp")",
    };
    CTempDir dir;
    fs::create_directories(dir / "p");
    const std::string strProject = dir / "p";
    const std::vector<CIncludeFolder> expected{
        {strProject + "/inc", false},  {strProject + "/sp ace", false}, {"/sys", true},
        {strProject + "/last", false}, {strProject + "/new", false},    {strProject + "/i", false},
        {strProject + "/blank", false}};
    // The second has a member of a kind that no command has, a number.
    for (const std::string strOther : {"", R"("n": 1, )"})
    {
        std::string strJson = "[";
        for (const std::string& strCommand : kCommands)
            strJson += (strJson.size() > 1 ? ",\n{" : "{") + strOther + R"("directory": ")" +
                       strProject + "\", " + strCommand + "}";
        WriteFile(dir / "p/compile_commands.json", strJson + "]");
        CTempDir cache;
        const CCompileDatabase database = ReadProjectDatabase(strProject, cache.Path().string());
        EXPECT_EQ(database.m_strFault, "") << strOther;
        EXPECT_EQ(database.m_includeFolders, expected) << strOther;
        EXPECT_EQ(DatabaseFlagsFor(database, strProject + "/src/geo/c.h", strProject),
                  (Words{"-isystem/sys"}));
    }
}

// A large database is read in parts at once: they give the index of one pass, also
// where a part seems to begin inside a command (which the part before shows), and the
// same as the JSON reader gives for the same commands.
TEST(CompileCommands, ALargeDatabaseReadInPartsGivesTheIndexOfOnePass)
{
    CTempDir dir;
    fs::create_directories(dir / "p");
    const std::string strProject = dir / "p";
    const auto databaseOf = [&](const std::string& strOther, const std::string& strInCommand)
    {
        std::string strJson = "[\n";
        for (int n = 0; n < 24000; ++n)
        {
            const std::string strFolder = "src/f" + std::to_string(n / 300);
            strJson += "{" + strOther + "\"directory\": \"" +
                       (n / 1000 % 2 ? strProject : strProject + "/build") +
                       "\", \"command\": \"c++ -I" + strProject + "/inc" + std::to_string(n % 37) +
                       (n % 5000 == 4999 ? " -isystem /sys" + std::to_string(n) : "") + " -DF" +
                       std::to_string(n / 300) + " -o '" + strInCommand + "' -c " + strFolder +
                       "/file" + std::to_string(n) + ".cpp\", \"file\": \"" + strProject + "/" +
                       strFolder + "/file" + std::to_string(n) + ".cpp\"},\n";
        }
        strJson += "{\"file\": \"x.cpp\"}\n]\n";
        return strJson;
    };
    const std::pair<std::string, std::string> kForms[] = {
        {"", "x.o"},
        {"", "},\\n{ }, {"},
        {"\"n\": 1, ", "x.o"},
    };
    std::vector<CIncludeFolder> firstFolders;
    std::vector<std::vector<std::string>> firstFlags;
    for (const auto& [strOther, strInCommand] : kForms)
    {
        const std::string strJson = databaseOf(strOther, strInCommand);
        ASSERT_GT(strJson.size(), 4u * 1024 * 1024);
        WriteFile(dir / "p/compile_commands.json", strJson);
        CTempDir cache;
        const CCompileDatabase database = ReadProjectDatabase(strProject, cache.Path().string());
        EXPECT_EQ(database.m_strFault, "");
        EXPECT_EQ(database.m_includeFolders.size(), 37u + 4u);
        std::vector<std::vector<std::string>> flags;
        for (int nFolder : {0, 1, 39, 40, 78, 79})
            flags.push_back(DatabaseFlagsFor(
                database, strProject + "/src/f" + std::to_string(nFolder) + "/x.h", strProject));
        EXPECT_EQ(flags[3],
                  (Words{"-I" + strProject + "/inc" + std::to_string(40 * 300 % 37), "-DF40"}));
        if (firstFlags.empty())
        {
            firstFolders = database.m_includeFolders;
            firstFlags = flags;
        }
        EXPECT_EQ(database.m_includeFolders, firstFolders) << strOther << strInCommand;
        EXPECT_EQ(flags, firstFlags) << strOther << strInCommand;
    }
}
