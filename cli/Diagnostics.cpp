#include "Diagnostics.h"

#include "resources/StringTable.h"

#include <cerrno>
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

std::vector<std::string> DocumentFailureMessages(const std::string& strPath,
                                                 const CDocumentFailure& failure)
{
    const char* szVerb = failure.m_bWriting ? "write" : "read";
    const int nErr = failure.m_nErrno;
    if (nErr == EACCES || nErr == EPERM || nErr == EISDIR)
        return {FailureText(szVerb, strPath, nErr)};
    std::vector<std::string> messages = {failure.m_strMessage};
    if (nErr != 0)
        messages.push_back(FailureText(szVerb, strPath, nErr));
    else if (failure.m_strMessage == LoadResString(IDS_DOC_BAD_FORMAT))
        messages.push_back(strPath + " ends before its two texts are complete");
    return messages;
}
