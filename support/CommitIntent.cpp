#include "CommitIntent.h"

#include "FileErrors.h"
#include "FileOwner.h"
#include "FollowLinks.h"
#include "Path.h"
#include "TemporaryFile.h"
#include "UserFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

// Fields end with a NUL byte, which no path holds: the signature, seven fields for
// each move (kind, temporary, target, device, inode, size, checksum), then the end mark.
constexpr std::string_view kSignature = "halvern-commit-2";
constexpr std::string_view kEndMark = "end";
constexpr std::size_t kFieldsPerEntry = 7;
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// A path in the record's own folder is kept as its name, so that the record still
// holds when the folder is reached another way; any other path is made clean and
// absolute.
std::string StoredPath(const std::string& strPath, const std::string& strRecord)
{
    // Named from the same folder as the record: its bare name, without asking where
    // that folder is.
    const std::string_view strName = FileNameOf(strPath);
    if (DirectoryOf(strPath) == DirectoryOf(strRecord) && !strName.empty() && strName != "." &&
        strName != "..")
        return std::string(strName);
    const std::string strClean = CleanPath(strPath);
    if (DirectoryOf(strClean) == DirectoryOf(CleanPath(strRecord)))
        return std::string(FileNameOf(strClean));
    return strClean;
}

// The path a stored name stands for, or empty when it is no name a record of ours
// holds: a bare name in the record's folder, or a clean absolute path.
std::string LoadedPath(const std::string& strStored, const std::string& strRecord)
{
    if (strStored.empty() || strStored == "." || strStored == "..")
        return {};
    if (strStored.find('/') == std::string::npos)
        return CleanPath(std::string(DirectoryOf(strRecord)) + "/" + strStored);
    if (strStored[0] == '/' && CleanPath(strStored) == strStored)
        return strStored;
    return {};
}

// A device or inode number: decimal digits only, not 0.
bool ParseIdentity(const std::string& strField, unsigned long long& nValue)
{
    if (strField.empty() || strField.size() > 20 ||
        strField.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    nValue = std::strtoull(strField.c_str(), nullptr, 10);
    return errno == 0 && nValue != 0;
}

// A size: decimal digits only.
bool ParseSize(const std::string& strField, std::uint64_t& nValue)
{
    if (strField.empty() || strField.size() > 19 ||
        strField.find_first_not_of("0123456789") != std::string::npos)
        return false;
    nValue = std::strtoull(strField.c_str(), nullptr, 10);
    return true;
}

// A checksum: 16 lower-case hexadecimal digits.
bool ParseChecksum(const std::string& strField, std::uint64_t& nValue)
{
    if (strField.size() != 16 ||
        strField.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    nValue = std::strtoull(strField.c_str(), nullptr, 16);
    return true;
}

std::string ChecksumText(std::uint64_t nChecksum)
{
    char sz[17];
    std::snprintf(sz, sizeof sz, "%016llx", static_cast<unsigned long long>(nChecksum));
    return sz;
}

// The checksum records of earlier versions hold (64-bit FNV-1a, a byte at a time): a
// record such a version left is still completed.
std::uint64_t LegacyChecksum(std::string_view strBytes, std::uint64_t nSoFar)
{
    for (const char c : strBytes)
    {
        nSoFar ^= static_cast<unsigned char>(c);
        nSoFar *= 1099511628211ull;
    }
    return nSoFar;
}

// True when the temporary open at fd holds the bytes the record says it does.
bool HoldsRecordedBytes(int fd, const CIntentEntry& entry)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != entry.m_nSize)
        return false;
    CContentChecksum checksum;
    std::uint64_t nLegacy = 14695981039346656037ull, nRead = 0;
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(nRead));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        checksum.Add({buffer, static_cast<std::size_t>(n)});
        nLegacy = LegacyChecksum({buffer, static_cast<std::size_t>(n)}, nLegacy);
        nRead += static_cast<std::uint64_t>(n);
    }
    return nRead == entry.m_nSize &&
           (checksum.Value() == entry.m_nChecksum || nLegacy == entry.m_nChecksum);
}

// What a record's bytes say: a whole record of the run's own files, one cut short
// that names nothing else as far as it goes, or one that names something else.
enum class RecordForm
{
    Whole,
    Cut,
    Foreign,
};

