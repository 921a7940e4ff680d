/*
 * Helpers for unit tests that show bytes readably, run a conversion inside the test process and
 * choose the kernel that rewrites lines. The chosen file name and kernel outlast a single call, so
 * a reference result is made with whichever kernel is set at that moment. TRewriteKernelGuard
 * limits a kernel choice to its own lifetime, and SkipReason gives the words for a kernel that
 * could not be had.
 */
#include "test_support.h"

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/exceptions/exceptions.h"
#include "tests/support/avx512_emulated.h"
#include "tests/support/literal_rules.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string Escaped(const std::string& bytes)
{
    // Counts input bytes, not characters shown: 64 control bytes escaped as \x01 take 256
    // characters.
    constexpr size_t kShown = 64;
    std::string text = "\"";
    for (const char byte : bytes.substr(0, kShown)) {
        switch (byte) {
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\0':
            text += "\\0";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                text += byte;
            } else {
                char hex[8];
                // Without the cast, a signed char holding E9 would widen to FFFFFFE9 and overrun
                // the four characters meant for it.
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
                text += hex;
            }
        }
    }
    text += "\"";
    if (bytes.size() > kShown)
        text += "... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

std::string RunConversion(const std::string& chosen)
{
    ChosenFileName = chosen;
    try {
        ConvertChosenFile();
    } catch (const Exception& failure) {
        return failure.Message();
    }
    return "";
}

std::string ManyLines()
{
    std::string input;
    for (int index = 0; index < 400; ++index)
        input += "# line " + std::to_string(index) + "  with  spaces\n";
    return input;
}

std::string ConvertedUndisturbed(const TTempFolder& folder, const std::string& input)
{
    WriteBytes(folder / "reference", input);
    // Throws instead of returning the message, so that a failed run cannot pass for reference
    // bytes. The result is read from the input's name with "+" added.
    if (!RunConversion(folder / "reference").empty())
        throw std::runtime_error("the undisturbed run failed");
    return ReadBytes(folder / "reference+");
}

namespace {

bool ChooseTestKernel(TTestKernel kernel)
{
    switch (kernel) {
    case TTestKernel::Avx512Emulated:
#if ZAMENA_BLOCK_KERNEL
        // The processor is asked first, so a refusal there leaves the kernel choice untouched.
        if (!ProcessorRunsAvx512Emulated() || !ChooseRewriteKernel(TRewriteKernel::LineByLine))
            return false;
        ChooseRewriteKernelFunctionForTests(RewriteLinesAvx512Emulated);
        return true;
#else
        return false;
#endif
    case TTestKernel::Avx2:
        return ChooseRewriteKernel(TRewriteKernel::Avx2);
    case TTestKernel::Avx512:
        return ChooseRewriteKernel(TRewriteKernel::Avx512);
    case TTestKernel::LineByLine:
        break;
    }
    return ChooseRewriteKernel(TRewriteKernel::LineByLine);
}

}  // namespace

// before_ must be declared ahead of available_ in the class: members are initialized in
// declaration order, and choosing the kernel first would lose the one to restore.
TRewriteKernelGuard::TRewriteKernelGuard(TTestKernel kernel)
    : kernel_(kernel), before_(ChosenRewriteKernel()), available_(ChooseTestKernel(kernel))
{
}

TRewriteKernelGuard::~TRewriteKernelGuard()
{
#if ZAMENA_BLOCK_KERNEL
    ChooseRewriteKernelFunctionForTests(nullptr);
#endif
    ChooseRewriteKernel(before_);
}

std::string TRewriteKernelGuard::SkipReason() const
{
    return "the rewrite kernel " + KernelTestName(kernel_) +
           (ZAMENA_BLOCK_KERNEL ? " needs what this processor lacks" : " is not built for this platform");
}

std::string KernelTestName(TTestKernel kernel)
{
    switch (kernel) {
    case TTestKernel::Avx2:
        return "Avx2";
    case TTestKernel::Avx512:
        return "Avx512";
    case TTestKernel::Avx512Emulated:
        return "Avx512Emulated";
    case TTestKernel::LineByLine:
        break;
    }
    return "LineByLine";
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of a raw value.
void PrintTo(TTestKernel kernel, std::ostream* out) { *out << KernelTestName(kernel); }
