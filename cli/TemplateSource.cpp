#include "TemplateSource.h"

#include "Diagnostics.h"
#include "ExitStatus.h"
#include "document/DocumentFile.h"
#include "document/TemplateTextFiles.h"
#include "document/TolvaneFileInfo.h"
#include "generator/Generator.h"
#include "resources/StringTable.h"
#include "support/CodePage1252.h"
#include "support/FileErrors.h"
#include "support/FileStart.h"
#include "support/GroupedDecimal.h"
#include "support/ReplacementFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The largest text file --header-text and --source-text read: more than a document
// can hold, so that a longer one is told as too long rather than cut.
constexpr std::size_t kMaxTextFileBytes = 1024 * 1024;

bool IsDirectory(const std::string& strPath)
{
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void TellDocumentFailure(const std::string& strPath, const CDocumentFailure& failure)
{
    for (const std::string& strMessage : DocumentFailureMessages(strPath, failure))
        PrintMessage(strMessage);
}

// "-" names standard input where a file is read.
constexpr std::string_view kStandardInput = "-";

bool ReadDocument(const std::string& strPath, CTolvaneFileInfo& info)
{
    if (strPath == kStandardInput)
    {
        std::string strBytes;
        if (const int nErr = ReadStandardInput(MaxTemplateDocumentBytes(), strBytes))
        {
            PrintMessage(FailureText("read", "standard input", nErr));
            return false;
        }
        if (ParseTemplateDocument(std::move(strBytes), info))
            return true;
        PrintMessage(LoadResString(IDS_DOC_BAD_FORMAT));
        PrintMessage("standard input ends before its two texts are complete");
        return false;
    }
    CDocumentFailure failure;
    if (ReadTemplateDocument(strPath, info, failure))
        return true;
    TellDocumentFailure(strPath, failure);
    return false;
}

// Reads the text file strPath into strText as code page 1252 with CR LF line
// breaks. strWhat names it in messages. Returns the exit status.
int ReadTextFile(const std::string& strGiven, const char* szWhat, std::string& strText)
{
    // "-" is standard input, named so in the messages.
    const bool bStandardInput = strGiven == kStandardInput;
    const std::string strPath = bStandardInput ? "standard input" : strGiven;
    // A named pipe is read from the moment its writer comes until it closes, so that
    // another command started later can feed it.
    std::string strBytes;
    std::int64_t nSize = -1;
    if (const int nErr = bStandardInput ? ReadStandardInput(kMaxTextFileBytes + 1, strBytes)
                                        : ReadFileStart(strPath, kMaxTextFileBytes + 1, strBytes,
                                                        PipeWriter::Wait, &nSize))
    {
        PrintMessage(FailureText("read", strPath, nErr));
        return kExitFailure;
    }
    if (strBytes.size() > kMaxTextFileBytes)
    {
        // Told with the file's own size where it has one; a pipe or device was cut.
        PrintMessage(nSize > static_cast<std::int64_t>(kMaxTextFileBytes)
                         ? FormatResString(
                               IDS_TEXT_FILE_TOO_LONG_CLI,
                               {szWhat, strPath, GroupedDecimal(static_cast<std::uint64_t>(nSize))})
                         : FormatResString(IDS_TEXT_FILE_OVER_LIMIT_CLI, {szWhat, strPath}));
        return kExitFailure;
    }
    try
    {
        strText = TemplateTextFromFile(strBytes);
    }
    catch (const CEncodingError& error)
    {
        PrintMessage(EncodingMessage(szWhat, strPath, error));
        return kExitRefused;
    }
    return kExitOk;
}

// Writes the two texts as header.txt and source.txt into the existing directory of
// the command. Returns the exit status.
int DumpInto(const CGenCommand& cmd, const CTolvaneFileInfo& info, CHost& host)
{
    std::string strDir = cmd.m_strDumpDir;
    if (!strDir.empty() && strDir.back() != '/')
        strDir += '/';
    const std::pair<std::string, const std::string*> files[] = {
        {strDir + "header.txt", &info.m_strHFileHeader},
        {strDir + "source.txt", &info.m_strCppFileHeader},
    };
    for (const auto& [strFile, pText] : files)
    {
        if (IsDirectory(strFile))
        {
            PrintMessage(FailureText("write", strFile, EISDIR));
            return kExitFailure;
        }
    }
    for (const auto& [strFile, pText] : files)
        if (!ConfirmReplace(strFile, host))
            return kExitRefused;
    // What a killed dump of these files left beside them goes first.
    for (const auto& [strFile, pText] : files)
        RemoveAbandonedReplacements(strFile);
    try
    {
        CReplacementFile header(files[0].first);
        CReplacementFile source(files[1].first);
        header.Write(TemplateTextToFile(*files[0].second));
        source.Write(TemplateTextToFile(*files[1].second));
        CommitTogether({&header, &source});
    }
    catch (const CFileError& error)
    {
        PrintMessage(FailureText(error));
        return kExitFailure;
    }
    catch (const std::bad_alloc&)
    {
        PrintMessage(LoadResString(IDS_NO_MEMORY));
        return kExitFailure;
    }
    if (cmd.m_bVerbose && !WriteOutput("halvern-gen: wrote " + files[0].first +
                                       "\nhalvern-gen: wrote " + files[1].first + "\n"))
        return kExitFailure;
    return kExitOk;
}

} // namespace

