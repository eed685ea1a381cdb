// Paths and their parts: the file system's paths, and file names as typed for the
// generated files.

#include "support/Path.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Only a dot in the last component starts an extension, so /srv/v1.0/Foo is its own stem. A name
// that is all extension, as in /srv/.h, leaves a stem ending in the slash. A path without a slash
// has the directory ".", and a file in the root has "/".
TEST(PathTest, DirectoryNameAndStem)
{
    struct
    {
        std::string strPath, strDirectory, strName, strStem;
    } const cases[] = {
        {"/work/MyClass.h", "/work", "MyClass.h", "/work/MyClass"},
        {"/srv/v1.0/Foo.h", "/srv/v1.0", "Foo.h", "/srv/v1.0/Foo"},
        {"my.class.h", ".", "my.class.h", "my.class"},
        {"/a.b/c.d.cpp", "/a.b", "c.d.cpp", "/a.b/c.d"},
        {"/srv/v1.0/Foo", "/srv/v1.0", "Foo", "/srv/v1.0/Foo"},
        {"Foo", ".", "Foo", "Foo"},
        {"/srv/.h", "/srv", ".h", "/srv/"},
        {"/srv/v1.0/", "/srv/v1.0", "", "/srv/v1.0/"},
        {"/root.txt", "/", "root.txt", "/root"},
        {"/work/My Headers", "/work", "My Headers", "/work/My Headers"},
        // A backslash is part of a name on this file system.
        {"/srv/a\\b.h", "/srv", "a\\b.h", "/srv/a\\b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        EXPECT_EQ(DirectoryOf(c.strPath), c.strDirectory);
        EXPECT_EQ(FileNameOf(c.strPath), c.strName);
        EXPECT_EQ(StemOf(c.strPath), c.strStem);
    }
}

// The second argument of CleanPath is the folder that relative paths start from. Steps back stop
// at the root, repeated and trailing slashes go, and an empty path stays empty instead of becoming
// that folder.
TEST(PathTest, MadeAbsoluteAndCleanWithItsCaseKept)
{
    struct
    {
        std::string strPath;
        std::string strClean;
    } const cases[] = {
        {"/Work/A.TPL", "/Work/A.TPL"},
        {"Doc", "/Home/Me/Doc"},
        {"./Sub/../Doc", "/Home/Me/Doc"},
        {"../Other/doc", "/Home/Other/doc"},
        {"//Work///Mixed/./Case//", "/Work/Mixed/Case"},
        {"/../../x", "/x"},
        {"/", "/"},
        {".", "/Home/Me"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        EXPECT_EQ(CleanPath(c.strPath, "/Home/Me"), c.strClean);
    }
}

// A current folder that was removed has no path: a name relative to it must still
// lead there (where nothing can be made), never to the root's file of that name.
TEST(PathTest, ANameInARemovedCurrentFolderLeadsThere)
{
    CTempDir dir;
    const std::string strGone = dir / "gone";
    ASSERT_EQ(mkdir(strGone.c_str(), 0700), 0);
    const int fdBack = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdBack, 0);
    ASSERT_EQ(chdir(strGone.c_str()), 0);
    ASSERT_EQ(rmdir(strGone.c_str()), 0);
    const std::string strClean = CleanPath("x.h");
    const int fd = open(strClean.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int nErrno = errno;
    if (fd >= 0)
    {
        close(fd);
        unlink(strClean.c_str());
    }
    ASSERT_EQ(fchdir(fdBack), 0);
    close(fdBack);
    EXPECT_NE(strClean, "/x.h");
    EXPECT_LT(fd, 0) << strClean << " was made";
    EXPECT_EQ(nErrno, ENOENT);
}

TEST(PathTest, StepBackOutOfALinkLeavesItsTarget)
{
    // dir/link points to dir/deep/inner, so dir/link/../doc is dir/deep/doc.
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "deep/inner");
    // The target is relative, so it is resolved from the folder that holds the link.
    std::filesystem::create_directory_symlink("deep/inner", dir.Path() / "link");
    // The temporary folder may itself be reached through a link, and stepping out of a link gives
    // a resolved path, so the expected path is resolved too.
    const std::string strReal = std::filesystem::canonical(dir.Path()).string();
    // Dropping "link/.." as mere text would give dir/doc, a different file.
    EXPECT_EQ(CleanPath(dir / "link/../doc", "/"), strReal + "/deep/doc");
    // A link that is not climbed out of stays as it was named.
    EXPECT_EQ(CleanPath(dir / "link/./doc", "/"), (dir / "link/doc"));
}

// Both slash and backslash end a directory here, unlike in DirectoryOf, which takes a backslash as
// part of the name. The path is changed in place.
TEST(PathTest, TypedFileNameLowerCasesOnlyItsLastComponent)
{
    // Capitals from U+00C0 to U+00DE have their small letter 0x20 higher, so U+00C9 becomes
    // U+00E9. U+00D7 lies in that range without being a letter and must be skipped, or it would
    // turn into the division sign U+00F7.
    const struct
    {
        const char* szPath;
        const char* szLowered;
    } cases[] = {
        {"/srv/Work/Src/MyItem", "/srv/Work/Src/myitem"},
        {"Work\\MyItem", "Work\\myitem"},
        {"D:\\WORK\\MYCLASS", "D:\\WORK\\myclass"},
        {"MyItem", "myitem"},
        {"Dir/", "Dir/"},
        // À to Þ lose their capital, × does not; other letters stay as typed.
        {"\u00C0\u00C9\u00DE\u00D7\u00DF\u00FF", "\u00E0\u00E9\u00FE\u00D7\u00DF\u00FF"},
        {"\u0130\u03A9\u0100Z", "\u0130\u03A9\u0100z"},
        // A longer character whose bytes look like capitals stays whole.
        {"\u0103\u00C3\u0143", "\u0103\u00E3\u0143"},
    };
    for (const auto& c : cases)
    {
        std::string strPath = c.szPath;
        LowerCaseFileName(strPath);
        EXPECT_EQ(strPath, c.szLowered) << c.szPath;
    }
}

// The snake case of a learnt style: words split where the case changes, the folders
// as typed.
TEST(PathTest, SnakeCaseSplitsTheFinalComponentIntoWords)
{
    const struct
    {
        const char* szPath;
        const char* szSnake;
    } cases[] = {
        {"lib/Store/KeyCounter", "lib/Store/key_counter"},
        {"key_counter", "key_counter"},
        {"HTTPServer2", "http_server2"},
        {"parseURLNow", "parse_url_now"},
        {"Key_Counter", "key_counter"},
        {"my-Class name", "my_class_name"},
        {"Dir/", "Dir/"},
    };
    for (const auto& c : cases)
    {
        std::string strPath = c.szPath;
        SnakeCaseFileName(strPath);
        EXPECT_EQ(strPath, c.szSnake) << c.szPath;
    }
}

// The base begins after the last slash, backslash or drive colon and ends at the last dot, so
// src\my.class.cpp gives my.class.
TEST(PathTest, TypedFileNameBaseLosesDriveDirectoryAndExtension)
{
    const struct
    {
        const char* szPath;
        std::string strBase;
    } cases[] = {
        {"d:\\work\\myclass.cpp", "myclass"},
        {"src\\my.class.cpp", "my.class"},
        {"/srv/Work/item.cpp", "item"},
        {"dir/.cpp", ""},
        {"c:item.cpp", "item"},
        {"item", "item"},
        {"\u00E9t\u00E9.cpp", "\u00E9t\u00E9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseNameOf(c.szPath), c.strBase) << c.szPath;

    // A base is cut to 255 characters; the extension does not count towards them.
    const std::string strLong(300, 'a');
    EXPECT_EQ(BaseNameOf(strLong + ".cpp"), std::string(255, 'a'));
    const std::string strWide = std::string(254, 'a') + "\u00E9\u00E9";
    EXPECT_EQ(BaseNameOf(strWide + ".cpp"), std::string(254, 'a') + "\u00E9");
}

// Paths are compared by whole components: /p/ab and /p/a share only /p, although one text begins
// with the other. Each folder left in szFrom after the shared part costs one "..", so /x.h seen
// from /p/q is ../../x.h.
TEST(PathTest, RelativePathFromAFolder)
{
    const struct
    {
        const char* szPath;
        const char* szFrom;
        const char* szRelative;
    } cases[] = {
        {"/p/include/geo/circle.hpp", "/p/include", "geo/circle.hpp"},
        {"/p/include/geo/circle.hpp", "/p/src", "../include/geo/circle.hpp"},
        {"/p/src/circle.hpp", "/p/src", "circle.hpp"},
        {"/p/src", "/p/src", "."},
        {"/p/ab/x.h", "/p/a", "../ab/x.h"},
        {"/x.h", "/p/q", "../../x.h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativePath(c.szPath, c.szFrom), c.szRelative) << c.szPath << " " << c.szFrom;
}
