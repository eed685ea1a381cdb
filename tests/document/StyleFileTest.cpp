/*
 * Tests reading a style file, finding the one in effect for a class path, and writing a new one.
 * Each test builds a small tree in a temporary folder, runs ReadStyleFile or LookUpStyle on it,
 * and checks the resulting CStyleInEffect or CStyleFault. The lookup starts in the folder the
 * header will go to and climbs until a file named .halvern-style decides, so the tests place such
 * files at several heights. Fault messages are compared as whole strings, so a change of wording
 * or of the key list has to be made here too. The last two tests close the circle by reading back
 * what NewStyleFileText writes.
 */
#include "document/StyleFile.h"
#include "TestSupport.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// An account without a name in the account database, the owner of the files another
// user put in a shared folder.
constexpr uid_t kOtherUser = 4243;

// Without pFault the read has to succeed, and a failure is reported with the fault's own
// description. With pFault the outcome is not checked here; the caller gets the fault to judge it.
CStyleInEffect Read(const std::string& strPath, CStyleFault* pFault = nullptr)
{
    CStyleInEffect style;
    CStyleFault fault;
    const bool bRead = ReadStyleFile(strPath, style, fault);
    if (pFault)
        *pFault = fault;
    else
        EXPECT_TRUE(bRead) << fault.Describe();
    return style;
}

} // namespace

TEST(StyleFile, NearestFileFromTheHeadersFolderUpWins)
{
    CTempDir dir;
    fs::create_directories(dir.Path() / "a/b/c");
    WriteFile(dir / ".halvern-style", "[style]\nline-ends = lf\n");
    WriteFile(dir / "a/b/.halvern-style", "[style]\nguard = pragma-once\n");

    CStyleInEffect style;
    CStyleFault fault;
    // Shape is the class's file name, so the search starts in a/b/c. That folder has no style
    // file; the next one up, a/b, has one and ends the search before the top folder is reached.
    ASSERT_TRUE(LookUpStyle(dir / "a/b/c/Shape", style, fault));
    EXPECT_EQ(style.m_strFile, dir / "a/b/.halvern-style");
    EXPECT_EQ(style.m_style.m_nGuard, GuardStyle::PragmaOnce);
    // Only the nearest file counts: the line ends of the one above stay classic.
    EXPECT_EQ(style.m_style.m_nLineEnds, LineEnds::CrLf);

    // Starts again from the defaults, so that no value checked below can be left over from the
    // first lookup.
    style = {};
    ASSERT_TRUE(LookUpStyle(dir / "a/Shape", style, fault));
    EXPECT_EQ(style.m_strFile, dir / ".halvern-style");
    EXPECT_EQ(style.m_style.m_nLineEnds, LineEnds::Lf);

    // A byte-order mark is no part of the first line.
    WriteFile(dir / "bom", "\xEF\xBB\xBF[style]\nguard = macro\n");
    style = Read(dir / "bom");
    EXPECT_EQ(style.m_style.m_nGuard, GuardStyle::Macro);

    // ".." steps and a folder that does not exist yet are looked up all the same.
    EXPECT_EQ(FindStyleFile(HeaderFolderOf(dir / "a/b/c/../../x/New")), dir / ".halvern-style");
    // The last part of the path is the file's name and not a folder, even when it has no
    // extension.
    EXPECT_EQ(HeaderFolderOf(dir / "a/b/Shape"), dir / "a/b");
}

