#pragma once

// The few operating-system calls that the file services (system_file.cpp) are built on, one
// implementation per platform: system_calls_posix.cpp and system_calls_win32.cpp. Each call does
// one thing to one file and reports a Windows error code, 0 meaning success. They hold no rule
// of their own about sharing, emptying, rewinding or when a failure is told: those are written
// once in system_file.cpp. Nothing above the file services calls them.

#include "cached_storage.h"
#include "file_access.h"

#include <cstdint>
#include <string>

struct TOpenFile;

// A file as the platform holds it, and the file under its cache: read, written at an offset
// and cut back by one system call each.
struct TNativeFile final : TCachedStorage {
    TNativeFile() = default;
    TNativeFile(const TNativeFile&) = delete;
    TNativeFile& operator=(const TNativeFile&) = delete;

    int ReadSome(char* buffer, int size, int& count) override;
    int WriteAt(const char* bytes, int size, std::int64_t offset, int& done) override;
    int CutBack(std::int64_t length) override;

#ifdef _WIN32
    bool Present() const { return handle != nullptr; }

    void* handle = nullptr;  // a HANDLE; null for a standard stream that is not there
    // Standard input that is a regular file: the same file opened again with the share mode of a
    // named file, which keeps everybody else from writing it while it is in use.
    void* guard = nullptr;
    bool named = false;           // opened here by name, with this program's share mode
    bool existed = false;         // opened by name for writing, and there already
    bool hiddenOrSystem = false;  // which creating the file anew would refuse
#else
    bool Present() const { return fd >= 0; }

    int fd = -1;  // -1 for a standard stream that is not there
    bool locked = false;
#endif
};

// What opening needs to know of a file just opened.
struct TFileKind {
    bool folder = false;
    bool regular = false;  // a file on a disk: read ahead, gathered, locked, emptied
    bool pipe = false;     // a FIFO or a pipe: read ahead when read
};

namespace SystemCalls {

// Opens name as the platform resolves it, for access, without waiting and without emptying it; a
// new file gets at most the given permission bits. On POSIX, a symbolic link, regular file or
// FIFO that another user planted under the name in a sticky folder that everyone may write is
// refused for writing.
int OpenNamed(const std::string& name, TFileAccess access, unsigned permissions, TNativeFile& file);

// Takes the process's standard input or output as it was at start: not Present() where there is
// none, or, for input, where it is a terminal or console or cannot be read. The code is a failure
// to reach it at all, which every opening of the stream then reports.
int TakeStandard(TFileAccess access, TNativeFile& file);

// Fills in openFile's identity on its volume, where the file has one, and the kind of file.
int Identify(TNativeFile& file, TOpenFile& openFile, TFileKind& kind);

// Makes a file just opened by name wait again on reads and writes. A pipe first puts what it
// already holds, while nothing waits, into room (when given), and says in took how much: a pipe
// that holds nothing and that nobody writes fails with PipeNotConnected.
int Settle(TNativeFile& file, char* room, int roomSize, int& took);

// Guards a regular file against other writers as access asks, without waiting: SharingViolation
// where somebody already holds it in a way that conflicts. Where the file system has no way to,
// the file stays unguarded.
int Lock(TNativeFile& file, TFileAccess access);
void Unlock(TNativeFile& file);

// Empties a regular file opened for writing, once it is known to be no file open here.
int Empty(TNativeFile& file);

// Writes up to size bytes where a stream stands; written says how many.
int WriteSome(TNativeFile& file, const char* bytes, int size, int& written);

// Where the file stands, or -1 where it cannot go back (a pipe, a device).
std::int64_t Offset(TNativeFile& file);
bool Seek(TNativeFile& file, std::int64_t offset);

TFileType TypeOf(TNativeFile& file);
// The read and write permission bits of a regular file; kNewFilePermissions for anything else.
unsigned PermissionsOf(TNativeFile& file);

// Closes the file; it is not Present() afterwards, even when the code is not 0.
int Close(TNativeFile& file);

}  // namespace SystemCalls