// The files a run writes, as the record names them: each target cleaned, and the
// path its links lead to where that is another one.
struct COwnTargets
{
    std::vector<std::string> m_paths;

    // The own target strPath (a loaded path) is, or empty.
    bool Has(const std::string& strPath) const
    {
        return !strPath.empty() &&
               std::find(m_paths.begin(), m_paths.end(), strPath) != m_paths.end();
    }
};

COwnTargets OwnTargets(const std::vector<std::string>& targets)
{
    COwnTargets own;
    for (const std::string& strTarget : targets)
    {
        own.m_paths.push_back(CleanPath(strTarget));
        try
        {
            own.m_paths.push_back(CleanPath(FollowLinks(strTarget)));
        }
        catch (const CFileError&)
        {
            // A link that cannot be followed leads to no file of the run.
        }
    }
    return own;
}

RecordForm ParseRecord(const std::string& strBytes, const std::string& strRecord,
                       const COwnTargets& own, std::vector<CIntentEntry>& entries)
{
    std::vector<std::string> fields;
    std::size_t nStart = 0;
    for (std::size_t nEnd; (nEnd = strBytes.find('\0', nStart)) != std::string::npos;
         nStart = nEnd + 1)
        fields.push_back(strBytes.substr(nStart, nEnd - nStart));
    // What follows the last NUL is a field cut short: it must begin as a field would.
    const std::string strPartial = strBytes.substr(nStart);
    const auto Begins = [&strPartial](std::string_view strWhole)
    { return strWhole.substr(0, strPartial.size()) == strPartial; };

    if (fields.empty())
        return Begins(kSignature) ? RecordForm::Cut : RecordForm::Foreign;
    if (fields.front() != kSignature)
        return RecordForm::Foreign;
    std::vector<std::string> targetsSeen;
    std::size_t i = 1;
    for (; i < fields.size(); i += kFieldsPerEntry)
    {
        if (fields[i] == kEndMark)
            break;
        if (fields[i] != "new" && fields[i] != "replace")
            return RecordForm::Foreign;
        if (i + kFieldsPerEntry > fields.size())
            break; // cut within this move
        CIntentEntry entry;
        entry.m_bNoReplace = fields[i] == "new";
        entry.m_strTemporary = LoadedPath(fields[i + 1], strRecord);
        entry.m_strTarget = LoadedPath(fields[i + 2], strRecord);
        unsigned long long nDevice = 0, nInode = 0;
        if (!own.Has(entry.m_strTarget) || entry.m_strTemporary.empty() ||
            DirectoryOf(entry.m_strTemporary) != DirectoryOf(entry.m_strTarget) ||
            !IsTemporaryNameOf(FileNameOf(entry.m_strTemporary), FileNameOf(entry.m_strTarget),
                               "new") ||
            std::find(targetsSeen.begin(), targetsSeen.end(), entry.m_strTarget) !=
                targetsSeen.end() ||
            !ParseIdentity(fields[i + 3], nDevice) || !ParseIdentity(fields[i + 4], nInode) ||
            !ParseSize(fields[i + 5], entry.m_nSize) ||
            !ParseChecksum(fields[i + 6], entry.m_nChecksum))
            return RecordForm::Foreign;
        entry.m_nDevice = static_cast<dev_t>(nDevice);
        entry.m_nInode = static_cast<ino_t>(nInode);
        targetsSeen.push_back(entry.m_strTarget);
        entries.push_back(std::move(entry));
    }
    if (i < fields.size() && fields[i] == kEndMark)
    {
        if (i + 1 == fields.size() && strPartial.empty() && !entries.empty())
            return RecordForm::Whole;
        return RecordForm::Foreign;
    }
    // Cut short: the fields of the move it stopped in must begin as a run writes them.
    for (std::size_t j = i; j < fields.size(); ++j)
    {
        const std::size_t nField = j - i;
        if (nField == 0 && fields[j] != "new" && fields[j] != "replace")
            return RecordForm::Foreign;
        if (nField == 1 && LoadedPath(fields[j], strRecord).empty())
            return RecordForm::Foreign;
        if (nField == 2 && !own.Has(LoadedPath(fields[j], strRecord)))
            return RecordForm::Foreign;
        if (nField >= 3 && fields[j].find_first_not_of("0123456789abcdef") != std::string::npos)
            return RecordForm::Foreign;
    }
    const std::size_t nPartial = fields.size() - i;
    if (nPartial == 0 && !Begins("new") && !Begins("replace") && !Begins(kEndMark))
        return RecordForm::Foreign;
    if (nPartial >= 3 && strPartial.find_first_not_of("0123456789abcdef") != std::string::npos)
        return RecordForm::Foreign;
    return RecordForm::Cut;
}

