// Exhausted memory at each allocation in turn: of opening a file, and of a whole conversion run.
// This test program replaces the global operator new with one that can be told to fail the
// allocation after the next N; everywhere else it is plain malloc.

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/files/io_error.h"
#include "platform/files/system_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

using namespace std::string_literals;

// The replaced operators pair new with malloc and delete with free, which GCC, seeing new and
// free meet once inlined, takes for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

long gAllocationsBeforeFailure = -1;  // -1: none fails

}  // namespace

void* operator new(std::size_t size)
{
    if (gAllocationsBeforeFailure >= 0 && gAllocationsBeforeFailure-- == 0)
        throw std::bad_alloc();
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
        EXPECT_EQ(CurrentLine.capacity(), std::string().capacity()) << "the line's storage is released";
    }
    FAIL() << "the run never succeeded";
}

}  // namespace
