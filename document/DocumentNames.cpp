/*
 * Works out the file name and the question shown to the user when a document is saved or closed.
 */
#include "DocumentNames.h"

#include "resources/StringTable.h"
#include "support/Utf8.h"

std::string ProposedSaveAsName(const std::string& strPathName, const std::string& strTitle)
{
    if (!strPathName.empty())
        return strPathName;
    std::string strName(FirstUtf8Characters(strTitle, 8));
    // "Letter #1" is first cut to "Letter #", then to "Letter". A title that starts with a stop
    // character gives an empty name.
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
