#pragma once

#include "generator/model/OutputStyle.h"
#include "generator/model/VirtualFunction.h"

#include <string>
#include <string_view>
#include <vector>

// The overrides of a base class's virtual functions that a new class declares and
// defines: the functions chosen from the base's list, their declarations in the class
// and their definitions in the implementation file. Texts have CR LF line breaks, as
// the bodies they join.

// The functions strChoice names from the base's list: "all", "pure", or a comma list
// of names (every overload of the name) and "name(types)" as Key() spells them (blanks
// do not count). Returns an empty text, else the fault, naming the nearest functions
// for a name that is not in the list.
std::string SelectOverrides(const std::vector<CVirtualFunction>& functions,
                            std::string_view strChoice, std::vector<CVirtualFunction>& chosen);

// The declarations of the overrides of one access, after a "// Overrides:" heading
// (with bLabel): "// Overrides:\r\n    void paintEvent(QPaintEvent* event) override;\r\n".
// forms may ask for trailing return types ("auto sizeHint() const -> QSize override;")
// and [[nodiscard]] on the const functions that return a value.
struct COverrideSection
{
    MemberAccess m_nAccess;
    std::string m_strText;
};

// One section for each access the overrides have in the base, public first.
std::vector<COverrideSection> OverrideSections(const std::vector<CVirtualFunction>& overrides,
                                               const CCodeForms& forms = {}, bool bLabel = true);

// The definitions of the class strClass (as its name stands in the implementation
// file), calling strBase's version when nForm says so, each after a rule line and its
// name (bLabels), else after a blank line but the first; return types as forms say.
std::string OverrideDefinitions(const std::vector<CVirtualFunction>& overrides,
                                std::string_view strClass, std::string_view strBase,
                                OverrideBody nForm, const CCodeForms& forms = {},
                                bool bLabels = true);
