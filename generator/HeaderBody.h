#pragma once

#include "ClassSpec.h"
#include "TextWriter.h"

// Writes everything of the header file after its prologue: the include guard, the
// class declaration with the chosen sections, the framework declaration, the
// typedefs and the closing guard line.
void WriteHeaderBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more);
