#include "support/CommitIntent.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "support/Path.h"
#include "support/ReplacementFile.h"
#include "support/TemporaryFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// A folder with the old pair x.h and x.cpp and a killed run's two temporaries of a new
// pair, which no process holds any more.
struct CKilledRun
{
    CTempDir dir;
    std::string strH = dir / "x.h", strCpp = dir / "x.cpp", strRecord = dir / ".x.halvern-intent";
    COwnedTemporary temps[2];
    std::vector<CIntentEntry> entries;

    CKilledRun()
    {
        WriteFile(strH, "old h");
        WriteFile(strCpp, "old cpp");
        entries = {MakeTemporary(temps[0], strH, "new h"),
                   MakeTemporary(temps[1], strCpp, "new cpp")};
    }
    // The process is gone: its locks go, the names stay.
    void Die()
    {
        for (COwnedTemporary& temp : temps)
            temp.Release();
    }
    std::string Pair() const { return ReadFile(strH) + " + " + ReadFile(strCpp); }
    CRecovery Recover() const { return RecoverInterruptedCommit(strRecord, {strH, strCpp}); }
    // What the next run does under the lock before anything else.
    void RecoverAsARun() const
    {
        Recover();
        RemoveAbandonedReplacements(strH);
        RemoveAbandonedReplacements(strCpp);
    }
};

// Record bytes from their fields, each ended by a NUL byte.
std::string RecordOf(const std::vector<std::string>& fields)
{
    std::string str;
    for (const std::string& strField : fields)
        str += strField + '\0';
    return str;
}

// The fields a run writes for one move.
std::vector<std::string> MoveFields(const CIntentEntry& entry)
{
    return {entry.m_bNoReplace ? "new" : "replace",
            std::string(FileNameOf(entry.m_strTemporary)),
            std::string(FileNameOf(entry.m_strTarget)),
            std::to_string(entry.m_nDevice),
            std::to_string(entry.m_nInode),
            std::to_string(entry.m_nSize),
            [&entry]
            {
                char sz[17];
                std::snprintf(sz, sizeof sz, "%016llx",
                              static_cast<unsigned long long>(entry.m_nChecksum));
                return std::string(sz);
            }()};
}

// What a planted record may name besides the run's own files: a file elsewhere, and
// the fields of a move of any file onto the header with that file's true identity, so
// that only the record's rules about names and folders can tell it from the run's.
struct CPlanted
{
    std::string strOutside;
    std::string strFolder; // the run's folder

    std::vector<std::string> MoveOf(const std::string& strFile) const
    {
        struct stat st;
        EXPECT_EQ(lstat(strFile.c_str(), &st), 0) << strFile;
        CIntentEntry entry;
        entry.m_strTemporary = strFile;
        entry.m_strTarget = strFolder + "/x.h";
        entry.m_nDevice = st.st_dev;
        entry.m_nInode = st.st_ino;
        entry.m_nSize = static_cast<std::uint64_t>(st.st_size);
        entry.m_nChecksum = ContentChecksum(ReadFile(strFile));
        std::vector<std::string> fields = MoveFields(entry);
        if (DirectoryOf(strFile) != strFolder)
            fields[1] = strFile;
        return fields;
    }
};

// The account of the files an ordinary account finds beside its own.
constexpr uid_t kOtherAccount = 4343;

} // namespace

