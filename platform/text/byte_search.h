#pragma once

// Finding the first of a few byte values in a range, sixteen bytes at a time with the compares
// of the processor the build is for (byte_blocks.h, from its folder: x86/, arm64/, or portable/
// for any other). It is for loops that pass over long stretches of bytes that do not concern
// them. It knows nothing of lines or code pages.

#include "byte_blocks.h"

#include <cstddef>

namespace ByteBlocks {

// All ones where a byte of bytes equals one of Bytes.
template <char First, char... Others>
TBlock EqualToAny(TBlock bytes)
{
    TBlock matches = Equal(bytes, First);
    ((matches = Either(matches, Equal(bytes, Others))), ...);
    return matches;
}

}  // namespace ByteBlocks

// The first byte in [begin, end) that equals one of Bytes; end when there is none.
template <char... Bytes>
const char* FindFirstOf(const char* begin, const char* end)
{
    using namespace ByteBlocks;
    constexpr ptrdiff_t kBlock = kSize;
    if (end - begin >= kBlock) {
        const char* block = begin;
        for (; end - block >= kBlock; block += kBlock) {
            if (const TBits bits = Matched(EqualToAny<Bytes...>(Load(block))))
                return block + First(bits);
        }
        if (block == end)
            return end;
        // Less than a block is left: search the range's last block, less the bytes already searched.
        const char* const last = end - kBlock;
        const TBits bits = WithoutFirst(Matched(EqualToAny<Bytes...>(Load(last))), static_cast<size_t>(block - last));
        return bits != 0 ? block + First(bits) : end;
    }
    for (; begin < end; ++begin) {
        if (((*begin == Bytes) || ...))
            return begin;
    }
    return end;
}
