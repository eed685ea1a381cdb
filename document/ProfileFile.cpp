#include "ProfileFile.h"

#include "ProfileText.h"
#include "support/FileErrors.h"
#include "support/ReplacementFile.h"
#include "support/UserFile.h"

#include <cerrno>
#include <new>
#include <sys/stat.h>

namespace
{

// A settings file is a few hundred bytes; anything this large is not one of ours.
constexpr std::size_t kMaxProfileBytes = 1 << 20;

constexpr CUserFileRules kSettingsFile = {.m_nOwners = FileOwners::Anyone,
                                          .m_nMaxBytes = kMaxProfileBytes,
                                          .m_bFollowLinks = true,
                                          .m_nLinkOwners = FileOwners::Anyone};

// Makes the folder that holds strPath, and its parents, where they are missing.
void MakeParentDirectories(const std::string& strPath)
{
    // Starts at 1 to skip the root slash: "/a/b/c.ini" makes "/a" and then "/a/b". The last step
    // is the file's own name and is never made a folder.
    for (std::size_t nSlash = strPath.find('/', 1); nSlash != std::string::npos;
         nSlash = strPath.find('/', nSlash + 1))
    {
        const std::string strDir = strPath.substr(0, nSlash);
        // Settings are private to the user.
        if (mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST)
            return; // the write that follows reports the failure
    }
}

} // namespace

CProfileFile::CProfileFile(std::string strPath) : m_strPath(std::move(strPath)) {}

CProfileFile::Content CProfileFile::Load(CProfileText& text, std::string& strBytes) const
{
    if (m_strPath.empty())
        return Content::Unusable;
    // The user's links are followed (a settings file kept elsewhere); anything but a
    // regular file (a named pipe, a link to /dev/null) is never read or replaced.
    const CUserFile file = ReadUserFile(m_strPath, kSettingsFile, strBytes);
    if (file.Fault() == UserFileFault::Missing)
        return Content::Missing;
    if (!file.Ok() || strBytes.find('\0') != std::string::npos)
        return Content::Unusable;
    text = CProfileText(strBytes);
    return Content::Usable;
}

std::optional<std::string> CProfileFile::Find(std::string_view strSection,
                                              std::string_view strKey) const
{
    try
    {
        CProfileText text;
        std::string strBytes;
        if (Load(text, strBytes) == Content::Usable)
            return text.Find(strSection, strKey);
    }
    catch (const std::bad_alloc&)
    {
    }
    return std::nullopt;
}

std::string CProfileFile::GetString(std::string_view strSection, std::string_view strKey,
                                    std::string_view strDefault) const
{
    auto strValue = Find(strSection, strKey);
    return strValue ? std::move(*strValue) : std::string(strDefault);
}

int CProfileFile::GetInt(std::string_view strSection, std::string_view strKey, int nDefault) const
{
    const auto strValue = Find(strSection, strKey);
    if (!strValue || strValue->empty())
        return nDefault;
    // Text without leading digits counts as 0, not as nDefault, which is kept for a missing or
    // empty value.
    return ProfileInt(*strValue);
}

bool CProfileFile::WriteString(std::string_view strSection, std::string_view strKey,
                               std::string_view strValue)
{
    try
    {
        CProfileText text;
        std::string strBytes;
        const Content nContent = Load(text, strBytes);
        if (nContent == Content::Unusable || !text.Set(strSection, strKey, strValue))
            return false;
        const std::string strNew = text.Text();
        // Text() gives back untouched lines byte for byte, so equal text means nothing changed and
        // the file need not be replaced.
        if (nContent == Content::Usable && strNew == strBytes)
            return true;
        if (nContent == Content::Missing)
            MakeParentDirectories(m_strPath);
        ReplaceFileContent(m_strPath, strNew);
        return true;
    }
    catch (const CFileError&)
    {
        return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CProfileFile::WriteInt(std::string_view strSection, std::string_view strKey, int nValue)
{
    return WriteString(strSection, strKey, std::to_string(nValue));
}
