#pragma once

#include "support/FileErrors.h"

#include <string>

// The messages of failed document reads and saves, sorted from the system's error
// numbers. strFullPath is the document file's full path (UTF-8); the messages are
// UTF-8 too.

// A document file could not be opened or read; nErrno is the failed call's errno.
std::string OpenFailureMessage(int nErrno, const std::string& strFullPath);

// A document file could not be saved: the stage that failed and its errno (0 when
// the check was ours).
std::string SaveFailureMessage(CFileError::Stage nStage, int nErrno,
                               const std::string& strFullPath);
