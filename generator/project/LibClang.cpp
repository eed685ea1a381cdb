/*
 * Opens libclang with dlopen and fills one shared CLibClang with the addresses of its functions.
 * LoadLibClang returns that object, or null with the reason in strError. Only success is
 * remembered, so a call after a failure tries everything again.
 */
#include "LibClang.h"

#include <cstdlib>
#include <dlfcn.h>

// Takes over str: the text is copied before the dispose, which may free it, so the caller must not
// use or dispose str afterwards. A null string gives an empty one.
std::string CLibClang::Text(CXString str) const
{
    const char* sz = clang_getCString(str);
    std::string strText = sz ? sz : "";
    clang_disposeString(str);
    return strText;
}

const CLibClang* LoadLibClang(std::string& strError)
{
    static CLibClang lib;
    static bool bLoaded = false;
    if (bLoaded)
        return &lib;

    // Only by absolute path, so that no search (an empty entry of LD_LIBRARY_PATH
    // stands for the current folder) can load a library of the folder a run is in:
    // HALVERN_LIBCLANG, else where Debian's libclang1-14 puts it.
    void* pHandle = nullptr;
    // An empty value counts as unset. A path that is set but fails to open ends in the error
    // below, without trying the default places.
    if (const char* szOwn = std::getenv("HALVERN_LIBCLANG"); szOwn && *szOwn)
    {
        if (szOwn[0] != '/')
        {
            strError = "HALVERN_LIBCLANG must name libclang by its absolute path";
            return nullptr;
        }
        pHandle = dlopen(szOwn, RTLD_NOW | RTLD_LOCAL);
    }
    else
        for (const char* szPath : {
#ifdef HALVERN_MULTIARCH
                 "/usr/lib/" HALVERN_MULTIARCH "/libclang-14.so.1",
#endif
                 "/usr/lib/llvm-14/lib/libclang-14.so.1", "/usr/lib/llvm-14/lib/libclang.so.1"})
            if ((pHandle = dlopen(szPath, RTLD_NOW | RTLD_LOCAL)) != nullptr)
                break;
    if (pHandle == nullptr)
    {
        strError = "finding virtual functions needs libclang (libclang1-14)";
        return nullptr;
    }
// Looks up one function by its own name and returns from LoadLibClang at the first one lacking,
// before bLoaded is set, so a partly filled lib is not handed out.
#define HALVERN_LIBCLANG_LOAD(name)                                                                \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(pHandle, #name));                        \
    if (lib.name == nullptr)                                                                       \
    {                                                                                              \
        strError = "finding virtual functions needs libclang (libclang1-14); the one "             \
                   "installed lacks " #name;                                                       \
        return nullptr;                                                                            \
    }
    // The handle stays open after this, as the stored pointers lead into the library.
    HALVERN_LIBCLANG_FUNCTIONS(HALVERN_LIBCLANG_LOAD)
#undef HALVERN_LIBCLANG_LOAD
    bLoaded = true;
    return &lib;
}