// A run that wrote its record and was killed after nMoved of its two moves, and what
// the next holder of the lock makes of it.
TEST(CommitIntent, TheNextRunCompletesAKilledOneOrUndoesIt)
{
    // What a power cut before a temporary's sync leaves of it: all of its bytes, fewer,
    // or its length of zero bytes (which only the checksum tells from its bytes).
    constexpr int kWhole = 0, kShort = 1, kZeroed = 2;
    const struct
    {
        const char* szCase;
        bool bNew;       // the targets did not exist: moves that must not replace
        int nMoved;      // moves done before the kill
        bool bLoseCpp;   // the implementation's temporary vanished since
        int nTornCpp;    // after a power cut its temporary was kShort or kZeroed
        bool bCutRecord; // the record was not written to its end
        bool bAlive;     // its writer still runs
        bool bTheirsCpp; // another program made the implementation file meanwhile
        const char* szH; // expected afterwards; nullptr: no file
        const char* szCpp;
        std::size_t nNames; // entries in the folder afterwards
    } cases[] = {
        {"killed before the moves", false, 0, false, kWhole, false, false, false, "new h",
         "new cpp", 2},
        {"killed between the moves", false, 1, false, kWhole, false, false, false, "new h",
         "new cpp", 2},
        {"killed after the moves", false, 2, false, kWhole, false, false, false, "new h", "new cpp",
         2},
        {"new files, killed between", true, 1, false, kWhole, false, false, false, "new h",
         "new cpp", 2},
        {"a temporary lost", false, 0, true, kWhole, false, false, false, "old h", "old cpp", 2},
        {"a temporary torn", false, 0, false, kShort, false, false, false, "old h", "old cpp", 2},
        {"a temporary zeroed", false, 0, false, kZeroed, false, false, false, "old h", "old cpp",
         2},
        {"record cut short", false, 0, false, kWhole, true, false, false, "old h", "old cpp", 4},
        {"writer alive", false, 1, false, kWhole, false, true, false, "new h", "old cpp", 4},
        {"new file taken meanwhile", true, 1, false, kWhole, false, false, true, nullptr, "theirs",
         1},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        const std::string strH = dir / "x.h", strCpp = dir / "x.cpp", strRecord = dir / ".x.rec";
        if (!c.bNew)
        {
            WriteFile(strH, "old h");
            WriteFile(strCpp, "old cpp");
        }
        COwnedTemporary temps[2];
        const std::vector<CIntentEntry> entries = {
            MakeTemporary(temps[0], strH, "new h", c.bNew),
            MakeTemporary(temps[1], strCpp, "new cpp", c.bNew)};
        WriteCommitIntent(strRecord, entries, false);
        if (c.bCutRecord)
            fs::resize_file(strRecord, fs::file_size(strRecord) - 3);
        for (int i = 0; i < c.nMoved; ++i)
            ASSERT_EQ(rename(temps[i].Path().c_str(), entries[i].m_strTarget.c_str()), 0);
        if (c.bLoseCpp)
            fs::remove(temps[1].Path());
        if (c.nTornCpp == kShort)
            fs::resize_file(temps[1].Path(), 3);
        if (c.nTornCpp == kZeroed)
            WriteFile(temps[1].Path(), std::string(fs::file_size(temps[1].Path()), '\0'));
        if (c.bTheirsCpp)
            WriteFile(strCpp, "theirs");
        for (COwnedTemporary& temp : temps)
            if (!c.bAlive)
                temp.Release(); // the lock goes as the process dies; the names stay

        RecoverInterruptedCommit(strRecord, {strH, strCpp});

        EXPECT_EQ(fs::exists(strH) ? ReadFile(strH) : "(none)", c.szH ? c.szH : "(none)")
            << c.szCase;
        EXPECT_EQ(ReadFile(strCpp), c.szCpp) << c.szCase;
        EXPECT_EQ(DirectoryNames(dir.Path()).size(), c.nNames) << c.szCase;
        EXPECT_EQ(fs::exists(strRecord), c.bAlive) << c.szCase;
        if (c.bAlive)
            temps[1].Remove();
    }
}

// A run killed while it wrote its record, at every length the record may have had:
// nothing was moved yet, so the next run leaves the old pair, and only the whole
// record gives the new one; never a mix, and nothing else is left.
TEST(CommitIntent, ARecordCutAtAnyLengthLeavesTheOldPair)
{
    std::size_t nWhole = 0;
    {
        CKilledRun run;
        WriteCommitIntent(run.strRecord, run.entries, false);
        nWhole = fs::file_size(run.strRecord);
    }
    for (std::size_t nLength = 0; nLength <= nWhole; ++nLength)
    {
        CKilledRun run;
        WriteCommitIntent(run.strRecord, run.entries, false);
        fs::resize_file(run.strRecord, nLength);
        run.Die();
        run.RecoverAsARun();
        EXPECT_EQ(run.Pair(), nLength == nWhole ? "new h + new cpp" : "old h + old cpp")
            << nLength << " of " << nWhole << " bytes";
        EXPECT_EQ(DirectoryNames(run.dir.Path()), (std::vector<std::string>{"x.cpp", "x.h"}))
            << nLength << " of " << nWhole << " bytes";
    }
    // A cut record is removed only when what it names so far is the run's own.
    CKilledRun run;
    const std::string strCut =
        RecordOf({"halvern-commit-2", "replace", std::string(FileNameOf(run.temps[0].Path())),
                  run.dir / "../outside.txt"});
    WriteFile(run.strRecord, strCut);
    run.Die();
    EXPECT_EQ(run.Recover().m_nOutcome, CRecovery::Ignored);
    EXPECT_EQ(ReadFile(run.strRecord), strCut);
}

