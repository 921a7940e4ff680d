#pragma once

// Finding the first of a few byte values in a range: sixteen bytes at a time where the processor
// has SSE2 (every x86-64 does), a byte at a time elsewhere. It is for loops that pass over long
// stretches of bytes that do not concern them. It knows nothing of lines or code pages.

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ByteSearch {

#if defined(__SSE2__)
// Bit i is set where block[i] equals one of Bytes.
template <char... Bytes>
unsigned MatchMask(const char* block)
{
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

}  // namespace ByteSearch

// The first byte in [begin, end) that equals one of Bytes; end when there is none.
template <char... Bytes>
const char* FindFirstOf(const char* begin, const char* end)
{
#if defined(__SSE2__)
    constexpr ptrdiff_t kBlock = 16;
    if (end - begin >= kBlock) {
        const char* block = begin;
        for (; end - block >= kBlock; block += kBlock) {
            if (const unsigned mask = ByteSearch::MatchMask<Bytes...>(block))
                return block + __builtin_ctz(mask);
        }
        if (block == end)
            return end;
        // Less than a block is left: search the range's last block, less the bytes already searched.
        const char* const last = end - kBlock;
        const unsigned mask = ByteSearch::MatchMask<Bytes...>(last) >> (block - last);
        return mask != 0 ? block + __builtin_ctz(mask) : end;
    }
#endif
    for (; begin < end; ++begin) {
        if (((*begin == Bytes) || ...))
            return begin;
    }
    return end;
}
