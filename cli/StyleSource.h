#pragma once

#include "CommandLine.h"
#include "document/StyleFile.h"
#include "document/StylePresets.h"
#include "generator/Host.h"

#include <string>
#include <vector>

// The output style of a run of halvern-gen: the style file named by --style, none
// with --style none, else the one found from the header's folder up; then the keys
// given as options, which win over the file's.

// False with the fault of a style file that cannot be used.
bool ResolveStyle(const CGenCommand& cmd, CStyleInEffect& style, CStyleFault& fault);

// --show-style: one line per key: its name, its value and where it came from; then a
// line for each style file the lookup passed over.
std::string ShowStyleText(const CStyleInEffect& style);

// What -v says of the style: the file in effect ("style /src/geo/.halvern-style"),
// what each key of a learnt style was learnt from, then the files passed over, one
// line each, every line after "halvern-gen: ".
std::string VerboseStyleText(const CStyleInEffect& style);

// --new-style: writes a style file of the preset (every key at its classic value for
// the classic one) and the text files it names beside it, asking first (through host)
// for each file that exists; all of them are put in place or none. A folder's name
// stands for its style file; so does a name that is not there and has no dot in its
// last component (or ends with '/'), and that folder is made. The project preset learns
// the style from the project's files around the folder (generator/ProjectStyle.h);
// learnt then holds a line for each key learnt ("guard-pattern = <Path>_: learnt from
// 12 of 12 macro guards in db"). Returns the exit status; written holds the paths,
// the style file first.
int WriteNewStyle(const std::string& strPath, StylePreset nPreset, CHost& host,
                  std::vector<std::string>& written, std::vector<std::string>* pLearnt = nullptr);
