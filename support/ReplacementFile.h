#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// A file written beside its target and moved into place only once it is complete,
// so that a failure never leaves a target emptied or half-written.
//
// A symbolic link at the target is followed: the file it points to is replaced. A
// replaced file keeps its mode (and, where allowed, its owner); a new file gets
// 0666 less the umask. An existing target that is a directory, that is no regular
// file, or that the user may not write, is refused before anything is written.
// Every failure is a CFileError naming the target as it was given.
class CReplacementFile
{
public:
    explicit CReplacementFile(std::string strTarget);
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    void Write(std::string_view strBytes);
    // Flushes the content to the disk (when an old file is to be replaced) and closes.
    void Finish();
    // Moves the finished file over its target.
    void Commit();

private:
    friend void CommitTogether(const std::vector<CReplacementFile*>& files);

    std::string m_strGiven;  // the path as the caller named it, for messages
    std::string m_strTarget; // the path that is replaced, after following links
    std::string m_strTemp;
    int m_fd = -1;
    bool m_bReplaces = false;
    bool m_bCommitted = false;
};

// Finishes and moves all files into place. If one cannot be moved, those already
// moved are put back as they were (a replaced file regains its old content, a new
// one disappears) and the failure is thrown.
void CommitTogether(const std::vector<CReplacementFile*>& files);

// Writes strBytes to strTarget through a CReplacementFile.
void ReplaceFileContent(const std::string& strTarget, std::string_view strBytes);