// Records as a repository or another program may hold them: each names something
// that is not this run's (a git hook, a file elsewhere, another name), or does not
// prove that the temporaries are the run's. None is acted on: the record, the pair,
// the temporaries and every file named stay as they are.
TEST(CommitIntent, ARecordThatNamesOtherFilesIsNotActedOn)
{
    const auto BothMoves =
        [](std::vector<std::string> h, std::vector<std::string> cpp, const CPlanted&)
    {
        h.insert(h.end(), cpp.begin(), cpp.end());
        return h;
    };
    const struct
    {
        const char* szCase;
        // The record's fields from the run's true moves (h, cpp).
        std::function<std::vector<std::string>(
            std::vector<std::string> h, std::vector<std::string> cpp, const CPlanted& planted)>
            fields;
        std::string strAfterEnd = {}; // bytes after the end mark
    } cases[] = {
        {"a git hook",
         [](auto, auto, auto&)
         {
             return std::vector<std::string>{"replace", "payload.sh", ".git/hooks/pre-commit", "0",
                                             "0",       "4",          "0000000000000000"};
         }},
        {"a file elsewhere",
         [](auto h, auto, auto& planted) { return (h[2] = planted.strOutside, h); }},
        {"a temporary elsewhere",
         [](auto h, auto, auto& planted) { return (h[1] = planted.strOutside, h); }},
        {"a path up", [](auto h, auto cpp, auto&)
         { return (h[2] = "../x.h", h.insert(h.end(), cpp.begin(), cpp.end()), h); }},
        {"a path down", [](auto h, auto, auto&) { return (h[2] = "sub/x.h", h); }},
        {"a path with dots", [](auto h, auto, auto&) { return (h[2] = "./x.h", h); }},
        {"the folder itself", [](auto h, auto, auto&) { return (h[2] = ".", h); }},
        {"another name in the folder", [](auto h, auto, auto&) { return (h[2] = "y.h", h); }},
        {"a temporary of another name",
         [](auto h, auto, auto&) { return (h[1] = "payload.sh", h); }},
        {"a temporary of the other target", [](auto h, auto cpp, auto&)
         { return (std::swap(h[1], cpp[1]), h.insert(h.end(), cpp.begin(), cpp.end()), h); }},
        {"device and inode 0", [](auto h, auto, auto&) { return (h[3] = h[4] = "0", h); }},
        {"another inode",
         [](auto h, auto, auto&) { return (h[4] = std::to_string(std::stoull(h[4]) + 1000), h); }},
        {"an inode not in decimal", [](auto h, auto, auto&) { return (h[4] = "+" + h[4], h); }},
        {"another kind", [](auto h, auto, auto&) { return (h[0] = "rename", h); }},
        {"an empty kind", [](auto h, auto, auto&) { return (h[0] = "", h); }},
        {"one target twice",
         [](auto h, auto, auto&)
         {
             std::vector<std::string> twice = h;
             twice.insert(twice.end(), h.begin(), h.end());
             return twice;
         }},
        // Files with their true identities that are not a temporary of the target.
        {"a file of the folder as the temporary", [](auto, auto, auto& planted)
         { return planted.MoveOf(planted.strFolder + "/payload.sh"); }},
        {"the other target as the temporary",
         [](auto, auto, auto& planted) { return planted.MoveOf(planted.strFolder + "/x.cpp"); }},
        {"a temporary's name in another folder", [](auto h, auto, auto& planted)
         { return planted.MoveOf(std::string(DirectoryOf(planted.strOutside)) + "/" + h[1]); }},
        // The run's true moves, followed by more.
        {"bytes after the end mark", BothMoves, "x"},
        {"a field after the end mark", BothMoves, std::string("replace\0", 8)},
        {"a second end mark", BothMoves, std::string("end\0", 4)},
    };
    for (const auto& c : cases)
    {
        CKilledRun run;
        CTempDir elsewhere;
        const std::string strOutside = elsewhere / "outside.txt";
        WriteFile(strOutside, "outside");
        WriteFile(elsewhere / std::string(FileNameOf(run.temps[0].Path())), "planted");
        WriteFile(run.dir / "payload.sh", "payload");
        fs::create_directories(run.dir.Path() / ".git/hooks");
        fs::create_directories(run.dir.Path() / "sub");
        std::vector<std::string> fields = {"halvern-commit-2"};
        const std::vector<std::string> moves =
            c.fields(MoveFields(run.entries[0]), MoveFields(run.entries[1]),
                     CPlanted{strOutside, run.dir.Path().string()});
        fields.insert(fields.end(), moves.begin(), moves.end());
        fields.push_back("end");
        const std::string strRecord = RecordOf(fields) + c.strAfterEnd;
        WriteFile(run.strRecord, strRecord);
        run.Die();
        const std::vector<std::string> before = DirectoryNames(run.dir.Path());

        EXPECT_EQ(run.Recover().m_nOutcome, CRecovery::Ignored) << c.szCase;
        EXPECT_EQ(run.Pair(), "old h + old cpp") << c.szCase;
        EXPECT_EQ(DirectoryNames(run.dir.Path()), before) << c.szCase;
        EXPECT_EQ(ReadFile(run.strRecord), strRecord) << c.szCase;
        EXPECT_EQ(ReadFile(strOutside), "outside") << c.szCase;
        EXPECT_EQ(DirectoryNames(elsewhere.Path()).size(), 2u) << c.szCase;
        EXPECT_EQ(ReadFile(run.dir / "payload.sh"), "payload") << c.szCase;
        EXPECT_TRUE(fs::is_empty(run.dir.Path() / ".git/hooks")) << c.szCase;
    }
    // The same record as a run writes it is acted on.
    CKilledRun run;
    std::vector<std::string> fields = {"halvern-commit-2"};
    for (const CIntentEntry& entry : run.entries)
        for (const std::string& strField : MoveFields(entry))
            fields.push_back(strField);
    fields.push_back("end");
    WriteFile(run.strRecord, RecordOf(fields));
    run.Die();
    EXPECT_EQ(run.Recover().m_nOutcome, CRecovery::Finished);
    EXPECT_EQ(run.Pair(), "new h + new cpp");
}

