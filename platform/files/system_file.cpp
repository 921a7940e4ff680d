#include "system_file.h"

#include "error_codes.h"
#include "file_cache.h"
#include "open_files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr off_t kNotYetUsed = -2;  // a standard input's start before its first use

}  // namespace

struct TSystemFile final : TCachedStorage {
    TSystemFile() = default;
    TSystemFile(const TSystemFile&) = delete;
    TSystemFile& operator=(const TSystemFile&) = delete;
    ~TSystemFile();

    int ReadSome(char* buffer, int size, int& count) override;
    int WriteAt(const char* bytes, int size, std::int64_t offset, int& done) override;
    int CutBack(std::int64_t length) override;

    int fd = -1;
    bool standard = false;

    // Others may read, nobody else may write: within this process for every kind of file (the
    // list of open files), as locks cover only regular files and no handle of the same process
    // (a FIFO or a device chosen through two names, say) would be stopped by them.
    TOpenFile open;
    bool locked = false;

    // Standard input: where its first use began (-1 where it cannot go back), and whether any
    // byte has been read from it.
    off_t start = kNotYetUsed;
    bool consumed = false;

    // Read-ahead and gathering, for regular files (and read-ahead for FIFOs); null otherwise.
    std::unique_ptr<TFileCache> cache;
    bool regular = false;
    int pendingError = 0;  // standard input: a failure told at the next read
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

bool NameIs(const std::string& path, mode_t type)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type;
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
    return NameIs(folder, S_IFDIR) ? ErrorCode::FileNotFound : ErrorCode::PathNotFound;
}

int OpenCode(const std::string& name, TFileAccess access, int error)
{
    if (error == ENOENT)
        return MissingNameCode(name, access);
    if (error == EINVAL)
        return ErrorCode::PathNotFound;  // a name the file system cannot hold
    if (error == ENXIO && NameIs(name, S_IFIFO))
        return ErrorCode::PipeNotConnected;  // a FIFO opened for writing without a reader
    return ErrorCodeFromErrno(error);
}

// A shared lock for reading, an exclusive one for writing, taken on the open file description
// so that a second open of the same file in this process, under any name, conflicts as well.
// Never waits. A file system without locks (ENOLCK) leaves the file unlocked.
int LockWholeFile(TSystemFile& file)
{
    struct flock lock {};
    lock.l_type = file.open.access == TFileAccess::Read ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (fcntl(file.fd, F_OFD_SETLK, &lock) != 0) {
        if (errno == ENOLCK)
            return 0;
        if (errno != EINTR)
            return errno == EAGAIN || errno == EACCES ? ErrorCode::SharingViolation : ErrorCodeFromErrno(errno);
    }
    file.locked = true;
    return 0;
}

void UnlockWholeFile(TSystemFile& file)
{
    if (!file.locked)
        return;
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    fcntl(file.fd, F_OFD_SETLK, &lock);
    file.locked = false;
}

int TruncateTo(int fd, off_t length)
{
    while (ftruncate(fd, length) != 0) {
        if (errno != EINTR)
            return ErrorCodeFromErrno(errno);
    }
    return 0;
}

// Empties an output that holds bytes. One that was just created, or was empty already, is left
// alone: some file systems (ext4) flush a file that was cut to zero when it is closed, a wait
// for the whole output that a file that never held bytes does not need. Its size is asked once
// this handle holds the lock, so that no other writer can have filled it in between.
int EmptyUnlessEmpty(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return ErrorCodeFromErrno(errno);
    return status.st_size == 0 ? 0 : TruncateTo(fd, 0);
}

// Takes what a FIFO opened for reading already holds, while the descriptor does not wait: no
// byte and no writer is a FIFO that nobody writes, which would otherwise read as an empty input.
int TakeWaitingBytes(TSystemFile& file)
{
    ssize_t got;
    do {
        got = read(file.fd, file.cache->AheadRoom(), TFileCache::kSize);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        file.cache->TookAhead(static_cast<int>(got));
        return 0;
    }
    if (got == 0)
        return ErrorCode::PipeNotConnected;
    return errno == EAGAIN ? 0 : ErrorCodeFromErrno(errno);
}

