#include "DocumentNames.h"

#include "resources/StringTable.h"

namespace
{

// The length of the first nCount UTF-8 characters of str.
std::size_t CharactersLength(const std::string& str, std::size_t nCount)
{
    std::size_t nPos = 0;
    for (; nPos < str.size() && nCount > 0; --nCount)
    {
        ++nPos;
        while (nPos < str.size() && (static_cast<unsigned char>(str[nPos]) & 0xC0) == 0x80)
            ++nPos;
    }
    return nPos;
}

} // namespace

std::string ProposedSaveAsName(const std::string& strPathName, const std::string& strTitle)
{
    if (!strPathName.empty())
        return strPathName;
    std::string strName = strTitle.substr(0, CharactersLength(strTitle, 8));
    const auto nStop = strName.find_first_of(" #%;/\\");
    if (nStop != std::string::npos)
        strName.resize(nStop);
    return strName;
}

std::string SaveChangesPrompt(const std::string& strPathName)
{
    const std::string strName =
        strPathName.empty() ? std::string(LoadResString(IDS_DOC_UNTITLED)) : strPathName;
    return FormatResString(IDS_DOC_SAVE_CHANGES, {strName});
}
