#pragma once

// Helpers that the unit tests and the benchmark share: a fresh temporary folder that goes away
// with everything in it, whole-file reads and writes, and a lead-byte set for the life of one
// object. They know nothing of the conversion and check nothing themselves; a failing file
// operation throws, so a test or a measurement never goes on with a file it did not get.

#include "platform/text/lead_bytes.h"

#include <string>
#include <vector>

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// A folder made in the system's temporary folder ($TMPDIR, else /tmp), removed with everything
// in it when the object goes. A process that is killed leaves it behind.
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

// Sets the process-wide lead bytes for the life of the object and empties them again afterwards.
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