bool LoadHeaderTexts(const CGenCommand& cmd, CHeaderTexts& texts)
{
    CTolvaneFileInfo info;
    if (cmd.m_bHasTemplate)
    {
        if (!ReadDocument(cmd.m_strTemplatePath, info))
            return false;
    }
    else
        info.SetDefaults();
    texts.m_strHeader = std::move(info.m_strHFileHeader);
    texts.m_strImplementation = std::move(info.m_strCppFileHeader);
    return true;
}

int WriteNewTemplate(const CGenCommand& cmd, CHost& host)
{
    const std::string& strPath = cmd.m_strNewTemplatePath;
    CTolvaneFileInfo info;
    info.SetDefaults();
    const std::pair<const std::string*, std::pair<const char*, std::string*>> sources[] = {
        {&cmd.m_strHeaderTextPath, {"header text file", &info.m_strHFileHeader}},
        {&cmd.m_strSourceTextPath, {"source text file", &info.m_strCppFileHeader}},
    };
    for (const auto& [pSource, target] : sources)
        if (!pSource->empty())
            if (const int nStatus = ReadTextFile(*pSource, target.first, *target.second))
                return nStatus;

    // A directory is no document to replace: no question, the truth.
    if (IsDirectory(strPath))
    {
        PrintMessage(FailureText("write", strPath, EISDIR));
        return kExitFailure;
    }
    // A document nobody was asked about must not replace one that appeared since; if
    // one did, the question comes now, as it would have at the start.
    struct stat st;
    const bool bAsked = lstat(strPath.c_str(), &st) == 0;
    if (bAsked && !ConfirmReplace(strPath, host))
        return kExitRefused;
    const auto askLate = [&host](const std::string& strTaken)
    { return ConfirmReplace(strTaken, host); };
    CDocumentFailure failure;
    if (!WriteTemplateDocument(strPath, info, failure,
                               bAsked ? std::function<bool(const std::string&)>() : askLate))
    {
        if (failure.m_bKept)
            return kExitRefused;
        TellDocumentFailure(strPath, failure);
        return kExitFailure;
    }
    if (cmd.m_bVerbose && !WriteOutput("halvern-gen: wrote " + strPath + "\n"))
        return kExitFailure;
    return kExitOk;
}

int DumpTemplate(const CGenCommand& cmd, CHost& host)
{
    CTolvaneFileInfo info;
    if (!ReadDocument(cmd.m_strDumpTemplatePath, info))
        return kExitFailure;
    // The directory is made when it is missing, its parent is not; a dump that fails
    // takes away the directory it made (rmdir: only while it is empty).
    bool bMadeDir = false;
    if (!IsDirectory(cmd.m_strDumpDir))
    {
        if (mkdir(cmd.m_strDumpDir.c_str(), 0777) != 0)
        {
            PrintMessage(FailureText("create the directory", cmd.m_strDumpDir, errno));
            return kExitFailure;
        }
        bMadeDir = true;
    }
    const int nStatus = DumpInto(cmd, info, host);
    if (nStatus != kExitOk && bMadeDir)
        rmdir(cmd.m_strDumpDir.c_str());
    return nStatus;
}
