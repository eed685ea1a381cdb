#pragma once

#include "CommandLine.h"
#include "generator/Host.h"

#include <string>

// The two header texts of a run: from the template document named by --template,
// or the texts a new document starts with.
struct CHeaderTexts
{
    std::string m_strHeader;
    std::string m_strImplementation;
};

// False with the document's read failure in strMessage.
bool LoadHeaderTexts(const CGenCommand& cmd, CHeaderTexts& texts, std::string& strMessage);

// --new-template: writes a document holding the default texts, asking first (through
// host) when strPath exists. Returns the exit status.
int WriteNewTemplate(const std::string& strPath, CHost& host);
