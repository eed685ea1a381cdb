#pragma once

#include "support/FileErrors.h"

#include <string>
#include <string_view>

// How halvern-gen speaks on standard error: every message starts with
// "halvern-gen: ", and a failure on a file is followed by a line naming the path and
// the system's reason.

// Writes strText (UTF-8, "\n" between lines) to standard error after "halvern-gen: ".
void PrintMessage(std::string_view strText);

// "cannot VERB PATH: REASON", the reason being the system's text for nErrno (left
// out when nErrno is 0).
std::string FailureText(std::string_view strVerb, std::string_view strPath, int nErrno);

// The same for a failed write of generated or saved files.
std::string FailureText(const CFileError& error);
