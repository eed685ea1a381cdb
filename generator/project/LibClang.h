/*
 * Gives the rest of the program typed access to libclang through a table of function pointers
 * instead of linked symbols. One macro list names the functions, and the struct expands that list
 * into its members, so the two cannot drift apart. A caller gets the table from LoadLibClang,
 * tests the result for null, and then makes its libclang calls through the members. Strings that
 * libclang returns go through Text, which turns them into std::string and ends their life in the
 * same step. The list macro stays defined after this header, so an including file can expand it
 * again with a macro of its own.
 */
#pragma once

#include <clang-c/Index.h>

#include <string>

// libclang's C interface, loaded with dlopen on first use: the programs do not link
// it, so they start and work without it, and only the search for a base class's
// virtual functions asks for it.

// The functions this program calls, each as a pointer named as libclang names it.
#define HALVERN_LIBCLANG_FUNCTIONS(X)                                                              \
    X(clang_createIndex)                                                                           \
    X(clang_disposeIndex)                                                                          \
    X(clang_parseTranslationUnit2)                                                                 \
    X(clang_disposeTranslationUnit)                                                                \
    X(clang_getTranslationUnitCursor)                                                              \
    X(clang_getNumDiagnostics)                                                                     \
    X(clang_getDiagnostic)                                                                         \
    X(clang_getDiagnosticSeverity)                                                                 \
    X(clang_formatDiagnostic)                                                                      \
    X(clang_disposeDiagnostic)                                                                     \
    X(clang_getDiagnosticSpelling)                                                                 \
    X(clang_getDiagnosticLocation)                                                                 \
    X(clang_getSpellingLocation)                                                                   \
    X(clang_getFileName)                                                                           \
    X(clang_getCString)                                                                            \
    X(clang_disposeString)                                                                         \
    X(clang_visitChildren)                                                                         \
    X(clang_getCursorKind)                                                                         \
    X(clang_getCursorSpelling)                                                                     \
    X(clang_getCursorType)                                                                         \
    X(clang_getCursorResultType)                                                                   \
    X(clang_getCursorSemanticParent)                                                               \
    X(clang_getCursorDefinition)                                                                   \
    X(clang_getSpecializedCursorTemplate)                                                          \
    X(clang_getCanonicalCursor)                                                                    \
    X(clang_equalCursors)                                                                          \
    X(clang_Cursor_isNull)                                                                         \
    X(clang_Cursor_isInlineNamespace)                                                              \
    X(clang_Cursor_isAnonymous)                                                                    \
    X(clang_Cursor_getNumArguments)                                                                \
    X(clang_Cursor_getArgument)                                                                    \
    X(clang_getCXXAccessSpecifier)                                                                 \
    X(clang_CXXMethod_isVirtual)                                                                   \
    X(clang_CXXMethod_isPureVirtual)                                                               \
    X(clang_CXXMethod_isConst)                                                                     \
    X(clang_getCursorExceptionSpecificationType)                                                   \
    X(clang_getTypedefDeclUnderlyingType)                                                          \
    X(clang_getTypeDeclaration)                                                                    \
    X(clang_getTypeSpelling)                                                                       \
    X(clang_getCanonicalType)                                                                      \
    X(clang_getPointeeType)                                                                        \
    X(clang_isConstQualifiedType)                                                                  \
    X(clang_isVolatileQualifiedType)                                                               \
    X(clang_Type_getNamedType)                                                                     \
    X(clang_Type_getCXXRefQualifier)                                                               \
    X(clang_Type_getNumTemplateArguments)                                                          \
    X(clang_Type_getTemplateArgumentAsType)                                                        \
    X(clang_Type_getClassType)                                                                     \
    X(clang_getArrayElementType)                                                                   \
    X(clang_getArraySize)                                                                          \
    X(clang_getResultType)                                                                         \
    X(clang_getNumArgTypes)                                                                        \
    X(clang_getArgType)                                                                            \
    X(clang_isFunctionTypeVariadic)                                                                \
    X(clang_Cursor_isVariadic)                                                                     \
    X(clang_Type_getSizeOf)                                                                        \
    X(clang_getCursorAvailability)                                                                 \
    X(clang_CXXConstructor_isCopyConstructor)                                                      \
    X(clang_CXXConstructor_isMoveConstructor)                                                      \
    X(clang_CXXConstructor_isDefaultConstructor)                                                   \
    X(clang_getElementType)                                                                        \
    X(clang_Type_visitFields)                                                                      \
    X(clang_Cursor_getTranslationUnit)                                                             \
    X(clang_getCursorExtent)                                                                       \
    X(clang_tokenize)                                                                              \
    X(clang_getTokenSpelling)                                                                      \
    X(clang_disposeTokens)                                                                         \
    X(clang_getTokenKind)                                                                          \
    X(clang_getTokenLocation)                                                                      \
    X(clang_getCursor)                                                                             \
    X(clang_getCursorReferenced)

// Holds pointers and no libclang objects: it has no destructor that disposes of anything, so
// whoever creates an index, translation unit, diagnostic or token array through it must also call
// the matching dispose function. A translation unit goes before the index it was parsed with. An
// object made by default has null in each pointer, and calling through one of those is undefined
// behaviour, so use the table LoadLibClang returns. That one is reached through a pointer to
// const, which lets callers call the functions but not reassign them.
struct CLibClang
{
// The type comes from the declaration in clang-c/Index.h, so a call through the pointer is checked
// against the same signature as a direct call, and a name the header does not declare fails to
// compile. The operand of decltype is not evaluated, so taking the address here leaves no
// reference for the linker to resolve. The leading :: is needed because the member has the
// function's own name: it makes the lookup find the global function and not the member being
// declared. Starting at nullptr keeps an unfilled entry recognisable.
#define HALVERN_LIBCLANG_POINTER(name) decltype(&::name) name = nullptr;
    // Expands to one member for each name in the list, in list order: X(clang_createIndex) becomes
    // decltype(&::clang_createIndex) clang_createIndex = nullptr; which is a pointer of type
    // CXIndex (*)(int, int). The helper macro supplies the semicolon, so none follows here. To
    // call another libclang function, add its name to the list and the member appears by itself;
    // but an installed library without that function then counts as not loadable, so each addition
    // can raise the oldest libclang that works. Every list line except the last must end in a
    // backslash, and a // comment inside the list would swallow the entries after it.
    HALVERN_LIBCLANG_FUNCTIONS(HALVERN_LIBCLANG_POINTER)
#undef HALVERN_LIBCLANG_POINTER

    // The text of a CXString, which is then disposed of.
    std::string Text(CXString str) const;
};

// The loaded library, or null when it is not installed (or lacks a function), with
// strError saying what to install.
const CLibClang* LoadLibClang(std::string& strError);
