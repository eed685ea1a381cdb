// Reading and saving document files, and the messages of their failures.

#include "document/DocumentFile.h"
#include "TestSupport.h"
#include "document/DocumentFileErrors.h"
#include "document/TolvaneFileInfo.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

const std::string kBadFormat = "Unexpected file format.";

// Reading and creating share this message. The path takes the first line, in its resolved form
// even when the caller gave one with .. in it.
std::string NotFound(const std::string& strPath)
{
    return strPath + "\nCannot find this file.\nPlease verify that the correct path and file name "
                     "are given.";
}

// googletest builds a new fixture for each test, so no message carries over. m_dir has to stay
// declared before m_strPath, whose initializer uses it, because members are initialized in
// declaration order. m_strMessage takes the text of a failed read or write.
class DocumentFileTest : public testing::Test
{
protected:
    CTempDir m_dir;
    std::string m_strPath = m_dir / "headers";
    std::string m_strMessage;

    bool Read(CTolvaneFileInfo& info)
    {
        return ReadTemplateDocument(m_strPath, info, m_strMessage);
    }
    bool Write(const CTolvaneFileInfo& info)
    {
        return WriteTemplateDocument(m_strPath, info, m_strMessage);
    }
};

} // namespace

TEST_F(DocumentFileTest, NewDocumentSavesAndReadsBack)
{
    CTolvaneFileInfo info;
    info.SetDefaults();
    ASSERT_TRUE(Write(info)) << m_strMessage;
    // The file is the bare archive with nothing around it, so its size is that of the serialized
    // document: 1 + 241 + 3 + 489.
    EXPECT_EQ(ReadFile(m_strPath).size(), 734u);

    CTolvaneFileInfo read;
    ASSERT_TRUE(Read(read)) << m_strMessage;
    EXPECT_EQ(read.m_strHFileHeader, DefaultHFileHeader());
    EXPECT_EQ(read.m_strCppFileHeader, DefaultCppFileHeader());
    // Any temporary file used while saving has to be gone again.
    EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"headers"});
}

TEST_F(DocumentFileTest, TrailingBytesAreIgnoredAndDroppedByTheNextSave)
{
    // The two texts take 1 + 2 + 1 + 3 = 7 bytes. Reading stops there without an error, and since
    // info holds nothing of the rest, the save writes just those 7.
    WriteFile(m_strPath, "\002hi\003cpp and more");
    CTolvaneFileInfo info;
    ASSERT_TRUE(Read(info)) << m_strMessage;
    EXPECT_EQ(info.m_strHFileHeader, "hi");
    EXPECT_EQ(info.m_strCppFileHeader, "cpp");
    ASSERT_TRUE(Write(info)) << m_strMessage;
    EXPECT_EQ(ReadFile(m_strPath), "\002hi\003cpp");
}

TEST_F(DocumentFileTest, IncompleteFilesFailWithUnexpectedFormat)
{
    // Lengths in octal: \005 is the byte 5.
    const std::string cases[] = {"", "\005hello", "\005hel", "\001x\012short"};
    for (const std::string& strBytes : cases)
    {
        SCOPED_TRACE(testing::PrintToString(strBytes));
        WriteFile(m_strPath, strBytes);
        CTolvaneFileInfo info{"h", "cpp"};
        EXPECT_FALSE(Read(info));
        EXPECT_EQ(m_strMessage, kBadFormat);
        EXPECT_EQ(info.m_strHFileHeader, "h");
        EXPECT_EQ(info.m_strCppFileHeader, "cpp");
    }
}

