// A file system for tests: it shows a backing folder as it is, and fails reads or writes from a
// chosen offset on, as a failing disk would. It refuses every lock with ENOLCK, as some network
// file systems do.
//
//   zamena_faultfs BACKING MOUNTPOINT [read-fails-at=N] [write-fails-at=N]
//
// Runs in the foreground until unmounted. A write that reaches the failing offset writes the
// bytes before it and reports that short count; the next write, at the offset, fails with EIO.
// It is small on purpose: no rename, no hard links, no extended attributes, nothing the tests do not use.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string gBacking;
off_t gReadFailsAt = LLONG_MAX;
off_t gWriteFailsAt = LLONG_MAX;

std::string Backing(const char* path) { return gBacking + path; }

int Result(int value) { return value < 0 ? -errno : value; }

int GetAttributes(const char* path, struct stat* status, fuse_file_info*)
{
    return Result(lstat(Backing(path).c_str(), status));
}

int ReadLink(const char* path, char* buffer, size_t size)
{
    const ssize_t length = readlink(Backing(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* folder = opendir(Backing(path).c_str());
    if (!folder)
        return -errno;
    while (const dirent* entry = readdir(folder))
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    closedir(folder);
    return 0;
}

// Every read and write reaches this file system as the program made it, not through the page
// cache, so that a failing offset fails the program's own call.
int Opened(int fd, fuse_file_info* info)
{
    if (fd < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(fd);
    info->direct_io = 1;
    return 0;
}

int Open(const char* path, fuse_file_info* info) { return Opened(open(Backing(path).c_str(), info->flags), info); }

int Create(const char* path, mode_t mode, fuse_file_info* info)
{
    return Opened(open(Backing(path).c_str(), info->flags | O_CREAT, mode), info);
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (offset + static_cast<off_t>(size) > gReadFailsAt)
        return -EIO;
    return Result(static_cast<int>(pread(static_cast<int>(info->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (offset >= gWriteFailsAt)
        return -EIO;
    size = std::min<size_t>(size, static_cast<size_t>(gWriteFailsAt - offset));
    return Result(static_cast<int>(pwrite(static_cast<int>(info->fh), buffer, size, offset)));
}

int Truncate(const char* path, off_t size, fuse_file_info* info)
{
    return Result(info ? ftruncate(static_cast<int>(info->fh), size) : truncate(Backing(path).c_str(), size));
}

int Release(const char*, fuse_file_info* info) { return Result(close(static_cast<int>(info->fh))); }

int Unlink(const char* path) { return Result(unlink(Backing(path).c_str())); }

int SymbolicLink(const char* target, const char* path) { return Result(symlink(target, Backing(path).c_str())); }

// Without a lock operation of its own the kernel would lock locally; with this one every lock
// reaches the file system and is refused.
int Lock(const char*, fuse_file_info*, int, struct flock*) { return -ENOLCK; }

int ChangeMode(const char* path, mode_t mode, fuse_file_info*) { return Result(chmod(Backing(path).c_str(), mode)); }

off_t Offset(const char* argument, const char* name)
{
    const size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 ? std::atoll(argument + length) : -1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    gBacking = argv[1];
    for (int index = 3; index < argc; ++index) {
        if (const off_t at = Offset(argv[index], "read-fails-at="); at >= 0)
            gReadFailsAt = at;
        else if (const off_t at = Offset(argv[index], "write-fails-at="); at >= 0)
            gWriteFailsAt = at;
        else
            return 2;
    }
    fuse_operations operations{};
    operations.getattr = GetAttributes;
    operations.readlink = ReadLink;
    operations.readdir = ReadFolder;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.truncate = Truncate;
    operations.release = Release;
    operations.unlink = Unlink;
    operations.symlink = SymbolicLink;
    operations.chmod = ChangeMode;
    operations.lock = Lock;
    char name[] = "zamena_faultfs";
    char foreground[] = "-f";
    char singleThreaded[] = "-s";
    char* arguments[] = {name, argv[2], foreground, singleThreaded, nullptr};
    return fuse_main(4, arguments, &operations, nullptr);
}
