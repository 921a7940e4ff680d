#pragma once

// Sixteen bytes compared at once, as plain loops over them, for the processors that have no
// file of their own (their compilers may make vector code of the loops): the blocks of the
// byte searches (byte_search.h), with the same results as every processor's. It knows nothing
// of lines or code pages.

#include <array>
#include <cstddef>

namespace ByteBlocks {

constexpr size_t kSize = 16;

// Sixteen bytes, or the results of comparing them: 0xFF where a byte matched.
using TBlock = std::array<unsigned char, kSize>;
using TBits = unsigned;  // a set of the block's bytes: bit i for byte i

inline TBlock Load(const char* at)
{
    TBlock bytes;
    for (size_t i = 0; i < kSize; ++i)
        bytes[i] = static_cast<unsigned char>(at[i]);
    return bytes;
}

inline TBlock Equal(TBlock bytes, char byte)
{
    TBlock matches;
    for (size_t i = 0; i < kSize; ++i)
        matches[i] = bytes[i] == static_cast<unsigned char>(byte) ? 0xFF : 0;
    return matches;
}

inline TBlock Both(TBlock one, TBlock other)
{
    for (size_t i = 0; i < kSize; ++i)
        one[i] &= other[i];
    return one;
}

inline TBlock Either(TBlock one, TBlock other)
{
    for (size_t i = 0; i < kSize; ++i)
        one[i] |= other[i];
    return one;
}

// The bytes that matched; 0 when none did.
inline TBits Matched(TBlock matches)
{
    TBits bits = 0;
    for (size_t i = 0; i < kSize; ++i)
        bits |= static_cast<TBits>(matches[i] & 1) << i;
    return bits;
}
// The place of the first byte in bits, which is not empty.
inline size_t First(TBits bits) { return static_cast<size_t>(__builtin_ctz(bits)); }
// Bits less its first count bytes (fewer than sixteen), the others moved down to the block's start.
inline TBits WithoutFirst(TBits bits, size_t count) { return bits >> count; }

}  // namespace ByteBlocks
