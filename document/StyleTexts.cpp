#include "StyleTexts.h"

#include "DocumentFile.h"
#include "DocumentFileErrors.h"
#include "StyleInput.h"
#include "TemplateTextFiles.h"
#include "TolvaneFileInfo.h"
#include "resources/StringTable.h"
#include "support/CodePage1252.h"
#include "support/Path.h"
#include "support/Utf8.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace
{

// A text file of a style is a header comment; a template document's texts are
// shorter still.
constexpr std::size_t kMaxTextBytes = 64 * 1024;

// A relative value counts from the style file's folder, not from the working directory: in the
// folder /p, "h.txt" gives "/p/h.txt". The root folder is dropped before the slash is added, which
// gives "/h.txt" and not "//h.txt".
std::string KeyFile(const COutputStyle& style, const std::string& strValue)
{
    if (strValue.starts_with('/'))
        return strValue;
    return (style.m_strStyleFolder == "/" ? std::string() : style.m_strStyleFolder) + "/" +
           strValue;
}

// The line of the style file that set key strKey, 0 when none did.
std::size_t LineOf(const CStyleInEffect& style, std::string_view strKey)
{
    return style.m_origins[FindStyleKey(strKey)].m_nLine;
}

// The number of the line of strText that nOffset is in, from 1.
std::size_t LineAt(std::string_view strText, std::size_t nOffset)
{
    std::size_t nLine = 1;
    for (std::size_t i = 0; i < nOffset && i < strText.size(); ++i)
        if (strText[i] == '\n')
            ++nLine;
    return nLine;
}

// Reads the text file of a key, open as file, into strText; false with the fault text.
bool ReadTextFile(CUserFile& file, TextEncoding nEncoding, std::string& strText,
                  std::string& strFault)
{
    std::string strBytes;
    if (!ReadStyleInput(file, kMaxTextBytes, "a header text", strBytes, strFault))
        return false;
    if (const std::size_t nNul = strBytes.find('\0'); nNul != std::string::npos)
    {
        strFault =
            "is no text (line " + std::to_string(LineAt(strBytes, nNul)) + " holds a NUL byte)";
        return false;
    }
    if (const std::size_t nBad = FirstNonUtf8(strBytes); nBad != std::string::npos)
    {
        char szByte[8];
        std::snprintf(szByte, sizeof szByte, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(strBytes[nBad])));
        strFault = "is not UTF-8: line " + std::to_string(LineAt(strBytes, nBad)) +
                   " holds the byte " + szByte + ", which is no part of a UTF-8 character";
        return false;
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (nEncoding == TextEncoding::Utf8)
    {
        strText = std::string_view(strBytes).starts_with(kByteOrderMark)
                      ? strBytes.substr(kByteOrderMark.size())
                      : strBytes;
        return true;
    }
    try
    {
        strText = TemplateTextFromFile(strBytes);
        return true;
    }
    catch (const CEncodingError& error)
    {
        // The line of the character, for the message: the first line that fails alone.
        std::size_t nLine = 1;
        std::size_t nFrom = 0;
        while (nFrom < strBytes.size())
        {
            const std::size_t nEnd = strBytes.find('\n', nFrom);
            try
            {
                Utf8ToCp1252(std::string_view(strBytes).substr(nFrom, nEnd - nFrom));
            }
            catch (const CEncodingError&)
            {
                break;
            }
            if (nEnd == std::string::npos)
                break;
            nFrom = nEnd + 1;
            ++nLine;
        }
        strFault = "line " + std::to_string(nLine) + " holds " + error.Describe() +
                   ", which code page 1252, the style's encoding, cannot hold";
        return false;
    }
}

// Opens the file a key names, to be read into a run's texts: it is the account's own
// (or the system's), and so is each link on the way, and, links followed, it stays in
// the style file's folder, so that a style that came with a cloned project cannot put
// another file of the user's into the files written. False with the fault.
bool OpenKeyFile(const std::string& strPath, const std::string& strStyleFolder, CUserFile& file,
                 std::string& strFault)
{
    std::unique_ptr<char, decltype(&std::free)> pReal(realpath(strPath.c_str(), nullptr),
                                                      &std::free);
    const int nErr = errno;
    std::unique_ptr<char, decltype(&std::free)> pFolder(realpath(strStyleFolder.c_str(), nullptr),
                                                        &std::free);
    if (!pReal || !pFolder)
    {
        strFault = std::strerror(pReal ? errno : nErr);
        return false;
    }
    const std::string strFolder = pFolder.get();
    if (!std::string_view(pReal.get()).starts_with(strFolder == "/" ? strFolder : strFolder + "/"))
    {
        strFault = "leads out of the style file's folder (to " + std::string(pReal.get()) + ")";
        return false;
    }
    file = OpenStyleInput(strPath, FileOwners::AccountOrSystem, strFault);
    if (!file.Ok())
        return false;
    // The file opened is the one found in the folder, not one a link leads to since.
    struct stat st;
    if (stat(pReal.get(), &st) != 0 || st.st_dev != file.Status().st_dev ||
        st.st_ino != file.Status().st_ino)
    {
        strFault = DescribeUserFileFault(UserFileFault::Replaced, st, 0);
        return false;
    }
    return true;
}

// The fault points at the style file's line, where the key is set, and names the text file inside
// the message, as in "header-text /p/h.txt: is no file".
bool Fail(CStyleFault& fault, const CStyleInEffect& style, std::string_view strKey,
          const std::string& strPath, const std::string& strWhat)
{
    fault.m_strFile = style.m_strFile;
    fault.m_nLine = LineOf(style, strKey);
    fault.m_strFault = std::string(strKey) + " " + strPath + ": " + strWhat;
    return false;
}

} // namespace

