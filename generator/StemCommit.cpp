#include "StemCommit.h"

#include "resources/StringTable.h"
#include "support/CommitIntent.h"
#include "support/FileErrors.h"
#include "support/FileOwner.h"
#include "support/Path.h"
#include "support/ReplacementFile.h"
#include "support/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace
{

// The lock and the record of an unfinished run of a stem: hidden files beside its
// targets, named after the stem. A record that is not acted on (planted, or of
// another program) stays where it is; the run then writes its own under the second
// name, and looks at both.
constexpr std::string_view kLockSuffix = ".halvern-lock";
constexpr std::string_view kIntentSuffixes[] = {".halvern-intent", ".halvern-intent-2"};
// The lock of a CMakeLists.txt that runs add files to; a suffix of its own, so that it
// is never the lock of a stem that happens to be named like the list.
constexpr std::string_view kListLockSuffix = ".halvern-list-lock";

std::string StemSidePath(const std::string& strStem, std::string_view strSuffix)
{
    return std::string(DirectoryOf(strStem)) + "/." +
           std::string(FileNameOf(strStem).substr(0, 200)) + std::string(strSuffix);
}

// Tells the host that the run waits for its turn, and that the wait is over once the
// object goes, however it goes.
class CWaitNotice
{
public:
    CWaitNotice(CHost& host, std::string strItem) : m_host(host), m_strItem(std::move(strItem)) {}
    ~CWaitNotice()
    {
        if (m_bBegun)
            m_host.WaitEnds();
    }
    CWaitNotice(const CWaitNotice&) = delete;
    CWaitNotice& operator=(const CWaitNotice&) = delete;

    void Begin()
    {
        m_bBegun = true;
        m_host.WaitBegins(m_strItem);
    }

private:
    CHost& m_host;
    std::string m_strItem;
    bool m_bBegun = false;
};

// The stem's lock, taken into lock when the other runs into it let the run have it. A lock that
// cannot be made (a folder that cannot be written) is told as a failure of the header
// the user named, not of a hidden file the user never heard of.
void TakeStemLock(std::optional<CFileLock>& lock, CHost& host, const std::string& strStem,
                  const std::string& strHeaderPath, int nFolderFd)
{
    CWaitNotice wait(host, strStem);
    std::function<bool()> keepWaiting;
    if (host.WaitsInSteps())
        keepWaiting = [&host] { return host.WaitAMoment(); };
    try
    {
        lock.emplace(
            StemSidePath(strStem, kLockSuffix), [&wait] { wait.Begin(); }, keepWaiting, nFolderFd);
    }
    catch (const CFileError& error)
    {
        // Something that is no lock file in its place is named, as it needs mending.
        if (error.m_nErrno == ELOOP || error.m_nErrno == EISDIR || error.m_nErrno == EINVAL)
            throw;
        throw CFileError(error.m_nStage, error.m_nErrno, strHeaderPath);
    }
}

// What is at the target strPath in its open folder; a link there is refused (as
// RefuseLinkAt does) before anyone is asked about it.
CStemCommit::CTargetState StateOf(const CConfinedFolder& folder, const std::string& strPath)
{
    const std::string strName(FileNameOf(strPath));
    struct stat st;
    if (fstatat(folder.Descriptor(), strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    if (S_ISLNK(st.st_mode))
        RefuseLinkAt(folder.Descriptor(), strName, strPath, "replaced");
    return {true,       st.st_dev,  st.st_ino,
            st.st_mode, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// Under the stem's lock: finishes what a killed run of the stem left in a record, then
// names the record the run may write (the first of the two that is free); bFound tells
// whether a record was there. Records that are not acted on are told once each, through
// notices shown when the lock is released.
std::string RecoverStem(const std::string& strStem, const std::vector<std::string>& targets,
                        std::vector<std::string>& notices, std::vector<std::string>& told,
                        bool& bFound)
{
    std::string strFree;
    for (std::string_view strSuffix : kIntentSuffixes)
    {
        const std::string strPath = StemSidePath(strStem, strSuffix);
        const CRecovery recovery = RecoverInterruptedCommit(strPath, targets);
        bFound = bFound || recovery.m_nOutcome != CRecovery::NoRecord;
        // Another account's record where the run's own goes first is in the way, and
        // so is one under the second name when the first is taken too.
        if (recovery.m_nOutcome == CRecovery::Foreign && strFree.empty())
            throw CForeignFileError(strPath, recovery.m_nOwner);
        if (recovery.m_nOutcome == CRecovery::Ignored &&
            std::find(told.begin(), told.end(), strPath) == told.end())
        {
            told.push_back(strPath);
            notices.push_back(FormatResString(IDS_INTENT_IGNORED, {strPath}));
        }
        // Nothing there, or a record that recovery removed, leaves the name free.
        struct stat st;
        if (strFree.empty() &&
            (recovery.m_nOutcome == CRecovery::NoRecord || lstat(strPath.c_str(), &st) != 0))
            strFree = strPath;
    }
    if (strFree.empty())
        throw CFileError(CFileError::Create, EEXIST, StemSidePath(strStem, kIntentSuffixes[1]));
    return strFree;
}

// The folder below which a run writes the file at strClean (its path made clean and
// absolute): the style file's folder where the file lies below it, and always for a
// file the style itself places (in its layout folders); otherwise the file's own
// folder, as the user named it (or, for a CMakeLists.txt, as the search found it
// beside such files).
std::string WriteRoot(const std::string& strClean, const COutputStyle& style, bool bPlacedByStyle)
{
    if (!style.m_strStyleFolder.empty() &&
        (bPlacedByStyle || IsAtOrBelow(strClean, style.m_strStyleFolder)))
        return style.m_strStyleFolder;
    return std::string(DirectoryOf(strClean));
}

} // namespace

// The folders of a style's layout are made when they are missing: they belong to the
// project's layout, not to the user's typing.
CConfinedFolder OpenFileFolder(const std::string& strPath, const COutputStyle& style,
                               bool bPlacedByStyle, std::string_view strVerb, bool bMake)
{
    const std::string strClean = CleanPath(strPath);
    CConfinedFolder folder =
        OpenConfinedFolder(WriteRoot(strClean, style, bPlacedByStyle),
                           std::string(DirectoryOf(strClean)), bPlacedByStyle && bMake, strPath);
    RefuseLinkAt(folder.Descriptor(), std::string(FileNameOf(strPath)), strPath, strVerb);
    return folder;
}

CStemCommit::CStemCommit(CHost& host, const CClassFiles& files, const COutputStyle& style,
                         std::string strLockStem)
    : m_host(host), m_style(style), m_files(files),
      m_strLockStem(std::move(strLockStem)), m_targets{files.m_strHeaderPath,
                                                       files.m_strImplementationPath},
      // The folders are opened once, below the run's root: every file of the run is
      // made and moved in them, wherever a link put in place of one would lead.
      m_folders{OpenFileFolder(m_targets[0], style,
                               !style.m_strStyleFolder.empty() && !style.m_strHeaderFolder.empty(),
                               "replaced"),
                OpenFileFolder(m_targets[1], style,
                               !style.m_strStyleFolder.empty() && !style.m_strSourceFolder.empty(),
                               "replaced")}
{
    // With a style's cmake-target, the project's CMakeLists.txt is the run's third
    // file, so that a record naming it counts as the run's own.
    if (files.m_cmake)
        m_targets.push_back(files.m_cmake->m_strPath);
}

void CStemCommit::ShowNotices()
{
    for (const std::string& strNotice : m_notices)
        m_host.ShowMessage(strNotice);
    m_notices.clear();
}

CStemCommit::CTurn::CKeepIfLeft::~CKeepIfLeft()
{
    if (m_lock && SomeTemporaryLeftBehind())
        m_lock->KeepFile();
}

CStemCommit::CTurn::CTurn(CStemCommit& commit) : m_commit(commit)
{
    CHost& host = commit.m_host;
    const CClassFiles& files = commit.m_files;
    TakeStemLock(m_lock, host, commit.m_strLockStem, files.m_strHeaderPath,
                 commit.m_folders[0].Descriptor());
    // A run that was killed left its lock file, and maybe a record: then the
    // temporaries beside the targets are looked at, and the moves a seal on one of
    // them names are completed.
    bool bLeftBehind = m_lock->LeftBehind();
    m_strIntentPath = RecoverStem(commit.m_strLockStem, commit.m_targets, commit.m_notices,
                                  commit.m_told, bLeftBehind);
    // The CMakeLists.txt is read again under its own lock, so that runs into other
    // stems that add to the same target take turns on it. The folder first: the lock
    // in it goes before it.
    if (files.m_cmake)
    {
        m_listsFolder.emplace(
            OpenFileFolder(files.m_cmake->m_strPath, commit.m_style, false, "edited"));
        CWaitNotice wait(host, files.m_cmake->m_strShown);
        std::function<bool()> keepWaiting;
        if (host.WaitsInSteps())
            keepWaiting = [&host] { return host.WaitAMoment(); };
        m_listLock.emplace(
            StemSidePath(files.m_cmake->m_strPath, kListLockSuffix), [&wait] { wait.Begin(); },
            keepWaiting, m_listsFolder->Descriptor());
        bLeftBehind = bLeftBehind || m_listLock->LeftBehind();
    }
    if (bLeftBehind)
        RecoverSealedCommits(commit.m_targets);
}

CStemCommit::CTargetState CStemCommit::CTurn::LookAt(std::size_t i) const
{
    return StateOf(m_commit.m_folders[i], m_commit.m_targets[i]);
}

CStemCommit::Outcome
CStemCommit::CTurn::Commit(const CClassFiles& files, const std::array<bool, 2>& exists,
                           const std::function<bool(const std::string&)>& fnMayReplace)
{
    const std::vector<std::string>& targets = m_commit.m_targets;
    std::array<CConfinedFolder, 2>& folders = m_commit.m_folders;
    // A file nobody was asked about must not replace one that appeared since; if one
    // did, fnMayReplace decides.
    CReplacementFile implementation(folders[1], targets[1], exists[1]);
    CReplacementFile header(folders[0], targets[0], exists[0]);
    header.Write(files.m_strHeader);
    implementation.Write(files.m_strImplementation);
    std::vector<CReplacementFile*> commit = {&header, &implementation};
    // The CMakeLists.txt replaces the file read, and only as long as nobody else has
    // changed it since: its temporary ".CMakeLists.txt.new-XXXXXX" goes beside it and
    // its move into the same intent record, as a "replace" entry whose target is the
    // list's absolute path, one of the run's own targets.
    std::optional<CReplacementFile> lists;
    if (files.m_cmake && files.m_cmake->Changes())
    {
        lists.emplace(*m_listsFolder, files.m_cmake->m_strPath, true);
        lists->Write(files.m_cmake->m_edit.m_strText);
        if (!CMakeFileUnchanged(*files.m_cmake))
            return Outcome::ListChanged;
        commit.push_back(&*lists);
    }
    // A target that appeared meanwhile as a link is refused, not asked about.
    const auto mayReplace = [&](const std::string& strPath)
    {
        for (std::size_t i = 0; i < 2; ++i)
            if (strPath == targets[i])
                RefuseLinkAt(folders[i].Descriptor(), std::string(FileNameOf(strPath)), strPath,
                             "replaced");
        return fnMayReplace(strPath);
    };
    return CommitTogether(commit, m_strIntentPath, mayReplace) ? Outcome::Written
                                                               : Outcome::NotReplaced;
}