TEST_F(DocumentFileTest, OpenFailuresNameTheFullPath)
{
    // A plain file used as a folder makes the open fail with ENOTDIR instead of ENOENT; both lead
    // to the same message.
    WriteFile(m_dir / "plain", "x");
    std::filesystem::create_directory(m_dir / "folder");
    // The folder none does not exist, but none/.. is folded away, so the third message names
    // m_dir/missing. An existing folder cannot count as not found and falls under the general
    // reading error.
    struct
    {
        std::string strPath;
        std::string strMessage;
    } const cases[] = {
        {m_dir / "missing", NotFound(m_dir / "missing")},
        {m_dir / "plain/below", NotFound(m_dir / "plain/below")},
        {m_dir / "none/../missing", NotFound(m_dir / "missing")},
        {m_dir / "folder", "An unexpected error occured while reading " + (m_dir / "folder") + "."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        CTolvaneFileInfo info;
        EXPECT_FALSE(ReadTemplateDocument(c.strPath, info, m_strMessage));
        EXPECT_EQ(m_strMessage, c.strMessage);
    }
}

TEST_F(DocumentFileTest, SaveFailuresLeaveNoFileBehind)
{
    std::filesystem::create_directory(m_dir / "folder");
    // A save does not create the folders of its path. A folder in the target's place and an empty
    // path count as a bad name, not as a failed write.
    struct
    {
        std::string strPath;
        std::string strMessage;
    } const cases[] = {
        {m_dir / "nodir/doc", NotFound(m_dir / "nodir/doc")},
        {m_dir / "folder", "Invalid filename."},
        {"", "Invalid filename."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        CTolvaneFileInfo info{"h", "cpp"};
        EXPECT_FALSE(WriteTemplateDocument(c.strPath, info, m_strMessage));
        EXPECT_EQ(m_strMessage, c.strMessage);
    }
    EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"folder"});
    // Looks inside as well, since a temporary file could have landed in the folder instead of
    // beside it.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "folder"));
}

TEST_F(DocumentFileTest, SaveThatFailsHalfWayKeepsTheOldFile)
{
    const std::string strOld = "\003old\003doc";
    WriteFile(m_strPath, strOld);

    // The new file may grow to 100 bytes only; writing the defaults fails with EFBIG.
    struct sigaction ignore
    {
    }, previous{};
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once the signal is
    // ignored, the write returns EFBIG and the save can report it.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit drops, since an ordinary process may raise that again up to the hard
    // limit. The defaults need 734 bytes, so they do not fit.
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    CTolvaneFileInfo info;
    info.SetDefaults();
    // The result is kept and checked later, because the limit holds for the whole process and
    // would hit test output going to a file as well.
    const bool bWritten = Write(info);
    // The limit goes back up before the signal handling is restored, so there is no moment in
    // which a long write could end the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(bWritten);
    EXPECT_EQ(m_strMessage, "An unexpected error occured while writing " + m_strPath + ".");
    // A save that emptied or overwrote the old file before the new one was complete would fail
    // here.
    EXPECT_EQ(ReadFile(m_strPath), strOld);
    EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"headers"});
}

