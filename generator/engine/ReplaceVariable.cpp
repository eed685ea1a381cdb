#include "ReplaceVariable.h"

void ReplaceVariable(std::string& strText, std::string_view strVariable, std::string_view strValue)
{
    if (strVariable.empty() || strValue.empty())
        return;

    // Matches are found in the original text without overlap; since the scan
    // resumes right after each inserted value, this is the same result as
    // rescanning the rebuilt text from that point.
    std::size_t nMatch = strText.find(strVariable);
    if (nMatch == std::string::npos)
        return;

    // At most one occurrence in every V bytes: reserving for that many keeps the
    // result from growing step by step.
    std::string strResult;
    std::size_t nCapacity = strText.size();
    if (strValue.size() > strVariable.size())
        nCapacity += (strText.size() / strVariable.size()) * (strValue.size() - strVariable.size());
    strResult.reserve(nCapacity);
    std::size_t nFrom = 0;
    while (nMatch != std::string::npos)
    {
        strResult.append(strText, nFrom, nMatch - nFrom);
        strResult.append(strValue);
        nFrom = nMatch + strVariable.size();
        nMatch = strText.find(strVariable, nFrom);
    }
    strResult.append(strText, nFrom, std::string::npos);
    strText = std::move(strResult);
}
