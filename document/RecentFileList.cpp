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
    // A path that a higher key holds already is not listed twice: the entries after
    // it move up.
    m_entries = {};
    int nEntry = 0;
    for (int i = 0; i < kSize; ++i)
    {
        std::string strPath = settings.GetString(kSection, KeyOf(i));
        const auto itEnd = m_entries.begin() + nEntry;
        if (!strPath.empty() && std::find(m_entries.begin(), itEnd, strPath) != itEnd)
            continue;
        m_entries[nEntry++] = std::move(strPath);
    }
}

bool CRecentFileList::Save(CProfileFile& settings) const
{
    // An entry that cannot be written (a path with a line break) takes no key: the
    // entries after it move up, so that no key keeps an older path that the list
    // also holds further down.
    bool bOk = true;
    int nKey = 0;
    for (int i = 0; i < Count(); ++i)
    {
        if (settings.WriteString(kSection, KeyOf(nKey), m_entries[i]))
            ++nKey;
        else
            bOk = false;
    }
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