TEST_F(DocumentFileTest, ReplacedFileKeepsItsModeAndLinksAreFollowed)
{
    WriteFile(m_dir / "target", "old");
    // 0640 differs from the 0600 of a mkstemp file and from the 0644 left by a common umask, so it
    // shows that the mode was carried over.
    chmod((m_dir / "target").c_str(), 0640);
    // The link text is relative and resolves from the link's own folder. Renaming a new file over
    // m_strPath itself would replace the link, so the save has to work on the file it points to.
    std::filesystem::create_symlink("target", m_strPath);

    ASSERT_TRUE(Write(CTolvaneFileInfo{"a", "b"})) << m_strMessage;
    EXPECT_TRUE(std::filesystem::is_symlink(m_strPath));
    EXPECT_EQ(ReadFile(m_dir / "target"), "\001a\001b");
    struct stat st;
    ASSERT_EQ(stat((m_dir / "target").c_str(), &st), 0);
    // The mask strips the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(DocumentFileTest, TextOf65536BytesIsRefusedAndNothingWritten)
{
    WriteFile(m_strPath, "old");
    const std::string strLimit(65535, 'x');
    const std::string strOver(65536, 'x');
    // Each message names the text at fault and gives its length with thousands separators; the
    // second row has 2 * 65,536 = 131,072 bytes. The old file stays as it was in both cases.
    struct
    {
        CTolvaneFileInfo info;
        std::string strMessage;
    } const cases[] = {
        {{strOver, ""},
         "The H-file Header text is 65,536 bytes long; a template document holds at most 65,535 "
         "bytes in each text.\nThe document was not saved."},
        {{"", strOver + strOver},
         "The CPP-file Header text is 131,072 bytes long; a template document holds at most "
         "65,535 bytes in each text.\nThe document was not saved."},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(Write(c.info));
        EXPECT_EQ(m_strMessage, c.strMessage);
        EXPECT_EQ(ReadFile(m_strPath), "old");
    }
    EXPECT_EQ(DirectoryNames(m_dir.Path()), std::vector<std::string>{"headers"});

    // The longest texts the format holds are written and read back whole.
    ASSERT_TRUE(Write(CTolvaneFileInfo{strLimit, strLimit})) << m_strMessage;
    // Each text takes a prefix of 3 bytes, which makes a file of 2 * (3 + 65,535) = 131,076 bytes.
    CTolvaneFileInfo read;
    ASSERT_TRUE(Read(read)) << m_strMessage;
    EXPECT_EQ(read.m_strHFileHeader, strLimit);
    EXPECT_EQ(read.m_strCppFileHeader, strLimit);
}

TEST(DocumentFileErrorsTest, OpenCausesAreSortedIntoTheTable)
{
    const std::string strPath = "/home/u/doc";
    // The function only turns a number into words, so causes such as EIO can be tested without a
    // failing disk. ENOMEM says nothing about the file, and its message leaves out the path.
    struct
    {
        int nErrno;
        std::string strMessage;
    } const cases[] = {
        {ENOENT, NotFound(strPath)},
        {ENOTDIR, NotFound(strPath)},
        {ENAMETOOLONG, NotFound(strPath)},
        {EACCES, "Unable to read from /home/u/doc, it is opened by someone else."},
        {EPERM, "Unable to read from /home/u/doc, it is opened by someone else."},
        {EIO, "An unexpected error occured while reading /home/u/doc."},
        {EMFILE, "An unexpected error occured while reading /home/u/doc."},
        {EISDIR, "An unexpected error occured while reading /home/u/doc."},
        {ENOMEM, "Failed to open document."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nErrno);
        EXPECT_EQ(OpenFailureMessage(c.nErrno, strPath), c.strMessage);
    }
}

TEST(DocumentFileErrorsTest, SaveCausesAreSortedIntoTheTable)
{
    const std::string strPath = "/home/u/doc";
    const std::string strDenied = "Unable to write to /home/u/doc, it is read-only or opened by "
                                  "someone else.";
    const std::string strFull = "Destination disk drive is full.";
    const std::string strIo = "An unexpected error occured while writing /home/u/doc.";
    // The stage matters as well as the errno: ENOENT while creating gives the not-found message,
    // but at Commit it is a general write error. EISDIR and ENAMETOOLONG differ from the open
    // table, where they give the reading error and the not-found message. An errno of 0 names no
    // system cause and gets the general text.
    struct
    {
        CFileError::Stage nStage;
        int nErrno;
        std::string strMessage;
    } const cases[] = {
        {CFileError::Create, ENOENT, NotFound(strPath)},
        {CFileError::Create, ENOTDIR, NotFound(strPath)},
        {CFileError::Create, EACCES, strDenied},
        {CFileError::Create, EROFS, strDenied},
        {CFileError::Commit, EPERM, strDenied},
        {CFileError::Create, ENOSPC, strFull},
        {CFileError::Write, ENOSPC, strFull},
        {CFileError::Write, EDQUOT, strFull},
        {CFileError::Create, EIO, strIo},
        {CFileError::Write, EIO, strIo},
        {CFileError::Commit, ENOENT, strIo},
        {CFileError::Create, EISDIR, "Invalid filename."},
        {CFileError::Create, EINVAL, "Invalid filename."},
        {CFileError::Create, ENAMETOOLONG, "Invalid filename."},
        {CFileError::Write, 0, "Failed to save document."},
        {CFileError::Write, ENOMEM, "Failed to save document."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nStage << " " << c.nErrno);
        EXPECT_EQ(SaveFailureMessage(c.nStage, c.nErrno, strPath), c.strMessage);
    }
}
