#pragma once

#include "document/DocumentFile.h"
#include "support/FileErrors.h"

#include <string>
#include <string_view>
#include <vector>

// How halvern-gen speaks on standard error: every message starts with
// "halvern-gen: ", and a failure on a file is followed by a line naming the path and
// the system's reason.

// Writes strText (UTF-8, "\n" between lines) to standard error after "halvern-gen: ".
void PrintMessage(std::string_view strText);

// Writes strText to standard error as it stands, in one piece.
void WriteError(std::string_view strText);

// From now on each message PrintMessage writes is also kept in *pMessages (nullptr:
// no longer), for --json.
void KeepMessages(std::vector<std::string>* pMessages);

// Writes strText to standard output and flushes it; false, after telling why on
// standard error, when it could not be written (a full disk, a closed output).
bool WriteOutput(std::string_view strText);

// Standard input, output and error that are closed are opened on /dev/null for
// reading only: a file the run opens cannot take their numbers and receive its
// output, and a write to them still fails as it would have.
void KeepStandardStreamsApart();

// "cannot VERB PATH: REASON", the reason being the system's text for nErrno (left
// out when nErrno is 0).
std::string FailureText(std::string_view strVerb, std::string_view strPath, int nErrno);

// The same for a failed write of generated or saved files.
std::string FailureText(const CFileError& error);

// What the user can do about the failure, in one line ("the folder src does not
// exist: make it first (mkdir -p src)"); empty where there is nothing to say.
std::string FailureWayOut(const CFileError& error);

// The messages that tell why the document at strPath could not be read or written:
// the desktop's message where it says what is true, then the path and the
// system's reason. Denied access and a directory in the file's place are said as
// what they are, without the desktop's guess that someone else has the file open.
std::vector<std::string> DocumentFailureMessages(const std::string& strPath,
                                                 const CDocumentFailure& failure);
