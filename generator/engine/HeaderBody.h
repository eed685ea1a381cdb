#pragma once

#include "TextWriter.h"
#include "generator/model/BaseClass.h"
#include "generator/model/ClassSpec.h"
#include "generator/model/OutputStyle.h"

#include <string>
#include <string_view>

// Writes everything of the header file after its prologue: the include guard, the
// class declaration with the chosen sections, the framework declaration, the
// typedefs and the closing guard line. The style chooses the guard, the namespace
// around the code, the skeleton and the form of the special members;
// strHeaderFileName, the final component of the header's path, and strHeaderPath, its
// path from the include root (see GuardMacro), make a macro guard. The base class's
// header is included after the guard; the modern members follow what base tells of
// the base.
void WriteHeaderBody(CTextWriter& file, const CClassSpec& spec, const CMoreOptions& more,
                     const COutputStyle& style = {}, std::string_view strHeaderFileName = {},
                     const CBaseClassInfo& base = {}, std::string_view strHeaderPath = {});

// The form of a modern class's special members, decided from the boxes and the base
// class, for both files.
struct CModernMembers
{
    enum Destructor
    {
        Plain,    // ~Circle()
        Virtual,  // virtual ~Circle()
        Override, // ~Circle() override
    };
    // A QObject class: Q_OBJECT and a constructor taking the parent (of type
    // m_strParentType), no copy or move members.
    bool m_bQt = false;
    std::string m_strParentType;
    bool m_bDefaultConstructor = false;
    // The base is made from arguments only: its constructors are inherited instead.
    bool m_bInheritConstructors = false;
    bool m_bCopy = false;   // copy and move constructor, else both = delete
    bool m_bAssign = false; // copy and move operator=, else both = delete
    // The run-time kinds: the copy and move members have bodies in the implementation.
    bool m_bBodies = false;
    Destructor m_nDestructor = Plain;
};
CModernMembers ModernMembersOf(const CClassSpec& spec, const CMoreOptions& more,
                               const CBaseClassTraits& traits);

// The macro guard of a style: its guard-pattern with <Path> as strHeaderPath (the
// header's path from the include root; the file name when empty) and <File> as
// strHeaderFileName, made a macro name by MacroGuard with the guard-prefix; without a
// pattern MacroGuard of the prefix and the file name. "<Path>_" and
// "db/key_counter.h" give DB_KEY_COUNTER_H_.
std::string GuardMacro(const COutputStyle& style, std::string_view strHeaderFileName,
                       std::string_view strHeaderPath);
