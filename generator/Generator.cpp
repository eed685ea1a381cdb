#include "Generator.h"

#include "HeaderBody.h"
#include "ImplementationBody.h"
#include "ReplaceVariable.h"
#include "TextWriter.h"
#include "resources/StringTable.h"
#include "support/Clock.h"
#include "support/CodePage1252.h"
#include "support/FileErrors.h"
#include "support/Path.h"
#include "support/ReplacementFile.h"

#include <sys/stat.h>

namespace
{

// The maker's notice that ends the banner's second line.
constexpr std::string_view kMakersNotice = "(c) the C++ Halvern authors";

void Tell(CHost& host, unsigned nId)
{
    host.ShowMessage(Cp1252ToUtf8(LoadResString(nId)));
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Banner()
{
    std::string str(69, '/');
    str += "\r\n// Halvern Version <Version> ";
    str += kMakersNotice;
    str += "\r\n";
    return str;
}

} // namespace

bool IsValidClassName(const std::string& strName, CHost& host)
{
    for (std::size_t i = 0; i < strName.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(strName[i]);
        const bool bValid = c == '_' || IsLetter(c) || (i > 0 && c >= '0' && c <= '9');
        if (!bValid)
        {
            host.ShowMessage("\"" + Cp1252ToUtf8(strName) +
                             Cp1252ToUtf8(LoadResString(IDS_BAD_NAME)));
            return false;
        }
    }
    return true;
}

bool ConfirmReplace(const std::string& strPath, CHost& host)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) != 0 ||
           host.AskYesNo(strPath + Cp1252ToUtf8(LoadResString(IDS_FILE_EXISTS)));
}

bool PrepareClassFiles(CClassSpec& spec, CHost& host, CClassFiles& files)
{
    if (spec.m_strClassName == spec.m_strBaseClassName)
    {
        Tell(host, IDS_SAME_NAMES);
        return false;
    }
    if (spec.m_strClassName.empty())
    {
        Tell(host, IDS_NO_NAME);
        return false;
    }
    if (!IsValidClassName(spec.m_strClassName, host))
        return false;
    if (!spec.m_strBaseClassName.empty() && !IsValidClassName(spec.m_strBaseClassName, host))
        return false;

    LowerCaseFileName(spec.m_strFileName);
    files.m_strHeaderPath = spec.m_strFileName + ".h";
    files.m_strImplementationPath = spec.m_strFileName + ".cpp";

    // The path may hold any character; what enters the files must be code page 1252.
    const std::string strBaseName = BaseNameOf(files.m_strImplementationPath);
    try
    {
        files.m_strFileName = Utf8ToCp1252(strBaseName);
    }
    catch (const CEncodingError& error)
    {
        host.ShowMessage(FormatResString(IDS_FILE_NAME_CHARSET, {strBaseName, error.Describe()}));
        return false;
    }
    return true;
}

void BuildClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                     std::string_view strHTemplate, std::string_view strCppTemplate,
                     std::time_t tNow, CClassFiles& files)
{
    const std::string strBanner = Banner();
    std::string strHPrologue = strBanner + std::string(strHTemplate);
    std::string strCppPrologue = strBanner + std::string(strCppTemplate);

    const std::pair<std::string_view, std::string> values[] = {
        {kVarClassName, spec.m_strClassName},
        {kVarVersion, std::string(LoadResString(IDS_VERSION))},
        {kVarFileName, files.m_strFileName},
        {kVarToday, FormatToday(tNow)},
    };
    for (const auto& [strVariable, strValue] : values)
    {
        ReplaceVariable(strHPrologue, strVariable, strValue);
        ReplaceVariable(strCppPrologue, strVariable, strValue);
    }

    CCrLfText header;
    header.Write(strHPrologue);
    header.Write("\r\n");
    WriteHeaderBody(header, spec, more);
    files.m_strHeader = header.TakeBytes();

    CCrLfText implementation;
    implementation.Write(strCppPrologue);
    WriteImplementationBody(implementation, spec, more);
    files.m_strImplementation = implementation.TakeBytes();
}

GenerationResult GenerateClassFiles(CClassSpec& spec, const CMoreOptions& more,
                                    const std::string& strHTemplate,
                                    const std::string& strCppTemplate, CHost& host)
{
    CClassFiles files;
    if (!PrepareClassFiles(spec, host, files))
        return GenerationResult::Refused;

    for (const std::string* pPath : {&files.m_strHeaderPath, &files.m_strImplementationPath})
    {
        if (!ConfirmReplace(*pPath, host))
            return GenerationResult::Declined;
    }

    try
    {
        BuildClassFiles(spec, more, strHTemplate, strCppTemplate, host.Now(), files);
        CReplacementFile implementation(files.m_strImplementationPath);
        CReplacementFile header(files.m_strHeaderPath);
        header.Write(files.m_strHeader);
        implementation.Write(files.m_strImplementation);
        CommitTogether({&header, &implementation});
    }
    catch (const CFileError&)
    {
        Tell(host, IDS_IO_ERROR);
        return GenerationResult::Failed;
    }
    catch (const std::bad_alloc&)
    {
        Tell(host, IDS_NO_MEMORY);
        return GenerationResult::Failed;
    }
    return GenerationResult::Written;
}
