/*
 * Converts the two edit texts to document bytes and stores them together or not at all. A
 * character that cannot be encoded arrives as an exception and leaves as a message worded for the
 * use at hand.
 */
#include "EditTexts.h"

#include "TolvaneFileInfo.h"
#include "resources/StringTable.h"
#include "support/CodePage1252.h"

#include <utility>

namespace
{

bool Convert(std::string_view strEdit, unsigned nNameId, TextUse nUse, std::string& strBytes,
             std::string& strMessage)
{
    try
    {
        strBytes = EditTextToCp1252(strEdit);
        return true;
    }
    catch (const CEncodingError& error)
    {
        const unsigned nId = nUse == TextUse::Save ? IDS_DOC_CHARSET_SAVE : IDS_DOC_CHARSET_CREATE;
        strMessage = FormatResString(nId, {LoadResString(nNameId), error.Describe()});
        return false;
    }
}

} // namespace

bool EditTextsToFileInfo(std::string_view strHEdit, std::string_view strCppEdit, TextUse nUse,
                         CTolvaneFileInfo& info, std::string& strMessage)
{
    // Both results wait in locals until both conversions succeed. The header text goes first, so
    // its fault is the one reported when both have one.
    std::string strH, strCpp;
    if (!Convert(strHEdit, IDS_DOC_H_TEXT, nUse, strH, strMessage) ||
        !Convert(strCppEdit, IDS_DOC_CPP_TEXT, nUse, strCpp, strMessage))
        return false;
    info.m_strHFileHeader = std::move(strH);
    info.m_strCppFileHeader = std::move(strCpp);
    return true;
}
