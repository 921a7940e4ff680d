#pragma once

// The operating system's file services in the shape of a Windows-style kernel: open a named
// file for reading or writing with "others may read, nobody else may write", the standard
// streams, read, write, close and the kind of file behind a handle. Failures come back as
// Windows error codes (error_codes.h), 0 meaning success; nothing here raises a file failure.
// Exhausted memory is the one failure that leaves as an exception (std::bad_alloc), and only
// before anything on disk was touched.
//
// Sharing holds between the handles of this process for every kind of file (the same device and
// inode, whatever the name), and against other processes through locks on regular files.
//
// Callers hand over small blocks. For a regular file this layer stands in for a system cache:
// it reads ahead in large blocks and gathers the blocks handed to it into large writes, so a
// caller's 128-byte calls cost no system call each. Pipes and devices get every write straight
// through. A gathered write that fails part way cuts the file back to the whole blocks it
// wrote and reports the failure at the next call on that handle.

#include "file_access.h"

#include <string>

struct TSystemFile;
using THandle = TSystemFile*;

// Opens name. Reading: the file must exist; a FIFO that no writer holds fails at once with
// PipeNotConnected. Writing: the file is created with at most the given permission bits, or,
// when it exists, emptied once this handle holds it alone (its permissions stay). A name that
// reaches a file open elsewhere for writing, or open here at all while this handle would write
// it (through a link, say), fails with SharingViolation and leaves that file untouched. A
// symbolic link, regular file or FIFO that another user put under the name in a sticky folder
// that everyone may write (/tmp) is not followed or written: AccessDenied, nothing written or
// created. Never waits.
int OpenSystemFile(const std::string& name, TFileAccess access, THandle& handle,
                   unsigned permissions = kNewFilePermissions);

// The read and write permission bits of the file behind handle, for a new file that should be
// no more open than this one; kNewFilePermissions where there are none (a pipe, a closed stream).
unsigned FilePermissions(THandle handle);

// Holds the places of standard input and output when the process was started with them closed,
// before anything else opens a file: otherwise the next file opened (a window system's
// connection, say) would take descriptor 0 or 1 and be read or written as the stream. Call it
// first thing in main.
void HoldStandardStreams();

// Takes the process's standard input (Read) or standard output (Write) for use until it is
// closed; closing releases it but leaves the stream open. Standard input that is a regular file
// is shared like a named file, and every use starts where the first one did. Input that cannot
// go back (a pipe) fails its first read with SeekOnDevice once an earlier use has read from it.
// Input that cannot give input at all (none, closed at start or open for writing only, or a
// terminal: a windowed program has no console to read) fails at once with InvalidHandle. Output
// that was closed at start is a handle all the same, whose first write fails with InvalidHandle.
int OpenStandardFile(TFileAccess access, THandle& handle);

// Reads up to size bytes; count 0 means the end of the file.
int ReadSystemFile(THandle handle, char* buffer, int size, int& count);

// Writes all size bytes, or fails.
int WriteSystemFile(THandle handle, const char* buffer, int size);

// Writes out what is gathered, releases the lock and closes. The handle is gone afterwards even
// when the code is not 0. A standard stream is released and left open.
int CloseSystemFile(THandle handle);

TFileType SystemFileType(THandle handle);

class TFileCache;
class TCachedStorage;

// The cache of a regular file opened by name, or the read-ahead of a FIFO opened by name for
// reading or of standard input whatever is behind it (a redirected file, a pipe), and the file
// under it, for a caller that reads and writes in the cache itself (file_cache.h); null for every
// other kind of file and for standard output, which keep to the calls above. Standard input's
// read-ahead begins empty at every use, and a use that cannot start where the first one did
// fails at its first read as above.
TFileCache* DirectCache(THandle handle, TCachedStorage*& storage);
