/*
 * Opens a style input and reads it up to a size limit, wording each failure as a phrase that fits
 * after the file's name, such as "is no file".
 */
#include "StyleInput.h"

CUserFile OpenStyleInput(const std::string& strPath, FileOwners nOwners, std::string& strFault)
{
    // Links are followed, but their owners are held to the same rule as the file's.
    CUserFile file = OpenUserFile(
        strPath, {.m_nOwners = nOwners, .m_bFollowLinks = true, .m_nLinkOwners = nOwners});
    switch (file.Fault())
    {
    case UserFileFault::None:
        break;
    case UserFileFault::Folder:
    case UserFileFault::Pipe:
    case UserFileFault::Socket:
    case UserFileFault::Device:
    case UserFileFault::Link:
        strFault = "is no file";
        break;
    case UserFileFault::ForeignOwner:
        strFault = "is owned by " + AccountName(file.Owner()) + ", not by this account";
        break;
    default:
        strFault = file.Describe();
        break;
    }
    // Returned after a failure too, so the caller tests Ok() before reading.
    return file;
}

bool ReadStyleInput(CUserFile& file, std::size_t nMaxBytes, std::string_view strWhat,
                    std::string& strBytes, std::string& strFault)
{
    switch (ReadUserFile(file, nMaxBytes, strBytes))
    {
    case UserFileFault::None:
        return true;
    case UserFileFault::TooLarge:
        // A limit of 65536 bytes is told as 64 KiB; the division drops any remainder.
        strFault = "is larger than " + std::to_string(nMaxBytes / 1024) + " KiB, too large for " +
                   std::string(strWhat);
        return false;
    default:
        strFault = file.Describe();
        return false;
    }
}
