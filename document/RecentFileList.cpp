#include "RecentFileList.h"

#include "ProfileFile.h"

#include <algorithm>

namespace
{

std::string KeyOf(int nIndex)
{
    return "File" + std::to_string(nIndex + 1);
}

} // namespace

void CRecentFileList::Add(const std::string& strPath)
{
    if (strPath.empty())
        return;
    int nFound = kSize - 1;
    for (int i = 0; i < kSize - 1; ++i)
        if (m_entries[i] == strPath)
        {
            nFound = i;
            break;
        }
    // Entries 1 .. nFound move down one place over the found (or the last) entry.
    for (int i = nFound; i > 0; --i)
        m_entries[i] = std::move(m_entries[i - 1]);
    m_entries[0] = strPath;
}

int CRecentFileList::Count() const
{
    return static_cast<int>(std::find(m_entries.begin(), m_entries.end(), std::string()) -
                            m_entries.begin());
}

void CRecentFileList::Load(const CProfileFile& settings)
{
    for (int i = 0; i < kSize; ++i)
        m_entries[i] = settings.GetString(kSection, KeyOf(i));
}

bool CRecentFileList::Save(CProfileFile& settings) const
{
    bool bOk = true;
    for (int i = 0; i < Count(); ++i)
        bOk = settings.WriteString(kSection, KeyOf(i), m_entries[i]) && bOk;
    return bOk;
}

std::string CRecentFileList::MenuItemText(int nIndex, std::string_view strCurrentDir) const
{
    std::string_view strPath = Entry(nIndex);
    if (strPath.empty())
        return {};
    if (!strCurrentDir.empty())
    {
        // The directory with its closing slash, compared exactly over that length.
        std::string strPrefix(strCurrentDir);
        if (strPrefix.back() != '/')
            strPrefix += '/';
        if (strPath.size() > strPrefix.size() && strPath.substr(0, strPrefix.size()) == strPrefix)
            strPath.remove_prefix(strPrefix.size());
    }

    std::string strText = "&" + std::to_string(nIndex + 1) + " ";
    for (char c : strPath)
    {
        if (c == '&')
            strText += '&';
        strText += c;
    }
    return strText;
}

std::vector<std::string> CRecentFileList::MenuItemTexts(std::string_view strCurrentDir) const
{
    std::vector<std::string> texts;
    for (int i = 0; i < Count(); ++i)
        texts.push_back(MenuItemText(i, strCurrentDir));
    return texts;
}
