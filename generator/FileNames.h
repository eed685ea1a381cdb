#pragma once

#include <string>
#include <string_view>

// File names of a generation run. Paths are in the file system's encoding (UTF-8).

// Lower-cases the last component of the path (after its last '/' or '\') under the
// ANSI mapping: A to Z, and À to Þ except ×. The directory part stays as typed, and
// no byte of a longer UTF-8 character is touched on its own.
void LowerCaseFileName(std::string& strPath);

// The base name of a path: without drive ("X:"), directory and extension, each
// component cut to 255 characters.
std::string BaseNameOf(std::string_view strPath);
