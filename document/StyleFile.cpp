#include "StyleFile.h"

#include "ProfileText.h"
#include "StyleInput.h"
#include "support/Ascii.h"
#include "support/ControlEscapes.h"
#include "support/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A style file is a handful of lines; anything much larger is no style file.
constexpr std::size_t kMaxStyleFileBytes = 64 * 1024;

constexpr std::string_view kSection = "style";

// A style file found beside the files written is the user's or the system's: one of
// another account may have been put in a shared folder by someone else.
constexpr FileOwners kStyleOwners = FileOwners::AccountOrSystem;

std::string KeyList()
{
    std::string str;
    for (const CStyleKey& key : StyleKeys())
        str += (str.empty() ? "" : ", ") + std::string(key.m_strName);
    return str;
}

bool Fail(CStyleFault& fault, const std::string& strPath, std::size_t nLine, std::string strFault)
{
    // The path is stored raw because Describe escapes it; the fault text is escaped below, and
    // Describe adds it as it is.
    fault.m_strFile = strPath;
    fault.m_nLine = nLine;
    // It quotes the file's lines and values.
    fault.m_strFault = EscapeControls(strFault);
    return false;
}

// The line breaks and sections a style file may have: lines end in LF or CR LF, and
// [style] is its one section. Returns the number of the first line that breaks that
// rule, with strFault saying how, or 0.
std::size_t LayoutFault(std::string_view strText, std::string& strFault)
{
    std::size_t nStyleLine = 0;
    for (std::size_t nLine = 1; !strText.empty(); ++nLine)
    {
        const std::size_t nFeed = strText.find('\n');
        std::string_view strLine = strText.substr(0, nFeed);
        strText.remove_prefix(nFeed == std::string_view::npos ? strText.size() : nFeed + 1);
        if (strLine.ends_with('\r'))
            strLine.remove_suffix(1);
        // One closing CR is gone by now, so a CR found here stands inside the line: "a\r\n"
        // passes, "a\rb\n" does not.
        if (strLine.find('\r') != std::string_view::npos)
        {
            strFault = "a line ends in CR alone; a style file ends its lines in LF or CR LF";
            return nLine;
        }
        const std::size_t nStart = strLine.find_first_not_of(" \t\v\f");
        if (nStart == std::string_view::npos || strLine[nStart] != '[')
            continue;
        const std::size_t nClose = strLine.find(']', nStart);
        if (nClose == std::string_view::npos)
            continue; // no section header: the section's lines tell what it is
        std::string_view strName = strLine.substr(nStart + 1, nClose - nStart - 1);
        while (!strName.empty() && (strName.front() == ' ' || strName.front() == '\t'))
            strName.remove_prefix(1);
        while (!strName.empty() && (strName.back() == ' ' || strName.back() == '\t'))
            strName.remove_suffix(1);
        if (LowerAscii(strName) != kSection)
        {
            strFault = "[" + std::string(strName) +
                       "] is no section of a style file (its one section is [style])";
            return nLine;
        }
        if (nStyleLine != 0)
        {
            strFault = "a second [style] section (the first is on line " +
                       std::to_string(nStyleLine) + ")";
            return nLine;
        }
        nStyleLine = nLine;
    }
    return 0;
}

} // namespace

std::string CStyleFault::Describe() const
{
    const std::string strFile = EscapeControls(m_strFile);
    if (m_nLine == 0)
        return strFile + ": " + m_strFault;
    return strFile + ":" + std::to_string(m_nLine) + ": " + m_strFault;
}

std::string FindStyleFile(std::string_view strFolder, std::vector<std::string>* pSkipped)
{
    std::string strDir(strFolder);
    while (true)
    {
        const std::string strCandidate =
            (strDir == "/" ? std::string() : strDir) + "/" + std::string(kStyleFileName);
        // The name's owner, then for a link the owner of what it leads to; a link that
        // leads nowhere is the user's own fault to see.
        struct stat st;
        bool bFound = lstat(strCandidate.c_str(), &st) == 0;
        if (!bFound && errno != ENOENT && errno != ENOTDIR)
            return strCandidate;
        if (bFound && IsPermittedOwner(st.st_uid, kStyleOwners) && S_ISLNK(st.st_mode) &&
            stat(strCandidate.c_str(), &st) != 0)
            return strCandidate;
        if (bFound && !IsPermittedOwner(st.st_uid, kStyleOwners))
        {
            if (pSkipped)
                pSkipped->push_back("skipped " + EscapeControls(strCandidate) + ": owned by " +
                                    AccountName(st.st_uid, "uid "));
            bFound = false;
        }
        if (bFound)
            return strCandidate;
        if (strDir == "/" || strDir.empty())
            return {};
        strDir = DirectoryOf(strDir);
    }
}

std::string HeaderFolderOf(std::string_view strFileName)
{
    // Any extension does: the folder is the same for every one of them.
    return std::string(DirectoryOf(CleanPath(std::string(strFileName) + ".h")));
}

