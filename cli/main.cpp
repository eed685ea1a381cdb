// halvern-gen: writes a class skeleton from the command line with the same engine
// as the desktop program.

#include "CommandLine.h"
#include "Diagnostics.h"
#include "DiffLabel.h"
#include "ExitStatus.h"
#include "StyleSource.h"
#include "TemplateSource.h"
#include "TerminalHost.h"
#include "document/SettingsLocation.h"
#include "document/StyleTexts.h"
#include "generator/BaseVirtuals.h"
#include "generator/ClassPreview.h"
#include "generator/DateBlindLines.h"
#include "generator/Generator.h"
#include "generator/OverrideBody.h"
#include "resources/StringTable.h"
#include "support/Clock.h"
#include "support/LineDiff.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace
{

int UsageError(const std::string& strError)
{
    PrintMessage(strError + "\nTry 'halvern-gen --help' for more information.");
    return kExitUsage;
}

// Writes strText to standard output: kExitFailure, with the reason told, when it
// could not be written.
int PrintText(const std::string& strText)
{
    return WriteOutput(strText) ? kExitOk : kExitFailure;
}

// The exit status of files that could not be built: a refused check, or memory or
// the formatter failing.
int ComposeFailureStatus(ComposeResult nResult)
{
    return nResult == ComposeResult::Refused ? kExitRefused : kExitFailure;
}

int PrintClassFiles(CGenCommand& cmd, const CHeaderTexts& texts, const COutputStyle& style,
                    CTerminalHost& host)
{
    CClassFiles files;
    if (const ComposeResult nResult =
            ComposeClassFiles(cmd.m_spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation,
                              host.Now(), host, files, style);
        nResult != ComposeResult::Built)
        return ComposeFailureStatus(nResult);
    // Written one after the other, not joined first: a large pair needs no copy.
    if (const int nStatus = PrintText(files.m_strHeader); nStatus != kExitOk)
        return nStatus;
    if (const int nStatus = PrintText(files.m_strImplementation); nStatus != kExitOk)
        return nStatus;
    // The CMakeLists.txt comes last, as the run would write it, when it changes.
    if (files.m_cmake && files.m_cmake->Changes())
        return PrintText(files.m_cmake->m_edit.m_strText);
    return kExitOk;
}

// The name of a file in a diff's header (see DiffLabel.h).
std::string DiffName(std::string_view strPrefix, const std::string& strPath)
{
    return DiffLabel(strPrefix, strPath);
}

// --diff: the files a run would write against those on disk, as unified diffs.
int DiffClassFiles(CGenCommand& cmd, const CHeaderTexts& texts, const COutputStyle& style,
                   CTerminalHost& host)
{
    CClassFiles files;
    const std::time_t tNow = host.Now();
    if (const ComposeResult nResult =
            ComposeClassFiles(cmd.m_spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation,
                              tNow, host, files, style);
        nResult != ComposeResult::Built)
        return ComposeFailureStatus(nResult);
    CPreviewFile header;
    header.m_strPath = files.m_strHeaderPath;
    header.m_strBytes = std::move(files.m_strHeader);
    CPreviewFile implementation;
    implementation.m_strPath = files.m_strImplementationPath;
    implementation.m_strBytes = std::move(files.m_strImplementation);
    // --ignore-date: where the dates went, so that lines differing only in them count
    // as the same.
    if (cmd.m_bIgnoreDate)
        FindVariables(cmd.m_spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation, tNow,
                      style, files.m_strHeaderInclude, header, implementation);
    std::string strOut;
    for (CPreviewFile* pFile : {&header, &implementation})
    {
        CompareWithDisk(*pFile);
        switch (pFile->m_nDiskState)
        {
        case DiskState::Identical:
            break;
        case DiskState::Unreadable:
            host.ShowMessage(FormatResString(IDS_DIFF_UNREADABLE, {pFile->m_strPath}));
            return kExitFailure;
        case DiskState::New:
        case DiskState::NoFolder:
            strOut +=
                UnifiedDiff("", pFile->m_strBytes, "/dev/null\t", DiffName("b/", pFile->m_strPath));
            break;
        case DiskState::Replaces:
        {
            const CLineKeys keys = DateBlindKeys(*pFile);
            strOut += UnifiedDiff(
                pFile->m_strOnDisk, pFile->m_strBytes, DiffName("a/", pFile->m_strPath),
                DiffName("b/", pFile->m_strPath), 3, cmd.m_bIgnoreDate ? &keys : nullptr);
            break;
        }
        }
    }
    // The CMakeLists.txt's hunk after the class files' diffs.
    if (files.m_cmake && files.m_cmake->Changes())
        strOut += UnifiedDiff(files.m_cmake->m_strOld, files.m_cmake->m_edit.m_strText,
                              DiffName("a/", files.m_cmake->m_strShown),
                              DiffName("b/", files.m_cmake->m_strShown));
    if (!WriteOutput(strOut))
        return kExitFailure;
    return strOut.empty() ? kExitOk : kExitDiffers;
}

// The style in effect, or false after telling why a style file cannot be used. A
// style option that the style makes do nothing is told.
bool StyleOfRun(const CGenCommand& cmd, CStyleInEffect& style)
{
    CStyleFault fault;
    if (ResolveStyle(cmd, style, fault))
    {
        const std::size_t nPrefix = FindStyleKey("guard-prefix");
        const std::size_t nGuard = FindStyleKey("guard");
        if (style.m_origins[nPrefix].m_nKind == CStyleOrigin::Option &&
            style.m_style.m_nGuard != GuardStyle::Macro)
            PrintMessage("--guard-prefix does nothing: the include guard is " +
                         StyleValue(style.m_style, nGuard) + ", not macro (--guard macro)");
        return true;
    }
    PrintMessage(fault.Describe() + "\nNothing was written.");
    return false;
}

// The virtual functions the base class of the run offers, or a status other than
// kExitOk after saying why there are none: a usage error without a style or a base,
// a failure when the header cannot be found or read.
int BaseVirtualsOfRun(CGenCommand& cmd, const CStyleInEffect& style, CTerminalHost& host,
                      CVirtualsResult& virtuals)
{
    const char* szOption = cmd.m_bListVirtuals ? "--list-virtuals" : "--override";
    if (style.m_strFile.empty())
        return UsageError(std::string(szOption) +
                          " needs an output style (a .halvern-style, see --new-style)");
    if (cmd.m_strBaseClassName.empty())
        return UsageError(std::string(szOption) + " needs the base class (--base)");
    // Only the header's path is wanted here: the run's own checks say the rest later.
    class CQuietHost : public CHost
    {
    public:
        explicit CQuietHost(CHost& host) : m_host(host) {}
        void ShowMessage(const std::string& strText) override { m_host.ShowMessage(strText); }
        bool AskYesNo(const std::string&) override { return false; }
        std::time_t Now() override { return m_host.Now(); }

    private:
        CHost& m_host;
    } quiet(host);
    CClassSpec spec = cmd.m_spec;
    CClassFiles files;
    if (!PrepareClassFiles(spec, quiet, files, style.m_style))
        return kExitRefused;
    virtuals = FindBaseVirtuals(cmd.m_strBaseClassName, files.m_strHeaderPath, style.m_style,
                                CacheFolderPath());
    if (!virtuals.m_strError.empty())
    {
        PrintMessage(virtuals.m_strError + "\nNothing was written.");
        return kExitFailure;
    }
    return kExitOk;
}

// --list-virtuals: a function a line, "pure" in front of the pure ones, then the
// access, then the declaration as the base spells it.
std::string VirtualsListing(const std::vector<CVirtualFunction>& functions)
{
    std::string strOut;
    for (const CVirtualFunction& function : functions)
    {
        std::string strAccess(AccessName(function.m_nAccess));
        strAccess.resize(10, ' ');
        strOut += std::string(function.m_bPure ? "pure  " : "      ") + strAccess +
                  function.Declaration() + "\n";
    }
    return strOut;
}

int Generate(CGenCommand& cmd, CTerminalHost& host)
{
    // The files' <Today> comes from it.
    if (const std::string strFault = SourceDateEpochFault(); !strFault.empty())
    {
        PrintMessage(strFault);
        return kExitUsage;
    }
    CStyleInEffect style;
    if (!StyleOfRun(cmd, style))
        return kExitUsage;
    // Only a style knows the case to give the class's name as the file's.
    if (cmd.m_bFolderStem && style.m_style.m_strStyleFolder.empty())
        return UsageError(FolderStemError(cmd.m_strFileName));
    if (const std::string strRefusal = MakeClassOptions(cmd); !strRefusal.empty())
    {
        host.ShowMessage(strRefusal);
        return kExitRefused;
    }
    if (cmd.m_bListVirtuals || !cmd.m_strOverrides.empty())
    {
        CVirtualsResult virtuals;
        if (const int nStatus = BaseVirtualsOfRun(cmd, style, host, virtuals); nStatus != kExitOk)
            return nStatus;
        if (cmd.m_bListVirtuals)
            return PrintText(VirtualsListing(virtuals.m_functions));
        if (const std::string strFault =
                SelectOverrides(virtuals.m_functions, cmd.m_strOverrides, cmd.m_more.m_overrides);
            !strFault.empty())
            return UsageError("--override: " + strFault);
    }
    CHeaderTexts texts;
    if (!cmd.m_bHasTemplate && HasStyleTexts(style.m_style))
    {
        // The style's own texts, unless a template document is given for the run.
        CStyleTexts styleTexts;
        CStyleFault fault;
        if (!ReadStyleTexts(style, styleTexts, fault))
        {
            PrintMessage(fault.Describe() + "\nNothing was written.");
            return kExitUsage;
        }
        texts.m_strHeader = std::move(styleTexts.m_strHeader);
        texts.m_strImplementation = std::move(styleTexts.m_strImplementation);
        style.m_style.m_bTextsEncoded = styleTexts.m_bEncoded;
    }
    else if (!LoadHeaderTexts(cmd, texts))
        return kExitFailure;
    // -v names the style first; standard output carries the files of --print and the
    // changes of --diff, so there it goes to standard error.
    if (cmd.m_bVerbose && (cmd.m_bPrint || cmd.m_bDiff))
        std::fputs(VerboseStyleText(style).c_str(), stderr);
    if (cmd.m_bPrint)
        return PrintClassFiles(cmd, texts, style.m_style, host);
    if (cmd.m_bDiff)
        return DiffClassFiles(cmd, texts, style.m_style, host);

    switch (GenerateClassFiles(cmd.m_spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation,
                               host, style.m_style))
    {
    case GenerationResult::Written:
        // The run put the stem as the paths have it (its last component lower-cased
        // unless the style keeps it as typed).
        if (cmd.m_bVerbose)
        {
            // A style's layout puts them in its folders.
            const COutputStyle& s = style.m_style;
            return PrintText(VerboseStyleText(style) + "halvern-gen: wrote " +
                             LayoutStem(cmd.m_spec.m_strFileName, s.m_strHeaderFolder, s) +
                             s.m_strHeaderExtension + "\nhalvern-gen: wrote " +
                             LayoutStem(cmd.m_spec.m_strFileName, s.m_strSourceFolder, s) +
                             s.m_strSourceExtension + "\n" +
                             (host.CMakeWritten().empty()
                                  ? std::string()
                                  : "halvern-gen: wrote " + host.CMakeWritten() + "\n"));
        }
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

namespace
{

int Run(int argc, char** argv)
{
    KeepStandardStreamsApart();
    const std::vector<std::string> args(argv + 1, argv + argc);
    CGenCommand cmd;
    if (const std::string strError = ParseCommandLine(args, cmd); !strError.empty())
        return UsageError(strError);
    for (const std::string& strNote : cmd.m_notes)
        PrintMessage(strNote);

    CTerminalHost host(cmd.m_bYes);
    switch (cmd.m_nAction)
    {
    case CGenCommand::Help:
        return PrintText(UsageText());
    case CGenCommand::Version:
        return PrintText("halvern-gen " + std::string(LoadResString(IDS_VERSION)) + "\n");
    case CGenCommand::NewTemplate:
        return WriteNewTemplate(cmd, host);
    case CGenCommand::DumpTemplate:
        return DumpTemplate(cmd, host);
    case CGenCommand::ShowStyle:
    {
        CStyleInEffect style;
        if (!StyleOfRun(cmd, style))
            return kExitUsage;
        return PrintText(ShowStyleText(style));
    }
    case CGenCommand::NewStyle:
    {
        std::vector<std::string> written;
        std::vector<std::string> learnt;
        const int nStatus =
            WriteNewStyle(cmd.m_strNewStylePath, cmd.m_nStylePreset, host, written, &learnt);
        if (nStatus == kExitOk && cmd.m_bVerbose)
        {
            std::string strOut;
            for (const std::string& strLearnt : learnt)
                strOut += "halvern-gen: " + strLearnt + "\n";
            for (const std::string& strWritten : written)
                strOut += "halvern-gen: wrote " + strWritten + "\n";
            return PrintText(strOut);
        }
        return nStatus;
    }
    case CGenCommand::Generate:
        break;
    }
    return Generate(cmd, host);
}

} // namespace

int main(int argc, char** argv)
{
    const int nStatus = Run(argc, argv);
    // A question interrupted by a signal was answered No and the run has cleaned up:
    // now the signal ends the process, as it would have.
    CTerminalHost::EndIfInterrupted();
    return nStatus;
}
