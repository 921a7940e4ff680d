// A process that does nothing but convert one file the way "Заменить" does, without a window:
// the benchmark times it beside the real program, runs it with the vector registers' state
// dirtied, and takes its peak resident memory as the conversion's own. It reads no environment;
// "--codeset NAME" sets the lead bytes of that character set ("GBK", say), as a user's locale
// would set them for the program, and "--kernel NAME" forces the rewrite kernel (a name of the
// kernel table: "avx512", "avx2", "line-by-line" ...) where the program takes the fastest the
// processor has; "--kernels" lists those the processor has, fastest first. The file "-" is
// standard input, converted into "+" in the current folder, as with no file chosen.
// "--time" prints the conversion's own wall and processor seconds, without the process's start
// and end: under Wine those cost seconds that are not the program's.
//
// usage: zamena_bench_convert [--codeset NAME] [--kernel NAME] [--time] FILE|-
//        (writes FILE+ or +; exit 0, 1 after a failure, exhausted memory included, 3 when the
//        processor lacks the kernel)
//        zamena_bench_convert --kernels

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "conversion/rewrite_kernels.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/lead_bytes.h"
#include "processor_seconds.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--kernels") {
        for (const TRewriteKernel& kernel : RewriteKernels()) {
            if (kernel.Available())
                std::printf("%s\n", kernel.Name);
        }
        return 0;
    }
    int at = 1;
    bool timed = false;
    const TRewriteKernel* kernel = &FastestRewriteKernel();
    for (; at + 1 < argc; at += 2) {
        const std::string_view option = argv[at];
        if (option == "--time") {
            timed = true;
            --at;
            continue;
        }
        if (at + 2 >= argc)
            break;
        const std::string_view value = argv[at + 1];
        if (option == "--codeset") {
            SetLeadBytes(LeadBytesForCodeset(value));
        } else if (option == "--kernel") {
            kernel = FindRewriteKernel(value);
            if (!kernel)
                break;
            if (!kernel->Available()) {
                std::fprintf(stderr, "%s: this processor lacks the kernel %s\n", argv[0], kernel->Name);
                return 3;
            }
        } else {
            break;
        }
    }
    if (at != argc - 1) {
        std::fprintf(stderr, "usage: %s [--codeset NAME] [--kernel NAME] [--time] FILE|- (writes FILE+ or +)\n",
                     argv[0]);
        std::fprintf(stderr, "       %s --kernels\nkernels of this build:", argv[0]);
        for (const TRewriteKernel& row : RewriteKernels())
            std::fprintf(stderr, " %s", row.Name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const char* const file = argv[at];
    try {
        ChosenFileName = std::string_view(file) == "-" ? "" : file;
        const auto start = std::chrono::steady_clock::now();
        const double used = ProcessorSeconds();
        ConvertChosenFile(*kernel);
        if (timed) {
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            std::fprintf(stderr, "conversion: %.4f s wall, %.4f s processor\n", wall.count(),
                         ProcessorSeconds() - used);
        }
    } catch (const Exception& failure) {
        std::fprintf(stderr, "%s: %s\n", file, failure.Message().c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        // What the window layer makes of exhausted memory, and shows as such.
        std::fprintf(stderr, "%s: %s\n", file, EOutOfMemory().Message().c_str());
        return 1;
    }
    return 0;
}
