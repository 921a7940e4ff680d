#pragma once

// Small helpers of the unit tests on every platform: the print of a table case's bytes, symbolic
// and hard links, conversion runs, the null device, a count of the open handles and the kernels'
// names and skip reasons. The temporary folders, whole-file reads and writes and the lead-byte
// guard, which the benchmark uses too, come from the shared test helpers; the helpers that only
// one platform has are in test_support_posix.h and test_support_win32.h.

#include "conversion/rewrite_kernels.h"
#include "tests/support/literal_rules.h"
#include "tests/support/test_helpers.h"
#include "tests/support/tested_kernels.h"

#include <cstddef>
#include <ostream>
#include <string>

// The bytes between quotes as a C++ literal would write them (\r, \n, \0, \xHH), for the print
// of a table case.
std::string Escaped(const std::string& bytes);

// A symbolic link at link that leads to target; false where the platform makes none that opening
// a file follows (Wine's are files of their own).
bool MakeSymbolicLink(const std::string& target, const std::string& link);

// A hard link at link: another name of target's file.
void MakeHardLink(const std::string& target, const std::string& link);

// The message of the failure that a conversion run of chosen with kernel raised, or "" when it
// succeeded.
std::string RunConversion(const std::string& chosen, const TRewriteKernel& kernel = FastestRewriteKernel());

// A config-like input whose output is far larger than a few blocks.
std::string ManyLines();

// What the conversion of input makes, by a run that nothing disturbs (in folder).
std::string ConvertedUndisturbed(const TTempFolder& folder, const std::string& input);

// Converts standard input into "+" in a process of its own, whose current folder is folder and
// whose standard input is the file stdinPath. Returns 0 when the run succeeded.
int ConvertStandardInputInChild(const std::string& folder, const std::string& stdinPath);

// The name of the device that takes every write and reads as empty.
extern const char* const kNullDevice;

// The code that opening a name longer than the file system takes gets: the system's own.
extern const int kNameTooLongCode;

// How many files (descriptors, handles) the process holds open now.
size_t OpenHandleCount();

// Why a test of kernel is skipped on this processor, which lacks what the kernel needs.
std::string LacksKernel(const TRewriteKernel& kernel);

// The kernel's name as a part of a test's name: "line-by-line" as "LineByLine".
std::string KernelTestName(const TRewriteKernel& kernel);

// The kernel's name in the print of a test's parameters.
void PrintTo(const TRewriteKernel& kernel, std::ostream* out);
