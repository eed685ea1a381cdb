#pragma once

#include "ClassSpec.h"

#include <string_view>

// The rules between the class options, decided here for the Create Class and More
// dialogs (which enable, show and force controls by them) and for halvern-gen
// (which refuses or completes a command line by them).
struct CClassRules
{
    bool m_bKindAllowed = false;       // a run-time class kind other than None can be chosen
    bool m_bFatherAllowed = false;     // the father typedef can be chosen
    bool m_bSchemaNeeded = false;      // the kind needs a serial schema
    bool m_bMessageMapApplies = false; // the kind writes a message map, which can be left out
    bool m_bDefaultCtorForced = false; // the kind needs the default constructor
};

// The rules for a class with or without a base class and of the given kind. Without
// a base class there is no parent to name and nothing to derive run-time support
// from; a run-time class is built by the framework through its default constructor.
CClassRules ClassRules(bool bHasBase, MfcKind nKind);

// The first rule a complete set of More options breaks.
enum class ClassRuleBreak
{
    None,
    KindNeedsBase,   // a kind other than None without a base class
    FatherNeedsBase, // the father typedef without a base class
    SchemaMissing,   // SERIAL with an empty schema
};
ClassRuleBreak CheckClassRules(const CMoreOptions& more);

// Sets what the More options force in the class record.
void ApplyForcedOptions(const CMoreOptions& more, CClassSpec& spec);

// True for a schema that can stand in the generated code: a number (decimal, or
// hexadecimal after "0x") or a name (an identifier, no keyword).
bool IsValidSchema(std::string_view strSchema);