// The compact form of a seal (CommitIntent.h).
constexpr std::string_view kSealMark = "h3";
constexpr std::string_view kTemporaryKind = "new";
constexpr std::size_t kRandomDigits = 6;

void PutVarint(std::string& strBytes, std::uint64_t n)
{
    for (; n >= 0x80; n >>= 7)
        strBytes += static_cast<char>((n & 0x7F) | 0x80);
    strBytes += static_cast<char>(n);
}

// Takes a varint off the front of strBytes; false when there is none, or one longer
// than it needs to be.
bool TakeVarint(std::string_view& strBytes, std::uint64_t& n)
{
    n = 0;
    for (std::size_t i = 0; i < strBytes.size() && i < 10; ++i)
    {
        const auto c = static_cast<unsigned char>(strBytes[i]);
        if (i == 9 && c > 1)
            return false;
        n |= static_cast<std::uint64_t>(c & 0x7F) << (7 * i);
        if ((c & 0x80) == 0)
        {
            strBytes.remove_prefix(i + 1);
            return c != 0 || i == 0;
        }
    }
    return false;
}

// The NAME and the number of the XXXXXX of a temporary's name ".NAME.new-XXXXXX";
// false for any other name.
bool SplitTemporaryName(std::string_view strName, std::string_view& strTargetPart,
                        unsigned& nRandom)
{
    const std::size_t nTail = 2 + kTemporaryKind.size() + kRandomDigits; // ".new-XXXXXX"
    if (strName.size() <= 1 + nTail)
        return false;
    strTargetPart = strName.substr(1, strName.size() - 1 - nTail);
    if (!IsTemporaryNameOf(strName, strTargetPart, kTemporaryKind))
        return false;
    nRandom = static_cast<unsigned>(std::strtoul(
        std::string(strName.substr(strName.size() - kRandomDigits)).c_str(), nullptr, 16));
    return true;
}

// The temporary of the target at strTarget (a path as a record stores it) with the
// number nRandom, in the same form.
std::string TemporaryPathFor(std::string_view strTarget, unsigned nRandom)
{
    const std::size_t nName = strTarget.rfind('/') + 1; // 0 for a bare name
    return std::string(strTarget.substr(0, nName)) +
           TemporaryNameOf(strTarget.substr(nName), kTemporaryKind, nRandom);
}

// The record that a seal of the compact form stands for, in the record's own format,
// so that both are checked alike; empty when the bytes are no such seal.
std::string ExpandedSeal(std::string_view strSeal, const std::string& strCarrierPath)
{
    std::string_view strReference;
    unsigned nCarrierRandom = 0;
    std::uint64_t nDevice = 0;
    strSeal.remove_prefix(kSealMark.size());
    if (!SplitTemporaryName(FileNameOf(strCarrierPath), strReference, nCarrierRandom) ||
        !TakeVarint(strSeal, nDevice) || nDevice == 0)
        return {};
    std::string strRecord;
    const auto Add = [&strRecord](std::string_view strField)
    {
        strRecord += strField;
        strRecord += '\0';
    };
    Add(kSignature);
    while (!strSeal.empty())
    {
        if (strSeal.size() < 4 || static_cast<unsigned char>(strSeal[0]) > 1)
            return {};
        const bool bNew = strSeal[0] == 1;
        const auto Byte = [&strSeal](std::size_t i)
        { return static_cast<unsigned>(static_cast<unsigned char>(strSeal[i])); };
        const unsigned nRandom = Byte(1) << 16 | Byte(2) << 8 | Byte(3);
        strSeal.remove_prefix(4);
        std::uint64_t nInode = 0, nSize = 0, nChecksum = 0, nShared = 0, nRest = 0;
        if (!TakeVarint(strSeal, nInode) || nInode == 0 || !TakeVarint(strSeal, nSize) ||
            strSeal.size() < 8)
            return {};
        for (std::size_t i = 0; i < 8; ++i)
            nChecksum |= static_cast<std::uint64_t>(Byte(i)) << (8 * i);
        strSeal.remove_prefix(8);
        if (!TakeVarint(strSeal, nShared) || nShared > strReference.size() ||
            !TakeVarint(strSeal, nRest) || nRest > strSeal.size())
            return {};
        const std::string_view strRest = strSeal.substr(0, nRest);
        if (strRest.find('\0') != std::string_view::npos)
            return {};
        strSeal.remove_prefix(nRest);
        const std::string strTarget =
            std::string(strReference.substr(0, nShared)) + std::string(strRest);
        Add(bNew ? "new" : "replace");
        Add(TemporaryPathFor(strTarget, nRandom));
        Add(strTarget);
        Add(std::to_string(nDevice));
        Add(std::to_string(nInode));
        Add(std::to_string(nSize));
        Add(ChecksumText(nChecksum));
    }
    Add(kEndMark);
    return strRecord;
}

