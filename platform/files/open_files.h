#pragma once

// The files that this process holds open, each by its identity on its volume, so that a new
// handle can be checked against all of them whatever name reached the file: others may read
// a file open here, nobody else may write it. It holds every kind of file that the platform can
// identify, where the platform's own sharing (locks, share modes) may cover regular files only
// or not see a stream the process was started with. It knows no system call: each platform
// fills in the identity.

#include "file_access.h"

#include <cstdint>

struct TOpenFile {
    TFileAccess access = TFileAccess::Read;
    bool identified = false;
    std::uint64_t volume = 0;  // a device, or a volume's serial number
    std::uint64_t index = 0;   // the file on it: an inode, or a file index
    // The list of the process's open files, which each entry links itself into.
    TOpenFile* next = nullptr;
    TOpenFile* previous = nullptr;
    bool listed = false;
};

// Enlist and Delist do nothing when the file is already in, or not in, the list.
void Enlist(TOpenFile& file);
void Delist(TOpenFile& file);

// Whether another open file of the process is the same file, and one of the two writes it.
bool SharesWithAnOpenFile(const TOpenFile& file);
