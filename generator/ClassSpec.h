#pragma once

#include <string>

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

    bool operator==(const CMoreOptions&) const = default;
};
