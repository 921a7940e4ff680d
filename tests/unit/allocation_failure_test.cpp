// Exhausted memory at each allocation in turn: of opening a file, and of a whole conversion run;
// and the largest allocation of a run on a long line. This test program replaces the global
// operator new with one that can be told to fail the allocation after the next N and that
// remembers the largest one; everywhere else it is plain malloc.

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/files/io_error.h"
#include "platform/files/system_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace std::string_literals;

// The replaced operators pair new with malloc and delete with free, which GCC, seeing new and
// free meet once inlined, takes for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

long gAllocationsBeforeFailure = -1;  // -1: none fails
size_t gLargestAllocation = 0;

}  // namespace

void* operator new(std::size_t size)
{
    if (gAllocationsBeforeFailure >= 0 && gAllocationsBeforeFailure-- == 0)
        throw std::bad_alloc();
    gLargestAllocation = std::max(gLargestAllocation, size);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Arms the failing allocator for one statement's worth of work.
class TFailingAllocation {
public:
    explicit TFailingAllocation(long after) { gAllocationsBeforeFailure = after; }
    ~TFailingAllocation() { gAllocationsBeforeFailure = -1; }
    TFailingAllocation(const TFailingAllocation&) = delete;
    TFailingAllocation& operator=(const TFailingAllocation&) = delete;
};

constexpr long kMostAllocations = 100000;  // far more than any run here makes

// Regression: an allocation that failed after the output had been opened and emptied left a
// record open without a file, and giving the files up then crashed.
TEST(OpeningOutOfMemory, EmptiesNothingAndLeavesNothingOpen)
{
    TTempFolder folder;
    const size_t descriptors = OpenHandleCount();
    for (long failAt = 0; failAt < kMostAllocations; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " fails");
        WriteBytes(folder / "out", "keep");
        THandle handle = nullptr;
        bool outOfMemory = false;
        try {
            TFailingAllocation failing(failAt);
            EXPECT_EQ(OpenSystemFile(folder / "out", TFileAccess::Write, handle), 0);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        if (!outOfMemory) {
            EXPECT_EQ(ReadBytes(folder / "out"), "") << "an existing output is emptied once opened";
            EXPECT_EQ(CloseSystemFile(handle), 0);
            EXPECT_GT(failAt, 0) << "the allocator never failed";
            return;
        }
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(ReadBytes(folder / "out"), "keep");
        EXPECT_EQ(OpenHandleCount(), descriptors);
    }
    FAIL() << "opening never succeeded";
}

// A run that runs out of memory anywhere (opening, reading a line, rewriting it, writing,
// closing) leaves as std::bad_alloc, with nothing pending, no file left open or locked and the
// input unchanged; the next run then converts the file whole.
TEST(ConversionOutOfMemory, AtEveryAllocationFailsCleanlyAndTheNextRunWorks)
{
    TTempFolder folder;
    const std::string input = "# a  b\n" + std::string(600, 'l') + "\r\n\0nul\nlast"s;
    WriteBytes(folder / "in", input);
    ChosenFileName = folder / "in";
    ConvertChosenFile();
    const std::string expected = ReadBytes(folder / "in+");
    const size_t descriptors = OpenHandleCount();
    for (long failAt = 0; failAt < kMostAllocations; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " fails");
        bool outOfMemory = false;
        try {
            TFailingAllocation failing(failAt);
            ConvertChosenFile();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        EXPECT_EQ(PendingIoError, 0);
        EXPECT_EQ(OpenHandleCount(), descriptors);
        EXPECT_EQ(ReadBytes(folder / "in"), input);
        if (!outOfMemory) {
            EXPECT_EQ(ReadBytes(folder / "in+"), expected);
            EXPECT_GT(failAt, 5) << "the allocator failed too few places";
            return;
        }
    }
    FAIL() << "the run never succeeded";
}

// Regression: a line was held whole where a file had no direct access, the chosen file a named
// pipe or the output a device or a pipe. On every route the run's largest allocation is the same
// small one, whatever the line's length.
struct TLongLineRoute {
    const char* Name;
    bool FromANamedPipe;
    bool IntoTheNullDevice;
};

void PrintTo(const TLongLineRoute& route, std::ostream* out) { *out << route.Name; }

// The routes without direct access need a link to a device or a FIFO: POSIX's.
const TLongLineRoute kLongLineRoutes[] = {
    {"FromAFile", false, false},
#ifndef _WIN32
    {"IntoTheNullDevice", false, true},
    {"FromANamedPipe", true, false},
    {"FromANamedPipeIntoTheNullDevice", true, true},
#endif
};

class ConversionOfALongLine : public testing::TestWithParam<TLongLineRoute> {};

#ifndef _WIN32
// Makes a FIFO called name and a child that holds it before anyone reads it, writes bytes into it
// and ends; returns the child, -1 when there is none.
pid_t WriteIntoANewFifo(const std::string& name, const std::string& bytes)
{
    if (mkfifo(name.c_str(), 0600) != 0)
        return -1;
    const int holder = open(name.c_str(), O_RDWR);
    if (holder < 0)
        return -1;
    const pid_t writer = fork();
    if (writer == 0)
        _exit(write(holder, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
    close(holder);
    return writer;
}
#endif

TEST_P(ConversionOfALongLine, AllocatesLittleOnEveryRoute)
{
    TTempFolder folder;
    std::string line;
    while (line.size() < 8 << 20)
        line += "key = /usr/lib;/opt  # note ";
    const std::string input = folder / "in";
    if (GetParam().IntoTheNullDevice) {
        ASSERT_TRUE(MakeSymbolicLink(kNullDevice, input + "+")) << "no symbolic link on this system";
    }
    if (!GetParam().FromANamedPipe)
        WriteBytes(input, line);
#ifndef _WIN32
    const pid_t writer = GetParam().FromANamedPipe ? WriteIntoANewFifo(input, line) : 0;
    ASSERT_GE(writer, 0);
#endif
    gLargestAllocation = 0;
    EXPECT_EQ(RunConversion(input), "");
    EXPECT_LT(gLargestAllocation, 1u << 20);
#ifndef _WIN32
    if (writer > 0) {
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_EQ(status, 0);
    }
#endif
    if (!GetParam().IntoTheNullDevice) {
        EXPECT_GT(ReadBytes(input + "+").size(), 7u << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ConversionOfALongLine, testing::ValuesIn(kLongLineRoutes),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