// What a seal on the temporary at strCarrierPath says, in either form. A seal is set
// whole or not at all, so that only a whole one of the compact form is taken.
RecordForm ParseSeal(const std::string& strSeal, const std::string& strCarrierPath,
                     const COwnTargets& own, std::vector<CIntentEntry>& entries)
{
    if (strSeal.compare(0, kSealMark.size(), kSealMark) != 0)
        return ParseRecord(strSeal, strCarrierPath, own, entries);
    const std::string strRecord = ExpandedSeal(strSeal, strCarrierPath);
    if (strRecord.empty() ||
        ParseRecord(strRecord, strCarrierPath, own, entries) != RecordForm::Whole)
        return RecordForm::Foreign;
    return RecordForm::Whole;
}

bool IsFile(const std::string& strPath, const CIntentEntry& entry)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_dev == entry.m_nDevice && st.st_ino == entry.m_nInode;
}

// Completes the moves of a whole record, or undoes them where they cannot all be made
// (see RecoverInterruptedCommit). Ignored when none of the record's identities is
// found, InUse when a live process holds one of its temporaries; otherwise Finished.
// bSealed: the record is a seal, which the file that carried it loses once in place.
CRecovery::Outcome CompleteMoves(const std::vector<CIntentEntry>& entries, bool bSealed)
{
    // Each temporary still there is locked before anything moves; one that cannot be
    // locked belongs to a process that is alive after all. The record is the run's
    // only when at least one of its identities is found: on its target or as a
    // temporary of ours.
    struct CState
    {
        int fd = -1; // holds the temporary still to be moved
        bool bPlaced = false;
    };
    std::vector<CState> states(entries.size());
    const auto CloseAll = [&states]()
    {
        for (CState& state : states)
            if (state.fd >= 0)
                close(state.fd);
    };
    bool bComplete = true;
    bool bProven = false;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const CIntentEntry& entry = entries[i];
        states[i].fd =
            LockAbandonedTemporary(entry.m_strTemporary, entry.m_nDevice, entry.m_nInode);
        if (IsFile(entry.m_strTarget, entry))
        {
            states[i].bPlaced = true;
            bProven = true;
            // A move made as a link and an unlink may have stopped in between.
            if (states[i].fd >= 0)
                unlink(entry.m_strTemporary.c_str());
            continue;
        }
        if (states[i].fd >= 0)
        {
            bProven = true;
            // A power cut before the sync may have kept the record whole and a
            // temporary not; then no move was made yet.
            if (!HoldsRecordedBytes(states[i].fd, entry))
                bComplete = false;
            continue;
        }
        if (IsFile(entry.m_strTemporary, entry))
        {
            CloseAll();
            return CRecovery::InUse;
        }
        bComplete = false;
    }
    if (!bProven)
    {
        CloseAll();
        return CRecovery::Ignored;
    }

    for (std::size_t i = 0; bComplete && i < entries.size(); ++i)
    {
        const CIntentEntry& entry = entries[i];
        if (states[i].fd < 0 || states[i].bPlaced)
            continue;
        if (MoveFile(entry.m_strTemporary, entry.m_strTarget, entry.m_bNoReplace) == 0)
        {
            states[i].bPlaced = true;
            if (bSealed)
                fremovexattr(states[i].fd, kCommitSealAttribute);
            continue;
        }
        if (errno == EEXIST && entry.m_bNoReplace)
        {
            // New files come first in the record, so nothing was replaced yet.
            for (std::size_t j = 0; j < i; ++j)
                if (states[j].bPlaced && entries[j].m_bNoReplace &&
                    IsFile(entries[j].m_strTarget, entries[j]))
                    unlink(entries[j].m_strTarget.c_str());
            bComplete = false;
        }
        unlink(entry.m_strTemporary.c_str());
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (states[i].fd >= 0 && !states[i].bPlaced)
            unlink(entries[i].m_strTemporary.c_str());
    CloseAll();
    return CRecovery::Finished;
}