// Seen by an ordinary account in a folder that every account may write to: what
// another account left there is never acted on, even where the ordinary one could.
TEST(CommitIntent, AnotherAccountsRecordAndTemporariesAreNeverActedOn)
{
    const CUnprivileged user;
    if (!user.Available())
        GTEST_SKIP() << user.Reason();
    if (!user.DropsRoot())
        GTEST_SKIP() << "needs root to make files of another account";
    const uid_t nUser = user.Uid(), nOther = kOtherAccount;
    const struct
    {
        const char* szCase;
        uid_t nRecordOwner;
        uid_t nTemporaryOwner;
        CRecovery::Outcome nOutcome;
    } cases[] = {
        {"the other account's record", nOther, nOther, CRecovery::Foreign},
        {"the other account's temporaries", nUser, nOther, CRecovery::InUse},
        {"all of them the user's", nUser, nUser, CRecovery::Finished},
    };
    for (const auto& c : cases)
    {
        CKilledRun run;
        WriteCommitIntent(run.strRecord, run.entries, false);
        run.Die();
        ASSERT_EQ(chmod(run.dir.Path().c_str(), 0777), 0);
        for (const std::string& strPath : {run.strH, run.strCpp})
            ASSERT_EQ(chown(strPath.c_str(), nUser, user.Gid()), 0);
        ASSERT_EQ(chown(run.strRecord.c_str(), c.nRecordOwner, c.nRecordOwner), 0);
        for (const COwnedTemporary& temp : run.temps)
            ASSERT_EQ(chown(temp.Path().c_str(), c.nTemporaryOwner, c.nTemporaryOwner), 0);
        const std::vector<std::string> before = DirectoryNames(run.dir.Path());

        user.Run(
            [&]
            {
                EXPECT_EQ(run.Recover().m_nOutcome, c.nOutcome) << c.szCase;
                RemoveAbandonedReplacements(run.strH);
                RemoveAbandonedReplacements(run.strCpp);
            });
        if (c.nOutcome == CRecovery::Finished)
        {
            EXPECT_EQ(run.Pair(), "new h + new cpp") << c.szCase;
            EXPECT_EQ(DirectoryNames(run.dir.Path()), (std::vector<std::string>{"x.cpp", "x.h"}));
            continue;
        }
        EXPECT_EQ(run.Pair(), "old h + old cpp") << c.szCase;
        EXPECT_EQ(DirectoryNames(run.dir.Path()), before) << c.szCase;
    }
}

