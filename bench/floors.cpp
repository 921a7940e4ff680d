// The two floors the conversion is measured against: what any program must at least do to turn
// the input into an output of the same shape. "copy" reads the file and writes it back in 64 KiB
// calls, looking at no byte. "double" also reads in 64 KiB blocks, finds every LF with memchr and
// copies each line with memcpy followed by CR LF CR LF in place of its LF, writing out whenever
// 64 KiB are gathered: the line-level work of the conversion without its rewriting. Neither is a
// converter: a CR before an LF is copied as it is, and a NUL or a byte 26 means nothing.
//
// usage: zamena_bench_floor copy|double INPUT OUTPUT   (the output is created or emptied)

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "zamena_bench_floor: %s: %s\n", what, std::strerror(errno));
    _exit(1);
}

std::size_t ReadBlock(int fd, char* buffer)
{
    ssize_t got;
    while ((got = read(fd, buffer, kBlock)) < 0) {
        if (errno != EINTR)
            Fail("read");
    }
    return static_cast<std::size_t>(got);
}

void WriteAll(int fd, const char* bytes, std::size_t size)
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

void Copy(int input, int output)
{
    static char block[kBlock];
    while (const std::size_t got = ReadBlock(input, block))
        WriteAll(output, block, got);
}

void DoubleLineEnds(int input, int output)
{
    static char block[kBlock];
    // One pass over a block adds at most a whole block and a line end to what is gathered,
    // which is written out as soon as it reaches 64 KiB.
    static char gathered[2 * kBlock + 4];
    std::size_t used = 0;
    while (const std::size_t got = ReadBlock(input, block)) {
        const char* next = block;
        const char* const end = block + got;
        while (next < end) {
            const char* lineFeed = static_cast<const char*>(std::memchr(next, '\n', end - next));
            const char* const stop = lineFeed != nullptr ? lineFeed : end;
            std::memcpy(gathered + used, next, stop - next);
            used += stop - next;
            next = stop;
            if (lineFeed != nullptr) {
                std::memcpy(gathered + used, "\r\n\r\n", 4);
                used += 4;
                ++next;
            }
            if (used >= kBlock) {
                WriteAll(output, gathered, used);
                used = 0;
            }
        }
    }
    WriteAll(output, gathered, used);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc == 4 ? argv[1] : "";
    if (mode != "copy" && mode != "double") {
        std::fprintf(stderr, "usage: %s copy|double INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    const int input = open(argv[2], O_RDONLY);
    if (input < 0)
        Fail(argv[2]);
    const int output = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0)
        Fail(argv[3]);
    if (mode == "copy")
        Copy(input, output);
    else
        DoubleLineEnds(input, output);
    if (close(output) != 0)
        Fail(argv[3]);
    return 0;
}
