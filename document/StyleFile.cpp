#include "StyleFile.h"

#include "ProfileText.h"
#include "support/Ascii.h"
#include "support/FileStart.h"
#include "support/Path.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace
{

// A style file is a handful of lines; anything much larger is no style file.
constexpr std::size_t kMaxStyleFileBytes = 64 * 1024;

constexpr std::string_view kSection = "style";

std::string KeyList()
{
    std::string str;
    for (const CStyleKey& key : StyleKeys())
        str += (str.empty() ? "" : ", ") + std::string(key.m_strName);
    return str;
}

bool Fail(CStyleFault& fault, const std::string& strPath, std::size_t nLine, std::string strFault)
{
    fault.m_strFile = strPath;
    fault.m_nLine = nLine;
    fault.m_strFault = std::move(strFault);
    return false;
}

} // namespace

std::string CStyleFault::Describe() const
{
    if (m_nLine == 0)
        return m_strFile + ": " + m_strFault;
    return m_strFile + ":" + std::to_string(m_nLine) + ": " + m_strFault;
}

std::string FindStyleFile(std::string_view strFolder)
{
    std::string strDir(strFolder);
    while (true)
    {
        const std::string strCandidate =
            (strDir == "/" ? std::string() : strDir) + "/" + std::string(kStyleFileName);
        struct stat st;
        if (stat(strCandidate.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR))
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

bool ReadStyleFile(const std::string& strPath, CStyleInEffect& style, CStyleFault& fault)
{
    std::string strBytes;
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0)
        return Fail(fault, strPath, 0, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(fault, strPath, 0, "is no file");
    if (const int nErr = ReadFileStart(strPath, kMaxStyleFileBytes + 1, strBytes))
        return Fail(fault, strPath, 0, std::strerror(nErr));
    if (strBytes.size() > kMaxStyleFileBytes)
        return Fail(fault, strPath, 0, "is larger than 64 KiB, too large for a style file");
    if (strBytes.find('\0') != std::string::npos)
        return Fail(fault, strPath, 0, "is no text (it holds a NUL byte)");

    const CProfileText text(strBytes);
    for (const auto& line : text.SectionLines({}))
        return Fail(fault, strPath, line.m_nLine,
                    "\"" + line.m_strText + "\" stands before the [style] section");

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
    }
    style = std::move(result);
    return true;
}

bool LookUpStyle(std::string_view strFileName, CStyleInEffect& style, CStyleFault& fault)
{
    const std::string strFile = FindStyleFile(HeaderFolderOf(strFileName));
    if (strFile.empty())
        return true;
    return ReadStyleFile(strFile, style, fault);
}

std::string NewStyleFileText()
{
    return NewStyleFileText(COutputStyle(), "Every key is at its classic value");
}

std::string NewStyleFileText(const COutputStyle& style, std::string_view strWhich)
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
        const std::string strValue = StyleValue(style, i);
        str += std::string(key.m_strName) + (strValue.empty() ? " =\n" : " = " + strValue + "\n");
    }
    return str;
}
