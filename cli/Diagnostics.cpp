#include "Diagnostics.h"

#include <cstring>
#include <iostream>

void PrintMessage(std::string_view strText)
{
    std::cerr << "halvern-gen: " << strText << std::endl;
}

std::string FailureText(std::string_view strVerb, std::string_view strPath, int nErrno)
{
    std::string str = "cannot " + std::string(strVerb) + " " + std::string(strPath);
    if (nErrno != 0)
        str += std::string(": ") + std::strerror(nErrno);
    return str;
}

std::string FailureText(const CFileError& error)
{
    const char* szVerb = "create";
    if (error.m_nStage == CFileError::Write)
        szVerb = "write";
    else if (error.m_nStage == CFileError::Commit)
        szVerb = "put in place";
    return FailureText(szVerb, error.m_strPath, error.m_nErrno);
}
