#pragma once

#include "generator/model/VirtualFunction.h"

#include <string>
#include <string_view>
#include <vector>

// The virtual functions a new class can override: read from its base class's header
// by parsing it with libclang, which is loaded at run time, so that both programs work
// without it and only this feature asks for it.

struct CVirtualsQuery
{
    std::string m_strHeader;
    std::string m_strBaseClass;
    std::vector<std::string> m_flags;
    // The namespace the new class is declared in ("log", "geo::shapes"; empty: the
    // global one): the base's name is looked up from there, as the class's own
    // declaration will look it up.
    std::string m_strNamespace;
    // The project's folder, whose files' text a message may quote (besides the
    // system's headers').
    std::string m_strProjectFolder;
};

// What the base's own declarations say of the special members a class derived from
// it can have, as libclang read them: a deleted, private or implicitly deleted copy
// constructor (a member or base that cannot be copied, a move declared without one),
// and a default constructor (none where the base declares only others).

struct CVirtualsResult
{
    // Empty on success, else what went wrong, in a line: "finding virtual functions
    // needs libclang (libclang1-14)", libclang's first error with its file and line, a
    // time-out.
    std::string m_strError;
    std::vector<CVirtualFunction> m_functions;
    CBaseMembersFacts m_baseFacts;
};

// Every virtual member function of the base and of its bases, in declaration order
// (the base's own first), each once: an override in a nearer class wins. Destructors,
// final functions and the functions moc writes for every QObject class are left out.
// The parse runs in a child process, a sandbox (see EnterSandbox), stopped after
// nTimeoutSeconds. fnParse, where given, is the child's work instead of the sandboxed
// parse (a test's child that hangs, say).
using ParseFunction = CVirtualsResult (*)(const CVirtualsQuery& query);
CVirtualsResult FindVirtualFunctions(const CVirtualsQuery& query, int nTimeoutSeconds = 20,
                                     ParseFunction fnParse = nullptr);

// A program with threads (the desktop) must not let a forked copy of itself load a
// library: it runs the parse in a new process of its own program instead, started
// with kVirtualsChildArgument alone, which main hands to RunVirtualsChild before
// anything else; the query goes to its standard input, the result comes from its
// standard output (SerializeVirtuals).
inline constexpr std::string_view kVirtualsChildArgument = "--halvern-virtuals-child";
int RunVirtualsChild();
// The query as that child reads it: the header, the base, the namespace, the
// project's folder and each flag on a line.
std::string SerializeQuery(const CVirtualsQuery& query);
bool DeserializeQuery(std::string_view strText, CVirtualsQuery& query);

// The same, in this process and without a time limit (the child's work, after it
// became a sandbox).
CVirtualsResult ParseVirtualFunctions(const CVirtualsQuery& query);

// The result as text and back, for the pipe from the child and for the cache.
std::string SerializeVirtuals(const CVirtualsResult& result);
// False when strText is not such a text (or was cut short).
bool DeserializeVirtuals(std::string_view strText, CVirtualsResult& result);
