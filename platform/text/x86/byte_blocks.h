#pragma once

// Sixteen bytes compared at once, on SSE2, which every 64-bit x86 processor has: the blocks of
// the byte searches (byte_search.h). The other processors have a file of the same name in their
// own folder, which the build puts on the include path; none of them knows lines or code pages.

#include <cstddef>
#include <emmintrin.h>

namespace ByteBlocks {

constexpr size_t kSize = 16;

using TBlock = __m128i;  // sixteen bytes, or the results of comparing them: all ones where a byte matched
using TBits = unsigned;  // a set of the block's bytes: bit i for byte i

inline TBlock Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline TBlock Equal(TBlock bytes, char byte) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte)); }
inline TBlock Both(TBlock one, TBlock other) { return _mm_and_si128(one, other); }
inline TBlock Either(TBlock one, TBlock other) { return _mm_or_si128(one, other); }

// The bytes that matched; 0 when none did.
inline TBits Matched(TBlock matches) { return static_cast<TBits>(_mm_movemask_epi8(matches)); }
// The place of the first byte in bits, which is not empty.
inline size_t First(TBits bits) { return static_cast<size_t>(__builtin_ctz(bits)); }
// Bits less its first count bytes (fewer than sixteen), the others moved down to the block's start.
inline TBits WithoutFirst(TBits bits, size_t count) { return bits >> count; }

}  // namespace ByteBlocks
