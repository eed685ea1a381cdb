#pragma once

#include "Generator.h"
#include "Host.h"
#include "generator/model/OutputStyle.h"
#include "support/ConfinedFolder.h"
#include "support/FileLock.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// How a run puts its files in place: the stem's lock, the recovery of a run that was
// killed, and the commit of both files (and of a style's CMakeLists.txt) as one.
//
// Runs into one stem, from either program, take turns: each holds the lock file
// ".STEM.halvern-lock" beside the header while it looks at its targets and while it
// moves its files, never while a question waits for the user. The first thing each
// turn does is to finish the moves of a run that was killed half-way (recorded in
// ".STEM.halvern-intent", see support/CommitIntent.h). The calling sequence:
//
//     CStemCommit commit(host, files, style, strLockStem); // the folders, opened once
//     for (;;)
//     {
//         {
//             CStemCommit::CTurn turn(commit); // waits for the locks, recovers
//             state = turn.LookAt(i);           // each target, as it is now
//             ...asks now, or after the turn when the host waits for answers...
//             turn.Commit(files, fnMayReplace); // both files, or none
//         }                                     // the locks are released
//         commit.ShowNotices();                 // what the turn found, told after it
//     }
//
// A target that is a link is refused (CPathRefusal) wherever the run meets it; the
// locks and the temporaries of a turn go however it ends.
class CStemCommit
{
public:
    // What is at a target when the user is asked about it, to tell whether it is still
    // the same file when the run comes to replace it.
    struct CTargetState
    {
        bool m_bExists = false;
        dev_t m_nDevice = 0;
        ino_t m_nInode = 0;
        mode_t m_nMode = 0;
        off_t m_nSize = 0;
        long long m_nModified = 0; // nanoseconds

        bool operator==(const CTargetState&) const = default;
    };

    // How a turn's commit ended.
    enum class Outcome
    {
        Written,     // every file is in place
        NotReplaced, // a target that appeared meanwhile was not to be replaced
        ListChanged, // the CMakeLists.txt changed on disk during the run: nothing moved
    };

    // Opens the folders of the two files below the run's root (the style file's
    // folder, or the file's own), making a style's layout folders; files names the
    // targets (and the CMakeLists.txt of a style's cmake-target, which is the run's
    // third file). strLockStem is the stem the lock and the record are named after.
    CStemCommit(CHost& host, const CClassFiles& files, const COutputStyle& style,
                std::string strLockStem);

    // The targets: the header, the implementation and with a cmake-target the list.
    const std::vector<std::string>& Targets() const { return m_targets; }

    // Shows the messages the turns found under their locks (records left alone).
    void ShowNotices();

    // One turn under the stem's lock (and the CMakeLists.txt's, which runs into other
    // stems that add to the same target share): taking it finishes what a killed run
    // left; it ends when the object goes.
    class CTurn
    {
    public:
        explicit CTurn(CStemCommit& commit);
        CTurn(const CTurn&) = delete;
        CTurn& operator=(const CTurn&) = delete;

        // Target i (0 the header, 1 the implementation) as it is now; a link there is
        // refused.
        CTargetState LookAt(std::size_t i) const;

        // Writes the files' bytes into temporaries beside their targets and moves them
        // all in at once. A target that has appeared since it was looked at is
        // replaced only when fnMayReplace (its path) says so. exists[i]: whether
        // target i existed when it was looked at.
        Outcome Commit(const CClassFiles& files, const std::array<bool, 2>& exists,
                       const std::function<bool(const std::string&)>& fnMayReplace);

    private:
        // A temporary the file system would not let the run remove is left for the next
        // run, which the lock file left behind sends looking.
        struct CKeepIfLeft
        {
            std::optional<CFileLock>& m_lock;
            ~CKeepIfLeft();
        };

        CStemCommit& m_commit;
        std::optional<CFileLock> m_lock;
        CKeepIfLeft m_keepIfLeft{m_lock};
        std::string m_strIntentPath;
        std::optional<CConfinedFolder> m_listsFolder;
        std::optional<CFileLock> m_listLock;
    };

private:
    CHost& m_host;
    const COutputStyle& m_style;
    const CClassFiles& m_files;
    std::string m_strLockStem;
    std::vector<std::string> m_targets;
    std::array<CConfinedFolder, 2> m_folders;
    // Messages found under the lock, shown once it is released, and the records told
    // of already.
    std::vector<std::string> m_notices;
    std::vector<std::string> m_told;
};

// The folder of a run's file below its root, made when a style's layout places the file
// (bPlacedByStyle) and bMake; a link at the file itself is refused, strVerb saying what
// the run would do to it ("replaced", "edited").
CConfinedFolder OpenFileFolder(const std::string& strPath, const COutputStyle& style,
                               bool bPlacedByStyle, std::string_view strVerb, bool bMake = true);
