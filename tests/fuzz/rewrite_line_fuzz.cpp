// Fuzz target for RewriteLine: any bytes as CurrentLine, NUL included, up to the first line end
// (the line reader hands over none), under one of
// three lead-byte sets (none, the Japanese double-byte ranges, the wide Chinese and Korean range)
// chosen by the first byte of the fuzz data. The result must be what the five rules give when
// applied literally: a string list and a replace-all of its own, written here plainly and apart
// from the program's. The block kernels the processor has must give the same for the line, or
// leave it to the line-by-line rewrite where they are meant to. It does not cover running out of
// memory.

#include "conversion/conversion_state.h"
#include "conversion/rewrite_kernel.h"
#include "conversion/rewrite_line.h"
#include "escaped_bytes.h"
#include "platform/text/lead_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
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

// The pieces of a text as a string list takes it: split at CR LF, at any other CR and at any
// other LF; a line end at the very end starts no further piece; the first NUL ends the text.
std::vector<std::string> SplitIntoPieces(std::string_view text)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size() && text[at] != '\0') {
        std::string piece;
        while (at < text.size() && text[at] != '\0' && text[at] != '\r' && text[at] != '\n')
            piece += text[at++];
        pieces.push_back(piece);
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
    }
    return pieces;
}

// The text a string list gives back: every piece followed by CR LF.
std::string JoinPieces(const std::vector<std::string>& pieces)
{
    std::string text;
    for (const std::string& piece : pieces)
        text += piece + "\r\n";
    return text;
}

// Every occurrence of pattern, from left to right and without overlap, replaced. With lead
// bytes, an occurrence is passed over when the bytes before it, back to where the search
// started, end in an odd number of lead bytes: it would begin on the second byte of a character.
std::string ReplaceEvery(std::string_view text, std::string_view pattern, std::string_view replacement,
                         const TLeadByteSet& leadBytes)
{
    std::string result;
    size_t from = 0;
    size_t at = 0;
    while (at + pattern.size() <= text.size()) {
        if (text.substr(at, pattern.size()) != pattern) {
            ++at;
            continue;
        }
        size_t leadRun = 0;
        while (at - leadRun > from && leadBytes.test(static_cast<unsigned char>(text[at - leadRun - 1])))
            ++leadRun;
        if (leadRun % 2 == 1) {
            ++at;
            continue;
        }
        result.append(text.substr(from, at - from));
        result.append(replacement);
        at += pattern.size();
        from = at;
    }
    result.append(text.substr(from));
    return result;
}

std::string RewrittenByTheRules(std::string_view line, const TLeadByteSet& leadBytes)
{
    static const std::string_view rules[5][2] = {{"  ", " "}, {"  ", " "}, {"# ", ";"}, {"#", ";"}, {";/", "/"}};
    std::string text = JoinPieces(SplitIntoPieces(line));
    for (const auto& rule : rules)
        text = JoinPieces(SplitIntoPieces(ReplaceEvery(text, rule[0], rule[1], leadBytes)));
    return text;
}

// The block kernels on the same line with an LF behind it, twice, so that it starts at two
// places of a chunk: each must write the rules' result with "\r\n" for each line, or leave the
// line to the caller where it holds a NUL, a byte 26, or a byte above 127 while lead bytes are set.
void CheckBlockKernels(std::string_view line, const TLeadByteSet& leadBytes, const std::string& expected)
{
#if ZAMENA_BLOCK_KERNEL
    using TKernel = TBlockRewrite (*)(const char*, const char*, char*, size_t, bool);
    const std::pair<TRewriteKernel, TKernel> kernels[] = {{TRewriteKernel::Avx2, RewriteLinesAvx2},
                                                          {TRewriteKernel::Avx512, RewriteLinesAvx512}};
    const bool left = line.find_first_of(std::string_view("\0\x1A", 2)) != std::string_view::npos ||
                      (leadBytes.any() && std::any_of(line.begin(), line.end(), [](char byte) { return byte < 0; }));
    const std::string input = std::string(line) + "\n" + std::string(line) + "\n";
    const std::string lineOut = expected + "\r\n";
    for (const auto& [kernel, rewrite] : kernels) {
        if (!RewriteKernelAvailable(kernel))
            continue;
        std::vector<char> out(8 * input.size() + 1024);
        const TBlockRewrite done =
            rewrite(input.data(), input.data() + input.size(), out.data(), out.size(), leadBytes.any());
        const std::string written(out.data(), done.Written);
        const bool right =
            left ? done.Read == 0 && done.Written == 0 : done.Read == input.size() && written == lineOut + lineOut;
        if (!right) {
            std::fprintf(stderr, "block kernel %s: line %s (%s)\n  read %zu of %zu, wrote %s\n  expected %s\n",
                         RewriteKernelName(kernel), Escaped(line).c_str(), left ? "to be left" : "to be rewritten",
                         done.Read, input.size(), Escaped(written).c_str(), Escaped(lineOut + lineOut).c_str());
            std::abort();
        }
    }
#else
    (void)line;
    (void)leadBytes;
    (void)expected;
#endif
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

    const std::string expected = RewrittenByTheRules(line, kLeadByteSets[setIndex]);
    CurrentLine.assign(line);
    RewriteLine();
    if (CurrentLine != expected) {
        std::fprintf(stderr, "RewriteLine: lead-byte set %zu, line %s\n  expected %s\n  got      %s\n", setIndex,
                     Escaped(line).c_str(), Escaped(expected).c_str(), Escaped(CurrentLine).c_str());
        std::abort();
    }
    CheckBlockKernels(line, kLeadByteSets[setIndex], expected);
    return 0;
}
