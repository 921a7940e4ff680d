/*
 * Turns measurements already taken into fixed-width tables on standard output; nothing is run or
 * timed here. PrintThroughput goes on to PrintTargets, which reads the same timings again by the
 * contenders' indices, while the other print functions stand alone and can come in any order.
 * Column widths in a heading and in the rows under it are separate format strings, so they have to
 * be changed together.
 */
#include "report.h"

#include <cstdio>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kFasterThanToolsTarget = 5.0;   // times faster than sed and than perl
constexpr double kCopyLoopTarget = 3.0;          // at most this many times the 64 KiB copy loop
constexpr double kExtraMemoryTargetMiB = 8.0;    // large input over empty input

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintHeading(const char* title) { std::printf("\n== %s ==\n", title); }

// The targets are judged on wall time; the same ratio in processor time follows in brackets.
void PrintTargets(const std::vector<TTiming>& best)
{
    // The named indices are positions in the contenders' list, so best must be in that order and
    // reach the largest of them; operator[] checks neither.
    const TTiming& conversion = best[kConversion];
    auto ratio = [](double numerator, double denominator) { return numerator / denominator; };
    // Tool time over conversion time, so larger is better: 6.0 s against 1.0 s gives 6.00x and
    // meets the target of 5.
    const double fasterThanSed = ratio(best[kSed].Wall, conversion.Wall);
    const double fasterThanPerl = ratio(best[kPerl].Wall, conversion.Wall);
    // The other way up, so smaller is better: 0.8 s against a copy of 0.4 s gives 2.00x, within
    // the limit of 3.
    const double ofCopyLoop = ratio(conversion.Wall, best[kCopy64K].Wall);
    std::printf("\nTargets (wall time; processor time in brackets):\n");
    // The verdict takes the unrounded ratio: 4.996 prints as 5.00x and is still MISSED.
    std::printf("  conversion vs GNU sed     %6.2fx faster   (%6.2fx)   target >= %.0fx   %s\n", fasterThanSed,
                ratio(best[kSed].Processor, conversion.Processor), kFasterThanToolsTarget,
                Verdict(fasterThanSed >= kFasterThanToolsTarget));
    std::printf("  conversion vs perl        %6.2fx faster   (%6.2fx)   target >= %.0fx   %s\n", fasterThanPerl,
                ratio(best[kPerl].Processor, conversion.Processor), kFasterThanToolsTarget,
                Verdict(fasterThanPerl >= kFasterThanToolsTarget));
    std::printf("  conversion vs 64 KiB copy %6.2fx its time (%6.2fx)   target <= %.0fx   %s\n", ofCopyLoop,
                ratio(conversion.Processor, best[kCopy64K].Processor), kCopyLoopTarget,
                Verdict(ofCopyLoop <= kCopyLoopTarget));
}

// For example, 0.002 s over 1,000,000 bytes is 2 ns per byte.
double NanosecondsPerByte(double seconds, double bytes) { return seconds * 1e9 / bytes; }

} // namespace

void PrintThroughput(const std::vector<TContender>& contenders, const std::vector<TTiming>& best,
                     std::uint64_t inputBytes, int rounds)
{
    PrintHeading("Throughput");
    const double inputMiB = static_cast<double>(inputBytes) / kMiB;
    std::printf("Corpus %.1f MiB, best of %d, page cache warm. MiB/s counts input bytes per wall second.\n",
                inputMiB, rounds);
    std::printf("  %-20s %10s %12s %10s %16s\n", "contender", "wall s", "processor s", "MiB/s", "time/conversion");
    // One index serves both vectors, so best needs an entry for each contender.
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        // The last column is relative wall time: the conversion's own row shows 1.00, and a slower
        // contender shows more.
        std::printf("  %-20s %10.3f %12.3f %10.1f %16.2f\n", contenders[i].Name.c_str(), best[i].Wall,
                    best[i].Processor, inputMiB / best[i].Wall, best[i].Wall / best[kConversion].Wall);
    }
    PrintTargets(best);
}

void PrintPeakMemory(long emptyInputKiB, long largeInputKiB, std::uint64_t largeInputBytes)
{
    PrintHeading("Peak memory (ru_maxrss of a process doing only the conversion)");
    // Subtracted as signed KiB before the division: 5632 less 3584 is 2048 KiB, or 2.00 MiB. A
    // difference of exactly 8 MiB misses the target, as the comparison is strict.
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
    // Each group title is 28 wide to span the three columns below it: 9 + 8 + 9 characters and two
    // spaces.
    std::printf("  %-24s %7s | %-28s | %-28s\n", "", "", "RewriteLine alone", "whole run, one-line file");
    std::printf("  %-24s %7s | %9s %8s %9s | %9s %8s %9s\n", "line", "MiB", "wall s", "ns/byte", "cpu ns/B",
                "wall s", "ns/byte", "cpu ns/B");
    for (const TLongLineResult& result : results) {
        // Both halves of the row divide by this one length, so their per-byte figures compare
        // directly.
        const double bytes = static_cast<double>(result.Bytes);
        std::printf("  %-24s %7.2f | %9.4f %8.3f %9.3f | %9.4f %8.3f %9.3f\n", result.Kind.c_str(), bytes / kMiB,
                    result.Rewrite.Wall, NanosecondsPerByte(result.Rewrite.Wall, bytes),
                    NanosecondsPerByte(result.Rewrite.Processor, bytes), result.Run.Wall,
                    NanosecondsPerByte(result.Run.Wall, bytes), NanosecondsPerByte(result.Run.Processor, bytes));
    }
    std::printf("  Linear time shows as the same ns/byte at every length of a kind.\n");
}

void PrintChecks(const std::vector<TCheck>& checks)
{
    PrintHeading("Output checks");
    for (const TCheck& check : checks)
        std::printf("  %-56s %s\n", check.Name.c_str(), check.Passed ? "ok" : "FAILED");
}
