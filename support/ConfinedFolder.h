#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The folders a run writes into, opened so that no symbolic link can take a write
// outside the folder the run belongs to (its root: the style file's folder, or the
// target's own folder without a style). A project may commit links, and a link may be
// put in place of a folder while a run goes on: the root is opened as named, and each
// folder below it one component at a time with O_NOFOLLOW, so the descriptor that
// comes out is of a folder that was below the root when it was opened, whatever the
// names say afterwards. Files are then made, renamed and removed relative to it.

// A path a run does not write: a link at a target, or a folder that leads outside
// the root. what() is the whole message, paths and link texts with their control
// characters escaped.
class CPathRefusal : public std::runtime_error
{
public:
    explicit CPathRefusal(const std::string& strMessage);
};

// An open folder below a root.
class CConfinedFolder
{
public:
    CConfinedFolder() = default;
    ~CConfinedFolder();
    CConfinedFolder(CConfinedFolder&& other) noexcept;
    CConfinedFolder& operator=(CConfinedFolder&& other) noexcept;

    int Descriptor() const { return m_fd; }
    // The folder's path: the root as named, then the components walked below it.
    const std::string& Path() const { return m_strPath; }

private:
    friend CConfinedFolder OpenConfinedFolder(const std::string&, const std::string&, bool,
                                              const std::string&);
    int m_fd = -1;
    std::string m_strPath;
};

// True when strPath equals strRoot or lies below it (both absolute and clean).
bool IsAtOrBelow(std::string_view strPath, std::string_view strRoot);

// Opens strFolder (absolute and clean, at or below strRoot) for files to be written
// into it. A link on the way is followed only where it leads to a folder below
// strRoot, which is then walked the same way; with bMake a missing folder is made
// (mode 0777 less the umask). strShown is the file the folder is opened for, as the
// user named it. Throws CPathRefusal when strFolder is not below strRoot or a link
// leads outside it ("SHOWN is not written: LINK is a link to TEXT, which leads outside ROOT"),
// CFileError (Create) naming strShown when a folder cannot be opened or made.
CConfinedFolder OpenConfinedFolder(const std::string& strRoot, const std::string& strFolder,
                                   bool bMake, const std::string& strShown);

// The text of the link strName in the folder, with its control characters escaped;
// empty when strName is no link.
std::string LinkTextAt(int nFolderFd, const std::string& strName);

// Throws CPathRefusal "SHOWN is a link to TEXT; it is not VERB" when strName in the
// folder is a symbolic link, dangling or not: a run writes its files at their own
// names, never through a link a project may have committed there.
void RefuseLinkAt(int nFolderFd, const std::string& strName, const std::string& strShown,
                  std::string_view strVerb);

// The path as messages show it: relative to the current folder when below it.
std::string ShownBelowCurrent(const std::string& strPath);
