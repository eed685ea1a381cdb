// halvern-gen: writes a class skeleton from the command line with the same engine
// as the desktop program.

#include "CommandLine.h"
#include "Diagnostics.h"
#include "DiffLabel.h"
#include "ExitStatus.h"
#include "JsonReport.h"
#include "StyleSource.h"
#include "TemplateSource.h"
#include "TerminalHost.h"
#include "document/SettingsLocation.h"
#include "document/StyleTexts.h"
#include "generator/ClassPreview.h"
#include "generator/DateBlindLines.h"
#include "generator/Generator.h"
#include "generator/engine/OverrideBody.h"
#include "generator/project/BaseVirtuals.h"
#include "resources/StringTable.h"
#include "support/Clock.h"
#include "support/LineDiff.h"
#include "support/VersionNumbers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace
{

// The report of --json, filled as the run goes; nullptr without --json.
CJsonReport* g_pReport = nullptr;

// A host for composing files that says nothing: the run that follows says it.
class CSilentHost : public CHost
{
public:
    explicit CSilentHost(CHost& host) : m_host(host) {}
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
    std::time_t Now() override { return m_host.Now(); }
    std::string CacheFolder() const override { return m_host.CacheFolder(); }

private:
    CHost& m_host;
};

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

const char* StateName(DiskState nState)
{
    switch (nState)
    {
    case DiskState::Identical:
        return "identical";
    case DiskState::Replaces:
        return "replaced";
    default:
        return "new";
    }
}

// The files of the run into the --json report, each with what is on disk now.
void ReportFiles(const CClassFiles& files, const std::string& strAction)
{
    g_pReport->m_strAction = strAction;
    const std::pair<const char*, std::pair<const std::string*, const std::string*>> classFiles[] = {
        {"header", {&files.m_strHeaderPath, &files.m_strHeader}},
        {"source", {&files.m_strImplementationPath, &files.m_strImplementation}},
    };
    for (const auto& [szRole, file] : classFiles)
    {
        CPreviewFile preview;
        preview.m_strPath = *file.first;
        preview.m_strBytes = *file.second;
        CompareWithDisk(preview);
        g_pReport->m_files.push_back(
            {szRole, *file.first, StateName(preview.m_nDiskState), false, *file.second, {}});
    }
    if (files.m_cmake && files.m_cmake->Changes())
    {
        const CCMakeEdit& edit = *files.m_cmake;
        g_pReport->m_files.push_back({"cmake",
                                      edit.m_strShown,
                                      edit.m_strOld.empty() ? "new" : "replaced",
                                      false,
                                      edit.m_edit.m_strText,
                                      {}});
        g_pReport->m_bCMakeEdit = true;
        g_pReport->m_strCMakeFile = edit.m_strShown;
        ChangedLines(edit.m_strOld, edit.m_edit.m_strText, g_pReport->m_nCMakeLine,
                     g_pReport->m_strCMakeText);
    }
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
    if (g_pReport != nullptr)
    {
        ReportFiles(files, "print");
        return kExitOk;
    }
    const bool bCMake = files.m_cmake && files.m_cmake->Changes();
    // --print=WHICH: that file's bytes alone.
    if (cmd.m_strPrintOnly == "header")
        return PrintText(files.m_strHeader);
    if (cmd.m_strPrintOnly == "source")
        return PrintText(files.m_strImplementation);
    if (cmd.m_strPrintOnly == "cmake")
    {
        if (!bCMake)
        {
            if (!cmd.m_bQuiet)
                PrintMessage("--print=cmake: the run edits no CMakeLists.txt (no cmake-target, "
                             "see --add-to)");
            return kExitOk;
        }
        return PrintText(files.m_cmake->m_edit.m_strText);
    }
    // On a terminal a line before each file names it; a pipe gets the bytes alone.
    const bool bMark = isatty(STDOUT_FILENO) == 1;
    const auto mark = [bMark](const std::string& strPath, bool bFirst) {
        return bMark ? std::string(bFirst ? "" : "\n") + "==> " + strPath + " <==\n"
                     : std::string();
    };
    // Written one after the other, not joined first: a large pair needs no copy.
    if (const int nStatus = PrintText(mark(files.m_strHeaderPath, true) + files.m_strHeader);
        nStatus != kExitOk)
        return nStatus;
    if (const int nStatus =
            PrintText(mark(files.m_strImplementationPath, false) + files.m_strImplementation);
        nStatus != kExitOk)
        return nStatus;
    // The CMakeLists.txt comes last, as the run would write it, when it changes.
    if (bCMake)
        return PrintText(mark(files.m_cmake->m_strShown, false) + files.m_cmake->m_edit.m_strText);
    return kExitOk;
}

// --color: ANSI colours for a unified diff, line by line: the names bold, the hunk
// lines cyan, the lines taken away red, those put in green.
std::string ColoredDiff(std::string_view strDiff)
{
    std::string strOut;
    while (!strDiff.empty())
    {
        std::size_t nEnd = strDiff.find('\n');
        nEnd = nEnd == std::string_view::npos ? strDiff.size() : nEnd + 1;
        std::string_view strLine = strDiff.substr(0, nEnd);
        strDiff.remove_prefix(nEnd);
        std::size_t nBody = strLine.size();
        if (nBody > 0 && strLine[nBody - 1] == '\n')
            --nBody;
        if (nBody > 0 && strLine[nBody - 1] == '\r')
            --nBody;
        const char* szColor = nullptr;
        if (strLine.starts_with("--- ") || strLine.starts_with("+++ "))
            szColor = "\x1b[1m";
        else if (strLine.starts_with("@@"))
            szColor = "\x1b[36m";
        else if (strLine.starts_with("-"))
            szColor = "\x1b[31m";
        else if (strLine.starts_with("+"))
            szColor = "\x1b[32m";
        if (szColor == nullptr || nBody == 0)
        {
            strOut += strLine;
            continue;
        }
        strOut += szColor;
        strOut += strLine.substr(0, nBody);
        strOut += "\x1b[m";
        strOut += strLine.substr(nBody);
    }
    return strOut;
}

bool DiffInColor(const CGenCommand& cmd)
{
    switch (cmd.m_nColor)
    {
    case CGenCommand::ColorAlways:
        return true;
    case CGenCommand::ColorNever:
        return false;
    case CGenCommand::ColorAuto:
        break;
    }
    const char* szNoColor = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) == 1 && (szNoColor == nullptr || *szNoColor == '\0');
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
    if (g_pReport != nullptr)
        ReportFiles(files, "diff");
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
                      style, files.m_strHeaderInclude, header, implementation, nullptr,
                      CacheFolderPath());
    std::string strOut;
    std::size_t nFile = 0;
    for (CPreviewFile* pFile : {&header, &implementation})
    {
        CompareWithDisk(*pFile);
        std::string strDiff;
        switch (pFile->m_nDiskState)
        {
        case DiskState::Identical:
            break;
        case DiskState::Unreadable:
            host.ShowMessage(FormatResString(IDS_DIFF_UNREADABLE, {pFile->m_strPath}));
            return kExitFailure;
        case DiskState::New:
        case DiskState::NoFolder:
            strDiff =
                UnifiedDiff("", pFile->m_strBytes, "/dev/null", DiffName("b/", pFile->m_strPath));
            break;
        case DiskState::Replaces:
        {
            const CLineKeys keys = DateBlindKeys(*pFile);
            strDiff = UnifiedDiff(
                pFile->m_strOnDisk, pFile->m_strBytes, DiffName("a/", pFile->m_strPath),
                DiffName("b/", pFile->m_strPath), 3, cmd.m_bIgnoreDate ? &keys : nullptr);
            break;
        }
        }
        if (!cmd.m_bQuiet && !strDiff.empty() && DiffPath(pFile->m_strPath).starts_with("../"))
            PrintMessage(DiffPath(pFile->m_strPath) +
                         " lies outside the current folder: git apply takes it with "
                         "--unsafe-paths, patch -p1 as it is");
        if (g_pReport != nullptr)
            g_pReport->m_files[nFile].m_strDiff = strDiff;
        ++nFile;
        strOut += strDiff;
    }
    // The CMakeLists.txt's hunk after the class files' diffs.
    if (files.m_cmake && files.m_cmake->Changes())
    {
        std::string strDiff = UnifiedDiff(files.m_cmake->m_strOld, files.m_cmake->m_edit.m_strText,
                                          DiffName("a/", files.m_cmake->m_strShown),
                                          DiffName("b/", files.m_cmake->m_strShown));
        if (g_pReport != nullptr)
            g_pReport->m_files[nFile].m_strDiff = strDiff;
        strOut += strDiff;
    }
    const int nStatus = strOut.empty() ? kExitOk : kExitDiffers;
    if (g_pReport != nullptr)
        return nStatus;
    if (!WriteOutput(DiffInColor(cmd) ? ColoredDiff(strOut) : strOut))
        return kExitFailure;
    return nStatus;
}

