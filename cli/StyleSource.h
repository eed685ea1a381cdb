#pragma once

#include "CommandLine.h"
#include "document/StyleFile.h"
#include "generator/Host.h"

#include <string>

// The output style of a run of halvern-gen: the style file named by --style, none
// with --style none, else the one found from the header's folder up; then the keys
// given as options, which win over the file's.

// False with the fault of a style file that cannot be used.
bool ResolveStyle(const CGenCommand& cmd, CStyleInEffect& style, CStyleFault& fault);

// --show-style: one line per key: its name, its value and where it came from; then a
// line for each style file the lookup passed over.
std::string ShowStyleText(const CStyleInEffect& style);

// What -v says of the style: the file in effect ("style /src/geo/.halvern-style"),
// then the files passed over, one line each, every line after "halvern-gen: ".
std::string VerboseStyleText(const CStyleInEffect& style);

// --new-style: writes a style file with every key at its classic value, asking first
// (through host) when the file exists. A folder's name stands for its style file.
// Returns the exit status; strWritten is the path written.
int WriteNewStyle(const std::string& strPath, CHost& host, std::string& strWritten);
