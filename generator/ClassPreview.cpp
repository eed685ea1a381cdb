#include "ClassPreview.h"

#include "generator/engine/ReplaceVariable.h"
#include "generator/engine/TextWriter.h"
#include "generator/format/CodeFormatter.h"
#include "resources/StringTable.h"
#include "support/CodePage1252.h"
#include "support/FileStart.h"

#include <span>
#include <sys/stat.h>

namespace
{

// Keeps the first message of a run and answers every question with No.
class CQuietHost : public CHost
{
public:
    CQuietHost(std::time_t tNow, CCodeFormatter* pFormatter, std::string strCacheFolder = {})
        : m_tNow(tNow), m_pFormatter(pFormatter), m_strCacheFolder(std::move(strCacheFolder))
    {
    }

    void ShowMessage(const std::string& strText) override
    {
        if (m_strMessage.empty())
            m_strMessage = strText;
    }
    bool AskYesNo(const std::string&) override { return false; }
    void ShowNotice(const std::string& strText) override { m_notes.push_back(strText); }
    std::time_t Now() override { return m_tNow; }
    CCodeFormatter* Formatter() override { return m_pFormatter; }
    std::string CacheFolder() const override { return m_strCacheFolder; }

    std::string m_strMessage;
    std::vector<std::string> m_notes;

private:
    std::time_t m_tNow;
    CCodeFormatter* m_pFormatter;
    std::string m_strCacheFolder;
};

// Bytes that no template variable's value holds and no body writes: they frame each
// variable of the template texts for a second build, whose frames then tell where
// the values went.
constexpr char kOpen = '\x01';
constexpr char kClose = '\x02';
// Opens the frame of a date variable instead.
constexpr char kOpenDate = '\x03';

bool IsDateVariable(std::string_view strVariable)
{
    return strVariable == kVarToday || strVariable == kVarDate || strVariable == kVarYear;
}

// The frames go between "<FileName>" and an extension after it, where a style gives
// the extension another form; so that the run leaves the extension alone, the
// template gets the style's extensions before the frames go in.
std::string FramedVariables(std::string_view strTemplate, const COutputStyle& style)
{
    const CRewrittenExtensions extensions = RewrittenExtensions(style);
    std::string strFramed =
        RewriteFileNameExtensions(strTemplate, extensions.m_strHeader, extensions.m_strSource);
    // The variables of a style only where a style is in effect.
    const std::string_view variables[] = {kVarClassName, kVarVersion, kVarFileName, kVarToday,
                                          kVarAuthor,    kVarEmail,   kVarYear,     kVarDate,
                                          kVarProject,   kVarLicense};
    const std::size_t nVariables = style.m_strStyleFolder.empty() ? 4 : std::size(variables);
    for (std::string_view strVariable : std::span(variables, nVariables))
    {
        std::string strFrame;
        strFrame += IsDateVariable(strVariable) ? kOpenDate : kOpen;
        strFrame += strVariable;
        strFrame += kClose;
        ReplaceVariable(strFramed, strVariable, strFrame);
    }
    return strFramed;
}

// Takes the frames out of strFramed; true, with the spans between them (and those of
// the date variables apart), when what is left is exactly file's bytes.
bool UnframeInto(std::string_view strFramed, CPreviewFile& file)
{
    std::string strPlain;
    strPlain.reserve(strFramed.size());
    std::size_t nOpen = std::string_view::npos;
    bool bDate = false;
    for (char c : strFramed)
    {
        if (c == kOpen || c == kOpenDate)
        {
            if (nOpen != std::string_view::npos)
                return false;
            nOpen = strPlain.size();
            bDate = c == kOpenDate;
        }
        else if (c == kClose)
        {
            if (nOpen == std::string_view::npos)
                return false;
            file.m_variables.push_back({nOpen, strPlain.size() - nOpen});
            if (bDate)
                file.m_dateSpans.push_back(file.m_variables.back());
            nOpen = std::string_view::npos;
        }
        else
            strPlain += c;
    }
    return nOpen == std::string_view::npos && strPlain == file.m_strBytes;
}

} // namespace

ComposeResult ComposeClassFiles(CClassSpec spec, const CMoreOptions& more,
                                std::string_view strHTemplate, std::string_view strCppTemplate,
                                std::time_t tNow, CHost& host, CClassFiles& files,
                                const COutputStyle& style)
{
    if (!PrepareClassFiles(spec, host, files, style, strHTemplate, strCppTemplate) ||
        !CheckSchema(more, host))
        return ComposeResult::Refused;
    if (!CheckWritePaths(files, style, host))
        return ComposeResult::PathRefused;
    try
    {
        BuildClassFiles(spec, more, strHTemplate, strCppTemplate, tNow, files, style,
                        host.Formatter());
    }
    catch (const std::bad_alloc&)
    {
        host.ShowMessage(Cp1252ToUtf8(LoadResString(IDS_NO_MEMORY)));
        return ComposeResult::NoMemory;
    }
    catch (const CFormatFailure& failure)
    {
        host.ShowMessage(FormatFailureMessage(failure));
        return ComposeResult::FormatFailed;
    }
    if (!PlanCMakeFiles(files, style, host))
        return ComposeResult::Refused;
    return ComposeResult::Built;
}

