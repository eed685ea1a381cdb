#pragma once

#include "generator/model/OutputStyle.h"

#include <string>

// The lines that open and close the style's namespace around a file's code, CR LF
// line breaks. From C++17 on a namespace "a::b" is one block, "namespace a::b {";
// before it, one block for each name, the innermost closed first. Both are empty
// without a namespace.

// "namespace a::b {" and an empty line.
std::string NamespaceOpening(const COutputStyle& style);

// "} // namespace a::b".
std::string NamespaceClosing(const COutputStyle& style);
