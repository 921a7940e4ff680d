#pragma once

// Helpers of the unit tests alone: the rewriting rules applied literally, a size-limited or
// read-only tmpfs where the machine lets root mount one, and running code in a child process
// with its own standard input. The temporary folders, file reads and writes and the lead-byte
// guard that the benchmark uses too come from the shared test helpers.

#include "tests/support/test_helpers.h"

#include <functional>
#include <string>

// The five rewriting rules applied one replace-all at a time, the text passing through a string
// list before, between and after them, with a replace-all of its own written as plainly as
// possible: the reference that the rewriting is held to.
std::string RewrittenLiterally(const std::string& line);

// A tmpfs mounted on a temporary folder, unmounted when the object goes. Mounting needs root;
// Mounted() says whether it worked, so a test can skip where it did not.
class TScratchMount {
public:
    explicit TScratchMount(const std::string& options);
    ~TScratchMount();
    TScratchMount(const TScratchMount&) = delete;
    TScratchMount& operator=(const TScratchMount&) = delete;

    bool Mounted() const { return mounted_; }
    bool Remount(const std::string& options, bool readOnly);
    std::string operator/(const std::string& name) const { return folder_ / name; }

private:
    TTempFolder folder_;
    bool mounted_ = false;
};

// Runs body in a forked child whose standard input is the file stdinPath ("" leaves it closed)
// and whose current folder is folder. Returns what body returned (the child's exit status).
int RunInChild(const std::string& folder, const std::string& stdinPath, const std::function<int()>& body);
