#include "TerminalHost.h"

#include "Diagnostics.h"
#include "support/Clock.h"

#include <iostream>
#include <string>
#include <unistd.h>

void CTerminalHost::ShowMessage(const std::string& strText)
{
    PrintMessage(strText);
}

void CTerminalHost::ShowFileFailure(const std::string& strText, const CFileError& error)
{
    PrintMessage(strText);
    PrintMessage(FailureText(error));
}

void CTerminalHost::ShowNotice(const std::string& strText)
{
    PrintMessage(strText);
}

bool CTerminalHost::AskYesNo(const std::string& strText)
{
    if (m_bYesToAll)
        return true;
    PrintMessage(strText);
    if (!isatty(STDIN_FILENO))
    {
        std::cerr << "[y/N] n (standard input is not a terminal; --yes replaces)" << std::endl;
        return false;
    }
    std::cerr << "[y/N] " << std::flush;
    std::string strAnswer;
    if (!std::getline(std::cin, strAnswer))
    {
        std::cerr << std::endl;
        return false;
    }
    return !strAnswer.empty() && (strAnswer[0] == 'y' || strAnswer[0] == 'Y');
}

std::time_t CTerminalHost::Now()
{
    return CurrentTime();
}
