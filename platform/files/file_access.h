#pragma once

// What a handle of the file services is opened for, what kind of file is behind it, and the
// permission bits a new file may have. These words stand alone so that the parts the file
// services are built on (the list of open files, the system calls) need nothing of theirs.

enum class TFileAccess { Read, Write };

enum class TFileType { Unknown, Disk, Char, Pipe };

// Permission bits that a file created by this process may have at most: read and write for
// everyone, less the umask.
constexpr unsigned kNewFilePermissions = 0666;
