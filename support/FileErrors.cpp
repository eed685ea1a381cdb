/*
 * Composes the message from path and reason before strPath is moved into its member.
 */
#include "FileErrors.h"

#include <cstring>

CFileError::CFileError(Stage nStage, int nErrno, std::string strPath)
    : std::runtime_error(strPath + ": " + (nErrno ? std::strerror(nErrno) : "cannot be replaced")),
      m_nStage(nStage), m_nErrno(nErrno), m_strPath(std::move(strPath))
{
}
