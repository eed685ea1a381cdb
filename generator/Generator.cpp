#include "Generator.h"

#include "BaseHeader.h"
#include "ClassRules.h"
#include "CppNames.h"
#include "HeaderBody.h"
#include "ImplementationBody.h"
#include "ReplaceVariable.h"
#include "TextWriter.h"
#include "resources/StringTable.h"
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

// The base class's header and traits, with the notes a run gives about them.
void LookUpBaseClass(const CClassSpec& spec, const COutputStyle& style, CClassFiles& files,
                     CHost& host)
{
    files.m_base = CBaseClassInfo();
    const std::string& strBase = spec.m_strBaseClassName;
    if (strBase.empty())
        return;
    const bool bInclude =
        style.m_nBaseInclude == BaseInclude::Auto && !style.m_strStyleFolder.empty();
    if (!bInclude && style.m_nMembers != MemberStyle::Modern)
        return;
    const CBaseHeaderSearch search =
        BaseHeaderSearchFor(style, files.m_strHeaderPath, style.m_strStyleFolder);
    CBaseHeader header = FindBaseHeader(strBase, search);
    if (bInclude && !header.Found())
        host.ShowNotice("no header found for the base class " + strBase + ": add its #include");
    if (style.m_nMembers == MemberStyle::Modern)
    {
        files.m_base.m_traits = BaseClassTraits(strBase, header);
        const bool bCopyBoxes = spec.m_bCopyConstructor || spec.m_bOperatorAssign;
        if (files.m_base.m_traits.m_nQtParent != QtParent::None && bCopyBoxes)
            host.ShowNotice(strBase + " is a QObject class: " + spec.m_strClassName +
                            " gets no copy or move members, its copy constructor and "
                            "operator= are left out");
        else if (files.m_base.m_traits.m_bCopyDeleted && bCopyBoxes)
            host.ShowNotice("the base class " + strBase +
                            " cannot be copied: " + spec.m_strClassName +
                            "'s copy constructor and operator= are written = delete");
    }
    if (bInclude)
        files.m_base.m_header = std::move(header);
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

bool PrepareClassFiles(CClassSpec& spec, CHost& host, CClassFiles& files, const COutputStyle& style)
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

    // The path may hold any character; what enters the files must be in their encoding.
    const std::string strBaseName = BaseNameOf(files.m_strImplementationPath);
    if (style.m_nEncoding == TextEncoding::Utf8)
    {
        files.m_strFileName = strBaseName;
        LookUpBaseClass(spec, style, files, host);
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
    LookUpBaseClass(spec, style, files, host);
    return true;
}

void BuildClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                     std::string_view strHTemplate, std::string_view strCppTemplate,
                     std::time_t tNow, CClassFiles& files, const COutputStyle& style)
{
    // The values in the files' encoding; the names are identifiers and so ASCII.
    const std::string strBanner = Banner();
    const std::string strVersion(LoadResString(IDS_VERSION));
    const std::string strToday = FormatToday(tNow);
    const CVariableValue values[] = {
        {kVarClassName, spec.m_strClassName},
        {kVarVersion, strVersion},
        {kVarFileName, files.m_strFileName},
        {kVarToday, strToday},
    };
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
        file.Reserve(file.TemplateBound(strBanner, values, std::size(values), 0) +
                     file.TemplateBound(strTemplate, values, std::size(values), nExtensionGrowth) +
                     2 + body.Bytes().size());
        if (ExpandsInOnePass(values, std::size(values)))
        {
            file.WriteTemplate(strBanner, values, std::size(values));
            file.WriteTemplate(strTemplate, values, std::size(values), strHeaderExtension,
                               strSourceExtension);
        }
        else
        {
            // A value that holds or forms a variable: replaced one variable after another,
            // as the order of the variables has it.
            std::string strPrologue = strBanner + std::string(strTemplate);
            if (style.m_nEncoding == TextEncoding::Utf8)
                strPrologue = Cp1252ToUtf8(strPrologue);
            strPrologue =
                RewriteFileNameExtensions(strPrologue, strHeaderExtension, strSourceExtension);
            for (const CVariableValue& value : values)
                ReplaceVariable(strPrologue, value.m_strVariable, value.m_strValue);
            file.WriteEncoded(strPrologue);
        }
        // The implementation body goes on the template's last line, unless it opens a
        // namespace, which a comment on that line would swallow.
        // Nor in the modern style, whose body may start with code (a Qt class's
        // constructor) or be empty, leaving the file's last line whole.
        const bool bOwnLine =
            !style.m_strNamespace.empty() || style.m_nMembers == MemberStyle::Modern;
        if (bHeader || (bOwnLine && !file.Bytes().ends_with('\n')))
            file.Write("\r\n");
        file.WriteEncoded(body.Bytes());
        return file.TakeBytes();
    };

    CStyledText headerBody(style.m_nLineEnds, style.m_nEncoding);
    WriteHeaderBody(headerBody, spec, more, style, FileNameOf(files.m_strHeaderPath), files.m_base);
    files.m_strHeader = build(strHTemplate, true, headerBody);

    CStyledText implementationBody(style.m_nLineEnds, style.m_nEncoding);
    WriteImplementationBody(implementationBody, spec, more, style, files.m_base);
    files.m_strImplementation = build(strCppTemplate, false, implementationBody);
}

GenerationResult GenerateClassFiles(CClassSpec& spec, const CMoreOptions& more,
                                    const std::string& strHTemplate,
                                    const std::string& strCppTemplate, CHost& host,
                                    const COutputStyle& style)
{
    CClassFiles files;
    if (!PrepareClassFiles(spec, host, files, style) || !CheckSchema(more, host))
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
