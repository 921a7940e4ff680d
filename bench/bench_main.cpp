// The conversion's benchmark, in one run: it writes a config-like corpus into a scratch folder,
// times the conversion against GNU sed, perl and two bare copy loops on it, takes the peak
// memory of a conversion of an empty and of a large input, and rewrites single long lines of
// growing length. Every output that can be checked is compared byte for byte; the exit code is
// 0 when all of them agree and 1 when any does not. Missed speed targets are reported, never
// turned into a failure: timings depend on the machine.

#include "child_process.h"
#include "contenders.h"
#include "corpus.h"
#include "file_compare.h"
#include "interrupt_cleanup.h"
#include "long_line.h"
#include "options.h"
#include "peak_memory.h"
#include "reference_rules.h"
#include "report.h"
#include "temp_folder.h"
#include "throughput.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

void Phase(const char* text) { std::fprintf(stderr, "%s\n", text); }

void AddCheck(std::vector<TCheck>& checks, std::string name, bool passed)
{
    if (!passed)
        std::fprintf(stderr, "OUTPUT CHECK FAILED: %s\n", name.c_str());
    checks.push_back({std::move(name), passed});
}

// The conversion's output must be what sed and perl make of the input, and each copy loop's
// output the input itself.
void CheckContenderOutputs(const std::vector<TContender>& contenders, const std::string& inputPath,
                           std::vector<TCheck>& checks)
{
    const TContender& conversion = contenders[kConversion];
    for (const TContender& contender : contenders) {
        if (&contender == &conversion)
            continue;
        if (contender.Rewrites)
            AddCheck(checks, "conversion output = " + contender.Name + " output",
                     SameBytes(conversion.OutputPath, contender.OutputPath));
        else
            AddCheck(checks, contender.Name + " output = input", SameBytes(inputPath, contender.OutputPath));
    }
}

void RemoveOutputs(const std::vector<TContender>& contenders)
{
    for (const TContender& contender : contenders)
        unlink(contender.OutputPath.c_str());
}

void MeasureThroughput(const TOptions& options, const TTempFolder& folder, std::vector<TCheck>& checks)
{
    const std::string corpus = folder.File("corpus.conf");
    Phase("writing the corpus");
    WriteCorpus(corpus, options.CorpusMiB * kMiB);
    const std::vector<TContender> contenders = MakeContenders(corpus, folder.Path());
    Phase("timing the contenders");
    const std::vector<TTiming> best = BestTimings(contenders, options.Repetitions);
    Phase("comparing the outputs");
    CheckContenderOutputs(contenders, corpus, checks);
    PrintThroughput(contenders, best, std::filesystem::file_size(corpus), options.Repetitions);
    RemoveOutputs(contenders);
    unlink(corpus.c_str());
}

// Converts inputPath alone in a small process, checks the result against perl's, and returns the
// process's peak memory.
long CheckedPeakKiB(const std::string& inputPath, const TTempFolder& folder, std::vector<TCheck>& checks,
                    const std::string& what)
{
    const long peakKiB = ConversionPeakKiB(inputPath);
    const std::string perlOutput = folder.File("perl-reference.out");
    const TChildRun perl = RunChild(PerlCommand(), inputPath, perlOutput);
    if (!perl.Succeeded())
        throw std::runtime_error("perl ended with " + perl.HowItEnded());
    AddCheck(checks, "conversion of " + what + " = perl output", SameBytes(inputPath + "+", perlOutput));
    unlink(perlOutput.c_str());
    unlink((inputPath + "+").c_str());
    return peakKiB;
}

void MeasurePeakMemory(const TOptions& options, const TTempFolder& folder, std::vector<TCheck>& checks)
{
    const std::string empty = folder.File("empty.conf");
    WriteCorpus(empty, 0);
    Phase("peak memory: empty input");
    const long emptyKiB = CheckedPeakKiB(empty, folder, checks, "empty input");
    const std::string large = folder.File("large.conf");
    Phase("peak memory: writing the large input");
    WriteCorpus(large, options.LargeMiB * kMiB);
    Phase("peak memory: large input (and perl on it for the check)");
    const long largeKiB = CheckedPeakKiB(large, folder, checks, "large input");
    PrintPeakMemory(emptyKiB, largeKiB, std::filesystem::file_size(large));
    unlink(large.c_str());
}

void MeasureSingleLines(const TOptions& options, const TTempFolder& folder, std::vector<TCheck>& checks)
{
    Phase("one long line");
    const std::uint64_t longest = options.LineMiB * kMiB;
    const std::vector<TLongLineResult> results =
        MeasureLongLines({longest / 4, longest / 2, longest}, options.Repetitions, folder.Path());
    for (const TLongLineResult& result : results) {
        const std::string line = result.Kind + ", " + std::to_string(result.Bytes) + " bytes";
        AddCheck(checks, "RewriteLine of " + line, result.RewriteCorrect);
        AddCheck(checks, "whole run of " + line, result.RunCorrect);
    }
    PrintLongLines(results);
}

int RunBenchmark(const TOptions& options)
{
    const TTempFolder folder(options.TempParent);
    RemoveOnInterrupt(folder.Path());
    std::vector<TCheck> checks;
    MeasureThroughput(options, folder, checks);
    MeasurePeakMemory(options, folder, checks);
    MeasureSingleLines(options, folder, checks);
    PrintChecks(checks);
    const bool allPassed = std::all_of(checks.begin(), checks.end(), [](const TCheck& check) { return check.Passed; });
    std::printf("\n%s\n", allPassed ? "All output checks passed." : "OUTPUT CHECKS FAILED.");
    return allPassed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const TOptions options = ParseOptions(argc, argv);
    try {
        return RunBenchmark(options);
    } catch (const std::exception& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "zamena_bench: %s\n", failure.what());
        return 2;
    }
}