CClassPreview PreviewClassFiles(const CClassSpec& spec, const CMoreOptions& more,
                                std::string_view strHTemplate, std::string_view strCppTemplate,
                                std::time_t tNow, const CStyleInEffect& style,
                                const std::string& strCacheFolder, CCodeFormatter* pFormatter)
{
    CClassPreview preview;
    preview.m_nEncoding = style.m_style.m_nEncoding;
    preview.m_strStyleFile = style.m_strFile;
    CQuietHost host(tNow, pFormatter, strCacheFolder);
    CClassFiles files;
    if (const ComposeResult nResult = ComposeClassFiles(spec, more, strHTemplate, strCppTemplate,
                                                        tNow, host, files, style.m_style);
        nResult != ComposeResult::Built)
    {
        preview.m_strRefusal = host.m_strMessage;
        preview.m_bFormatFailed = nResult == ComposeResult::FormatFailed;
        return preview;
    }
    preview.m_notes = host.m_notes;
    preview.m_header.m_strPath = files.m_strHeaderPath;
    preview.m_implementation.m_strPath = files.m_strImplementationPath;
    if (files.m_cmake)
    {
        preview.m_bHasCMake = true;
        preview.m_cmake.m_strPath = files.m_cmake->m_strShown;
        preview.m_cmake.m_strBytes = files.m_cmake->m_edit.m_strText;
        preview.m_cmake.m_strOnDisk = files.m_cmake->m_strOld;
        preview.m_cmake.m_nDiskState =
            files.m_cmake->Changes() ? DiskState::Replaces : DiskState::Identical;
        preview.m_strCMakeSummary = DescribeCMakeEdit(*files.m_cmake);
    }
    preview.m_header.m_strBytes = std::move(files.m_strHeader);
    preview.m_implementation.m_strBytes = std::move(files.m_strImplementation);
    FindVariables(spec, more, strHTemplate, strCppTemplate, tNow, style.m_style,
                  files.m_strHeaderInclude, preview.m_header, preview.m_implementation, pFormatter,
                  strCacheFolder);
    CompareWithDisk(preview.m_header);
    CompareWithDisk(preview.m_implementation);
    // The run makes the folders of a style's layout that are missing.
    const COutputStyle& s = style.m_style;
    for (const auto& [pFolder, pFile] :
         {std::pair{&s.m_strHeaderFolder, &preview.m_header},
          std::pair{&s.m_strSourceFolder, &preview.m_implementation}})
        if (!pFolder->empty() && !s.m_strStyleFolder.empty() &&
            pFile->m_nDiskState == DiskState::NoFolder)
            pFile->m_nDiskState = DiskState::New;
    return preview;
}

void FindVariables(const CClassSpec& spec, const CMoreOptions& more, std::string_view strHTemplate,
                   std::string_view strCppTemplate, std::time_t tNow, const COutputStyle& style,
                   const std::string& strHeaderInclude, CPreviewFile& header,
                   CPreviewFile& implementation, CCodeFormatter* pFormatter,
                   const std::string& strCacheFolder)
{
    // The same run once more with the variables framed. Should a frame change what
    // the run makes of the text (a template holding the frame bytes itself), the
    // preview shows no variables rather than wrong ones.
    CQuietHost host(tNow, pFormatter, strCacheFolder);
    CClassFiles framed;
    // The header's include is rewritten before the frames hide the variable it names;
    // the template is copied for it only where there is one to rewrite.
    const std::string strCppIncluding =
        strHeaderInclude.empty() ? std::string()
                                 : RewriteHeaderInclude(strCppTemplate, strHeaderInclude, style);
    if (ComposeClassFiles(spec, more, FramedVariables(strHTemplate, style),
                          FramedVariables(strHeaderInclude.empty()
                                              ? strCppTemplate
                                              : std::string_view(strCppIncluding),
                                          style),
                          tNow, host, framed, style) != ComposeResult::Built)
        return;
    for (auto [pFile, pFramed] : {std::pair{&header, &framed.m_strHeader},
                                  std::pair{&implementation, &framed.m_strImplementation}})
        if (!UnframeInto(*pFramed, *pFile))
        {
            pFile->m_variables.clear();
            pFile->m_dateSpans.clear();
        }
}

void CompareWithDisk(CPreviewFile& file, std::size_t nMaxBytes)
{
    file.m_strOnDisk.clear();
    struct stat st;
    if (lstat(file.m_strPath.c_str(), &st) != 0)
    {
        // A run writes beside the target first, so its folder must be there.
        std::string strFolder = file.m_strPath.substr(0, file.m_strPath.find_last_of('/') + 1);
        if (strFolder.empty())
            strFolder = ".";
        const bool bFolder = stat(strFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        file.m_nDiskState = bFolder ? DiskState::New : DiskState::NoFolder;
        return;
    }
    // What the user sees at the path: a link's target.
    if (stat(file.m_strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > nMaxBytes ||
        ReadFileStart(file.m_strPath, nMaxBytes + 1, file.m_strOnDisk) != 0 ||
        file.m_strOnDisk.size() > nMaxBytes)
    {
        file.m_strOnDisk.clear();
        file.m_nDiskState = DiskState::Unreadable;
        return;
    }
    file.m_nDiskState =
        file.m_strOnDisk == file.m_strBytes ? DiskState::Identical : DiskState::Replaces;
}
