#pragma once

#include "generator/ClassSpec.h"

#include <string>
#include <vector>

// The command line of halvern-gen, parsed but not yet converted: texts are as the
// terminal gave them (UTF-8).
struct CGenCommand
{
    enum Action
    {
        Generate,
        Help,
        Version,
        NewTemplate,
    };

    Action m_nAction = Generate;
    CClassSpec m_spec;   // flags set; the three names are filled by MakeClassOptions
    CMoreOptions m_more; // flags and kind set; the schema is filled by MakeClassOptions
    std::string m_strClassName;
    std::string m_strBaseClassName;
    std::string m_strFileName;
    std::string m_strSchema;
    std::string m_strTemplatePath;
    std::string m_strNewTemplatePath;
    bool m_bHasTemplate = false;
    bool m_bYes = false;
    bool m_bPrint = false;
};

// Parses the arguments after the program's name. Returns an empty text on success,
// else the usage error to report. Applies the rules the Create Class and More
// dialogs enforce, so that what they would not allow is a usage error here too.
std::string ParseCommandLine(const std::vector<std::string>& args, CGenCommand& cmd);

// Puts the names and the schema into cmd's records in code page 1252. Returns an
// empty text on success, else a message naming the character that cannot be held.
std::string MakeClassOptions(CGenCommand& cmd);

// The text of --help.
std::string UsageText();
