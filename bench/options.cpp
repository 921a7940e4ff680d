/*
 * Walks the arguments as pairs of name and value over defaults that are already set, so an option
 * given twice keeps its last value. Numbers share one check, and the first argument that is
 * refused ends the program through the usage message, so the caller gets options back only when
 * every argument was accepted.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void Usage(const char* program, int exitCode)
{
    // Help that was asked for is normal output; after a mistake the text goes to standard error.
    std::fprintf(exitCode == 0 ? stdout : stderr,
                 "usage: %s [--corpus-mib N] [--large-mib N] [--line-mib N] [--reps N] [--tmp DIR]\n"
                 "  --corpus-mib N  size of the corpus that is timed (default 256)\n"
                 "  --large-mib N   size of the input of the peak-memory run (default 1024)\n"
                 "  --line-mib N    longest single line; N/4 and N/2 are run too (default 64)\n"
                 "  --reps N        repetitions per contender, the best counts (default 3)\n"
                 "  --tmp DIR       where the scratch folder is made (default $TMPDIR or /tmp)\n",
                 program);
    std::exit(exitCode);
}

std::uint64_t PositiveNumber(const char* program, const char* text)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Refuses text with no number, zero, and anything left over: "12x" stops at the x.
    if (end == text || *end != '\0' || value == 0)
        Usage(program, 2);
    return value;
}

} // namespace

TOptions ParseOptions(int argc, char** argv)
{
    TOptions options;
    // A TMPDIR that is set but empty counts as unset.
    const char* tmp = std::getenv("TMPDIR");
    options.TempParent = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h")
            Usage(argv[0], 0);
        if (i + 1 >= argc)
            Usage(argv[0], 2);
        // This moves i past the value, so "--tmp --help" names a folder instead of asking for
        // help.
        const char* value = argv[++i];
        if (name == "--corpus-mib")
            options.CorpusMiB = PositiveNumber(argv[0], value);
        else if (name == "--large-mib")
            options.LargeMiB = PositiveNumber(argv[0], value);
        else if (name == "--line-mib")
            options.LineMiB = PositiveNumber(argv[0], value);
        else if (name == "--reps")
            options.Repetitions = static_cast<int>(PositiveNumber(argv[0], value));
        else if (name == "--tmp")
            options.TempParent = value;
        else
            Usage(argv[0], 2);
    }
    return options;
}
