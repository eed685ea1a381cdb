#include "TemplateSource.h"

#include "DocumentFile.h"
#include "StringTable.h"
#include "TolvaneFileInfo.h"

#include <sys/stat.h>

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
    struct stat st;
    if (lstat(strPath.c_str(), &st) == 0 &&
        !host.AskYesNo(strPath + std::string(LoadResString(IDS_FILE_EXISTS))))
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