// The style in effect, or false after telling why a style file cannot be used. A
// style option that the style makes do nothing is told.
// Whether the command would write files: "Nothing was written." is said only after
// one that would have.
bool WritesFiles(const CGenCommand& cmd)
{
    return cmd.m_nAction == CGenCommand::Generate && !cmd.m_bPrint && !cmd.m_bDiff &&
           !cmd.m_bListVirtuals;
}

// strFault, and that nothing was written where the command would have written.
std::string FaultOfRun(const CGenCommand& cmd, const std::string& strFault)
{
    return WritesFiles(cmd) ? strFault + "\nNothing was written." : strFault;
}

bool StyleOfRun(const CGenCommand& cmd, CStyleInEffect& style)
{
    CStyleFault fault;
    if (ResolveStyle(cmd, style, fault))
    {
        const std::size_t nPrefix = FindStyleKey("guard-prefix");
        const std::size_t nGuard = FindStyleKey("guard");
        if (!cmd.m_bQuiet && style.m_origins[nPrefix].m_nKind == CStyleOrigin::Option &&
            style.m_style.m_nGuard != GuardStyle::Macro)
            PrintMessage("--guard-prefix does nothing: the include guard is " +
                         StyleValue(style.m_style, nGuard) + ", not macro (--guard macro)");
        return true;
    }
    PrintMessage(FaultOfRun(cmd, fault.Describe()));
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
        std::string CacheFolder() const override { return m_host.CacheFolder(); }

    private:
        CHost& m_host;
    } quiet(host);
    CClassSpec spec = cmd.m_spec;
    CClassFiles files;
    if (!PrepareClassFiles(spec, quiet, files, style.m_style))
        return kExitRefused;
    virtuals =
        FindBaseVirtuals(cmd.m_strBaseClassName, files.m_strHeaderPath,
                         StyleOfClass(style.m_style, cmd.m_spec.m_strClassName), CacheFolderPath());
    if (!virtuals.m_strError.empty())
    {
        std::string strError = virtuals.m_strError;
        // A header not found: where the run looks, and how a project shows it more.
        if (strError.starts_with("no header found"))
            strError += "\nthe include folders come from the compile_commands.json in the "
                        "style file's folder or its build folder (cmake "
                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON); a header of the project is found "
                        "by the class's name (base-include in man halvern-gen)";
        PrintMessage(FaultOfRun(cmd, strError));
        return kExitFailure;
    }
    return kExitOk;
}