// The seal on the temporary at strPath, when it is a regular file of an account the
// run may act for (see RecoverSealedCommits) and carries one; st is what is there.
bool ReadSeal(const std::string& strPath, struct stat& st, std::string& strSeal)
{
    CUserFile file = OpenUserFile(strPath, {.m_nOwners = FileOwners::AccountOrPrivileged});
    st = file.Status();
    if (!file.Ok())
        return false;
    strSeal.resize(kMaxRecordBytes);
    const ssize_t n =
        fgetxattr(file.Descriptor(), kCommitSealAttribute, strSeal.data(), strSeal.size());
    strSeal.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return n > 0;
}

// True when each temporary of the seal still there is one the run may move: its own,
// or, for a privileged run, one that took over its target's owner as a replacing run
// gives it. (A seal comes from the file that carries it, not from a record of the
// run's own account, so it proves nothing about the files of another account.)
bool MayMoveSealed(const std::vector<CIntentEntry>& entries)
{
    for (const CIntentEntry& entry : entries)
    {
        struct stat stTemp, stTarget;
        if (lstat(entry.m_strTemporary.c_str(), &stTemp) != 0 || IsOwnFile(stTemp.st_uid))
            continue;
        if (lstat(entry.m_strTarget.c_str(), &stTarget) != 0 || stTarget.st_uid != stTemp.st_uid)
            return false;
    }
    return true;
}

} // namespace

namespace
{

// Eight bytes as a little-endian number, the same on every machine.
std::uint64_t LoadWord(const unsigned char* p)
{
    std::uint64_t n = 0;
    for (int i = 7; i >= 0; --i)
        n = (n << 8) | p[i];
    return n;
}

std::uint64_t Rotated(std::uint64_t n, int nBits)
{
    return (n << nBits) | (n >> (64 - nBits));
}

std::uint64_t MixWord(std::uint64_t nLane, std::uint64_t nWord)
{
    return Rotated(nLane ^ (nWord * 0xc2b2ae3d27d4eb4full), 31) * 0x9e3779b97f4a7c15ull;
}

} // namespace

void CContentChecksum::MixBlock(const unsigned char* pBlock)
{
    for (int i = 0; i < 4; ++i)
        m_lanes[i] = MixWord(m_lanes[i], LoadWord(pBlock + 8 * i));
}

void CContentChecksum::Add(std::string_view strBytes)
{
    auto p = reinterpret_cast<const unsigned char*>(strBytes.data());
    std::size_t n = strBytes.size();
    const std::size_t nHave = m_nLength % sizeof m_tail;
    m_nLength += n;
    if (nHave != 0)
    {
        const std::size_t nTake = std::min(sizeof m_tail - nHave, n);
        std::memcpy(m_tail + nHave, p, nTake);
        p += nTake;
        n -= nTake;
        if (nHave + nTake < sizeof m_tail)
            return;
        MixBlock(m_tail);
    }
    for (; n >= sizeof m_tail; p += sizeof m_tail, n -= sizeof m_tail)
        MixBlock(p);
    std::memcpy(m_tail, p, n);
}

std::uint64_t CContentChecksum::Value() const
{
    CContentChecksum last = *this;
    if (const std::size_t nHave = m_nLength % sizeof m_tail; nHave != 0)
    {
        std::memset(last.m_tail + nHave, 0, sizeof m_tail - nHave);
        last.MixBlock(last.m_tail);
    }
    // The lanes and the length together, then a final mix, so that every bit of the
    // state reaches every bit.
    std::uint64_t n = m_nLength;
    for (const std::uint64_t nLane : last.m_lanes)
        n = MixWord(n, nLane);
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdull;
    n ^= n >> 33;
    n *= 0xc4ceb9fe1a85ec53ull;
    n ^= n >> 33;
    return n;
}

