#include "DocumentFileErrors.h"

#include "resources/StringTable.h"

#include <cerrno>

namespace
{

bool IsNotFound(int nErrno)
{
    return nErrno == ENOENT || nErrno == ENOTDIR;
}

bool IsAccessDenied(int nErrno)
{
    return nErrno == EACCES || nErrno == EPERM || nErrno == EROFS || nErrno == ETXTBSY ||
           nErrno == EBUSY;
}

bool IsDiskFull(int nErrno)
{
    return nErrno == ENOSPC || nErrno == EDQUOT;
}

// Failures of the device, the file table or the call rather than of the name.
bool IsInputOutputError(int nErrno)
{
    switch (nErrno)
    {
    case EIO:
    case EMFILE:
    case ENFILE:
    case EBADF:
    case EINTR:
    case EAGAIN:
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case EFBIG:
    case EOVERFLOW:
    case ESPIPE:
        return true;
    default:
        return false;
    }
}

std::string Message(unsigned nId, const std::string& strFullPath)
{
    return FormatResString(nId, {strFullPath});
}

} // namespace

std::string OpenFailureMessage(int nErrno, const std::string& strFullPath)
{
    // A name that is too long or loops through links names no file that can be found.
    if (IsNotFound(nErrno) || nErrno == ENAMETOOLONG || nErrno == ELOOP)
        return Message(IDS_DOC_FILE_NOT_FOUND, strFullPath);
    if (IsAccessDenied(nErrno))
        return Message(IDS_DOC_READ_DENIED, strFullPath);
    if (nErrno == ENOMEM || nErrno == 0)
        return Message(IDS_DOC_OPEN_FAILED, strFullPath);
    return Message(IDS_DOC_READ_ERROR, strFullPath);
}

std::string SaveFailureMessage(CFileError::Stage nStage, int nErrno, const std::string& strFullPath)
{
    if (nStage == CFileError::Create && IsNotFound(nErrno))
        return Message(IDS_DOC_FILE_NOT_FOUND, strFullPath);
    if (IsAccessDenied(nErrno))
        return Message(IDS_DOC_WRITE_DENIED, strFullPath);
    if (IsDiskFull(nErrno))
        return Message(IDS_DOC_DISK_FULL, strFullPath);
    if (nErrno == ENOMEM)
        return Message(IDS_DOC_SAVE_FAILED, strFullPath);
    if (nStage == CFileError::Create)
    {
        // A directory or device in the file's place, a name too long, a link loop...
        return Message(IsInputOutputError(nErrno) ? IDS_DOC_WRITE_ERROR : IDS_DOC_INVALID_NAME,
                       strFullPath);
    }
    return Message(nErrno == 0 ? IDS_DOC_SAVE_FAILED : IDS_DOC_WRITE_ERROR, strFullPath);
}
