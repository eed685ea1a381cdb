#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads at most nMax bytes from the start of the file at strPath into strBytes.
// Returns 0, or the errno of the failed open or read. The file is opened without
// blocking, so that a named pipe without a writer cannot hang the program; a pipe
// with a writer is read to its end.
//
// With PipeWriter::Wait a named pipe that has no writer yet is waited for: it is read
// from the moment its writer opens it until that writer closes it (for a text the user
// names on a command line, fed by another command that may start later). pnSize, when
// given, receives the size of a regular file, -1 for anything without one.
enum class PipeWriter
{
    NoWait,
    Wait,
};
int ReadFileStart(const std::string& strPath, std::size_t nMax, std::string& strBytes,
                  PipeWriter writer = PipeWriter::NoWait, std::int64_t* pnSize = nullptr);

// Reads standard input as ReadFileStart reads a pipe: to its end or nMax bytes.
int ReadStandardInput(std::size_t nMax, std::string& strBytes);