std::uint64_t ContentChecksum(std::string_view strBytes)
{
    CContentChecksum checksum;
    checksum.Add(strBytes);
    return checksum.Value();
}

std::string CommitIntentBytes(const std::string& strRecordPath,
                              const std::vector<CIntentEntry>& entries)
{
    std::string strBytes;
    const auto Add = [&strBytes](std::string_view strField)
    {
        strBytes += strField;
        strBytes += '\0';
    };
    Add(kSignature);
    for (const CIntentEntry& entry : entries)
    {
        Add(entry.m_bNoReplace ? "new" : "replace");
        Add(StoredPath(entry.m_strTemporary, strRecordPath));
        Add(StoredPath(entry.m_strTarget, strRecordPath));
        Add(std::to_string(entry.m_nDevice));
        Add(std::to_string(entry.m_nInode));
        Add(std::to_string(entry.m_nSize));
        Add(ChecksumText(entry.m_nChecksum));
    }
    Add(kEndMark);
    return strBytes;
}

std::string CommitSealBytes(const std::string& strCarrierPath,
                            const std::vector<CIntentEntry>& entries)
{
    std::string_view strReference;
    unsigned nCarrierRandom = 0;
    if (entries.empty() ||
        !SplitTemporaryName(FileNameOf(strCarrierPath), strReference, nCarrierRandom))
        return CommitIntentBytes(strCarrierPath, entries);
    const dev_t nDevice = entries.front().m_nDevice;
    std::string strBytes(kSealMark);
    PutVarint(strBytes, nDevice);
    for (const CIntentEntry& entry : entries)
    {
        const std::string strTarget = StoredPath(entry.m_strTarget, strCarrierPath);
        std::string_view strPart;
        unsigned nRandom = 0;
        if (nDevice == 0 || entry.m_nDevice != nDevice || entry.m_nInode == 0 ||
            !SplitTemporaryName(FileNameOf(entry.m_strTemporary), strPart, nRandom) ||
            StoredPath(entry.m_strTemporary, strCarrierPath) !=
                TemporaryPathFor(strTarget, nRandom))
            return CommitIntentBytes(strCarrierPath, entries);
        strBytes += static_cast<char>(entry.m_bNoReplace ? 1 : 0);
        strBytes += static_cast<char>(nRandom >> 16);
        strBytes += static_cast<char>(nRandom >> 8);
        strBytes += static_cast<char>(nRandom);
        PutVarint(strBytes, entry.m_nInode);
        PutVarint(strBytes, entry.m_nSize);
        for (std::size_t i = 0; i < 8; ++i)
            strBytes += static_cast<char>(entry.m_nChecksum >> (8 * i));
        std::size_t nShared = 0;
        while (nShared < strTarget.size() && nShared < strReference.size() &&
               strTarget[nShared] == strReference[nShared])
            ++nShared;
        PutVarint(strBytes, nShared);
        PutVarint(strBytes, strTarget.size() - nShared);
        strBytes.append(strTarget, nShared);
    }
    return strBytes;
}

void WriteCommitIntent(const std::string& strPath, const std::vector<CIntentEntry>& entries,
                       bool bSync)
{
    const std::string strBytes = CommitIntentBytes(strPath, entries);
    const int fd =
        open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        throw CFileError(CFileError::Create, errno, strPath);
    std::string_view strRest = strBytes;
    while (!strRest.empty())
    {
        const ssize_t n = write(fd, strRest.data(), strRest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int nErr = errno;
            close(fd);
            unlink(strPath.c_str());
            throw CFileError(CFileError::Write, nErr, strPath);
        }
        strRest.remove_prefix(static_cast<std::size_t>(n));
    }
    if ((bSync && fsync(fd) != 0) || close(fd) != 0)
    {
        const int nErr = errno;
        unlink(strPath.c_str());
        throw CFileError(CFileError::Write, nErr, strPath);
    }
}

