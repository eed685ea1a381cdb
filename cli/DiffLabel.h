#pragma once

#include <string>
#include <string_view>

// How --diff names a file in the "---" and "+++" lines of its header, so that
// git apply and patch -p1 take the diff as written.
//
// A relative path is made clean ("./sub//a.h" is "sub/a.h") and gets the prefix
// ("a/" or "b/"); an absolute one stands as it is, cleaned. A name holding a double
// quote, a backslash, a control character or a byte beyond ASCII is written in
// double quotes with C escapes, octal for the bytes, as git writes it. A tab follows
// a name that holds a blank, as git writes it. A path that goes up out of the current
// folder and back in ("../here/a.h" in "here") is named from the current folder.
std::string DiffLabel(std::string_view strPrefix, const std::string& strPath);

// The clean path DiffLabel names, without prefix or quotes: it starts with "../"
// when the file lies outside the current folder.
std::string DiffPath(const std::string& strPath);
