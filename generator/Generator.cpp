#include "Generator.h"

#include "ClassRules.h"
#include "CppNames.h"
#include "HeaderBody.h"
#include "ImplementationBody.h"
#include "ReplaceVariable.h"
#include "TextWriter.h"
#include "resources/StringTable.h"
#include "support/AuthorIdentity.h"
#include "support/Clock.h"
#include "support/CodePage1252.h"
#include "support/CommitIntent.h"
#include "support/FileErrors.h"
#include "support/FileLock.h"
#include "support/Path.h"
#include "support/ReplacementFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace
{

// The maker's notice that ends the banner's second line.
constexpr std::string_view kMakersNotice = "(c) the C++ Halvern authors";

void Tell(CHost& host, unsigned nId)
{
    host.ShowMessage(Cp1252ToUtf8(LoadResString(nId)));
}

// The lock and the record of an unfinished run of a stem: hidden files beside its
// targets, named after the stem.
constexpr std::string_view kLockSuffix = ".halvern-lock";
constexpr std::string_view kIntentSuffix = ".halvern-intent";

std::string StemSidePath(const std::string& strStem, std::string_view strSuffix)
{
    return std::string(DirectoryOf(strStem)) + "/." +
           std::string(FileNameOf(strStem).substr(0, 200)) + std::string(strSuffix);
}

// Tells the host that the run waits for its turn, and that the wait is over once the
// object goes, however it goes.
class CWaitNotice
{
public:
    explicit CWaitNotice(CHost& host) : m_host(host) {}
    ~CWaitNotice()
    {
        if (m_bBegun)
            m_host.WaitEnds();
    }
    CWaitNotice(const CWaitNotice&) = delete;
    CWaitNotice& operator=(const CWaitNotice&) = delete;

    void Begin()
    {
        m_bBegun = true;
        m_host.WaitBegins();
    }

private:
    CHost& m_host;
    bool m_bBegun = false;
};

bool AskReplace(const std::string& strPath, CHost& host)
{
    return host.AskYesNo(strPath + Cp1252ToUtf8(LoadResString(IDS_FILE_EXISTS)));
}

std::string Banner()
{
    std::string str(69, '/');
    str += "\r\n// Halvern Version <Version> ";
    str += kMakersNotice;
    str += "\r\n";
    return str;
}

// The variables of every run, the first of BuildClassFiles's values.
constexpr std::size_t kClassicVariables = 4;

// The values of the variables only a style has, in its encoding.
bool PrepareStyleValues(CClassFiles& files, const COutputStyle& style,
                        std::string_view strHTemplate, std::string_view strCppTemplate, CHost& host)
{
    files.m_strAuthor.clear();
    files.m_strEmail.clear();
    files.m_strProject.clear();
    files.m_strLicense.clear();
    if (style.m_strStyleFolder.empty())
        return true;
    const CAuthorIdentity author = FindAuthorIdentity(style.m_strStyleFolder);
    const std::string strProject = !style.m_strProject.empty()
                                       ? style.m_strProject
                                       : std::string(FileNameOf(style.m_strStyleFolder));
    const struct
    {
        std::string_view m_strVariable;
        const char* m_szWhat;
        const std::string& m_strValue;
        std::string& m_strTarget;
    } values[] = {
        {kVarAuthor, "author's name", author.m_strName, files.m_strAuthor},
        {kVarEmail, "author's address", author.m_strEmail, files.m_strEmail},
        {kVarProject, "project name", strProject, files.m_strProject},
        {kVarLicense, "license", style.m_strLicense, files.m_strLicense},
    };
    for (const auto& value : values)
    {
        if (style.m_nEncoding == TextEncoding::Utf8)
        {
            value.m_strTarget = value.m_strValue;
            continue;
        }
        try
        {
            value.m_strTarget = Utf8ToCp1252(value.m_strValue);
        }
        catch (const CEncodingError& error)
        {
            // Only a text that names the variable needs its value.
            if (strHTemplate.find(value.m_strVariable) == std::string_view::npos &&
                strCppTemplate.find(value.m_strVariable) == std::string_view::npos)
                continue;
            char szByte[8];
            std::snprintf(szByte, sizeof szByte, "0x%02X", static_cast<unsigned>(error.m_nBadByte));
            host.ShowMessage(
                error.m_chBad == CEncodingError::kInvalidSequence
                    ? FormatResString(IDS_TEXT_NOT_UTF8_CLI,
                                      {value.m_szWhat, value.m_strValue, szByte})
                    : FormatResString(IDS_TEXT_CHARSET_CLI,
                                      {value.m_szWhat, value.m_strValue, error.Describe()}));
            return false;
        }
    }
    return true;
}

} // namespace

