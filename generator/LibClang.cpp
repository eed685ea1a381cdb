/*
 * Opens libclang at run time and fills one shared table of function pointers from it. The table is
 * handed out only when every listed function was found; otherwise the caller gets null and a text
 * to show.
 */
#include "LibClang.h"

#include <cstdlib>
#include <dlfcn.h>

// The characters belong to the CXString, so they are copied before it is disposed of; the caller
// must not use str afterwards. A null string gives an empty text.
std::string CLibClang::Text(CXString str) const
{
    const char* sz = clang_getCString(str);
    std::string strText = sz ? sz : "";
    clang_disposeString(str);
    return strText;
}

const CLibClang* LoadLibClang(std::string& strError)
{
    // Only success is remembered: after a failure the next call tries again.
    static CLibClang lib;
    static bool bLoaded = false;
    if (bLoaded)
        return &lib;

    // The names Debian gives the runtime library, newest first; the unversioned name
    // last, for a libclang of another origin.
    // HALVERN_LIBCLANG names another library to load instead.
    void* pHandle = nullptr;
    // An empty value counts as unset. A library named here has no fallback to the usual names.
    if (const char* szOwn = std::getenv("HALVERN_LIBCLANG"); szOwn && *szOwn)
        pHandle = dlopen(szOwn, RTLD_NOW | RTLD_LOCAL);
    else
        for (const char* szName : {"libclang-14.so.1", "libclang.so.1", "libclang.so"})
            if ((pHandle = dlopen(szName, RTLD_NOW | RTLD_LOCAL)) != nullptr)
                break;
    if (pHandle == nullptr)
    {
        strError = "finding virtual functions needs libclang (libclang1-14)";
        return nullptr;
    }
#define HALVERN_LIBCLANG_LOAD(name)                                                                \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(pHandle, #name));                        \
    if (lib.name == nullptr)                                                                       \
    {                                                                                              \
        strError = "finding virtual functions needs libclang (libclang1-14); the one "             \
                   "installed lacks " #name;                                                       \
        return nullptr;                                                                            \
    }
    HALVERN_LIBCLANG_FUNCTIONS(HALVERN_LIBCLANG_LOAD)
#undef HALVERN_LIBCLANG_LOAD
    bLoaded = true;
    return &lib;
}