CRecovery RecoverInterruptedCommit(const std::string& strPath,
                                   const std::vector<std::string>& ownTargets)
{
    std::string strBytes;
    const CUserFile record = ReadUserFile(
        strPath, {.m_nOwners = FileOwners::Account, .m_nMaxBytes = kMaxRecordBytes}, strBytes);
    switch (record.Fault())
    {
    case UserFileFault::None:
        break;
    case UserFileFault::Missing:
        return {};
    case UserFileFault::ForeignOwner:
        return {CRecovery::Foreign, record.Owner()};
    default:
        return {CRecovery::Ignored};
    }
    std::vector<CIntentEntry> entries;
    switch (ParseRecord(strBytes, strPath, OwnTargets(ownTargets), entries))
    {
    case RecordForm::Foreign:
        return {CRecovery::Ignored};
    case RecordForm::Cut:
        // Nothing was moved before the record was whole; its temporaries are removed
        // as abandoned ones.
        unlink(strPath.c_str());
        return {CRecovery::Finished};
    case RecordForm::Whole:
        break;
    }
    const CRecovery::Outcome nOutcome = CompleteMoves(entries, false);
    if (nOutcome == CRecovery::Finished)
        unlink(strPath.c_str());
    return {nOutcome};
}

void RecoverSealedCommits(const std::vector<std::string>& ownTargets)
{
    // The folders the targets are in, each with the names of the targets in it.
    std::vector<std::pair<std::string, std::vector<std::string>>> folders;
    for (const std::string& strTarget : ownTargets)
    {
        std::string strReal;
        try
        {
            strReal = FollowLinks(strTarget);
        }
        catch (const CFileError&)
        {
            continue; // a link that leads nowhere has no temporaries beside it
        }
        const std::string strFolder(DirectoryOf(strReal));
        auto it =
            std::find_if(folders.begin(), folders.end(),
                         [&strFolder](const auto& folder) { return folder.first == strFolder; });
        if (it == folders.end())
            it = folders.insert(folders.end(), {strFolder, {}});
        it->second.emplace_back(FileNameOf(strReal));
    }
    // The temporaries of the targets; the sealed ones are seen to first, as their moves
    // may need the others.
    struct CCandidate
    {
        std::string m_strPath;
        bool m_bKeep = false;
    };
    std::vector<CCandidate> candidates;
    for (const auto& [strFolder, names] : folders)
    {
        DIR* pDir = opendir(strFolder.c_str());
        if (!pDir)
            continue;
        while (const dirent* pEntry = readdir(pDir))
        {
            const std::string_view strName = pEntry->d_name;
            for (const std::string& strTargetName : names)
                if (IsTemporaryNameOf(strName, strTargetName, "new") ||
                    IsTemporaryNameOf(strName, strTargetName, "old"))
                {
                    candidates.push_back({strFolder + "/" + std::string(strName)});
                    break;
                }
        }
        closedir(pDir);
    }
    if (candidates.empty())
        return;
    const COwnTargets own = OwnTargets(ownTargets);
    for (CCandidate& candidate : candidates)
    {
        struct stat st;
        std::string strSeal;
        if (!ReadSeal(candidate.m_strPath, st, strSeal))
            continue;
        // Kept unless the seal is a whole record of the run's files that names this
        // very temporary: a seal of another run is that run's to complete.
        candidate.m_bKeep = true;
        std::vector<CIntentEntry> entries;
        if (ParseSeal(strSeal, candidate.m_strPath, own, entries) != RecordForm::Whole)
            continue;
        const std::string strClean = CleanPath(candidate.m_strPath);
        const bool bNamed = std::any_of(entries.begin(), entries.end(),
                                        [&](const CIntentEntry& entry)
                                        {
                                            return entry.m_strTemporary == strClean &&
                                                   entry.m_nDevice == st.st_dev &&
                                                   entry.m_nInode == st.st_ino;
                                        });
        if (!bNamed || !MayMoveSealed(entries))
            continue;
        if (CompleteMoves(entries, true) != CRecovery::InUse)
        {
            candidate.m_bKeep = false;
            continue;
        }
        // Its writer is alive: the old content a swap left under a temporary's name
        // may still be put back.
        for (CCandidate& other : candidates)
            for (const CIntentEntry& entry : entries)
                if (CleanPath(other.m_strPath) == entry.m_strTemporary)
                    other.m_bKeep = true;
    }
    for (const CCandidate& candidate : candidates)
    {
        if (candidate.m_bKeep)
            continue;
        const int fd = LockAbandonedTemporary(candidate.m_strPath, 0, 0);
        if (fd >= 0)
        {
            unlink(candidate.m_strPath.c_str());
            close(fd);
        }
    }
}
