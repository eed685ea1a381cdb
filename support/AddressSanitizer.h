#pragma once

// HALVERN_ASAN is 1 in a build with AddressSanitizer, whose shadow memory needs far
// more address space than a limit on a child's (RLIMIT_AS) leaves it: the code that
// sets such a limit leaves it out there.
#if defined(__SANITIZE_ADDRESS__)
#define HALVERN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVERN_ASAN 1
#endif
#endif