bool IsValidClassName(const std::string& strName, CHost& host)
{
    // A keyword would give code such as "class class" that cannot compile.
    if (strName.empty() || IsCppName(strName))
        return true;
    host.ShowMessage("\"" + Cp1252ToUtf8(strName) + Cp1252ToUtf8(LoadResString(IDS_BAD_NAME)));
    return false;
}

bool CheckSchema(const CMoreOptions& more, CHost& host)
{
    if (!ClassRules(more.m_bHasBase, more.m_nMfcKind).m_bSchemaNeeded ||
        IsValidSchema(more.m_strSchema))
        return true;
    host.ShowMessage(FormatResString(IDS_BAD_SCHEMA, {Cp1252ToUtf8(more.m_strSchema)}));
    return false;
}

std::string ClassFileStem(std::string_view strFileName, const COutputStyle& style)
{
    for (std::string_view strExtension : {std::string_view(".h"), std::string_view(".cpp"),
                                          std::string_view(style.m_strHeaderExtension),
                                          std::string_view(style.m_strSourceExtension)})
    {
        const std::size_t nLength = strExtension.size();
        if (nLength == 0 || strFileName.size() < nLength)
            continue;
        std::string strEnd(strFileName.substr(strFileName.size() - nLength));
        LowerCaseFileName(strEnd);
        if (strEnd == strExtension)
            return std::string(strFileName.substr(0, strFileName.size() - nLength));
    }
    return std::string(strFileName);
}

bool ConfirmReplace(const std::string& strPath, CHost& host)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) != 0 || AskReplace(strPath, host);
}

bool PrepareClassFiles(CClassSpec& spec, CHost& host, CClassFiles& files, const COutputStyle& style,
                       std::string_view strHTemplate, std::string_view strCppTemplate)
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

    spec.m_strFileName = ClassFileStem(spec.m_strFileName, style);
    if (style.m_nFileNames == FileNameCase::Lower)
        LowerCaseFileName(spec.m_strFileName);
    files.m_strHeaderPath = spec.m_strFileName + style.m_strHeaderExtension;
    files.m_strImplementationPath = spec.m_strFileName + style.m_strSourceExtension;

    if (!PrepareStyleValues(files, style, strHTemplate, strCppTemplate, host))
        return false;

    // The path may hold any character; what enters the files must be in their encoding.
    const std::string strBaseName = BaseNameOf(files.m_strImplementationPath);
    if (style.m_nEncoding == TextEncoding::Utf8)
    {
        files.m_strFileName = strBaseName;
        return true;
    }
    try
    {
        files.m_strFileName = Utf8ToCp1252(strBaseName);
    }
    catch (const CEncodingError& error)
    {
        char szByte[8];
        std::snprintf(szByte, sizeof szByte, "0x%02X", static_cast<unsigned>(error.m_nBadByte));
        host.ShowMessage(
            error.m_chBad == CEncodingError::kInvalidSequence
                ? FormatResString(IDS_FILE_NAME_NOT_UTF8, {strBaseName, szByte})
                : FormatResString(IDS_FILE_NAME_CHARSET, {strBaseName, error.Describe()}));
        return false;
    }
    return true;
}

void BuildClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                     std::string_view strHTemplate, std::string_view strCppTemplate,
                     std::time_t tNow, CClassFiles& files, const COutputStyle& style)
{
    // The values in the files' encoding; the names are identifiers and so ASCII.
    const std::string strBanner = style.m_nBanner == BannerStyle::None ? std::string() : Banner();
    const std::string strVersion(LoadResString(IDS_VERSION));
    const std::string strToday = FormatToday(tNow);
    // The variables of a style come after the classic ones, and only with a style.
    const std::string strYear = FormatYear(tNow);
    const std::string strDate = FormatIsoDate(tNow);
    const CVariableValue values[] = {
        {kVarClassName, spec.m_strClassName},
        {kVarVersion, strVersion},
        {kVarFileName, files.m_strFileName},
        {kVarToday, strToday},
        {kVarAuthor, files.m_strAuthor},
        {kVarEmail, files.m_strEmail},
        {kVarYear, strYear},
        {kVarDate, strDate},
        {kVarProject, files.m_strProject},
        {kVarLicense, files.m_strLicense},
    };
    const std::size_t nValues =
        style.m_strStyleFolder.empty() ? kClassicVariables : std::size(values);
    const CRewrittenExtensions extensions = RewrittenExtensions(style);
    const std::string_view strHeaderExtension = extensions.m_strHeader;
    const std::string_view strSourceExtension = extensions.m_strSource;

    // One file: its prologue expanded and converted in one pass into a buffer sized
    // once for all of it, the body (built first, a few hundred bytes) after it.
    auto build = [&](std::string_view strTemplate, bool bHeader, const CStyledText& body)
    {
        CStyledText file(style.m_nLineEnds, style.m_nEncoding);
        const std::size_t nExtensionGrowth =
            std::max(strHeaderExtension.size(), strSourceExtension.size());
        file.Reserve(file.TemplateBound(strBanner, values, nValues, 0) +
                     file.TemplateBound(strTemplate, values, nValues, nExtensionGrowth) + 2 +
                     body.Bytes().size());
        if (ExpandsInOnePass(values, nValues) && !style.m_bTextsEncoded)
        {
            file.WriteTemplate(strBanner, values, nValues);
            file.WriteTemplate(strTemplate, values, nValues, strHeaderExtension,
                               strSourceExtension);
        }
        else
        {
            // A value that holds or forms a variable: replaced one variable after another,
            // as the order of the variables has it.
            // (Texts in the output's encoding already take this way too.)
            std::string strPrologue = strBanner + std::string(strTemplate);
            if (style.m_nEncoding == TextEncoding::Utf8)
                strPrologue = style.m_bTextsEncoded
                                  ? Cp1252ToUtf8(strBanner) + std::string(strTemplate)
                                  : Cp1252ToUtf8(strPrologue);
            strPrologue =
                RewriteFileNameExtensions(strPrologue, strHeaderExtension, strSourceExtension);
            for (std::size_t i = 0; i < nValues; ++i)
                ReplaceVariable(strPrologue, values[i].m_strVariable, values[i].m_strValue);
            file.WriteEncoded(strPrologue);
        }
        // The implementation body goes on the template's last line, unless it opens a
        // namespace, which a comment on that line would swallow.
        if (bHeader || (!style.m_strNamespace.empty() && !file.Bytes().ends_with('\n')))
            file.Write("\r\n");
        file.WriteEncoded(body.Bytes());
        return file.TakeBytes();
    };

    CStyledText headerBody(style.m_nLineEnds, style.m_nEncoding);
    WriteHeaderBody(headerBody, spec, more, style, FileNameOf(files.m_strHeaderPath));
    files.m_strHeader = build(strHTemplate, true, headerBody);

    CStyledText implementationBody(style.m_nLineEnds, style.m_nEncoding);
    WriteImplementationBody(implementationBody, spec, more, style);
    files.m_strImplementation = build(strCppTemplate, false, implementationBody);
}

GenerationResult GenerateClassFiles(CClassSpec& spec, const CMoreOptions& more,
                                    const std::string& strHTemplate,
                                    const std::string& strCppTemplate, CHost& host,
                                    const COutputStyle& style)
{
    CClassFiles files;
    if (!PrepareClassFiles(spec, host, files, style, strHTemplate, strCppTemplate) ||
        !CheckSchema(more, host))
        return GenerationResult::Refused;

    try
    {
        // Runs into one stem, from either program, take their turns; the first thing
        // each does is to finish what a killed one left.
        // A lock that cannot be made is told as a failure of the header the user named,
        // not of a hidden file the user never heard of.
        std::optional<CFileLock> lock;
        {
            CWaitNotice wait(host);
            try
            {
                lock.emplace(StemSidePath(spec.m_strFileName, kLockSuffix),
                             [&wait] { wait.Begin(); });
            }
            catch (const CFileError& error)
            {
                throw CFileError(error.m_nStage, error.m_nErrno, files.m_strHeaderPath);
            }
        }
        const std::string strIntentPath = StemSidePath(spec.m_strFileName, kIntentSuffix);
        RecoverInterruptedCommit(strIntentPath);
        RemoveAbandonedReplacements(files.m_strHeaderPath);
        RemoveAbandonedReplacements(files.m_strImplementationPath);

        bool bAsked[2] = {};
        const std::string* paths[2] = {&files.m_strHeaderPath, &files.m_strImplementationPath};
        for (int i = 0; i < 2; ++i)
        {
            struct stat st;
            bAsked[i] = lstat(paths[i]->c_str(), &st) == 0;
            if (bAsked[i] && !AskReplace(*paths[i], host))
                return GenerationResult::Declined;
        }

        BuildClassFiles(spec, more, strHTemplate, strCppTemplate, host.Now(), files, style);
        // A file nobody was asked about must not replace one that appeared since; if
        // one did, the question comes now, as it would have at the start.
        CReplacementFile implementation(files.m_strImplementationPath, bAsked[1]);
        CReplacementFile header(files.m_strHeaderPath, bAsked[0]);
        header.Write(files.m_strHeader);
        implementation.Write(files.m_strImplementation);
        if (!CommitTogether({&header, &implementation}, strIntentPath,
                            [&host](const std::string& strPath)
                            { return AskReplace(strPath, host); }))
            return GenerationResult::Declined;
    }
    catch (const CFileError& error)
    {
        host.ShowFileFailure(Cp1252ToUtf8(LoadResString(IDS_IO_ERROR)), error);
        return GenerationResult::Failed;
    }
    catch (const std::bad_alloc&)
    {
        Tell(host, IDS_NO_MEMORY);
        return GenerationResult::Failed;
    }
    return GenerationResult::Written;
}