// What libclang reads of the base's special members for the modern members of a styled
// run without --override: nothing known where it cannot read the base (no libclang, no
// header, an error), and the run then goes by its tables. The list is kept in the cache
// as --override's is, so only the first run pays for the parse.
CBaseMembersFacts BaseFactsOfRun(const CGenCommand& cmd, const CStyleInEffect& style)
{
    if (style.m_strFile.empty() || cmd.m_strBaseClassName.empty() ||
        style.m_style.m_nMembers != MemberStyle::Modern)
        return {};
    // The run's own checks say what is wrong later; this look says nothing.
    class CSilentHost : public CHost
    {
    public:
        void ShowMessage(const std::string&) override {}
        bool AskYesNo(const std::string&) override { return false; }
        std::time_t Now() override { return std::time(nullptr); }
        std::string CacheFolder() const override { return CacheFolderPath(); }
    } silent;
    CClassSpec spec = cmd.m_spec;
    CClassFiles files;
    if (!PrepareClassFiles(spec, silent, files, style.m_style))
        return {};
    return FindBaseVirtuals(cmd.m_strBaseClassName, files.m_strHeaderPath,
                            StyleOfClass(style.m_style, cmd.m_spec.m_strClassName),
                            CacheFolderPath())
        .m_baseFacts;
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
    if (!cmd.m_bListVirtuals && cmd.m_strOverrides.empty())
        cmd.m_more.m_baseFacts = BaseFactsOfRun(cmd, style);
    if (cmd.m_bListVirtuals || !cmd.m_strOverrides.empty())
    {
        CVirtualsResult virtuals;
        if (const int nStatus = BaseVirtualsOfRun(cmd, style, host, virtuals); nStatus != kExitOk)
            return nStatus;
        if (cmd.m_bListVirtuals)
            return PrintText(VirtualsListing(virtuals.m_functions));
        cmd.m_more.m_baseFacts = virtuals.m_baseFacts;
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
            PrintMessage(FaultOfRun(cmd, fault.Describe()));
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

    // --json: the files as they stand before the run writes them.
    if (g_pReport != nullptr)
    {
        CSilentHost silent(host);
        CClassFiles files;
        CClassSpec spec = cmd.m_spec;
        if (ComposeClassFiles(spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation,
                              host.Now(), silent, files, style.m_style) == ComposeResult::Built)
            ReportFiles(files, "write");
        else
            g_pReport->m_strAction = "write";
    }
    const GenerationResult nResult = GenerateClassFiles(
        cmd.m_spec, cmd.m_more, texts.m_strHeader, texts.m_strImplementation, host, style.m_style);
    if (g_pReport != nullptr)
        for (CJsonFile& file : g_pReport->m_files)
        {
            file.m_bWritten = nResult == GenerationResult::Written;
            if (nResult == GenerationResult::Declined && file.m_strState != "new")
                file.m_strState = "refused";
        }
    switch (nResult)
    {
    case GenerationResult::Written:
        // The run put the stem as the paths have it (its last component lower-cased
        // unless the style keeps it as typed).
        if (cmd.m_bVerbose && g_pReport == nullptr)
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
    if (!cmd.m_bQuiet)
        for (const std::string& strNote : cmd.m_notes)
            PrintMessage(strNote);

    CTerminalHost host(cmd.m_bYes);
    host.SetQuiet(cmd.m_bQuiet);
    switch (cmd.m_nAction)
    {
    case CGenCommand::Help:
        return PrintText(UsageText());
    case CGenCommand::Version:
        return PrintText("halvern-gen " + VersionNumbers(LoadResString(IDS_VERSION)) + "\n");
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
    if (!cmd.m_bJson)
        return Generate(cmd, host);
    // --json: what the run says is kept for the report too, and the report is all
    // that goes to standard output.
    CJsonReport report;
    g_pReport = &report;
    KeepMessages(&report.m_messages);
    report.m_nStatus = Generate(cmd, host);
    KeepMessages(nullptr);
    g_pReport = nullptr;
    if (report.m_strAction.empty())
        report.m_strAction = cmd.m_bPrint ? "print" : cmd.m_bDiff ? "diff" : "write";
    return WriteOutput(report.Text()) ? report.m_nStatus : kExitFailure;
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
