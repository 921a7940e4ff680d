#include "long_line.h"

#include "contenders.h"
#include "stopwatch.h"

#include "conversion/conversion_state.h"
#include "conversion/rewrite_line.h"
#include "platform/text/lead_bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace {

// A line is a unit repeated; each unit begins and ends on a character that no rule joins with
// its neighbour, so the rewritten line is the rewritten unit repeated.
struct TLineKind {
    std::string_view Name;
    bool LeadByte81;
    std::string_view Unit;
    std::string_view RewrittenUnit;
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

const std::string kLeadUnit = LeadByteUnit(false);
const std::string kLeadRewrittenUnit = LeadByteUnit(true);

const TLineKind kKinds[] = {
    {"config-like", false, "key  =   value # note ;/usr/lib;/opt ##x  #/y\tz", "key = value ;note /usr/lib/opt ;;x /y\tz"},
    {"0x81 and #, lead {0x81}", true, kLeadUnit, kLeadRewrittenUnit},
};

std::string Repeat(std::string_view unit, std::size_t count)
{
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Sets the lead-byte set for the life of the object and empties it again afterwards.
class TLeadBytesFor {
public:
    explicit TLeadBytesFor(bool leadByte81)
    {
        TLeadByteSet set;
        set.set(0x81, leadByte81);
        SetLeadBytes(set);
    }
    ~TLeadBytesFor() { SetLeadBytes(TLeadByteSet{}); }
    TLeadBytesFor(const TLeadBytesFor&) = delete;
    TLeadBytesFor& operator=(const TLeadBytesFor&) = delete;
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush())
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void KeepBest(TTiming& best, const TTiming& timing)
{
    best.Wall = std::min(best.Wall, timing.Wall);
    best.Processor = std::min(best.Processor, timing.Processor);
}

TLongLineResult Measure(const TLineKind& kind, std::size_t length, int repetitions, const std::string& folder)
{
    const std::size_t units = length / kind.Unit.size();
    const std::string line = Repeat(kind.Unit, units);
    const std::string rewritten = Repeat(kind.RewrittenUnit, units) + "\r\n";
    const std::string path = folder + "/long-line.txt";
    WriteFile(path, line);

    const TLeadBytesFor leadBytes(kind.LeadByte81);
    constexpr double kNone = std::numeric_limits<double>::infinity();
    TLongLineResult result{std::string(kind.Name), line.size(), {kNone, kNone}, {kNone, kNone}, true, true};
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        CurrentLine = line;
        KeepBest(result.Rewrite, TimingOf([] { RewriteLine(); }));
        result.RewriteCorrect = result.RewriteCorrect && CurrentLine == rewritten;
        CurrentLine.clear();
        CurrentLine.shrink_to_fit();
        KeepBest(result.Run, TimingOf([&] { RunConversion(path); }));
        result.RunCorrect = result.RunCorrect && ReadFile(path + "+") == rewritten + "\r\n";
    }
    CurrentLine.clear();
    CurrentLine.shrink_to_fit();
    return result;
}

} // namespace

std::vector<TLongLineResult> MeasureLongLines(const std::vector<std::size_t>& lengths, int repetitions,
                                              const std::string& folder)
{
    std::vector<TLongLineResult> results;
    for (const TLineKind& kind : kKinds) {
        for (const std::size_t length : lengths)
            results.push_back(Measure(kind, length, repetitions, folder));
    }
    return results;
}
