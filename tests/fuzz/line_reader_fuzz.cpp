// Fuzz target for reading lines: the input file is read the way the conversion run reads it
// (the text of a line, its line end, then the end test) and the lines must be those of a plain
// splitter written here on its own. The first byte of the fuzz data gives the fill size (1 to 128
// bytes a fill), so every line end, CR LF pair and byte 26 also meets a block boundary; the rest
// is the file. It does not write files, and it does not look at failures of the file system.

#include "escaped_bytes.h"
#include "platform/files/io_error.h"
#include "platform/files/line_file.h"
#include "platform/files/system_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfInput = 26;

// The lines of input as the reader should give them, written byte by byte without the reader's
// blocks: a line ends at LF or CR LF; a CR not followed by LF is dropped, also the last byte of the
// input; a byte 26 ends the line and the input; an empty input is one empty line; a line end at
// the very end of the input starts no further line. A line keeps its text up to and including its
// first NUL; the bytes after that NUL up to the line end are skipped.
std::vector<std::string> SplitPlainly(std::string_view input)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        std::string line;
        bool afterNul = false;
        while (at < input.size()) {
            const char byte = input[at];
            if (byte == kLF || byte == kEndOfInput)
                break;
            if (byte == kCR && at + 1 < input.size() && input[at + 1] == kLF)
                break;
            ++at;
            if (byte == kCR || afterNul)
                continue;
            line += byte;
            afterNul = byte == '\0';
        }
        lines.push_back(line);
        if (at < input.size() && input[at] == kCR)
            at += 2;
        else if (at < input.size() && input[at] == kLF)
            at += 1;
        if (at == input.size() || input[at] == kEndOfInput)
            return lines;
    }
}

int gFillSize = kLineFileBufferSize;

// The record's fill, asking the system for only gFillSize bytes.
int SmallFill(TLineFile& file)
{
    file.BufferPosition = 0;
    file.BufferEnd = 0;
    int count = 0;
    const int code = ReadSystemFile(file.Handle, file.Buffer, gFillSize, count);
    file.BufferEnd = count;
    return code;
}

// The input lives in an anonymous in-memory file, opened by its /proc name like any named file:
// a file on disk that is emptied and written anew for every input would be flushed to the disk
// each time it is closed, and nothing is left behind when the run stops.
int gInput = -1;
std::string gInputPath;

void WriteInput(const uint8_t* data, size_t size)
{
    if (ftruncate(gInput, 0) != 0 || pwrite(gInput, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("writing the fuzz input");
        std::abort();
    }
}

[[noreturn]] void Fail(const char* what, std::string_view input, const std::vector<std::string>& expected,
                       const std::vector<std::string>& actual)
{
    std::fprintf(stderr, "line reader: %s\nfill size %d, input %s\n", what, gFillSize, Escaped(input).c_str());
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        std::fprintf(stderr, "  line %zu: expected %s, read %s\n", i + 1,
                     i < expected.size() ? Escaped(expected[i]).c_str() : "(none)",
                     i < actual.size() ? Escaped(actual[i]).c_str() : "(none)");
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gInput = memfd_create("zamena-fuzz-input", MFD_CLOEXEC);
    if (gInput < 0) {
        std::perror("making the in-memory input file");
        std::abort();
    }
    gInputPath = "/proc/self/fd/" + std::to_string(gInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;  // no fill size: not worth keeping
    gFillSize = 1 + data[0] % kLineFileBufferSize;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    WriteInput(data + 1, size - 1);

    TLineFile file;
    BindLineFile(file, gInputPath);
    OpenToRead(file);
    if (PendingIoError != 0) {
        std::fprintf(stderr, "opening the fuzz input failed with code %d\n", PendingIoError);
        std::abort();
    }
    file.Transfer = SmallFill;

    const std::vector<std::string> expected = SplitPlainly(input);
    std::vector<std::string> actual;
    std::string line;
    do {
        ReadLineText(file, line);
        SkipLineEnd(file);
        actual.push_back(line);
        if (PendingIoError != 0)
            Fail("a line left a code pending", input, expected, actual);
        if (actual.size() > expected.size())
            Fail("more lines than expected", input, expected, actual);
    } while (!AtEndOfInput(file));

    if (actual.size() != expected.size())
        Fail("fewer lines than expected", input, expected, actual);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] != expected[i])
            Fail("a line differs", input, expected, actual);
    }
    // The end, once reached, stays: asking again neither reads a line nor fails.
    ReadLineText(file, line);
    SkipLineEnd(file);
    if (!line.empty() || !AtEndOfInput(file) || PendingIoError != 0)
        Fail("the end of the input did not stay", input, expected, actual);

    CloseLineFile(file);
    if (PendingIoError != 0 || file.State != TLineFileState::Closed)
        Fail("closing failed", input, expected, actual);
    return 0;
}
