/*
 * Decodes code page 1252 text into QString by way of UTF-8; string table entries take the same
 * path.
 */
#include "ResourceText.h"

#include "resources/ResourceIds.h"
#include "support/CodePage1252.h"

QString FromCp1252(std::string_view strBytes)
{
    return QString::fromStdString(Cp1252ToUtf8(strBytes));
}

QString ResString(unsigned nId)
{
    return FromCp1252(LoadResString(nId));
}

QString AppTitle()
{
    return ResString(IDS_APP_TITLE);
}
