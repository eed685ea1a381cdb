#pragma once

#include "TextWriter.h"
#include "generator/model/BaseClass.h"
#include "generator/model/ClassSpec.h"
#include "generator/model/OutputStyle.h"

// Writes everything of the implementation file after its prologue: the member
// skeletons, the framework implementation macro and the message map. The style
// chooses the namespace around them and the form of the special members, which
// follows what base tells of the base class.
void WriteImplementationBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                             const COutputStyle& style = {}, const CBaseClassInfo& base = {});
