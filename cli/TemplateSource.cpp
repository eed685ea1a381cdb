#include "TemplateSource.h"

#include "document/DocumentFile.h"
#include "document/TolvaneFileInfo.h"
#include "generator/Generator.h"

bool LoadHeaderTexts(const CGenCommand& cmd, CHeaderTexts& texts, std::string& strMessage)
{
    CTolvaneFileInfo info;
    if (cmd.m_bHasTemplate)
    {
        if (!ReadTemplateDocument(cmd.m_strTemplatePath, info, strMessage))
            return false;
    }
    else
        info.SetDefaults();
    texts.m_strHeader = std::move(info.m_strHFileHeader);
    texts.m_strImplementation = std::move(info.m_strCppFileHeader);
    return true;
}

int WriteNewTemplate(const std::string& strPath, CHost& host)
{
    if (!ConfirmReplace(strPath, host))
        return 1;
    CTolvaneFileInfo info;
    info.SetDefaults();
    std::string strMessage;
    if (!WriteTemplateDocument(strPath, info, strMessage))
    {
        host.ShowMessage(strMessage);
        return 3;
    }
    return 0;
}
