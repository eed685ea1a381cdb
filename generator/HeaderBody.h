#pragma once

#include "ClassSpec.h"
#include "TextWriter.h"
#include "support/OutputStyle.h"

#include <string>
#include <string_view>

// Writes everything of the header file after its prologue: the include guard, the
// class declaration with the chosen sections, the framework declaration, the
// typedefs and the closing guard line. The style chooses the guard, the namespace
// around the code and the form of the special members; strHeaderFileName, the final
// component of the header's path, makes a macro guard.
void WriteHeaderBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                     const COutputStyle& style = {}, std::string_view strHeaderFileName = {});

// The macro guard for a header: the prefix, '_' and the file name, upper-cased, every
// character other than a letter, a digit or '_' as '_'; then each run of '_' as one,
// no '_' in front, and "H_" in front of a leading digit, so that it is never a
// reserved identifier. "geo", "shape.hpp" give GEO_SHAPE_HPP.
std::string MacroGuard(std::string_view strPrefix, std::string_view strHeaderFileName);
