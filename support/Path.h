#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Paths and their parts. Paths are in the file system's encoding (UTF-8).

// Paths as the file system names them, with '/' between components.

// The folder part: the path before its last '/', "/" for a file in the root, "." for
// a path without '/'.
std::string_view DirectoryOf(std::string_view strPath);

// The final component: the path after its last '/', the whole path without one.
std::string_view FileNameOf(std::string_view strPath);

// The path without the extension of its final component, cut at the last '.' of that
// component ("/srv/v1.0/Foo.h" gives "/srv/v1.0/Foo", "my.class.h" gives "my.class");
// a final component without a '.' stays whole.
std::string_view StemOf(std::string_view strPath);

// The path made absolute, without "." or ".." steps, repeated or closing slashes, and
// with its letter case kept (on a case-sensitive file system another case names
// another file); a relative path is taken from strCurrentDir (itself absolute). An
// empty path stays empty.
//
// A ".." after a symbolic link climbs out of the link's target, as the system would
// when opening the path, so the clean path names the same file as the one given.
std::string CleanPath(std::string_view strPath, std::string_view strCurrentDir);

// The same, from the process's current directory.
std::string CleanPath(std::string_view strPath);

// The process's current directory. Where its path cannot be had (the folder was
// removed, or getcwd fails), "/proc/self/cwd", which still leads to it, so that a
// relative path never comes to name a file of another folder.
std::string CurrentDirectory();

// File names as the user types them for generated files: '\' separates components as
// well as '/', and "X:" before the rest names a drive.

// Lower-cases the final component (after the last '/' or '\') under the ANSI
// mapping: A to Z, and À to Þ except ×. The directory part stays as typed, and no
// byte of a longer UTF-8 character is touched on its own.
void LowerCaseFileName(std::string& strPath);

// Writes the final component in snake case: a word that starts with a capital after a
// small letter or a digit, or a capital before a small letter after capitals, gets a
// _ in front ("KeyCounter" and "key_counter" give key_counter, "HTTPServer2" gives
// http_server2), then LowerCaseFileName. A - or blank between words becomes _ too.
void SnakeCaseFileName(std::string& strPath);

// The base name: without drive, directory and extension, cut to 255 characters.
std::string BaseNameOf(std::string_view strPath);

// The path strPath as seen from the folder strFrom, both absolute and clean (see
// CleanPath): "include/geo/shape.hpp" from the folder above include, "../x.h" from a
// sibling folder; "." for the folder itself.
std::string RelativePath(std::string_view strPath, std::string_view strFrom);
