// halvern-gen: writes a class skeleton from the command line with the same engine
// as the desktop program.

#include "CommandLine.h"
#include "TemplateSource.h"
#include "TerminalHost.h"
#include "generator/Generator.h"
#include "resources/StringTable.h"

#include <cstdio>
#include <iostream>
#include <vector>

namespace
{

enum ExitStatus
{
    kExitOk = 0,
    kExitRefused = 1,
    kExitUsage = 2,
    kExitFailure = 3,
};

int UsageError(const std::string& strError)
{
    std::cerr << "halvern-gen: " << strError << "\nTry 'halvern-gen --help' for more information."
              << std::endl;
    return kExitUsage;
}

bool WriteAll(std::FILE* pFile, const std::string& strBytes)
{
    return std::fwrite(strBytes.data(), 1, strBytes.size(), pFile) == strBytes.size();
}

int PrintClassFiles(CGenCommand& cmd, const CHeaderTexts& texts, CTerminalHost& host)
{
    CClassFiles files;
    if (!PrepareClassFiles(cmd.m_spec, host, files))
        return kExitRefused;
    try
    {
        BuildClassFiles(cmd.m_spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation,
                        host.Now(), files);
    }
    catch (const std::bad_alloc&)
    {
        host.ShowMessage(std::string(LoadResString(IDS_NO_MEMORY)));
        return kExitFailure;
    }
    if (!WriteAll(stdout, files.m_strHeader) || !WriteAll(stdout, files.m_strImplementation) ||
        std::fflush(stdout) != 0)
    {
        host.ShowMessage(std::string(LoadResString(IDS_IO_ERROR)));
        return kExitFailure;
    }
    return kExitOk;
}

int Generate(CGenCommand& cmd, CTerminalHost& host)
{
    if (const std::string strRefusal = MakeClassOptions(cmd); !strRefusal.empty())
    {
        host.ShowMessage(strRefusal);
        return kExitRefused;
    }
    CHeaderTexts texts;
    std::string strMessage;
    if (!LoadHeaderTexts(cmd, texts, strMessage))
    {
        host.ShowMessage(strMessage);
        return kExitFailure;
    }
    if (cmd.m_bPrint)
        return PrintClassFiles(cmd, texts, host);

    switch (GenerateClassFiles(cmd.m_spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation,
                               host))
    {
    case GenerationResult::Written:
        // The run put the last component of the stem in lower case, as the paths have it.
        if (cmd.m_bVerbose)
            std::cout << "halvern-gen: wrote " << cmd.m_spec.m_strFileName << ".h\n"
                      << "halvern-gen: wrote " << cmd.m_spec.m_strFileName << ".cpp\n";
        return kExitOk;
    case GenerationResult::Refused:
    case GenerationResult::Declined:
        return kExitRefused;
    case GenerationResult::Failed:
        break;
    }
    return kExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    CGenCommand cmd;
    if (const std::string strError = ParseCommandLine(args, cmd); !strError.empty())
        return UsageError(strError);

    CTerminalHost host(cmd.m_bYes);
    switch (cmd.m_nAction)
    {
    case CGenCommand::Help:
        std::cout << UsageText();
        return kExitOk;
    case CGenCommand::Version:
        std::cout << "halvern-gen " << LoadResString(IDS_VERSION) << "\n";
        return kExitOk;
    case CGenCommand::NewTemplate:
    {
        const int nStatus = WriteNewTemplate(cmd.m_strNewTemplatePath, host);
        if (nStatus == kExitOk && cmd.m_bVerbose)
            std::cout << "halvern-gen: wrote " << cmd.m_strNewTemplatePath << "\n";
        return nStatus;
    }
    case CGenCommand::Generate:
        break;
    }
    return Generate(cmd, host);
}
