#pragma once

#include "ClassSpec.h"
#include "TextWriter.h"

// Writes everything of the implementation file after its prologue: the member
// skeletons, the framework implementation macro and the message map.
void WriteImplementationBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more);
