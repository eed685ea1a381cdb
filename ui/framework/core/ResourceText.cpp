/*
 * Finds texts by number and turns their code page 1252 bytes into Unicode. ResString asks the
 * program's table first and the framework's second; the application title is kept here as well, as
 * one shared string.
 */
#include "ResourceText.h"

#include "FrameworkIds.h"
#include "resources/StringTable.h"
#include "support/CodePage1252.h"

#include <algorithm>
#include <iterator>

namespace
{

struct CFrameworkString
{
    unsigned nId;
    std::string_view strText;
};

constexpr CFrameworkString kFrameworkStrings[] = {
#define FRAMEWORK_STRING(symbol, id, text) {id, text},
#include "FrameworkStrings.def"
#undef FRAMEWORK_STRING
};

QString& AppTitleText()
{
    static QString s_strTitle;
    return s_strTitle;
}

} // namespace

QString FromCp1252(std::string_view strBytes)
{
    return QString::fromStdString(Cp1252ToUtf8(strBytes));
}

std::string_view LoadFrameworkString(unsigned nId)
{
    const auto* pEnd = std::end(kFrameworkStrings);
    const auto* pFound = std::find_if(std::begin(kFrameworkStrings), pEnd,
                                      [nId](const CFrameworkString& s) { return s.nId == nId; });
    // An unknown number gives an empty view, which ResString passes on as an empty string.
    return pFound == pEnd ? std::string_view() : pFound->strText;
}

QString ResString(unsigned nId)
{
    std::string_view strText = LoadResString(nId);
    // An empty entry in the program's table counts as missing, so the framework's text of that
    // number takes its place.
    if (strText.empty())
        strText = LoadFrameworkString(nId);
    return FromCp1252(strText);
}

void SetAppTitle(const QString& strTitle)
{
    AppTitleText() = strTitle;
}

QString AppTitle()
{
    return AppTitleText();
}

QString WithoutMnemonic(const QString& str)
{
    QString strOut;
    strOut.reserve(str.size());
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        if (str[i] == u'&')
        {
            // The second '&' of a pair is skipped once the first is kept: "Save && &Exit" becomes
            // "Save & Exit". A lone '&' at the end is dropped.
            if (i + 1 < str.size() && str[i + 1] == u'&')
            {
                strOut += u'&';
                ++i;
            }
            continue;
        }
        strOut += str[i];
    }
    return strOut;
}
