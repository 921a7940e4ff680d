#include "system_file.h"

#include "error_codes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCacheSize = 64 * 1024;
constexpr int kMaxGatheredBlocks = kCacheSize / 128;

} // namespace

struct TSystemFile {
    int fd = -1;
    bool standard = false;
    TFileAccess access = TFileAccess::Read;

    // Read-ahead and gathering, for regular files only (cache is null otherwise).
    std::unique_ptr<char[]> cache;
    int cachePosition = 0;  // reading: next byte to hand out
    int cacheEnd = 0;       // reading: bytes in the cache; writing: bytes gathered
    // Writing: where each gathered block ends in the cache, to cut a failed write back to whole
    // blocks; fileEnd is the length of what has reached the file.
    std::array<int, kMaxGatheredBlocks> blockEnds{};
    int blockCount = 0;
    off_t fileEnd = 0;
    int pendingError = 0;  // a gathered write that failed, told at the next call
};

namespace {

TFileType TypeOfDescriptor(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return TFileType::Unknown;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))
        return TFileType::Disk;
    if (S_ISCHR(status.st_mode))
        return TFileType::Char;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return TFileType::Pipe;
    return TFileType::Unknown;
}

bool IsRegularFile(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectory(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// errno says ENOENT both for a missing file and for a missing folder on the way to it.
int MissingNameCode(const std::string& name, TFileAccess access)
{
    if (access == TFileAccess::Write)
        return ErrorCode::PathNotFound;  // creating fails only when the folder is missing
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ErrorCode::FileNotFound;
    const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
    return FolderExists(folder) ? ErrorCode::FileNotFound : ErrorCode::PathNotFound;
}

int OpenCode(const std::string& name, TFileAccess access, int error)
{
    if (error == ENOENT)
        return MissingNameCode(name, access);
    if (error == EINVAL)
        return ErrorCode::PathNotFound;  // a name the file system cannot hold
    return ErrorCodeFromErrno(error);
}

// Others may read, nobody else may write: a shared lock for reading, an exclusive one for
// writing, taken on the open file description so that a second open of the same file in this
// process, under any name, conflicts as well. Never waits.
int LockWholeFile(int fd, TFileAccess access)
{
    struct flock lock {};
    lock.l_type = access == TFileAccess::Read ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return errno == EAGAIN || errno == EACCES ? ErrorCode::SharingViolation : ErrorCodeFromErrno(errno);
    }
    return 0;
}

int TruncateTo(int fd, off_t length)
{
    while (ftruncate(fd, length) != 0) {
        if (errno != EINTR)
            return ErrorCodeFromErrno(errno);
    }
    return 0;
}

// Makes the descriptor's file ready for use as the access asks; on failure the caller closes it.
int PrepareDescriptor(int fd, TFileAccess access)
{
    // O_NONBLOCK was only there so that opening a FIFO never waits for its peer.
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return ErrorCodeFromErrno(errno);
    if (IsDirectory(fd))
        return ErrorCode::AccessDenied;
    if (!IsRegularFile(fd))
        return 0;
    if (const int code = LockWholeFile(fd, access))
        return code;
    return access == TFileAccess::Write ? TruncateTo(fd, 0) : 0;
}

int WriteWhole(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return ErrorCodeFromErrno(errno);
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

int ReadSome(int fd, char* buffer, size_t size, int& count)
{
    ssize_t got;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        count = 0;
        return ErrorCodeFromErrno(errno);
    }
    count = static_cast<int>(got);
    return 0;
}

// Writes the gathered blocks at the end of the file. When that fails part way, the file is cut
// back to the whole blocks that reached it, so that no block is ever left half written.
int WriteGathered(TSystemFile& file)
{
    size_t done = 0;
    int code = 0;
    while (done < static_cast<size_t>(file.cacheEnd)) {
        const ssize_t written = pwrite(file.fd, file.cache.get() + done, file.cacheEnd - done,
                                       file.fileEnd + static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            code = ErrorCodeFromErrno(errno);
            break;
        }
        done += static_cast<size_t>(written);
    }
    if (code != 0) {
        int whole = 0;
        for (int block = 0; block < file.blockCount && file.blockEnds[block] <= static_cast<int>(done); ++block)
            whole = file.blockEnds[block];
        done = static_cast<size_t>(whole);
        TruncateTo(file.fd, file.fileEnd + whole);
    }
    file.fileEnd += static_cast<off_t>(done);
    file.cacheEnd = 0;
    file.blockCount = 0;
    return code;
}

// Takes one block of at most kCacheSize bytes into the cache, writing the cache out first when
// the block does not fit and once it is full.
int Gather(TSystemFile& file, const char* bytes, int size)
{
    if (const int code = file.pendingError) {
        file.pendingError = 0;
        return code;
    }
    if (size > kCacheSize - file.cacheEnd) {
        if (const int code = WriteGathered(file))
            return code;
    }
    std::memcpy(file.cache.get() + file.cacheEnd, bytes, static_cast<size_t>(size));
    file.cacheEnd += size;
    file.blockEnds[file.blockCount++] = file.cacheEnd;
    if (file.cacheEnd == kCacheSize || file.blockCount == kMaxGatheredBlocks)
        file.pendingError = WriteGathered(file);
    return 0;
}

int ReadAhead(TSystemFile& file, char* buffer, int size, int& count)
{
    if (file.cachePosition == file.cacheEnd) {
        file.cachePosition = 0;
        if (const int code = ReadSome(file.fd, file.cache.get(), kCacheSize, file.cacheEnd)) {
            count = 0;
            return code;
        }
    }
    count = std::min(size, file.cacheEnd - file.cachePosition);
    std::memcpy(buffer, file.cache.get() + file.cachePosition, static_cast<size_t>(count));
    file.cachePosition += count;
    return 0;
}

// Writing to a pipe whose reader has gone must fail with a code, not end the process.
void IgnoreBrokenPipes()
{
    static const bool ignored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)ignored;
}

