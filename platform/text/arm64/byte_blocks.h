#pragma once

// Sixteen bytes compared at once, on Advanced SIMD, which every 64-bit ARM processor has: the
// blocks of the byte searches (byte_search.h). Advanced SIMD has no instruction that gathers a
// bit per byte; a narrowing shift gathers four per byte, so a set of bytes here has four bits
// for each (all set or none). It knows nothing of lines or code pages.

#include <arm_neon.h>
#include <cstddef>
#include <cstdint>

namespace ByteBlocks {

constexpr size_t kSize = 16;

using TBlock = uint8x16_t;    // sixteen bytes, or the results of comparing them: all ones where a byte matched
using TBits = std::uint64_t;  // a set of the block's bytes: bits 4i to 4i + 3 for byte i

inline TBlock Load(const char* at) { return vld1q_u8(reinterpret_cast<const std::uint8_t*>(at)); }
inline TBlock Equal(TBlock bytes, char byte) { return vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(byte))); }
inline TBlock Both(TBlock one, TBlock other) { return vandq_u8(one, other); }
inline TBlock Either(TBlock one, TBlock other) { return vorrq_u8(one, other); }

// The bytes that matched; 0 when none did.
inline TBits Matched(TBlock matches)
{
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(matches), 4)), 0);
}
// The place of the first byte in bits, which is not empty.
inline size_t First(TBits bits) { return static_cast<size_t>(__builtin_ctzll(bits)) / 4; }
// Bits less its first count bytes (fewer than sixteen), the others moved down to the block's start.
inline TBits WithoutFirst(TBits bits, size_t count) { return bits >> (4 * count); }

}  // namespace ByteBlocks
