#pragma once

#include "VirtualFunctions.h"

#include <string>
#include <string_view>
#include <vector>

// The overrides of a base class's virtual functions that a new class declares and
// defines: the functions chosen from the base's list, their declarations in the class
// and their definitions in the implementation file. Texts have CR LF line breaks, as
// the bodies they join.

enum class OverrideBodyForm
{
    Empty,    // returns a value-initialised result
    CallBase, // calls the base's version, where there is one
};

// The functions strChoice names from the base's list: "all", "pure", or a comma list
// of names (every overload of the name) and "name(types)" as Key() spells them (blanks
// do not count). Returns an empty text, else the fault, naming the nearest functions
// for a name that is not in the list.
std::string SelectOverrides(const std::vector<CVirtualFunction>& functions,
                            std::string_view strChoice, std::vector<CVirtualFunction>& chosen);

// The declarations, each under the access of the function it overrides, after a
// "// Overrides:" heading: "protected:\r\n// Overrides:\r\n    void f() override;\r\n".
// strAccess is the access in effect before them, whose line is not repeated.
std::string OverrideDeclarations(const std::vector<CVirtualFunction>& overrides,
                                 std::string_view strAccess);

// The definitions of the class strClass (as its name stands in the implementation
// file), calling strBase's version when nForm says so.
std::string OverrideDefinitions(const std::vector<CVirtualFunction>& overrides,
                                std::string_view strClass, std::string_view strBase,
                                OverrideBodyForm nForm);
