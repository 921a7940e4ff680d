#pragma once

// Helpers for the unit tests of the POSIX build: a size-limited or read-only tmpfs where the
// machine lets root mount one, the failing file system of the tests, running code in a forked
// child with its own standard input, and a file-size limit.

#include "test_support.h"

#include <functional>
#include <string>
#include <vector>

// A tmpfs mounted on a temporary folder, unmounted when the object goes. Mounting needs root:
// a test skips with Unavailable() where that is not empty, and otherwise asserts Mounted(), so
// that a run as root skips none of these tests.
class TScratchMount {
public:
    static std::string Unavailable();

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

// The failing file system of the tests (tests/faultfs) mounted over a fresh backing folder, with
// its options ("read-fails-at=N", "write-fails-at=N"), unmounted when the object goes. It has no
// locks. Mounting needs root and a build with FUSE: a test skips with Unavailable() where that
// is not empty, and otherwise asserts Mounted().
class TFaultyMount {
public:
    static std::string Unavailable();

    explicit TFaultyMount(const std::vector<std::string>& options = {});
    ~TFaultyMount();
    TFaultyMount(const TFaultyMount&) = delete;
    TFaultyMount& operator=(const TFaultyMount&) = delete;

    bool Mounted() const { return mounted_; }
    std::string operator/(const std::string& name) const { return mountPoint_ / name; }
    // The same file in the backing folder, where no fault reaches it.
    std::string Backing(const std::string& name) const { return backing_ / name; }

private:
    TTempFolder backing_;
    TTempFolder mountPoint_;
    int server_ = -1;
    bool mounted_ = false;
};

// Runs body in a forked child whose standard input is the file stdinPath ("" leaves it closed)
// and whose current folder is folder. Returns what body returned (the child's exit status), or
// 128 and the signal's number when a signal ended it. A child that runs longer than ten seconds
// is ended by SIGALRM, so a test of something that used to hang fails instead of hanging.
int RunInChild(const std::string& folder, const std::string& stdinPath, const std::function<int()>& body);

// Sets the process's file-size limit; writes past it fail with EFBIG where SIGXFSZ is ignored
// (the file services ignore it). For use inside RunInChild.
bool LimitFileSize(unsigned long bytes);
