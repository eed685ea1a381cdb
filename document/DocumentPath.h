#pragma once

#include <string>
#include <string_view>

// The one form in which the program names a document file: absolute, without "."
// or ".." steps, repeated or closing slashes, and with its letter case kept (on a
// case-sensitive file system another case names another file). The recent-file list
// holds this form and "already open" compares it.
//
// A ".." after a symbolic link climbs out of the link's target, as the system would
// when opening the path, so the clean path names the same file as the one given.
std::string CleanDocumentPath(std::string_view strPath);

// The same, with a relative path taken from strCurrentDir (itself absolute).
std::string CleanDocumentPath(std::string_view strPath, std::string_view strCurrentDir);

// The process's current directory, or "/" if it cannot be determined.
std::string CurrentDirectory();
