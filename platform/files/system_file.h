#pragma once

// The operating system's file services in the shape of a Windows-style kernel: open a named
// file for reading or writing with "others may read, nobody else may write", the standard
// streams, read, write, close and the kind of file behind a handle. Failures come back as
// Windows error codes (error_codes.h), 0 meaning success; nothing here raises.
//
// Callers hand over small blocks. For a regular file this layer stands in for a system cache:
// it reads ahead in large blocks and gathers the blocks handed to it into large writes, so a
// caller's 128-byte calls cost no system call each. Pipes and devices get every call straight
// through. A gathered write that fails part way cuts the file back to the whole blocks it
// wrote and reports the failure at the next call on that handle.

#include <string>

struct TSystemFile;
using THandle = TSystemFile*;

enum class TFileAccess { Read, Write };

enum class TFileType { Unknown, Disk, Char, Pipe };

// Opens name. Reading: the file must exist. Writing: the file is created, or emptied once this
// handle holds it exclusively, so a name that reaches a file held elsewhere (through a link,
// say) fails with SharingViolation and leaves that file untouched. Never waits: a held file
// or a FIFO without a peer fails at once.
int OpenSystemFile(const std::string& name, TFileAccess access, THandle& handle);

// Holds the places of standard input and output when the process was started with them closed,
// before anything else opens a file: otherwise the next file opened (a window system's
// connection, say) would take descriptor 0 or 1 and be read or written as the stream. Call it
// first thing in main.
void HoldStandardStreams();

// The process's standard input (Read) or standard output (Write). Always a handle, even when
// the stream is closed: its first read or write then fails with InvalidHandle.
THandle StandardHandle(TFileAccess access);

// Reads up to size bytes; count 0 means the end of the file.
int ReadSystemFile(THandle handle, char* buffer, int size, int& count);

// Writes all size bytes, or fails.
int WriteSystemFile(THandle handle, const char* buffer, int size);

// Writes out what is gathered, releases the lock and closes. The handle is gone afterwards even
// when the code is not 0. A standard stream is left open.
int CloseSystemFile(THandle handle);

TFileType SystemFileType(THandle handle);