TEST(StyleFile, EveryKeyWithTheLineItCameFrom)
{
    CTempDir dir;
    // The text varies its form on purpose: CR LF line ends, section and key names in mixed case,
    // equals signs with and without spaces, an indented comment, and a last line that has no line
    // end at all.
    WriteFile(dir / ".halvern-style", "; a comment\r\n"
                                      "\r\n"
                                      "; another\r\n"
                                      "[Style]\r\n"
                                      "Line-Ends = lf\r\n"
                                      "encoding=utf-8\r\n"
                                      "\r\n"
                                      "  # a comment too\r\n"
                                      "guard = macro\r\n"
                                      "guard-prefix = \" geo \"\r\n"
                                      "namespace = geo::shapes\r\n"
                                      "header-extension = .hpp\r\n"
                                      "source-extension = .cc\r\n"
                                      "file-names = as-typed\r\n"
                                      "members = modern\r\n"
                                      "header-text = texts/h.txt\r\n"
                                      "source-text = texts/s.txt\r\n"
                                      "template = geo.tpl\r\n"
                                      "banner = none\r\n"
                                      "standard = c++11\r\n"
                                      "header-folder = include/geo\r\n"
                                      "source-folder = src\r\n"
                                      "include-root = include\r\n"
                                      "export-macro = GEO_API\r\n"
                                      "export-header = geo/export.hpp\r\n"
                                      "project = Geometry\r\n"
                                      "license = BSD-3-Clause\r\n"
                                      "base-include = none");
    const CStyleInEffect style = Read(dir / ".halvern-style");
    // Begins as the default style and gets just the values in the text. Comparing the whole object
    // then also catches a key that writes into another key's field.
    COutputStyle expected;
    expected.m_nLineEnds = LineEnds::Lf;
    expected.m_nEncoding = TextEncoding::Utf8;
    expected.m_nGuard = GuardStyle::Macro;
    // The quotes around the value are dropped, and the spaces inside them are kept.
    expected.m_strGuardPrefix = " geo ";
    expected.m_strNamespace = "geo::shapes";
    expected.m_strHeaderExtension = ".hpp";
    expected.m_strSourceExtension = ".cc";
    expected.m_nFileNames = FileNameCase::AsTyped;
    expected.m_nMembers = MemberStyle::Modern;
    expected.m_strHeaderText = "texts/h.txt";
    expected.m_strSourceText = "texts/s.txt";
    expected.m_strTemplate = "geo.tpl";
    expected.m_nBanner = BannerStyle::None;
    expected.m_nStandard = CppStandard::Cpp11;
    expected.m_strHeaderFolder = "include/geo";
    expected.m_strSourceFolder = "src";
    expected.m_strIncludeRoot = "include";
    expected.m_strExportMacro = "GEO_API";
    expected.m_strExportHeader = "geo/export.hpp";
    expected.m_strProject = "Geometry";
    expected.m_strLicense = "BSD-3-Clause";
    // The paths of the style are relative to its folder.
    expected.m_nBaseInclude = BaseInclude::None;
    // No key sets this folder. It comes from where the file was read, and the comparison fails
    // without it.
    expected.m_strStyleFolder = dir.Path();
    EXPECT_EQ(style.m_style, expected);
    const std::size_t lines[] = {5,  6,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    // The index is a key's place in the key list. The text sets its first 21 keys in list order,
    // so the position in this array and the index agree from line-ends up to license.
    for (std::size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(style.m_origins[i], (CStyleOrigin{CStyleOrigin::File, lines[i]})) << i;
    // In the key list, format and cmake-target stand between license and base-include, and the
    // text sets neither. The run of equal positions ends there, so this index is looked up by
    // name.
    EXPECT_EQ(style.m_origins[FindStyleKey("base-include")],
              (CStyleOrigin{CStyleOrigin::File, 28}));
}

TEST(StyleFile, FaultsNameTheFileTheLineAndWhatIsAccepted)
{
    CTempDir dir;
    const std::string strPath = dir / "s";
    const std::string kCrAlone =
        "a line ends in CR alone; a style file ends its lines in LF or CR LF";
    // The keys in the order the message about an unknown key lists them. A key added to the style
    // or moved in its list changes that message, and this string with it.
    const std::string strKeys =
        "line-ends, encoding, guard, guard-prefix, namespace, header-extension, "
        "source-extension, file-names, members, header-text, source-text, template, banner, "
        "standard, header-folder, source-folder, include-root, export-macro, export-header, "
        "project, license, format, cmake-target, base-include, override-body, skeleton, "
        "guard-pattern, include-form, override-defaults, indent";
    const struct
    {
        // A std::string and not a char pointer, because one case holds a NUL byte. Its length is
        // given as 9: seven characters of [style], the NUL and the line feed. Without the length
        // the text would end before the NUL and the case would test nothing.
        std::string strText;
        // Counts from 1; 0 stands for a fault of the file as a whole, such as its size. The size
        // case has 64 * 1024 + 1 = 65537 bytes, one more than is accepted.
        std::size_t nLine;
        std::string strFault;
    } cases[] = {
        {"[style]\nline-ends = cr\n", 2, "line-ends takes crlf or lf, not \"cr\""},
        {"[style]\n\nmembers = Newest\n", 3, "members takes classic or modern, not \"Newest\""},
        {"[style]\nnamespace = geo::and::shapes\n", 2,
         "namespace takes a name such as geo::shapes (identifiers joined by ::) or nothing, "
         "not \"geo::and::shapes\" (\"and\" is a C++ keyword)"},
        {"[style]\nindentation = tabs\n", 2, "unknown key \"indentation\" (keys: " + strKeys + ")"},
        {"[style]\nguard = macro\nguard = classic\n", 3, "guard is set again (first on line 2)"},
        {"[style]\njust words\n", 2, "\"just words\" is no setting (key = value)"},
        {"line-ends = lf\n[style]\n", 1, "\"line-ends = lf\" stands before the [style] section"},
        {"[style]\nnamespace = 1up\n", 2,
         "namespace takes a name such as geo::shapes (identifiers joined by ::) or nothing, "
         "not \"1up\""},
        {"[style]\nstandard = c++98\n", 2,
         "standard takes c++17, c++11, c++14, c++20, c++23 or nothing, not \"c++98\""},
        {"[style]\nexport-macro = GEO API\n", 2,
         "export-macro takes a macro name such as GEO_API or nothing, not \"GEO API\""},
        {"[style]\nlicense = GPL\n", 2,
         "license takes an SPDX identifier (0BSD, AGPL-3.0-only, "
         "AGPL-3.0-or-later, Apache-2.0, Artistic-2.0, BSD-2-Clause, BSD-3-Clause, BSL-1.0, "
         "CC0-1.0, EPL-2.0, GPL-2.0-only, GPL-2.0-or-later, GPL-3.0-only, GPL-3.0-or-later, "
         "ISC, LGPL-2.1-only, LGPL-2.1-or-later, LGPL-3.0-only, LGPL-3.0-or-later, MIT, "
         "MPL-2.0, Unlicense, Zlib), not \"GPL\""},
        {std::string("[style]\0\n", 9), 0, "is no text (it holds a NUL byte)"},
        {std::string(64 * 1024 + 1, ';'), 0, "is larger than 64 KiB, too large for a style file"},
        // Line ends and sections that would have made the file silently classic.
        {"[style]\rline-ends = lf\r", 1, kCrAlone},
        {"[style]\nline-ends = lf\r\nguard = macro\rmembers = modern\n", 3, kCrAlone},
        {"[style]\nguard = macro\n [ style ]\n", 3,
         "a second [style] section (the first is on line 1)"},
        {"; c\n[styles]\nline-ends = lf\n", 2,
         "[styles] is no section of a style file (its one section is [style])"},
        {"[style]\nline-ends = lf\n[other]\nx = 1\n", 3,
         "[other] is no section of a style file (its one section is [style])"},
        // The file's control characters are quoted escaped.
        {"[style]\nline-ends = \x1b[31m\n", 2, "line-ends takes crlf or lf, not \"\\x1b[31m\""},
        {"[style]\n\x1b]0;title\x07\n", 2, "\"\\x1b]0;title\\x07\" is no setting (key = value)"},
    };
    for (const auto& c : cases)
    {
        WriteFile(strPath, c.strText);
        CStyleInEffect style;
        // Set before the read, so that a failed read which clears or replaces the caller's style
        // is noticed.
        style.m_style.m_strNamespace = "kept";
        CStyleFault fault;
        EXPECT_FALSE(ReadStyleFile(strPath, style, fault)) << c.strFault;
        EXPECT_EQ(fault.m_strFile, strPath);
        EXPECT_EQ(fault.m_nLine, c.nLine) << c.strFault;
        EXPECT_EQ(fault.m_strFault, c.strFault);
        // A fault changes nothing of the style given.
        EXPECT_EQ(style.m_style.m_strNamespace, "kept");
        EXPECT_EQ(style.m_strFile, "");
    }
    // The line number is part of the text only when it isn't 0. Control characters in the path are
    // escaped just as those in quoted values are.
    EXPECT_EQ((CStyleFault{"/p/.halvern-style", 3, "x"}).Describe(), "/p/.halvern-style:3: x");
    EXPECT_EQ((CStyleFault{"/p/.halvern-style", 0, "x"}).Describe(), "/p/.halvern-style: x");
    EXPECT_EQ((CStyleFault{"/p\x1b/.halvern-style", 0, "x"}).Describe(),
              "/p\\x1b/.halvern-style: x");

    // A folder in the file's place is found, and cannot be read.
    fs::create_directories(dir.Path() / "sub/.halvern-style");
    CStyleInEffect style;
    CStyleFault fault;
    EXPECT_FALSE(LookUpStyle(dir / "sub/Shape", style, fault));
    EXPECT_EQ(fault.Describe(), dir / "sub/.halvern-style" + ": is no file");
    // Asked for by its path, a file that doesn't exist is a fault, told in the system's words for
    // it.
    EXPECT_FALSE(ReadStyleFile(dir / "missing", style, fault));
    EXPECT_EQ(fault.Describe(), dir / "missing" + ": No such file or directory");
}

// A shared sticky folder (as /tmp) under a folder of root's with a style file; the
// project's folder is the user's. What another account puts in the shared folder is
// passed over, whatever it is; the same things of the user's own are faults.
TEST(StyleFile, OtherAccountsFilesArePassedOver)
{
    CUnprivileged user;
    // Giving files to two different accounts takes root, and the lookup itself has to run without
    // root's rights. Where either can't be had, the test ends here as skipped.
    if (!user.Available() || !user.DropsRoot())
        GTEST_SKIP() << "needs root to make files of two accounts";
    CTempDir dir;
    const std::string strRoot = dir.Path().string();
    const std::string strShared = strRoot + "/shared";
    const std::string strProject = strShared + "/project";
    const std::string strPlanted = strShared + "/.halvern-style";
    fs::create_directories(strProject);
    // The user must be able to pass through this folder to reach the project, whatever mode it was
    // created with.
    ASSERT_EQ(chmod(strRoot.c_str(), 0755), 0);
    // Set by chmod because the umask would take bits away from a mode given at creation. The
    // sticky bit together with write access for all makes the folder like /tmp.
    ASSERT_EQ(chmod(strShared.c_str(), 01777), 0);
    // The child running as the user writes its result into this folder, so the user has to own it.
    user.Give(strProject);
    WriteFile(strRoot + "/.halvern-style", "[style]\nline-ends = lf\n");
    const std::string strRootStyle = "style " + strRoot + "/.halvern-style";
    const std::string strSkipped =
        "\nskipped " + strPlanted + ": owned by uid " + std::to_string(kOtherUser);
    // The lookup from the project's folder as the user sees it: the file in effect or
    // the fault, and the files passed over.
    const auto lookUp = [&]
    {
        // The child fills its own copy of this string, and the one in the parent stays empty. That
        // is why the result is passed through a file.
        std::string strSeen;
        user.Run(
            [&]
            {
                CStyleInEffect style;
                CStyleFault fault;
                strSeen = LookUpStyle(strProject + "/Shape", style, fault)
                              ? "style " + style.m_strFile
                              : "fault " + fault.Describe();
                for (const std::string& strNote : style.m_skippedFiles)
                    strSeen += "\n" + strNote;
                // Handed back through the exit of the child: a file the parent reads.
                WriteFile(strProject + "/seen", strSeen);
            });
        return ReadFile(strProject + "/seen");
    };

    const struct
    {
        const char* szWhat;
        // Puts the thing at the path given, while still running as root. Its owner is set
        // afterwards, in the loop.
        std::function<void(const std::string&)> make;
        std::string strFault; // when it is the user's own
        bool bTheirs = false; // what it leads to is another account's: passed over always
    } cases[] = {
        {"file", [](const std::string& str) { WriteFile(str, "[style]\nguard = macro\n"); }, ""},
        {"unreadable file",
         [](const std::string& str)
         {
             WriteFile(str, "[style]\n");
             // Mode 0 shuts out even the file's owner, but not root. The fault shows only because
             // the lookup runs as the user.
             chmod(str.c_str(), 0);
         },
         ": Permission denied"},
        {"folder", [](const std::string& str) { fs::create_directory(str); }, ": is no file"},
        {"pipe", [](const std::string& str) { mkfifo(str.c_str(), 0644); }, ": is no file"},
        {"link",
         [&](const std::string& str) { fs::create_symlink(strRoot + "/.halvern-style", str); }, ""},
        {"link to another account's file",
         [&](const std::string& str)
         {
             const std::string strTheirs = strShared + "/theirs";
             WriteFile(strTheirs, "[style]\nguard = macro\n");
             // The link is later given to each of the two owners, while the file it leads to stays
             // the other account's. So it is passed over even when the link is the user's own.
             ASSERT_EQ(chown(strTheirs.c_str(), kOtherUser, kOtherUser), 0);
             fs::create_symlink(strTheirs, str);
         },
         "", true},
    };
    for (const auto& c : cases)
    {
        for (const bool bOther : {true, false})
        {
            c.make(strPlanted);
            const uid_t nOwner = bOther ? kOtherUser : user.Uid();
            // lchown changes the owner of the link itself. chown would follow it and give away
            // root's style file, which the remaining cases expect to find in effect.
            ASSERT_EQ(lchown(strPlanted.c_str(), nOwner, nOwner), 0) << c.szWhat;
            const std::string strSeen = lookUp();
            // Three outcomes: passed over, with root's file in effect and a note on what was
            // skipped; a fault, which ends the lookup without falling back to root's file; or the
            // planted file in effect.
            if (bOther || c.bTheirs)
                EXPECT_EQ(strSeen, strRootStyle + strSkipped) << c.szWhat;
            else if (!c.strFault.empty())
                EXPECT_EQ(strSeen, "fault " + strPlanted + c.strFault) << c.szWhat;
            else
                EXPECT_EQ(strSeen, "style " + strPlanted) << c.szWhat;
            // Frees the name for the next round, whether it is a file, a folder, a pipe or a link.
            // Of a link, just the link goes and not the file it leads to.
            fs::remove_all(strPlanted);
        }
    }
    // Root's own files are in effect for every user.
    EXPECT_EQ(lookUp(), strRootStyle);
}

TEST(StyleFile, NewStyleFileReadsAsTheClassicStyle)
{
    CTempDir dir;
    WriteFile(dir / ".halvern-style", NewStyleFileText());
    const CStyleInEffect style = Read(dir / ".halvern-style");
    COutputStyle classic;
    classic.m_strStyleFolder = dir.Path();
    EXPECT_EQ(style.m_style, classic);
    // The new file sets each key openly, even to its default, so no key's origin may be anything
    // but the file.
    for (const CStyleOrigin& origin : style.m_origins)
        EXPECT_EQ(origin.m_nKind, CStyleOrigin::File);
    // Every key comes after a comment saying what it does.
    const std::string strText = NewStyleFileText();
    for (const CStyleKey& key : StyleKeys())
    {
        // The line feed in front ties the match to the start of a line, and the " =" behind it
        // keeps guard from matching guard-prefix or guard-pattern.
        const std::size_t nKey = strText.find("\n" + std::string(key.m_strName) + " =");
        ASSERT_NE(nKey, std::string::npos) << key.m_strName;
        // The line feed that ends the comment is the one nKey points at. With a purpose of 10
        // characters whose comment is found at 100, the three characters before it and the 10 of
        // its own lead to 113, which must be nKey.
        EXPECT_EQ(strText.rfind("\n; " + std::string(key.m_strPurpose) + "\n", nKey) +
                      key.m_strPurpose.size() + 3,
                  nKey);
    }
}

// A learnt style's file says above each key learnt what from; read back, the notes
// are where --show-style and -v find them, and the values are the style's.
TEST(StyleFile, LearntNotesReadBackWithTheirKeys)
{
    COutputStyle style;
    style.m_strNamespace = "store";
    style.m_strGuardPattern = "STORE_<Path>_";
    style.m_nGuard = GuardStyle::Macro;
    // One slot for each key, at the index FindStyleKey gives. An empty slot means there is no note
    // for that key.
    std::array<std::string, kStyleKeyCount> notes{};
    notes[FindStyleKey("namespace")] = "12 of 14 headers in lib/store";
    // The line feed is there on purpose. Written as it is, it would put "in lib/store" on a line
    // of its own, which is no setting and would make the file unreadable.
    notes[FindStyleKey("guard-pattern")] = "14 of 14 macro guards\nin lib/store";
    notes[FindStyleKey("standard")] = "not learnt: no compilation database with -std";
    CTempDir dir;
    const std::string strPath = (dir.Path() / ".halvern-style").string();
    WriteFile(strPath, NewStyleFileText(style, "Learnt", &notes));
    CStyleInEffect read;
    CStyleFault fault;
    ASSERT_TRUE(ReadStyleFile(strPath, read, fault)) << fault.Describe();
    EXPECT_EQ(read.m_style.m_strNamespace, "store");
    EXPECT_EQ(read.m_style.m_strGuardPattern, "STORE_<Path>_");
    EXPECT_EQ(read.m_learnt[FindStyleKey("namespace")], "12 of 14 headers in lib/store");
    // A note is one line whatever it was given.
    EXPECT_EQ(read.m_learnt[FindStyleKey("guard-pattern")], "14 of 14 macro guards in lib/store");
    // This key was given a note, but one that says it was not learnt, and it does not come back as
    // a learnt one.
    EXPECT_EQ(read.m_learnt[FindStyleKey("standard")], "");
    // A value alone makes no note: guard was set to macro above, and its slot was left empty.
    EXPECT_EQ(read.m_learnt[FindStyleKey("guard")], "");
}
