// One very long line, converted at a quarter, a half and all of the longest length, so that the
// time per byte shows whether the work grows linearly with the length. Two kinds of line: a
// config-like one that every rule touches, with no lead bytes; and one made mostly of the lead
// byte 0x81 and "#", with 0x81 in the lead-byte set, where most "#" stand on the second byte of a
// character and must be passed over without searching back. Each is timed as RewriteLine alone
// and as a whole run on a file holding just that line, in wall and in processor time, and both
// results are checked against the line's known rewriting. Prints one table row a line (medians
// in ns per byte); exit 1 when a result is wrong.
//
// usage: zamena_bench_long_lines LONGEST_MIB ROUNDS   (files go to a folder under $TMPDIR)

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "conversion/rewrite_line.h"
#include "tests/support/test_helpers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// A line is a unit repeated; each unit begins and ends on a character that no rule joins with
// its neighbour, so the rewritten line is the rewritten unit repeated.
struct TLineKind {
    std::string_view Name;
    std::vector<unsigned char> LeadBytes;
    std::string Unit;
    std::string RewrittenUnit;
};

// Read as characters from its start, "\x81\x81" and "\x81#" are each one double-byte character,
// so in "\x81\x81\x81#" the "#" is a second byte and stays; in "\x81\x81#" and "\x81##" the last
// "#" stands alone and becomes ";". 62 units of the first kind for every one of the others keep
// the search passing over "#" after "#" between two replacements.
std::string LeadByteUnit(bool rewritten)
{
    std::string unit;
    for (int i = 0; i < 62; ++i)
        unit += "\x81\x81\x81#";
    unit += rewritten ? "\x81\x81;\x81#;" : "\x81\x81#\x81##";
    return unit;
}

const TLineKind kKinds[] = {
    {"config-like", {}, "key  =   value # note ;/usr/lib;/opt ##x  #/y\tz", "key = value ;note /usr/lib/opt ;;x /y\tz"},
    {"0x81 and #, lead {0x81}", {0x81}, LeadByteUnit(false), LeadByteUnit(true)},
};

std::string Repeat(std::string_view unit, std::size_t count)
{
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct TTiming {
    std::vector<double> Wall;
    std::vector<double> Processor;  // steadier than the wall on a machine shared with others
};

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Work>
void Time(TTiming& timing, Work&& work)
{
    const double processorStart = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    timing.Wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    timing.Processor.push_back(ProcessorSeconds() - processorStart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times one kind at one length; false when a result differs from the known rewriting.
bool MeasureLine(const TLineKind& kind, std::size_t length, int rounds, const TTempFolder& folder)
{
    const std::size_t units = length / kind.Unit.size();
    const std::string line = Repeat(kind.Unit, units);
    const std::string rewritten = Repeat(kind.RewrittenUnit, units) + "\r\n";
    const std::string input = folder / "long-line.txt";
    const std::string output = input + "+";
    WriteBytes(input, line);

    const TLeadBytesGuard leadBytes(kind.LeadBytes);
    TTiming rewrite;
    TTiming run;
    bool correct = true;
    for (int round = 0; round < rounds; ++round) {
        CurrentLine = line;
        Time(rewrite, [] { RewriteLine(); });
        correct = correct && CurrentLine == rewritten;
        CurrentLine.clear();
        CurrentLine.shrink_to_fit();
        unlink(output.c_str());  // emptying an existing output would add a flush to the run
        ChosenFileName = input;
        Time(run, [] { ConvertChosenFile(); });
        correct = correct && ReadBytes(output) == rewritten + "\r\n";
    }
    const double bytes = static_cast<double>(line.size());
    auto perByte = [bytes](const std::vector<double>& seconds) { return Median(seconds) * 1e9 / bytes; };
    std::printf("  %-24s %7.2f | %7.3f %7.3f | %7.3f %7.3f | %s\n", std::string(kind.Name).c_str(), bytes / (1 << 20),
                perByte(rewrite.Wall), perByte(rewrite.Processor), perByte(run.Wall), perByte(run.Processor),
                correct ? "ok" : "WRONG OUTPUT");
    std::fflush(stdout);
    return correct;
}

}  // namespace

int main(int argc, char** argv)
{
    const long longestMiB = argc == 3 ? std::atol(argv[1]) : 0;
    const int rounds = argc == 3 ? std::atoi(argv[2]) : 0;
    if (longestMiB <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s LONGEST_MIB ROUNDS\n", argv[0]);
        return 2;
    }
    try {
        const TTempFolder folder;
        const std::size_t longest = static_cast<std::size_t>(longestMiB) << 20;
        std::printf("  %-24s %7s | %-15s | %-15s |\n", "", "", "RewriteLine", "whole run");
        std::printf("  %-24s %7s | %7s %7s | %7s %7s |\n", "line", "MiB", "wall", "cpu", "wall", "cpu");
        bool correct = true;
        for (const TLineKind& kind : kKinds) {
            for (const std::size_t length : {longest / 4, longest / 2, longest})
                correct = MeasureLine(kind, length, rounds, folder) && correct;
        }
        return correct ? 0 : 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
}
