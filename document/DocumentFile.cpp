/*
 * Loads and saves a two-text document by running CTolvaneFileInfo::Serialize over a CArchive, and
 * turns what goes wrong into a message for the user. Loading feeds the archive either from an open
 * file, piece by piece, or from bytes already in memory. Saving serialises the whole document in
 * memory first and only then touches the disk. Archive, file and memory failures are caught here
 * and come back as false, with the errno kept in CDocumentFailure where the system gave one.
 */
#include "DocumentFile.h"

#include "Archive.h"
#include "DocumentFileErrors.h"
#include "TolvaneFileInfo.h"
#include "resources/StringTable.h"
#include "support/FileStart.h"
#include "support/GroupedDecimal.h"
#include "support/Path.h"
#include "support/ReplacementFile.h"

#include <new>

namespace
{

// The longest document the format can describe: two three-byte lengths and two
// texts of the greatest length. Reading stops there; the rest would be ignored anyway.
constexpr std::size_t kMaxDocumentBytes = 2 * (3 + CArchive::kMaxStringLength);

// A read of the document's file that failed, told by its errno.
struct CReadFailure
{
};

// Returns true without touching strMessage when the text fits. Otherwise the message names the
// text through nNameId and gives its size, so 65,535 bytes pass and 65,536 are refused.
bool CheckLength(const std::string& strText, unsigned nNameId, std::string& strMessage)
{
    if (strText.size() <= CArchive::kMaxStringLength)
        return true;
    strMessage = FormatResString(IDS_DOC_TEXT_TOO_LONG,
                                 {LoadResString(nNameId), GroupedDecimal(strText.size())});
    return false;
}

} // namespace

bool ReadTemplateDocument(const std::string& strPath, CTolvaneFileInfo& info,
                          std::string& strMessage)
{
    CDocumentFailure failure;
    if (ReadTemplateDocument(strPath, info, failure))
        return true;
    // Moved over only on failure, which keeps the caller's strMessage as it was after a success.
    strMessage = std::move(failure.m_strMessage);
    return false;
}

bool ReadTemplateDocument(const std::string& strPath, CTolvaneFileInfo& info,
                          CDocumentFailure& failure)
{
    std::string& strMessage = failure.m_strMessage;
    try
    {
        const std::string strFullPath = CleanPath(strPath);
        // The file is read as the archive asks for its values: each text straight into
        // its own string, with no buffer of the whole file beside them.
        CFileStart file;
        int nErr = file.Open(strPath);
        if (nErr == 0)
        {
            // The callback shares nErr by reference, so the errno outlives the exception that
            // leaves the archive. A read that merely comes up short is no error here: the smaller
            // count makes the archive throw EndOfFile.
            CArchive ar(CArchive::Load,
                        [&](char* p, std::size_t nBytes)
                        {
                            std::size_t nRead = 0;
                            nErr = file.Read(p, nBytes, nRead);
                            if (nErr != 0)
                                throw CReadFailure();
                            return nRead;
                        });
            try
            {
                info.Serialize(ar);
                return true;
            }
            catch (const CReadFailure&)
            {
            }
        }
        // Reached when Open failed or when the callback threw; nErr is nonzero in both cases. Bad
        // content goes to the outer handlers instead, which leave m_nErrno alone.
        failure.m_nErrno = nErr;
        strMessage = OpenFailureMessage(nErr, strFullPath);
        return false;
    }
    catch (const CArchiveException&)
    {
        strMessage = std::string(LoadResString(IDS_DOC_BAD_FORMAT));
    }
    catch (const std::bad_alloc&)
    {
        strMessage = std::string(LoadResString(IDS_DOC_OPEN_FAILED));
    }
    return false;
}

bool LoadTemplateDocument(std::string strBytes, CTolvaneFileInfo& info, std::string& strMessage)
{
    try
    {
        CArchive ar(CArchive::Load, std::move(strBytes));
        // Read into a local and moved to info only once complete, so a document that breaks off
        // after its first text does not leave info half filled.
        CTolvaneFileInfo read;
        read.Serialize(ar);
        info = std::move(read);
        return true;
    }
    catch (const CArchiveException&)
    {
        strMessage = std::string(LoadResString(IDS_DOC_BAD_FORMAT));
    }
    catch (const std::bad_alloc&)
    {
        strMessage = std::string(LoadResString(IDS_DOC_OPEN_FAILED));
    }
    return false;
}

bool ParseTemplateDocument(std::string strBytes, CTolvaneFileInfo& info)
{
    // LoadTemplateDocument handles running out of memory itself, but building its message
    // allocates again and can throw from inside its handler; that second failure ends here as a
    // plain false.
    try
    {
        std::string strMessage;
        return LoadTemplateDocument(std::move(strBytes), info, strMessage);
    }
    catch (const std::bad_alloc&)
    {
    }
    return false;
}

std::size_t MaxTemplateDocumentBytes()
{
    return kMaxDocumentBytes;
}

bool WriteTemplateDocument(const std::string& strPath, const CTolvaneFileInfo& info,
                           std::string& strMessage)
{
    CDocumentFailure failure;
    if (WriteTemplateDocument(strPath, info, failure))
        return true;
    strMessage = std::move(failure.m_strMessage);
    return false;
}

bool WriteTemplateDocument(const std::string& strPath, const CTolvaneFileInfo& info,
                           CDocumentFailure& failure,
                           const std::function<bool(const std::string&)>& mayReplaceNew)
{
    std::string& strMessage = failure.m_strMessage;
    // Set before any check, so that each failure below, even a refused name, is reported as one of
    // writing.
    failure.m_bWriting = true;
    if (strPath.empty())
    {
        strMessage = std::string(LoadResString(IDS_DOC_INVALID_NAME));
        return false;
    }
    // Checked before serialising because the archive would throw TooLong for such a text, and no
    // handler below catches CArchiveException.
    if (!CheckLength(info.m_strHFileHeader, IDS_DOC_H_TEXT, strMessage) ||
        !CheckLength(info.m_strCppFileHeader, IDS_DOC_CPP_TEXT, strMessage))
        return false;
    try
    {
        CArchive ar(CArchive::Store);
        // Serialize also loads, so it runs on a copy and not on the const info.
        CTolvaneFileInfo copy = info;
        copy.Serialize(ar);
        try
        {
            // An empty function means a plain save that replaces what is there. Otherwise a false
            // result means the existing file was kept, which m_bKept tells apart from an error, as
            // no message is set.
            if (!mayReplaceNew)
                ReplaceFileContent(strPath, ar.Bytes());
            else if (!WriteNewFileContent(strPath, ar.Bytes(), mayReplaceNew))
            {
                failure.m_bKept = true;
                return false;
            }
        }
        catch (const CFileError& error)
        {
            failure.m_nErrno = error.m_nErrno;
            strMessage = SaveFailureMessage(error.m_nStage, error.m_nErrno, CleanPath(strPath));
            return false;
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        strMessage = std::string(LoadResString(IDS_DOC_SAVE_FAILED));
    }
    return false;
}
