#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// How many bytes strA and strB begin with alike, sixteen compared at a time: what the
// readers of long, repetitive texts (a compilation database's commands) use to find
// where a line parts from the one before.
inline std::size_t CommonPrefixLength(std::string_view strA, std::string_view strB)
{
    const std::size_t nMax = std::min(strA.size(), strB.size());
    std::size_t n = 0;
#ifdef __SSE2__
    for (; n + 16 <= nMax; n += 16)
    {
        const int nSame = _mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(strA.data() + n)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(strB.data() + n))));
        if (nSame != 0xFFFF)
            return n + static_cast<std::size_t>(__builtin_ctz(~static_cast<unsigned>(nSame)));
    }
#endif
    while (n < nMax && strA[n] == strB[n])
        ++n;
    return n;
}
