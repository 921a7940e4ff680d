#pragma once

// Child processes for the tests of the Windows build. A test that needs a process of its own
// (its own standard input, current folder or locale) names a child routine; this test program is
// started again with "--child NAME", runs that routine instead of the tests, and exits with its
// result. Routines are registered by name before main runs; they take nothing and talk to the
// test through files in their current folder and their exit code.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using TChildRoutine = int (*)();

struct TChildRoutineRegistration {
    TChildRoutineRegistration(const char* name, TChildRoutine routine);
};

#define CHILD_ROUTINE(Name)                                                                                            \
    int Name();                                                                                                        \
    const TChildRoutineRegistration Name##Registration(#Name, Name);                                                   \
    int Name()

enum class TChildInput {
    None,        // no standard input at all: a null handle
    File,        // a file opened for reading, as a shell's "<" does
    Pipe,        // a pipe holding some bytes, whose writer has finished
    NullDevice,  // NUL
};

struct TChildStart {
    TChildStart() = default;
    explicit TChildStart(std::string folder) : Folder(std::move(folder)) {}

    std::string Folder;  // the child's current folder
    TChildInput Input = TChildInput::None;
    std::string InputFile;                 // File: its name
    std::int64_t InputOffset = 0;          // File: where the handle stands when the child starts
    std::string PipeBytes;                 // Pipe: what it holds (a few KiB at most)
    std::vector<std::string> Environment;  // NAME=VALUE, over the parent's
};

// Runs routine in a child and returns its exit code; -1 when it could not be started, -2 when
// it ran for more than thirty seconds (it is then ended).
int RunChild(const char* routine, const TChildStart& start);

// Runs the routine named on the command line ("--child NAME") when there is one: true, with its
// result in code.
bool RunChildRoutineFromCommandLine(int argc, char** argv, int& code);
