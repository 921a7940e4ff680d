// The two floors the conversion is measured against: what any program must at least do to turn
// the input into an output of the same shape. "copy" reads the file and writes it back in 64 KiB
// calls, looking at no byte. "double" also reads in 64 KiB blocks, finds every LF with memchr and
// copies each line with memcpy followed by CR LF CR LF in place of its LF, writing out whenever
// 64 KiB are gathered: the line-level work of the conversion without its rewriting. Neither is a
// converter: a CR before an LF is copied as it is, and a NUL or a byte 26 means nothing. On
// Windows the calls are ReadFile and WriteFile, so that under Wine the floors show what the
// system's own calls cost; a block size other than 64 KiB may be given there and here alike, and
// TIME prints the work's own processor seconds, as zamena_bench_convert --time does.
//
// usage: zamena_bench_floor copy|double INPUT OUTPUT [BLOCK_KIB [time]]
//        (the output is created or emptied)

#include "processor_seconds.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::size_t kBlock = 64 * 1024;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "zamena_bench_floor: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

#ifdef _WIN32
using TFile = HANDLE;

TFile OpenInput(const char* name)
{
    const HANDLE file =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(name);
    return file;
}

TFile OpenOutput(const char* name)
{
    const HANDLE file =
        CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(name);
    return file;
}

std::size_t ReadBlock(TFile file, char* buffer)
{
    DWORD got = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(kBlock), &got, nullptr) && GetLastError() != ERROR_BROKEN_PIPE)
        Fail("ReadFile");
    return got;
}

void WriteAll(TFile file, const char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) || written == 0)
            Fail("WriteFile");
        bytes += written;
        size -= written;
    }
}

void CloseOutput(TFile file, const char* name)
{
    if (!CloseHandle(file))
        Fail(name);
}
#else
using TFile = int;

TFile OpenInput(const char* name)
{
    const int fd = open(name, O_RDONLY);
    if (fd < 0)
        Fail(name);
    return fd;
}

TFile OpenOutput(const char* name)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        Fail(name);
    return fd;
}

std::size_t ReadBlock(TFile fd, char* buffer)
{
    ssize_t got;
    while ((got = read(fd, buffer, kBlock)) < 0) {
        if (errno != EINTR)
            Fail("read");
    }
    return static_cast<std::size_t>(got);
}

void WriteAll(TFile fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail("write");
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void CloseOutput(TFile fd, const char* name)
{
    if (close(fd) != 0)
        Fail(name);
}
#endif

void Copy(TFile input, TFile output)
{
    const auto block = std::make_unique<char[]>(kBlock);
    while (const std::size_t got = ReadBlock(input, block.get()))
        WriteAll(output, block.get(), got);
}

void DoubleLineEnds(TFile input, TFile output)
{
    const auto block = std::make_unique<char[]>(kBlock);
    // One pass over a block adds at most a whole block and a line end to what is gathered,
    // which is written out as soon as it reaches the block size.
    const auto gathered = std::make_unique<char[]>(2 * kBlock + 4);
    std::size_t used = 0;
    while (const std::size_t got = ReadBlock(input, block.get())) {
        const char* next = block.get();
        const char* const end = next + got;
        while (next < end) {
            const char* lineFeed = static_cast<const char*>(std::memchr(next, '\n', end - next));
            const char* const stop = lineFeed != nullptr ? lineFeed : end;
            std::memcpy(gathered.get() + used, next, stop - next);
            used += stop - next;
            next = stop;
            if (lineFeed != nullptr) {
                std::memcpy(gathered.get() + used, "\r\n\r\n", 4);
                used += 4;
                ++next;
            }
            if (used >= kBlock) {
                WriteAll(output, gathered.get(), used);
                used = 0;
            }
        }
    }
    WriteAll(output, gathered.get(), used);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc >= 4 && argc <= 6 ? argv[1] : "";
    const long blockKib = argc >= 5 ? std::strtol(argv[4], nullptr, 10) : 64;
    const bool timed = argc == 6 && std::string_view(argv[5]) == "time";
    if ((mode != "copy" && mode != "double") || blockKib <= 0 || blockKib > 64 * 1024 || (argc == 6 && !timed)) {
        std::fprintf(stderr, "usage: %s copy|double INPUT OUTPUT [BLOCK_KIB [time]]\n", argv[0]);
        return 2;
    }
    kBlock = static_cast<std::size_t>(blockKib) * 1024;
    const double used = ProcessorSeconds();
    const TFile input = OpenInput(argv[2]);
    const TFile output = OpenOutput(argv[3]);
    if (mode == "copy")
        Copy(input, output);
    else
        DoubleLineEnds(input, output);
    CloseOutput(output, argv[3]);
    if (timed)
        std::fprintf(stderr, "%s: %.4f s processor\n", argv[1], ProcessorSeconds() - used);
    return 0;
}
