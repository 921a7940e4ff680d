// Fuzz target for the conversion run on every kind of file: the fuzz data is converted as a
// chosen file, through the read-ahead and the gather area, once with each rewrite kernel the
// processor has and with the AVX-512 one with VBMI and VBMI2 emulated; once as standard input,
// from a read-ahead that every use begins anew; once into a pipe, which has no direct access, so
// that the output goes to its record line by line; and, as the reference, once by the line file's
// own operations and RewriteLine alone, line by line. All outputs must be the same bytes, and
// where the input has no byte 26 the same as the rules applied literally. The line reader and
// RewriteLine have targets of their own against plain references; this one holds the runs to the
// reference, under one of three lead-byte sets (none, the Japanese double-byte ranges, the
// Chinese range) chosen by the first byte. Files live on /dev/shm, where writing them costs no
// disk.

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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::string gFolder;
int gStartFolder = -1;  // libFuzzer names its corpus and artifacts relative to it
// The pipe that the output without direct access goes into, reached by the name "piped+", and
// how much it holds; an output that would not fit is not converted that way.
int gPipe[2] = {-1, -1};
size_t gPipeRoom = 0;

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

// Converts chosen with kernel; a failure stops the fuzzing.
void Convert(const std::string& chosen, const TRewriteKernel& kernel = FastestRewriteKernel())
{
    ChosenFileName = chosen;
    try {
        ConvertChosenFile(kernel);
    } catch (const Exception& failure) {
        std::fprintf(stderr, "conversion of \"%s\" failed: %s\n", chosen.c_str(), failure.Message().c_str());
        std::abort();
    }
}

std::string Converted(const std::string& chosen, const std::string& output,
                      const TRewriteKernel& kernel = FastestRewriteKernel())
{
    Convert(chosen, kernel);
    return ReadWhole(output);
}

// The conversion of the file "piped" into the pipe, and what the pipe then holds.
std::string ConvertedIntoThePipe()
{
    Convert(gFolder + "/piped");
    std::string got;
    char buffer[65536];
    for (int available = 0; ioctl(gPipe[0], FIONREAD, &available) == 0 && available > 0;) {
        const ssize_t count = read(gPipe[0], buffer, sizeof buffer);
        if (count <= 0)
            Stop("cannot read the output pipe");
        got.append(buffer, static_cast<size_t>(count));
    }
    return got;
}

// The line file's operations alone: a line's text, its end, RewriteLine, the text and CR LF out,
// until the end of the input; no call of the conversion run.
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

// The scratch folder goes when libFuzzer ends the run (its time or its runs are up); after a
// fault it stays, holding the files of the input that caused it.
void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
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
    std::atexit(RemoveScratchFolder);
    WriteWhole(gFolder + "/stdin", "");
    const int input = open((gFolder + "/stdin").c_str(), O_RDONLY);
    if (input < 0 || dup2(input, STDIN_FILENO) != STDIN_FILENO)
        Stop("cannot make the scratch file standard input");
    close(input);
    if (pipe(gPipe) != 0)
        Stop("cannot make the output pipe");
    fcntl(gPipe[0], F_SETPIPE_SZ, 1 << 20);
    gPipeRoom = static_cast<size_t>(fcntl(gPipe[0], F_GETPIPE_SZ));
    if (symlink(("/proc/self/fd/" + std::to_string(gPipe[1])).c_str(), (gFolder + "/piped+").c_str()) != 0)
        Stop("cannot name the output pipe");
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
    // Every input byte makes at most four of the output (an LF becomes "\r\n\r\n").
    if (4 * size + 2 <= gPipeRoom) {
        WriteWhole(gFolder + "/piped", input);
        const std::string piped = ConvertedIntoThePipe();
        if (piped != lineByLine)
            RoutesDiffer(input, lineByLine, "into a pipe", piped);
    }
    // A chosen file once with each rewrite kernel the processor has, the tests' emulated ones
    // included.
    for (const TRewriteKernel& kernel : TestedRewriteKernels()) {
        if (!kernel.Available())
            continue;
        const std::string direct = Converted(gFolder + "/in", gFolder + "/in+", kernel);
        if (direct != lineByLine)
            RoutesDiffer(input, lineByLine, kernel.Name, direct);
    }
    return 0;
}
