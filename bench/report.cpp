#include "report.h"

#include <cstdio>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kFasterThanToolsTarget = 5.0;   // times faster than sed and than perl
constexpr double kCopyLoopTarget = 3.0;          // at most this many times the 64 KiB copy loop
constexpr double kExtraMemoryTargetMiB = 8.0;    // large input over empty input

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintHeading(const char* title) { std::printf("\n== %s ==\n", title); }

void PrintTargets(const std::vector<double>& best)
{
    const double conversion = best[kConversion];
    const double fasterThanSed = best[kSed] / conversion;
    const double fasterThanPerl = best[kPerl] / conversion;
    const double ofCopyLoop = conversion / best[kCopy64K];
    std::printf("\nTargets:\n");
    std::printf("  conversion vs GNU sed     %6.2fx faster        (target >= %.0fx)  %s\n", fasterThanSed,
                kFasterThanToolsTarget, Verdict(fasterThanSed >= kFasterThanToolsTarget));
    std::printf("  conversion vs perl        %6.2fx faster        (target >= %.0fx)  %s\n", fasterThanPerl,
                kFasterThanToolsTarget, Verdict(fasterThanPerl >= kFasterThanToolsTarget));
    std::printf("  conversion vs 64 KiB copy %6.2fx its time      (target <= %.0fx)  %s\n", ofCopyLoop,
                kCopyLoopTarget, Verdict(ofCopyLoop <= kCopyLoopTarget));
}

} // namespace

void PrintThroughput(const std::vector<TContender>& contenders, const std::vector<double>& bestSeconds,
                     std::uint64_t inputBytes, int rounds)
{
    PrintHeading("Throughput");
    const double inputMiB = static_cast<double>(inputBytes) / kMiB;
    std::printf("Corpus %.1f MiB, best of %d, page cache warm. MiB/s counts input bytes.\n", inputMiB, rounds);
    std::printf("  %-20s %10s %10s %16s\n", "contender", "seconds", "MiB/s", "time/conversion");
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        std::printf("  %-20s %10.3f %10.1f %16.2f\n", contenders[i].Name.c_str(), bestSeconds[i],
                    inputMiB / bestSeconds[i], bestSeconds[i] / bestSeconds[kConversion]);
    }
    PrintTargets(bestSeconds);
}

void PrintPeakMemory(long emptyInputKiB, long largeInputKiB, std::uint64_t largeInputBytes)
{
    PrintHeading("Peak memory (ru_maxrss of a process doing only the conversion)");
    const double extraMiB = static_cast<double>(largeInputKiB - emptyInputKiB) / 1024.0;
    std::printf("  empty input            %8.2f MiB\n", static_cast<double>(emptyInputKiB) / 1024.0);
    std::printf("  %6.0f MiB input       %8.2f MiB\n", static_cast<double>(largeInputBytes) / kMiB,
                static_cast<double>(largeInputKiB) / 1024.0);
    std::printf("  difference             %8.2f MiB   (target < %.0f MiB)  %s\n", extraMiB, kExtraMemoryTargetMiB,
                Verdict(extraMiB < kExtraMemoryTargetMiB));
}

void PrintLongLines(const std::vector<TLongLineResult>& results)
{
    PrintHeading("One long line (best of the rounds)");
    std::printf("  %-24s %8s %12s %9s %12s %9s\n", "line", "MiB", "RewriteLine s", "ns/byte", "whole run s",
                "ns/byte");
    for (const TLongLineResult& result : results) {
        const double bytes = static_cast<double>(result.Bytes);
        std::printf("  %-24s %8.2f %12.4f %9.3f %12.4f %9.3f\n", result.Kind.c_str(), bytes / kMiB,
                    result.RewriteSeconds, result.RewriteSeconds * 1e9 / bytes, result.RunSeconds,
                    result.RunSeconds * 1e9 / bytes);
    }
    std::printf("  Linear time shows as the same ns/byte at every length of a kind.\n");
}

void PrintChecks(const std::vector<TCheck>& checks)
{
    PrintHeading("Output checks");
    for (const TCheck& check : checks)
        std::printf("  %-56s %s\n", check.Name.c_str(), check.Passed ? "ok" : "FAILED");
}
