// Fuzz target for RewriteLine: any bytes as CurrentLine, NUL included, up to the first line end
// (the line reader hands over none), under one of three lead-byte sets (none, the Japanese
// double-byte ranges, the wide Chinese and Korean range) chosen by the first byte of the fuzz
// data. The result must be what the five rules give when applied literally: the string list and
// replace-all of the tests' reference, written plainly and apart from the program's. Every
// kernel the processor has, and the AVX-512 kernel with its VBMI and VBMI2 instructions
// emulated, must give the same for the line, also when it comes in two ranges. It does not cover
// running out of memory.

#include "conversion/conversion_state.h"
#include "conversion/rewrite_kernels.h"
#include "conversion/rewrite_line.h"
#include "escaped_bytes.h"
#include "platform/text/lead_bytes.h"
#include "tests/support/literal_rules.h"
#include "tests/support/tested_kernels.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

TLeadByteSet Range(unsigned first, unsigned last)
{
    TLeadByteSet set;
    for (unsigned byte = first; byte <= last; ++byte)
        set.set(byte);
    return set;
}

const TLeadByteSet kLeadByteSets[] = {
    {},
    Range(0x81, 0x9F) | Range(0xE0, 0xFC),
    Range(0x81, 0xFE),
};
constexpr size_t kLeadByteSetCount = sizeof kLeadByteSets / sizeof kLeadByteSets[0];

// Every kernel the processor has on the same line with an LF behind it, twice, so that it
// starts at two places of a chunk, handed over in two ranges split at split, so that the line's
// carry goes from one call to the next wherever it falls: each must write the rules' result with
// "\r\n" for each line and take all of it. A byte 26 ends the input, which a kernel stops at.
void CheckKernels(std::string_view line, const std::string& expected, size_t split)
{
    if (line.find('\x1A') != std::string_view::npos)
        return;
    const std::string input = std::string(line) + "\n" + std::string(line) + "\n";
    const std::string lineOut = expected + "\r\n";
    split %= input.size() + 1;
    for (const TRewriteKernel& kernel : TestedRewriteKernels()) {
        if (!kernel.Available())
            continue;
        std::vector<char> out(8 * input.size() + 1024);
        TLineCarry carry = LineStartCarry();
        const TBlockRewrite first = kernel.Rewrite(input.data(), input.data() + split, out.data(), out.size(), carry);
        const TBlockRewrite second = kernel.Rewrite(input.data() + split, input.data() + input.size(),
                                                    out.data() + first.Written, out.size() - first.Written, carry);
        const std::string written(out.data(), first.Written + second.Written);
        if (first.Read != split || second.Read != input.size() - split || written != lineOut + lineOut) {
            std::fprintf(stderr, "kernel %s: line %s split at %zu\n  read %zu + %zu of %zu, wrote %s\n  expected %s\n",
                         kernel.Name, Escaped(line).c_str(), split, first.Read, second.Read, input.size(),
                         Escaped(written).c_str(), Escaped(lineOut + lineOut).c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;  // no lead-byte set: not worth keeping
    const size_t setIndex = data[0] % kLeadByteSetCount;
    std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The line reader hands over no line end: a line is what stands before the first one.
    line = line.substr(0, line.find_first_of("\r\n"));
    SetLeadBytes(kLeadByteSets[setIndex]);

    const std::string expected = RewrittenLiterally(std::string(line));
    CurrentLine.assign(line);
    RewriteLine();
    if (CurrentLine != expected) {
        std::fprintf(stderr, "RewriteLine: lead-byte set %zu, line %s\n  expected %s\n  got      %s\n", setIndex,
                     Escaped(line).c_str(), Escaped(expected).c_str(), Escaped(CurrentLine).c_str());
        std::abort();
    }
    CheckKernels(line, expected, size > 1 ? data[1] * 7u + size : 0);
    return 0;
}
