#pragma once

#include <cstddef>
#include <string>

// Reads at most nMax bytes from the start of the file at strPath into strBytes.
// Returns 0, or the errno of the failed open or read. The file is opened without
// blocking, so that a named pipe without a writer cannot hang the program; a pipe
// with a writer is read to its end.
int ReadFileStart(const std::string& strPath, std::size_t nMax, std::string& strBytes);
