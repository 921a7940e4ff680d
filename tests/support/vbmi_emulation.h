#pragma once

// Plain 64-lane loops in place of the AVX-512 VBMI and VBMI2 byte instructions the AVX-512
// kernel uses, written from the instructions' documented semantics, so that a build of the kernel
// runs on a processor with AVX-512 F, BW and VL alone. Included after <immintrin.h>, it renames
// the intrinsics to these; it emulates only the forms that kernel calls, and nothing of speed.

#include <cstdint>
#include <immintrin.h>

#define ZAMENA_EMULATION_TARGET __attribute__((target("avx512f,avx512bw,avx512vl")))

namespace VbmiEmulation {

struct TLanes {
    unsigned char Bytes[64];
};

ZAMENA_EMULATION_TARGET inline TLanes LanesOf(__m512i value)
{
    TLanes lanes;
    _mm512_storeu_si512(lanes.Bytes, value);
    return lanes;
}

ZAMENA_EMULATION_TARGET inline __m512i ValueOf(const TLanes& lanes) { return _mm512_loadu_si512(lanes.Bytes); }

// VPCOMPRESSB, zero-masked: the bytes of the lanes selected by mask, in order, packed to the low
// end; the lanes above them zero.
ZAMENA_EMULATION_TARGET inline __m512i MaskzCompressEpi8(__mmask64 mask, __m512i a)
{
    const TLanes in = LanesOf(a);
    TLanes out{};
    int next = 0;
    for (int lane = 0; lane < 64; ++lane) {
        if ((mask >> lane) & 1)
            out.Bytes[next++] = in.Bytes[lane];
    }
    return ValueOf(out);
}

// VPERMB, zero-masked: lane i takes byte idx[i] & 63 of a where bit i of mask is set, else zero.
ZAMENA_EMULATION_TARGET inline __m512i MaskzPermutexvarEpi8(__mmask64 mask, __m512i idx, __m512i a)
{
    const TLanes indexes = LanesOf(idx);
    const TLanes in = LanesOf(a);
    TLanes out{};
    for (int lane = 0; lane < 64; ++lane) {
        if ((mask >> lane) & 1)
            out.Bytes[lane] = in.Bytes[indexes.Bytes[lane] & 63];
    }
    return ValueOf(out);
}

// VPERMI2B/VPERMT2B: lane i takes byte idx[i] & 63 of a where bit 6 of idx[i] is clear, of b
// where it is set.
ZAMENA_EMULATION_TARGET inline __m512i Permutex2varEpi8(__m512i a, __m512i idx, __m512i b)
{
    const TLanes first = LanesOf(a);
    const TLanes indexes = LanesOf(idx);
    const TLanes second = LanesOf(b);
    TLanes out;
    for (int lane = 0; lane < 64; ++lane) {
        const unsigned index = indexes.Bytes[lane] & 127;
        out.Bytes[lane] = index & 64 ? second.Bytes[index & 63] : first.Bytes[index];
    }
    return ValueOf(out);
}

}  // namespace VbmiEmulation

#define _mm512_maskz_compress_epi8 VbmiEmulation::MaskzCompressEpi8
#define _mm512_maskz_permutexvar_epi8 VbmiEmulation::MaskzPermutexvarEpi8
#define _mm512_permutex2var_epi8 VbmiEmulation::Permutex2varEpi8