TSystemFile* NewSystemFile(int fd, TFileAccess access, bool standard)
{
    auto* file = new TSystemFile;
    file->fd = fd;
    file->access = access;
    file->standard = standard;
    if (IsRegularFile(fd))
        file->cache = std::make_unique<char[]>(kCacheSize);
    return file;
}

// Standard input and output, by descriptor: whether each was closed when the process started.
bool gClosedAtStart[2] = {false, false};

TSystemFile* NewStandardFile(int fd, TFileAccess access)
{
    return NewSystemFile(gClosedAtStart[fd] ? -1 : fd, access, true);
}

} // namespace

int OpenSystemFile(const std::string& name, TFileAccess access, THandle& handle)
{
    handle = nullptr;
    // The name is used whole: a NUL inside it would silently name another file.
    if (name.find('\0') != std::string::npos)
        return ErrorCode::PathNotFound;
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                      (access == TFileAccess::Read ? O_RDONLY : O_WRONLY | O_CREAT);
    int fd;
    do {
        fd = open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return OpenCode(name, access, errno);
    if (const int code = PrepareDescriptor(fd, access)) {
        close(fd);
        return code;
    }
    if (access == TFileAccess::Write)
        IgnoreBrokenPipes();
    handle = NewSystemFile(fd, access, false);
    return 0;
}

void HoldStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        gClosedAtStart[fd] = true;
        // open() takes the lowest free descriptor: this one.
        open("/dev/null", O_RDWR | O_CLOEXEC);
    }
}

THandle StandardHandle(TFileAccess access)
{
    // Made once: a record bound to a standard stream never closes it, and read-ahead from a
    // redirected standard input must carry on where the previous run stopped. Standard output
    // is never gathered, because nothing closes it to write the gathered blocks out. A stream
    // that was closed at start gets no descriptor, so that using it fails as it would have.
    static TSystemFile* const input = NewStandardFile(STDIN_FILENO, TFileAccess::Read);
    static TSystemFile* const output = [] {
        IgnoreBrokenPipes();
        TSystemFile* file = NewStandardFile(STDOUT_FILENO, TFileAccess::Write);
        file->cache.reset();
        return file;
    }();
    return access == TFileAccess::Read ? input : output;
}

int ReadSystemFile(THandle handle, char* buffer, int size, int& count)
{
    if (handle->cache)
        return ReadAhead(*handle, buffer, size, count);
    return ReadSome(handle->fd, buffer, static_cast<size_t>(size), count);
}

int WriteSystemFile(THandle handle, const char* buffer, int size)
{
    if (!handle->cache)
        return WriteWhole(handle->fd, buffer, static_cast<size_t>(size));
    // A block larger than the cache is gathered as cache-sized blocks of its own.
    for (int done = 0; done < size; done += kCacheSize) {
        if (const int code = Gather(*handle, buffer + done, std::min(size - done, kCacheSize)))
            return code;
    }
    return 0;
}

int CloseSystemFile(THandle handle)
{
    if (handle->standard)
        return 0;
    int code = handle->pendingError;
    if (handle->cache && handle->access == TFileAccess::Write && code == 0)
        code = WriteGathered(*handle);
    // The descriptor is gone after close() even when it reports a failure; it is never retried.
    if (close(handle->fd) != 0 && code == 0 && errno != EINTR)
        code = ErrorCodeFromErrno(errno);
    delete handle;
    return code;
}

TFileType SystemFileType(THandle handle) { return TypeOfDescriptor(handle->fd); }