// A run whose record travels as a seal on its implementation file's temporary (the one
// moved last), killed at each step of its moves or cut off by a power cut before its
// syncs, and what the next run makes of what it left: always one run's pair, and
// nothing else beside it. The seal in its compact form, and in the record's format as
// earlier versions set it.
TEST(CommitIntent, TheNextRunCompletesOrUndoesASealedRun)
{
    for (const bool bCompact : {true, false})
    {
        SCOPED_TRACE(bCompact ? "compact seal" : "seal in the record's format");
        const struct
        {
            const char* szCase;
            bool bNew;          // the targets did not exist
            int nMoved;         // moves done before the kill
            bool bTornCpp;      // the sealed temporary's bytes did not reach the disk
            bool bForeign;      // the seal names a file that is not the run's
            bool bAlive;        // its writer still runs
            const char* szPair; // expected afterwards
            std::size_t nNames; // entries in the folder afterwards
        } cases[] = {
            {"killed before the moves", false, 0, false, false, false, "new h + new cpp", 2},
            {"killed after the header's swap", false, 1, false, false, false, "new h + new cpp", 2},
            {"killed after the moves", false, 2, false, false, false, "new h + new cpp", 2},
            {"new files, killed between", true, 1, false, false, false, "new h + new cpp", 2},
            {"power cut before the sync", false, 0, true, false, false, "old h + old cpp", 2},
            {"a seal of other files", false, 0, false, true, false, "old h + old cpp", 3},
            {"writer alive", false, 1, false, false, true, "new h + old cpp", 4},
        };
        for (const auto& c : cases)
        {
            CTempDir dir;
            const std::string strH = dir / "x.h", strCpp = dir / "x.cpp";
            if (!c.bNew)
            {
                WriteFile(strH, "old h");
                WriteFile(strCpp, "old cpp");
            }
            COwnedTemporary temps[2];
            std::vector<CIntentEntry> entries = {
                MakeTemporary(temps[0], strH, "new h", c.bNew),
                MakeTemporary(temps[1], strCpp, "new cpp", c.bNew)};
            if (c.bForeign)
                entries[0].m_strTarget = dir / "y.h";
            const std::string strSeal = bCompact ? CommitSealBytes(temps[1].Path(), entries)
                                                 : CommitIntentBytes(temps[1].Path(), entries);
            ASSERT_EQ(fsetxattr(temps[1].Descriptor(), kCommitSealAttribute, strSeal.data(),
                                strSeal.size(), 0),
                      0);
            // The header is swapped with the old one, which its temporary's name then holds.
            if (c.nMoved >= 1)
            {
                ASSERT_EQ(renameat2(AT_FDCWD, temps[0].Path().c_str(), AT_FDCWD, strH.c_str(),
                                    c.bNew ? RENAME_NOREPLACE : RENAME_EXCHANGE),
                          0);
            }
            if (c.nMoved >= 2)
            {
                ASSERT_EQ(rename(temps[1].Path().c_str(), strCpp.c_str()), 0);
            }
            if (c.bTornCpp)
                fs::resize_file(temps[1].Path(), 3);
            for (COwnedTemporary& temp : temps)
                if (!c.bAlive)
                    temp.Release();

            RecoverSealedCommits({strH, strCpp});

            EXPECT_EQ(ReadFile(strH) + " + " + ReadFile(strCpp), c.szPair) << c.szCase;
            EXPECT_EQ(DirectoryNames(dir.Path()).size(), c.nNames) << c.szCase;
            char value[16];
            EXPECT_LT(getxattr(strCpp.c_str(), kCommitSealAttribute, value, sizeof value), 0)
                << c.szCase << ": the seal stays on the file in place";
        }
    }
}

