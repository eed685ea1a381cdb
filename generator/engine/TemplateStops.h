#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(HALVERN_PORTABLE_STOPS)
#include <emmintrin.h>
#endif

// The stops of a template text: the bytes at which the run of bytes that
// CStyledText::WriteTemplate copies as they stand ends. They are '<', which may open a
// variable; a line feed, which may take other line ends, unless bKeepCrLf is given and
// a carriage return stands right before it (the pair passes as it is); and, with bHigh,
// every byte from 0x80 up, which UTF-8 writes otherwise.
//
// Find(nFrom) gives the first stop at or after nFrom, the text's size where there is
// none; nFrom never goes back from one call to the next. Next() gives the stop after
// the one found last, once one was found. Two forms find the same stops:
// CWordStops, portable, tests eight bytes at a time, and CVectorStops, where the
// processor has SSE2 (every x86-64 one), 64 bytes at a time, keeping what it found in
// a block for the stops after the first. CTemplateStops is the form the build uses
// (the portable one where HALVERN_PORTABLE_STOPS is defined, which tries it on any
// processor).

// Eight bytes at a time as numbers, on any processor.
template <bool bHigh> class CWordStops
{
public:
    CWordStops(const char* pText, std::size_t nSize, bool bKeepCrLf)
        : m_pText(pText), m_nSize(nSize), m_bKeepCrLf(bKeepCrLf)
    {
    }

    std::size_t Find(std::size_t nFrom)
    {
        for (;;)
        {
            const std::size_t nAt = NextFrom(nFrom);
            if (nAt == m_nSize || !m_bKeepCrLf || m_pText[nAt] != '\n' || nAt == 0 ||
                m_pText[nAt - 1] != '\r')
                return m_nLast = nAt;
            nFrom = nAt + 1;
        }
    }
    // The stop after the one found last.
    std::size_t Next() { return Find(m_nLast + 1); }

private:
    static constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
    static constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

    // The high bit of the first byte of nWord that equals c (in memory order), and
    // maybe of later bytes: the borrow of the subtraction may mark a byte after the
    // first that is not c, never one before it.
    static std::uint64_t FirstByteEqual(std::uint64_t nWord, unsigned char c)
    {
        const std::uint64_t n = nWord ^ (kEveryByte * c);
        return (n - kEveryByte) & ~n & kHighBits;
    }

    // The first '<', line feed or (bHigh) high byte at or after nAt.
    std::size_t NextFrom(std::size_t nAt) const
    {
        if constexpr (std::endian::native == std::endian::little)
        {
            for (; nAt < m_nSize && m_nSize - nAt >= 8; nAt += 8)
            {
                std::uint64_t nWord;
                std::memcpy(&nWord, m_pText + nAt, sizeof nWord);
                std::uint64_t nStops = FirstByteEqual(nWord, '<') | FirstByteEqual(nWord, '\n');
                if constexpr (bHigh)
                    nStops |= nWord & kHighBits;
                if (nStops != 0)
                    return nAt + static_cast<std::size_t>(std::countr_zero(nStops)) / 8;
            }
        }
        for (; nAt < m_nSize; ++nAt)
        {
            const auto c = static_cast<unsigned char>(m_pText[nAt]);
            if (c == '<' || c == '\n' || (bHigh && c >= 0x80))
                break;
        }
        return nAt < m_nSize ? nAt : m_nSize;
    }

    const char* m_pText;
    std::size_t m_nSize;
    bool m_bKeepCrLf;
    std::size_t m_nLast = 0;
};

#if defined(__SSE2__) && !defined(HALVERN_PORTABLE_STOPS)

// Sixteen bytes at a time, four of them to a block of 64 whose stops are one bit each:
// the stops after the first in a block cost a bit scan, not another search, and the
// search leaves its loop once in 64 bytes, where the number of stops in a block (which
// no branch predictor knows) decides it.
template <bool bHigh> class CVectorStops
{
public:
    CVectorStops(const char* pText, std::size_t nSize, bool bKeepCrLf)
        : m_pText(pText), m_nSize(nSize), m_bKeepCrLf(bKeepCrLf)
    {
        if (nSize > 0)
            Load(0);
    }

    std::size_t Find(std::size_t nFrom)
    {
        if (nFrom >= m_nSize)
            return m_nSize;
        if (nFrom - m_nBase >= kBlock)
            Load(nFrom);
        else
            m_nStops &= ~std::uint64_t{0} << (nFrom - m_nBase);
        while (m_nStops == 0)
        {
            if (m_nSize - m_nBase <= kBlock)
                return m_nSize;
            Load(m_nBase + kBlock);
        }
        return m_nBase + static_cast<std::size_t>(std::countr_zero(m_nStops));
    }
    // The stop after the one found last: the block's next bit.
    std::size_t Next()
    {
        m_nStops &= m_nStops - 1;
        while (m_nStops == 0)
        {
            if (m_nSize - m_nBase <= kBlock)
                return m_nSize;
            Load(m_nBase + kBlock);
        }
        return m_nBase + static_cast<std::size_t>(std::countr_zero(m_nStops));
    }

private:
    static constexpr std::size_t kBlock = 64;

    // The stops of the block from nAt on; past the end of the text it holds zeros,
    // which are none.
    void Load(std::size_t nAt)
    {
        m_nBase = nAt;
        const char* p = m_pText + nAt;
        alignas(16) char tail[kBlock];
        if (m_nSize - nAt < kBlock)
        {
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, p, m_nSize - nAt);
            p = tail;
        }
        std::uint64_t nOpen = 0, nFeeds = 0, nCr = 0, nHigh = 0;
        for (std::size_t n = 0; n < kBlock / 16; ++n)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * n));
            const auto mask = [&v](char c)
            {
                return std::uint64_t{static_cast<std::uint16_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))))};
            };
            nOpen |= mask('<') << (16 * n);
            nFeeds |= mask('\n') << (16 * n);
            if (m_bKeepCrLf)
                nCr |= mask('\r') << (16 * n);
            if constexpr (bHigh)
                nHigh |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(v))}
                         << (16 * n);
        }
        if (m_bKeepCrLf)
            nFeeds &= ~((nCr << 1) | (nAt > 0 && m_pText[nAt - 1] == '\r' ? 1u : 0u));
        m_nStops = nOpen | nFeeds | nHigh;
    }

    const char* m_pText;
    std::size_t m_nSize;
    bool m_bKeepCrLf;
    std::size_t m_nBase = 0;    // where the block starts
    std::uint64_t m_nStops = 0; // bit n: the byte at m_nBase + n is a stop
};

template <bool bHigh> using CTemplateStops = CVectorStops<bHigh>;

#else

template <bool bHigh> using CTemplateStops = CWordStops<bHigh>;

#endif