bool HasStyleTexts(const COutputStyle& style)
{
    return !style.m_strHeaderText.empty() || !style.m_strSourceText.empty() ||
           !style.m_strTemplate.empty();
}

bool ReadStyleTexts(const CStyleInEffect& style, CStyleTexts& texts, CStyleFault& fault)
{
    const COutputStyle& s = style.m_style;
    CStyleTexts result;
    if (!s.m_strTemplate.empty())
    {
        const std::string strPath = KeyFile(s, s.m_strTemplate);
        for (std::string_view strKey : {"header-text", "source-text"})
            if (LineOf(style, strKey) != 0)
            {
                fault.m_strFile = style.m_strFile;
                fault.m_nLine = LineOf(style, strKey);
                fault.m_strFault = std::string(strKey) + " and template exclude each other: a "
                                                         "template document holds both texts";
                return false;
            }
        CTolvaneFileInfo info;
        std::string strMessage;
        CUserFile file;
        if (!OpenKeyFile(strPath, s.m_strStyleFolder, file, strMessage))
            return Fail(fault, style, "template", strPath, strMessage);
        // The rest of a file longer than a document can be is no part of it.
        std::string strBytes;
        if (const UserFileFault nRead = ReadUserFile(file, MaxTemplateDocumentBytes(), strBytes);
            nRead != UserFileFault::None && nRead != UserFileFault::TooLarge)
            return Fail(fault, style, "template", strPath,
                        OpenFailureMessage(file.Errno(), CleanPath(strPath)));
        if (!LoadTemplateDocument(std::move(strBytes), info, strMessage))
        {
            // The message's lines, joined: it stays one fault line.
            for (char& c : strMessage)
                if (c == '\n')
                    c = ' ';
            return Fail(fault, style, "template", strPath, strMessage);
        }
        result.m_strHeader = std::move(info.m_strHFileHeader);
        result.m_strImplementation = std::move(info.m_strCppFileHeader);
        result.m_bFromStyle = true;
        texts = std::move(result);
        return true;
    }

    // A text the style does not name is the default's, which a UTF-8 style then holds
    // in its own encoding too.
    result.m_bEncoded = s.m_nEncoding == TextEncoding::Utf8;
    const std::pair<std::string_view, std::pair<const std::string*, std::string*>> keys[] = {
        {"header-text", {&s.m_strHeaderText, &result.m_strHeader}},
        {"source-text", {&s.m_strSourceText, &result.m_strImplementation}},
    };
    for (const auto& [strKey, fields] : keys)
    {
        const std::string& strDefault =
            fields.second == &result.m_strHeader ? DefaultHFileHeader() : DefaultCppFileHeader();
        if (fields.first->empty())
        {
            *fields.second = result.m_bEncoded ? Cp1252ToUtf8(strDefault) : strDefault;
            continue;
        }
        const std::string strPath = KeyFile(s, *fields.first);
        std::string strFault;
        CUserFile file;
        if (!OpenKeyFile(strPath, s.m_strStyleFolder, file, strFault) ||
            !ReadTextFile(file, s.m_nEncoding, *fields.second, strFault))
            return Fail(fault, style, strKey, strPath, strFault);
    }
    result.m_bFromStyle = true;
    texts = std::move(result);
    return true;
}

bool ChooseRunTexts(const CStyleInEffect& style, bool bUntouchedNew,
                    std::string_view strDocumentHeader, std::string_view strDocumentImplementation,
                    CStyleTexts& texts, CStyleFault& fault)
{
    // When bUntouchedNew is false the document's own texts hold and the style's files are not
    // read, so one that cannot be used causes no fault here.
    if (bUntouchedNew && HasStyleTexts(style.m_style))
        return ReadStyleTexts(style, texts, fault);
    // The two document views must not point into texts, which is emptied before they are copied.
    texts = CStyleTexts();
    texts.m_strHeader = strDocumentHeader;
    texts.m_strImplementation = strDocumentImplementation;
    return true;
}