// The compact seal of a pair in one folder fits the room ext4 keeps in a 256-byte inode
// for the attribute (else each run's sync writes a block for it). A damaged one is not
// acted on and its temporary is kept; one naming a header temporary that is not there
// is a run that cannot be completed, and is undone.
TEST(CommitIntent, ACompactSealFitsTheInodeAndIsTakenOnlyWhole)
{
    // Each damage is given the seal and where its first move begins.
    const struct
    {
        const char* szCase;
        std::function<void(std::string&, std::size_t)> damage;
        const char* szPair;
        std::size_t nNames;
    } cases[] = {
        {"whole", [](std::string&, std::size_t) {}, "new h + new cpp", 2},
        {"cut short", [](std::string& str, std::size_t) { str.pop_back(); }, "old h + old cpp", 3},
        {"a byte more", [](std::string& str, std::size_t) { str += '\0'; }, "old h + old cpp", 3},
        {"a kind that is neither", [](std::string& str, std::size_t n) { str[n] = 2; },
         "old h + old cpp", 3},
        {"a varint longer than it needs",
         [](std::string& str, std::size_t) { str.insert(2, "\x80"); }, "old h + old cpp", 3},
        {"another header temporary", [](std::string& str, std::size_t n) { str[n + 3] ^= 1; },
         "old h + old cpp", 2},
    };
    for (const auto& c : cases)
    {
        CKilledRun run;
        const std::string strCarrier = run.temps[1].Path();
        std::string strSeal = CommitSealBytes(strCarrier, run.entries);
        ASSERT_EQ(strSeal.substr(0, 2), "h3");
        EXPECT_LE(strSeal.size(), 56u) << "the compact seal of x.h and x.cpp";
        std::size_t nFirst = 2;
        while (static_cast<unsigned char>(strSeal[nFirst]) & 0x80)
            ++nFirst;
        c.damage(strSeal, nFirst + 1);
        ASSERT_EQ(fsetxattr(run.temps[1].Descriptor(), kCommitSealAttribute, strSeal.data(),
                            strSeal.size(), 0),
                  0);
        run.Die();
        RecoverSealedCommits({run.strH, run.strCpp});
        EXPECT_EQ(run.Pair(), c.szPair) << c.szCase;
        EXPECT_EQ(DirectoryNames(run.dir.Path()).size(), c.nNames) << c.szCase;
    }
}

// The checksum of the record is the same however the bytes are cut into pieces.
TEST(CommitIntent, TheChecksumOfPiecesIsTheChecksumOfTheWhole)
{
    std::string strBytes;
    for (int i = 0; i < 100; ++i)
        strBytes += static_cast<char>(i * 37 + 11);
    const std::uint64_t nWhole = ContentChecksum(strBytes);
    for (const std::vector<std::size_t>& cuts : std::vector<std::vector<std::size_t>>{
             {}, {1}, {7}, {8}, {9}, {3, 4, 5}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {16, 0, 33}})
    {
        CContentChecksum checksum;
        std::size_t nAt = 0;
        for (const std::size_t nCut : cuts)
        {
            checksum.Add(std::string_view(strBytes).substr(nAt, nCut));
            nAt += nCut;
        }
        checksum.Add(std::string_view(strBytes).substr(nAt));
        EXPECT_EQ(checksum.Value(), nWhole) << cuts.size() << " cuts";
    }
    // A byte changed or one more zero byte gives another checksum.
    std::string strChanged = strBytes;
    strChanged[50] ^= 1;
    EXPECT_NE(ContentChecksum(strChanged), nWhole);
    EXPECT_NE(ContentChecksum(strBytes + '\0'), nWhole);
    EXPECT_NE(ContentChecksum(std::string(8, '\0')), ContentChecksum(std::string(7, '\0')))
        << "trailing zero bytes";
}