// Opens name as the system resolves it; the error number, 0 when it opened.
int OpenByName(const std::string& name, int flags, unsigned permissions, int& fd)
{
    do {
        fd = open(name.c_str(), flags, permissions);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

// Where a name's folder is sticky and writable by everyone (/tmp), anyone may have put a
// symbolic link there first under the name this process means to write, to make it write
// elsewhere. Such a link is followed only when this user or the folder's owner made it, the rule
// of the kernel's fs.protected_symlinks, which not every system turns on; a refused link is
// AccessDenied and nothing is opened or created. In every other folder links are followed as
// ever. Race-free: the folder is opened once, and a name that was no link when it was looked at
// is opened without following one, so a link put there in between is looked at again.
int OpenForWritingInItsFolder(const std::string& name, int flags, unsigned permissions, int& fd)
{
    fd = -1;
    const size_t slash = name.rfind('/');
    const std::string folderName = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    int folder = -1;
    if (!leaf.empty()) {
        do {
            folder = open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        } while (folder < 0 && errno == EINTR);
    }
    struct stat folderStatus;
    const bool shared = folder >= 0 && fstat(folder, &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) != 0 &&
                        (folderStatus.st_mode & S_IWOTH) != 0;
    if (!shared) {
        if (folder >= 0)
            close(folder);
        // Anything else, a missing folder included, opens as it always did and fails as it did.
        return OpenByName(name, flags, permissions, fd);
    }
    int error = 0;
    for (int attempt = 1;; ++attempt) {
        struct stat status;
        const bool link = fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
        if (link && status.st_uid != geteuid() && status.st_uid != folderStatus.st_uid) {
            error = EACCES;
            break;
        }
        do {
            fd = openat(folder, leaf.c_str(), flags | (link ? 0 : O_NOFOLLOW), permissions);
        } while (fd < 0 && errno == EINTR);
        error = fd < 0 ? errno : 0;
        // ELOOP here is a link that appeared under the name after it was looked at.
        if (link || error != ELOOP)
            break;
        if (attempt == 8) {
            error = EACCES;
            break;
        }
    }
    close(folder);
    return error;
}

int Identify(TSystemFile& file, struct stat& status)
{
    if (fstat(file.fd, &status) != 0)
        return ErrorCodeFromErrno(errno);
    file.open.identified = true;
    file.open.volume = status.st_dev;
    file.open.index = status.st_ino;
    return 0;
}

// Makes a descriptor that was opened without waiting ready for use as its access asks. Nothing
// is emptied before every check has passed. On failure the caller closes it.
int PrepareDescriptor(TSystemFile& file)
{
    struct stat status;
    if (const int code = Identify(file, status))
        return code;
    if (S_ISDIR(status.st_mode))
        return ErrorCode::AccessDenied;
    if (SharesWithAnOpenFile(file.open))
        return ErrorCode::SharingViolation;
    const bool regular = S_ISREG(status.st_mode);
    file.regular = regular;
    const bool readFifo = S_ISFIFO(status.st_mode) && file.open.access == TFileAccess::Read;
    if (!regular && !readFifo)
        file.cache.reset();
    if (readFifo) {
        if (const int code = TakeWaitingBytes(file))
            return code;
    }
    if (fcntl(file.fd, F_SETFL, fcntl(file.fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return ErrorCodeFromErrno(errno);
    if (!regular)
        return 0;
    if (const int code = LockWholeFile(file))
        return code;
    return file.open.access == TFileAccess::Write ? EmptyUnlessEmpty(file.fd) : 0;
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

// A write that fails must fail with a code, not end the process: writing to a pipe whose reader
// has gone, or past the process's file-size limit.
void IgnoreSignalsOfFailedWrites()
{
    static const bool ignored = [] {
        return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR && std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    }();
    (void)ignored;
}

// Standard input and output, by descriptor: whether each was closed when the process started.
bool gClosedAtStart[2] = {false, false};

// Made once: the stream outlives every use of it. Standard output is what the empty name means
// for writing; the program itself never asks for it (its output name always ends in "+"), but the
// line files are a general layer. It is never gathered, because nothing closes it to write the
// gathered blocks out.
TSystemFile& StandardFile(TFileAccess access)
{
    static const auto make = [](int fd, TFileAccess streamAccess) {
        auto file = std::make_unique<TSystemFile>();
        file->standard = true;
        file->open.access = streamAccess;
        const bool absent = gClosedAtStart[fd] || (streamAccess == TFileAccess::Read && isatty(fd));
        file->fd = absent ? -1 : fd;
        if (streamAccess == TFileAccess::Read)
            file->cache = std::make_unique<TFileCache>();
        return file;
    };
    static const std::unique_ptr<TSystemFile> input = make(STDIN_FILENO, TFileAccess::Read);
    static const std::unique_ptr<TSystemFile> output = make(STDOUT_FILENO, TFileAccess::Write);
    return access == TFileAccess::Read ? *input : *output;
}

// Every use of standard input reads it from where the first one began: a retry after a failed
// run converts the whole input again, or, where the stream cannot go back, fails at its first
// read instead of converting what the earlier run left.
void RewindStandardInput(TSystemFile& file)
{
    if (file.start == kNotYetUsed) {
        file.start = lseek(file.fd, 0, SEEK_CUR);
        return;
    }
    file.cache->DropReadAhead();
    if (file.start >= 0 && lseek(file.fd, file.start, SEEK_SET) == file.start)
        return;
    if (file.consumed)
        file.pendingError = ErrorCode::SeekOnDevice;
}

}  // namespace

TSystemFile::~TSystemFile()
{
    Delist(open);
    if (fd >= 0 && !standard)
        close(fd);
}

int TSystemFile::ReadSome(char* buffer, int size, int& count)
{
    return ::ReadSome(fd, buffer, static_cast<size_t>(size), count);
}

int TSystemFile::WriteAt(const char* bytes, int size, std::int64_t offset, int& done)
{
    done = 0;
    while (done < size) {
        const ssize_t written = pwrite(fd, bytes + done, static_cast<size_t>(size - done), offset + done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return ErrorCodeFromErrno(errno);
        }
        done += static_cast<int>(written);
    }
    return 0;
}

int TSystemFile::CutBack(std::int64_t length) { return TruncateTo(fd, length); }

int OpenSystemFile(const std::string& name, TFileAccess access, THandle& handle, unsigned permissions)
{
    handle = nullptr;
    // The name is used whole: a NUL inside it would silently name another file.
    if (name.find('\0') != std::string::npos)
        return ErrorCode::PathNotFound;
    if (access == TFileAccess::Write)
        IgnoreSignalsOfFailedWrites();
    // Everything that needs memory exists before the file is opened, let alone emptied.
    auto file = std::make_unique<TSystemFile>();
    file->open.access = access;
    file->cache = std::make_unique<TFileCache>();
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (access == TFileAccess::Read ? O_RDONLY : O_WRONLY | O_CREAT);
    const unsigned newPermissions = permissions & kNewFilePermissions;
    if (const int error = access == TFileAccess::Write
                              ? OpenForWritingInItsFolder(name, flags, newPermissions, file->fd)
                              : OpenByName(name, flags, newPermissions, file->fd))
        return OpenCode(name, access, error);
    if (const int code = PrepareDescriptor(*file))
        return code;
    Enlist(file->open);
    handle = file.release();
    return 0;
}

unsigned FilePermissions(THandle handle)
{
    struct stat status;
    if (handle->fd < 0 || fstat(handle->fd, &status) != 0 || !S_ISREG(status.st_mode))
        return kNewFilePermissions;
    return status.st_mode & kNewFilePermissions;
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

int OpenStandardFile(TFileAccess access, THandle& handle)
{
    handle = nullptr;
    if (access == TFileAccess::Write)
        IgnoreSignalsOfFailedWrites();
    TSystemFile& file = StandardFile(access);
    if (file.fd >= 0 && !file.open.listed) {
        struct stat status;
        if (Identify(file, status) == 0) {
            if (SharesWithAnOpenFile(file.open))
                return ErrorCode::SharingViolation;
            if (S_ISREG(status.st_mode) && access == TFileAccess::Read) {
                if (const int code = LockWholeFile(file))
                    return code;
            }
        }
        if (access == TFileAccess::Read)
            RewindStandardInput(file);
    }
    Enlist(file.open);
    handle = &file;
    return 0;
}

int ReadSystemFile(THandle handle, char* buffer, int size, int& count)
{
    if (const int code = handle->pendingError) {
        handle->pendingError = 0;
        count = 0;
        return code;
    }
    const int code =
        handle->cache ? handle->cache->Read(*handle, buffer, size, count) : handle->ReadSome(buffer, size, count);
    if (count > 0)
        handle->consumed = true;
    return code;
}

int WriteSystemFile(THandle handle, const char* buffer, int size)
{
    if (!handle->cache)
        return WriteWhole(handle->fd, buffer, static_cast<size_t>(size));
    return handle->cache->Write(*handle, buffer, size);
}

int CloseSystemFile(THandle handle)
{
    if (handle->standard) {
        UnlockWholeFile(*handle);
        Delist(handle->open);
        return 0;
    }
    int code = handle->pendingError;
    if (handle->cache && handle->open.access == TFileAccess::Write && code == 0)
        code = handle->cache->Flush(*handle);
    // The descriptor is gone after close() even when it reports a failure; it is never retried.
    const int fd = std::exchange(handle->fd, -1);
    if (close(fd) != 0 && code == 0 && errno != EINTR)
        code = ErrorCodeFromErrno(errno);
    delete handle;
    return code;
}

TFileType SystemFileType(THandle handle) { return TypeOfDescriptor(handle->fd); }

TFileCache* DirectCache(THandle handle, TCachedStorage*& storage)
{
    storage = handle;
    // Standard input takes the direct route whatever is behind it: its read-ahead only ever holds
    // bytes of the current use (RewindStandardInput drops it), and the first read of a use that
    // cannot go back fails before any byte reaches the read-ahead.
    const bool direct = handle->standard ? handle->open.access == TFileAccess::Read : handle->regular;
    return direct ? handle->cache.get() : nullptr;
}
