#pragma once

#include "VirtualFunction.h"

#include <string>
#include <string_view>
#include <vector>

// The class options the user chose: what the Create Class dialog edits and the
// generator reads. Texts are code page 1252 bytes, except m_strFileName, which is
// a path in the file system's own encoding (UTF-8).

enum MfcKind : int
{
    None = 0,
    Dynamic = 1,
    DynCreate = 2,
    Serial = 3,
};

struct CClassSpec
{
    std::string m_strClassName;
    std::string m_strFileName;
    bool m_bImplementationFunctions = true;
    std::string m_strBaseClassName;
    bool m_bPrivateData = false;
    bool m_bProtectedData = true;
    bool m_bPublicData = false;
    bool m_bPublicFunctions = true;
    bool m_bVirtualDestructor = true;
    bool m_bVirtualImplementationFunctions = true;
    bool m_bVirtualPublicFunctions = true;
    bool m_bCopyConstructor = true;
    bool m_bDefaultConstructor = true;
    bool m_bOperatorAssign = true;

    bool operator==(const CClassSpec&) const = default;
};

struct CMoreOptions
{
    bool m_bParentTypedef = false;
    bool m_bGlobalConstPtr = false;
    bool m_bGlobalConstRef = false;
    bool m_bGlobalPtr = false;
    bool m_bGlobalRef = false;
    bool m_bLocalConstPtr = false;
    bool m_bLocalConstRef = false;
    bool m_bLocalPtr = false;
    bool m_bLocalRef = false;
    MfcKind m_nMfcKind = MfcKind::None;
    std::string m_strSchema;
    bool m_bMessageMap = true;
    bool m_bHasBase = false;
    // The base's virtual functions the class overrides (a run with a style only).
    std::vector<CVirtualFunction> m_overrides;
    // The base's special members as libclang read them, where it did.
    CBaseMembersFacts m_baseFacts;

    bool operator==(const CMoreOptions&) const = default;
};

// The flags of the two records, each with its member and the name halvern-gen gives
// it. Everything that lists the flags (halvern-gen's options, its help and
// completion, the dialogs' check boxes, the tests) goes through these tables, so a
// flag is added here and nowhere else.
template <class TRecord> struct COptionFlag
{
    std::string_view m_strName;
    bool TRecord::*m_pFlag;
};

// The member sections, in the order halvern-gen lists them.
inline constexpr COptionFlag<CClassSpec> kSectionFlags[] = {
    {"default-ctor", &CClassSpec::m_bDefaultConstructor},
    {"copy-ctor", &CClassSpec::m_bCopyConstructor},
    {"virtual-dtor", &CClassSpec::m_bVirtualDestructor},
    {"operator=", &CClassSpec::m_bOperatorAssign},
    {"public-functions", &CClassSpec::m_bPublicFunctions},
    {"virtual-public-functions", &CClassSpec::m_bVirtualPublicFunctions},
    {"implementation-functions", &CClassSpec::m_bImplementationFunctions},
    {"virtual-implementation-functions", &CClassSpec::m_bVirtualImplementationFunctions},
    {"public-data", &CClassSpec::m_bPublicData},
    {"protected-data", &CClassSpec::m_bProtectedData},
    {"private-data", &CClassSpec::m_bPrivateData},
};

// The typedefs, in the order of the More dialog's "On" and "Off", the father first.
inline constexpr COptionFlag<CMoreOptions> kTypedefFlags[] = {
    {"father", &CMoreOptions::m_bParentTypedef},
    {"global-const-ptr", &CMoreOptions::m_bGlobalConstPtr},
    {"global-const-ref", &CMoreOptions::m_bGlobalConstRef},
    {"global-ptr", &CMoreOptions::m_bGlobalPtr},
    {"global-ref", &CMoreOptions::m_bGlobalRef},
    {"local-const-ptr", &CMoreOptions::m_bLocalConstPtr},
    {"local-const-ref", &CMoreOptions::m_bLocalConstRef},
    {"local-ptr", &CMoreOptions::m_bLocalPtr},
    {"local-ref", &CMoreOptions::m_bLocalRef},
};

// The names of the MfcKind values, indexed by the value.
inline constexpr std::string_view kMfcKindNames[] = {"none", "dynamic", "dyncreate", "serial"};
