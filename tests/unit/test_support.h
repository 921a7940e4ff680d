#pragma once

// Small helpers for the unit tests on every platform: the rewriting rules applied literally, a
// lead-byte set for the length of one test, and for tests on real files a fresh temporary
// folder, whole-file reads and writes, conversion runs, the null device and a count of the open
// handles. The
// helpers that only one platform has are in test_support_posix.h and test_support_win32.h.

#include "platform/text/lead_bytes.h"

#include <cstddef>
#include <string>
#include <vector>

// The five rewriting rules applied one replace-all at a time, the text passing through a string
// list before, between and after them, with a replace-all of its own written as plainly as
// possible: the reference that the rewriting is held to.
std::string RewrittenLiterally(const std::string& line);

// Sets the process-wide lead bytes for one test and empties them again afterwards.
class TLeadBytesGuard {
public:
    explicit TLeadBytesGuard(const std::vector<unsigned char>& bytes)
    {
        TLeadByteSet set;
        for (unsigned char byte : bytes)
            set.set(byte);
        SetLeadBytes(set);
    }
    ~TLeadBytesGuard() { SetLeadBytes({}); }
    TLeadBytesGuard(const TLeadBytesGuard&) = delete;
    TLeadBytesGuard& operator=(const TLeadBytesGuard&) = delete;
};

// The bytes between quotes as a C++ literal would write them (\r, \n, \0, \xHH), for the print
// of a table case.
std::string Escaped(const std::string& bytes);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// A symbolic link at link that leads to target; false where the platform makes none that opening
// a file follows (Wine's are files of their own).
bool MakeSymbolicLink(const std::string& target, const std::string& link);

// A temporary folder, removed with everything in it when the object goes.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The message of the failure that a conversion run of chosen raised, or "" when it succeeded.
std::string RunConversion(const std::string& chosen);

// A config-like input whose output is far larger than a few blocks.
std::string ManyLines();

// What the conversion of input makes, by a run that nothing disturbs (in folder).
std::string ConvertedUndisturbed(const TTempFolder& folder, const std::string& input);

// Converts standard input into "+" in a process of its own, whose current folder is folder and
// whose standard input is the file stdinPath. Returns 0 when the run succeeded.
int ConvertStandardInputInChild(const std::string& folder, const std::string& stdinPath);

// The name of the device that takes every write and reads as empty.
extern const char* const kNullDevice;

// How many files (descriptors, handles) the process holds open now.
size_t OpenHandleCount();
