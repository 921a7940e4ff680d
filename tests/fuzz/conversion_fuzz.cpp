// Fuzz target for the conversion run's routes: the fuzz data is converted as a chosen file, which
// takes the direct route through the read-ahead and the gather area, once with each rewrite
// kernel the processor has and with the AVX-512 one with VBMI and VBMI2 emulated; once as
// standard input, which takes the direct route as well, from a read-ahead that every use begins
// anew; and once by the line file's own operations alone, line by line, as the run converts
// files that have no direct access. All outputs must be the same bytes, and where the
// input has no byte 26 the same as the rules applied literally. The line reader and RewriteLine
// have targets of their own against plain references; this one holds the routes to each other,
// under one of three lead-byte sets (none, the Japanese double-byte ranges, the Chinese range)
// chosen by the first byte. Files live on /dev/shm, where writing them costs no disk.

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "conversion/rewrite_kernels.h"
#include "conversion/rewrite_line.h"
#include "escaped_bytes.h"
#include "platform/exceptions/exceptions.h"
#include "platform/files/io_error.h"
#include "platform/files/line_file.h"
#include "platform/text/lead_bytes.h"
#include "tests/support/literal_rules.h"
#include "tests/support/tested_kernels.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::string gFolder;
int gStartFolder = -1;  // libFuzzer names its corpus and artifacts relative to it

[[noreturn]] void Stop(const char* what)
{
    std::fprintf(stderr, "conversion fuzz: %s\n", what);
    std::abort();
}

void WriteWhole(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Stop("cannot write a scratch file");
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TLeadByteSet Range(unsigned first, unsigned last)
{
    TLeadByteSet set;
    for (unsigned byte = first; byte <= last; ++byte)
        set.set(byte);
    return set;
}

const TLeadByteSet kLeadByteSets[] = {{}, Range(0x81, 0x9F) | Range(0xE0, 0xFC), Range(0x81, 0xFE)};

std::string Converted(const std::string& chosen, const std::string& output,
                      const TRewriteKernel& kernel = FastestRewriteKernel())
{
    ChosenFileName = chosen;
    try {
        ConvertChosenFile(kernel);
    } catch (const Exception& failure) {
        std::fprintf(stderr, "conversion of \"%s\" failed: %s\n", chosen.c_str(), failure.Message().c_str());
        std::abort();
    }
    return ReadWhole(output);
}

// The line file's operations alone: a line's text, its end, RewriteLine, the text and CR LF out,
// until the end of the input; none of the direct route's calls.
std::string ConvertedLineByLine(const std::string& input, const std::string& output)
{
    BindLineFile(SourceText, input);
    BindLineFile(TargetText, output);
    OpenToRead(SourceText);
    OpenToWrite(TargetText, &SourceText);
    do {
        ReadLineText(SourceText, CurrentLine);
        SkipLineEnd(SourceText);
        RewriteLine();
        WriteLineText(TargetText, CurrentLine);
        WriteLineEnd(TargetText);
    } while (PendingIoError == 0 && !AtEndOfInput(SourceText));
    CloseLineFile(SourceText);
    CloseLineFile(TargetText);
    if (PendingIoError != 0) {
        std::fprintf(stderr, "the line-by-line conversion of \"%s\" failed with code %d\n", input.c_str(),
                     PendingIoError);
        std::abort();
    }
    return ReadWhole(output);
}

[[noreturn]] void RoutesDiffer(std::string_view input, const std::string& lineByLine, const char* route,
                               const std::string& output)
{
    std::fprintf(stderr, "the routes differ on input %s\n  line by line %s\n  %s %s\n",
                 Escaped(std::string(input)).c_str(), Escaped(lineByLine).c_str(), route, Escaped(output).c_str());
    std::abort();
}

}  // namespace

// Standard input is a file of the scratch folder, rewritten in place for every input: each run
// reads standard input from where its first use began, the file's start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/dev/shm/zamena-fuzz-XXXXXX";
    gStartFolder = open(".", O_RDONLY | O_DIRECTORY);
    if (mkdtemp(pattern) == nullptr || gStartFolder < 0)
        Stop("cannot make a scratch folder");
    gFolder = pattern;
    WriteWhole(gFolder + "/stdin", "");
    const int input = open((gFolder + "/stdin").c_str(), O_RDONLY);
    if (input < 0 || dup2(input, STDIN_FILENO) != STDIN_FILENO)
        Stop("cannot make the scratch file standard input");
    close(input);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SetLeadBytes(kLeadByteSets[size > 0 ? data[0] % 3 : 0]);
    WriteWhole(gFolder + "/in", input);
    WriteWhole(gFolder + "/stdin", input);
    const std::string lineByLine = ConvertedLineByLine(gFolder + "/in", gFolder + "/in+");
    // The reference knows no byte 26, which ends the input.
    if (input.find('\x1A') == std::string_view::npos && lineByLine != ConvertedLiterally(std::string(input))) {
        std::fprintf(stderr, "line by line differs from the rules on input %s\n  line by line %s\n  the rules    %s\n",
                     Escaped(std::string(input)).c_str(), Escaped(lineByLine).c_str(),
                     Escaped(ConvertedLiterally(std::string(input))).c_str());
        std::abort();
    }
    // Standard input is converted into "+" in the current folder: the scratch folder, for this run.
    if (chdir(gFolder.c_str()) != 0)
        Stop("cannot enter the scratch folder");
    const std::string standardInput = Converted("", gFolder + "/+");
    if (fchdir(gStartFolder) != 0)
        Stop("cannot go back to the starting folder");
    if (standardInput != lineByLine)
        RoutesDiffer(input, lineByLine, "standard input", standardInput);
    // The direct route once with each rewrite kernel the processor has, the tests' emulated
    // ones included.
    for (const TRewriteKernel& kernel : TestedRewriteKernels()) {
        if (!kernel.Available())
            continue;
        const std::string direct = Converted(gFolder + "/in", gFolder + "/in+", kernel);
        if (direct != lineByLine)
            RoutesDiffer(input, lineByLine, kernel.Name, direct);
    }
    return 0;
}
