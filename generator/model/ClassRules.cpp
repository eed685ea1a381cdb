/*
 * Derives from the base class and the kind which class options are allowed, needed or forced.
 * CheckClassRules and ApplyForcedOptions both ask ClassRules, so a rule changed there reaches them
 * both.
 */
#include "ClassRules.h"

#include "CppNames.h"

#include <algorithm>
#include <cctype>

CClassRules ClassRules(bool bHasBase, MfcKind nKind)
{
    CClassRules rules;
    rules.m_bKindAllowed = bHasBase;
    rules.m_bFatherAllowed = bHasBase;
    rules.m_bSchemaNeeded = nKind == MfcKind::Serial;
    rules.m_bMessageMapApplies = nKind != MfcKind::None;
    rules.m_bDefaultCtorForced = nKind != MfcKind::None;
    return rules;
}

// Reports one break at a time, a missing base before a missing schema. The schema's form is left
// to IsValidSchema.
ClassRuleBreak CheckClassRules(const CMoreOptions& more)
{
    const CClassRules rules = ClassRules(more.m_bHasBase, more.m_nMfcKind);
    if (more.m_nMfcKind != MfcKind::None && !rules.m_bKindAllowed)
        return ClassRuleBreak::KindNeedsBase;
    if (more.m_bParentTypedef && !rules.m_bFatherAllowed)
        return ClassRuleBreak::FatherNeedsBase;
    if (rules.m_bSchemaNeeded && more.m_strSchema.empty())
        return ClassRuleBreak::SchemaMissing;
    return ClassRuleBreak::None;
}

void ApplyForcedOptions(const CMoreOptions& more, CClassSpec& spec)
{
    // Sets the flag but does not clear it, so the user's own choice stays otherwise.
    if (ClassRules(more.m_bHasBase, more.m_nMfcKind).m_bDefaultCtorForced)
        spec.m_bDefaultConstructor = true;
}

bool IsValidSchema(std::string_view strSchema)
{
    const auto allOf = [](std::string_view str, int (*pIs)(int))
    {
        // The empty test refuses a bare "0x"; the cast keeps bytes above 127 from reaching isdigit
        // as negative values.
        return !str.empty() &&
               std::all_of(str.begin(), str.end(),
                           [&](char c) { return pIs(static_cast<unsigned char>(c)) != 0; });
    };
    if (strSchema.starts_with("0x") || strSchema.starts_with("0X"))
        return allOf(strSchema.substr(2), isxdigit);
    return allOf(strSchema, isdigit) || IsCppName(strSchema);
}