bool ReadStyleFile(const std::string& strPath, CStyleInEffect& style, CStyleFault& fault,
                   FileOwners nOwners)
{
    std::string strBytes;
    std::string strFault;
    CUserFile file = OpenStyleInput(strPath, nOwners, strFault);
    if (!file.Ok() || !ReadStyleInput(file, kMaxStyleFileBytes, "a style file", strBytes, strFault))
        return Fail(fault, strPath, 0, std::move(strFault));
    if (strBytes.find('\0') != std::string::npos)
        return Fail(fault, strPath, 0, "is no text (it holds a NUL byte)");
    // A byte-order mark that an editor put first is no part of the first line.
    if (strBytes.starts_with("\xEF\xBB\xBF"))
        strBytes.erase(0, 3);
    if (std::string strFault; const std::size_t nLine = LayoutFault(strBytes, strFault))
        return Fail(fault, strPath, nLine, std::move(strFault));

    const CProfileText text(strBytes);
    for (const auto& line : text.SectionLines({}))
        return Fail(fault, strPath, line.m_nLine,
                    "\"" + line.m_strText + "\" stands before the [style] section");

    // The comment above a key may tell what a learnt style learnt it from.
    std::vector<std::string> rawLines;
    for (std::string_view strRest = strBytes; !strRest.empty();)
    {
        const std::size_t nFeed = strRest.find('\n');
        std::string strLine(strRest.substr(0, nFeed));
        if (strLine.ends_with('\r'))
            strLine.pop_back();
        rawLines.push_back(std::move(strLine));
        strRest.remove_prefix(nFeed == std::string_view::npos ? strRest.size() : nFeed + 1);
    }
    CStyleInEffect result = style;
    result.m_strFile = strPath;
    result.m_style.m_strStyleFolder = DirectoryOf(CleanPath(strPath));
    std::array<std::size_t, kStyleKeyCount> lineOfKey{};
    for (const auto& line : text.SectionLines(kSection))
    {
        if (!line.m_bSetting)
            return Fail(fault, strPath, line.m_nLine,
                        "\"" + line.m_strText + "\" is no setting (key = value)");
        const std::size_t nKey = FindStyleKey(LowerAscii(line.m_strKey));
        if (nKey == kStyleKeyCount)
            return Fail(fault, strPath, line.m_nLine,
                        "unknown key \"" + line.m_strKey + "\" (keys: " + KeyList() + ")");
        if (lineOfKey[nKey] != 0)
            return Fail(fault, strPath, line.m_nLine,
                        std::string(StyleKeys()[nKey].m_strName) + " is set again (first on line " +
                            std::to_string(lineOfKey[nKey]) + ")");
        if (std::string strFault = SetStyleValue(result.m_style, nKey, line.m_strValue);
            !strFault.empty())
            return Fail(fault, strPath, line.m_nLine, std::move(strFault));
        lineOfKey[nKey] = line.m_nLine;
        result.m_origins[nKey] = {CStyleOrigin::File, line.m_nLine};
        result.m_learnt[nKey].clear();
        if (line.m_nLine >= 2 && line.m_nLine - 2 < rawLines.size() &&
            rawLines[line.m_nLine - 2].starts_with(kLearntFrom))
            result.m_learnt[nKey] = rawLines[line.m_nLine - 2].substr(kLearntFrom.size());
    }
    style = std::move(result);
    return true;
}

bool LookUpStyle(std::string_view strFileName, CStyleInEffect& style, CStyleFault& fault)
{
    std::vector<std::string> skipped;
    const std::string strFile = FindStyleFile(HeaderFolderOf(strFileName), &skipped);
    if (!strFile.empty() && !ReadStyleFile(strFile, style, fault, kStyleOwners))
        return false;
    style.m_skippedFiles = std::move(skipped);
    return true;
}

std::string NewStyleFileText()
{
    return NewStyleFileText(COutputStyle(), "Every key is at its classic value");
}

std::string NewStyleFileText(const COutputStyle& style, std::string_view strWhich,
                             const std::array<std::string, kStyleKeyCount>* pNotes)
{
    std::string str = "; The style of the files C++ Halvern writes in this folder and below.\n"
                      "; " +
                      std::string(strWhich) +
                      "; change those you want.\n"
                      "[style]\n";
    for (std::size_t i = 0; i < kStyleKeyCount; ++i)
    {
        const CStyleKey& key = StyleKeys()[i];
        str += "; " + std::string(key.m_strPurpose) + "\n";
        if (pNotes && !(*pNotes)[i].empty())
        {
            // One line, whatever the files learnt from are named.
            std::string strNote = (*pNotes)[i];
            std::replace_if(
                strNote.begin(), strNote.end(),
                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
            str += (strNote.starts_with("not learnt") ? "; " : std::string(kLearntFrom)) + strNote +
                   "\n";
        }
        const std::string strValue = StyleValue(style, i);
        str += std::string(key.m_strName) + (strValue.empty() ? " =\n" : " = " + strValue + "\n");
    }
    return str;
}
