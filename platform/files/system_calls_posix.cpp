// The file services' system calls on POSIX: open (refusing a link, file or FIFO that another
// user planted in a shared sticky folder), fstat, open file description locks, read, write,
// pwrite, ftruncate, lseek and close, each retried when a signal interrupts it, with errno turned
// into a Windows code. Also the places of standard input and output that were closed at start,
// and the signals of failed writes, which would otherwise end the process.

#include "system_calls.h"

#include "error_codes.h"
#include "open_files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Calls call until no signal interrupts it; what it returned last (-1 with errno on a failure).
template <typename TCall>
auto RetryOnInterrupt(TCall call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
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

// Opens name as the system resolves it; the error number, 0 when it opened.
int OpenByName(const std::string& name, int flags, unsigned permissions, int& fd)
{
    fd = RetryOnInterrupt([&] { return open(name.c_str(), flags, permissions); });
    return fd < 0 ? errno : 0;
}

// Whether a file in a sticky folder that everyone may write was put there by somebody else: by
// neither this user nor the folder's owner, the rule of the kernel's fs.protected_* settings.
bool PlantedByAnother(const struct stat& file, const struct stat& folder)
{
    return file.st_uid != geteuid() && file.st_uid != folder.st_uid;
}

// Where a name's folder is sticky and writable by everyone (/tmp), anyone may have put something
// there first under the name this process means to write: a symbolic link, to make it write
// elsewhere, or a regular file or FIFO of their own, to read what it writes. A link is followed,
// and an existing regular file or FIFO written, only when this user or the folder's owner made
// it, the rules of the kernel's fs.protected_symlinks, fs.protected_regular and
// fs.protected_fifos, which not every system turns on; anything else planted is AccessDenied,
// with nothing written or created. In every other folder names open as ever. Race-free: the folder
// is opened once, a name that was no link when it was looked at is opened without following one
// (so a link put there in between is looked at again), and what was opened is looked at again
// before it is used.
int OpenForWritingInItsFolder(const std::string& name, int flags, unsigned permissions, int& fd)
{
    fd = -1;
    const size_t slash = name.rfind('/');
    const std::string folderName = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    int folder = -1;
    if (!leaf.empty())
        folder = RetryOnInterrupt([&] { return open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    struct stat folderStatus;
    const bool shared = folder >= 0 && fstat(folder, &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) != 0 &&
                        (folderStatus.st_mode & S_IWOTH) != 0;
    if (!shared) {
        if (folder >= 0)
            close(folder);
        // Anything else, a missing folder included, opens as it always did and fails as it did.
        return OpenByName(name, flags, permissions, fd);
    }
    const auto planted = [&](const struct stat& status) {
        return (S_ISLNK(status.st_mode) || S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) &&
               PlantedByAnother(status, folderStatus);
    };
    int error = 0;
    for (int attempt = 1;; ++attempt) {
        struct stat status;
        const bool there = fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        if (there && planted(status)) {
            error = EACCES;
            break;
        }
        const bool link = there && S_ISLNK(status.st_mode);
        fd = RetryOnInterrupt(
            [&] { return openat(folder, leaf.c_str(), flags | (link ? 0 : O_NOFOLLOW), permissions); });
        error = fd < 0 ? errno : 0;
        // A file put under the name after it was looked at is the one now open: it is looked at
        // again, before a byte is written. A link's target lies in a folder of its own.
        if (error == 0 && !link && fstat(fd, &status) == 0 && planted(status)) {
            close(std::exchange(fd, -1));
            error = EACCES;
        }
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

// A write that fails must fail with a code, not end the process: writing to a pipe whose reader
// has gone, or past the process's file-size limit.
void IgnoreSignalsOfFailedWrites()
{
    static const bool ignored = [] {
        return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR && std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    }();
    (void)ignored;
}

// Takes what a FIFO opened for reading already holds, while the descriptor does not wait: no
// byte and no writer is a FIFO that nobody writes, which would otherwise read as an empty input.
int TakeWaitingBytes(int fd, char* room, int roomSize, int& took)
{
    const ssize_t got = RetryOnInterrupt([&] { return read(fd, room, static_cast<size_t>(roomSize)); });
    if (got > 0) {
        took = static_cast<int>(got);
        return 0;
    }
    if (got == 0)
        return ErrorCode::PipeNotConnected;
    return errno == EAGAIN ? 0 : ErrorCodeFromErrno(errno);
}

// Standard input and output, by descriptor: whether each was closed when the process started.
bool gClosedAtStart[2] = {false, false};

}  // namespace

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

namespace SystemCalls {

int OpenNamed(const std::string& name, TFileAccess access, unsigned permissions, TNativeFile& file)
{
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (access == TFileAccess::Read ? O_RDONLY : O_WRONLY | O_CREAT);
    int error = 0;
    if (access == TFileAccess::Write) {
        IgnoreSignalsOfFailedWrites();
        error = OpenForWritingInItsFolder(name, flags, permissions, file.fd);
    } else {
        error = OpenByName(name, flags, permissions, file.fd);
    }
    return error != 0 ? OpenCode(name, access, error) : 0;
}

// A terminal as standard input is no input: a windowed program has no console to read, and a
// read would wait for someone to type. Nor is a descriptor that is closed or open for writing only.
int TakeStandard(TFileAccess access, TNativeFile& file)
{
    const int fd = access == TFileAccess::Read ? STDIN_FILENO : STDOUT_FILENO;
    if (access == TFileAccess::Write)
        IgnoreSignalsOfFailedWrites();
    bool absent = gClosedAtStart[fd];
    if (access == TFileAccess::Read) {
        const int flags = fcntl(fd, F_GETFL);
        absent = absent || flags == -1 || (flags & O_ACCMODE) == O_WRONLY || isatty(fd);
    }
    file.fd = absent ? -1 : fd;
    return 0;
}

int Identify(TNativeFile& file, TOpenFile& openFile, TFileKind& kind)
{
    struct stat status;
    if (fstat(file.fd, &status) != 0)
        return ErrorCodeFromErrno(errno);
    openFile.identified = true;
    openFile.volume = status.st_dev;
    openFile.index = status.st_ino;
    kind.folder = S_ISDIR(status.st_mode);
    kind.regular = S_ISREG(status.st_mode);
    kind.pipe = S_ISFIFO(status.st_mode);
    return 0;
}

int Settle(TNativeFile& file, char* room, int roomSize, int& took)
{
    if (room) {
        if (const int code = TakeWaitingBytes(file.fd, room, roomSize, took))
            return code;
    }
    if (fcntl(file.fd, F_SETFL, fcntl(file.fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return ErrorCodeFromErrno(errno);
    return 0;
}

// A shared lock for reading, an exclusive one for writing, taken on the open file description
// so that a second open of the same file in this process, under any name, conflicts as well.
// A file system without locks (ENOLCK) leaves the file unlocked.
int Lock(TNativeFile& file, TFileAccess access)
{
    struct flock lock {};
    lock.l_type = access == TFileAccess::Read ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (RetryOnInterrupt([&] { return fcntl(file.fd, F_OFD_SETLK, &lock); }) != 0) {
        if (errno == ENOLCK)
            return 0;
        return errno == EAGAIN || errno == EACCES ? ErrorCode::SharingViolation : ErrorCodeFromErrno(errno);
    }
    file.locked = true;
    return 0;
}

void Unlock(TNativeFile& file)
{
    if (!file.locked)
        return;
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    fcntl(file.fd, F_OFD_SETLK, &lock);
    file.locked = false;
}

// An output that was just created, or was empty already, is left alone: some file systems (ext4)
// flush a file that was cut to zero when it is closed, a wait for the whole output that a file
// that never held bytes does not need. Its size is asked once this handle holds the lock, so that
// no other writer can have filled it in between.
int Empty(TNativeFile& file)
{
    struct stat status;
    if (fstat(file.fd, &status) != 0)
        return ErrorCodeFromErrno(errno);
    return status.st_size == 0 ? 0 : file.CutBack(0);
}

int WriteSome(TNativeFile& file, const char* bytes, int size, int& written)
{
    const ssize_t got = RetryOnInterrupt([&] { return write(file.fd, bytes, static_cast<size_t>(size)); });
    written = got > 0 ? static_cast<int>(got) : 0;
    return got < 0 ? ErrorCodeFromErrno(errno) : 0;
}

std::int64_t Offset(TNativeFile& file) { return lseek(file.fd, 0, SEEK_CUR); }

bool Seek(TNativeFile& file, std::int64_t offset) { return lseek(file.fd, offset, SEEK_SET) == offset; }

TFileType TypeOf(TNativeFile& file)
{
    struct stat status;
    if (fstat(file.fd, &status) != 0)
        return TFileType::Unknown;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))
        return TFileType::Disk;
    if (S_ISCHR(status.st_mode))
        return TFileType::Char;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return TFileType::Pipe;
    return TFileType::Unknown;
}

unsigned PermissionsOf(TNativeFile& file)
{
    struct stat status;
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return kNewFilePermissions;
    return status.st_mode & kNewFilePermissions;
}

// The descriptor is gone after close() even when it reports a failure, and an interrupted close
// is no failure.
int Close(TNativeFile& file)
{
    file.locked = false;
    const int fd = std::exchange(file.fd, -1);
    if (fd < 0 || close(fd) == 0 || errno == EINTR)
        return 0;
    return ErrorCodeFromErrno(errno);
}

}  // namespace SystemCalls

int TNativeFile::ReadSome(char* buffer, int size, int& count)
{
    const ssize_t got = RetryOnInterrupt([&] { return read(fd, buffer, static_cast<size_t>(size)); });
    count = got > 0 ? static_cast<int>(got) : 0;
    return got < 0 ? ErrorCodeFromErrno(errno) : 0;
}

int TNativeFile::WriteAt(const char* bytes, int size, std::int64_t offset, int& done)
{
    const ssize_t got = RetryOnInterrupt([&] { return pwrite(fd, bytes, static_cast<size_t>(size), offset); });
    done = got > 0 ? static_cast<int>(got) : 0;
    return got < 0 ? ErrorCodeFromErrno(errno) : 0;
}

int TNativeFile::CutBack(std::int64_t length)
{
    if (RetryOnInterrupt([&] { return ftruncate(fd, length); }) != 0)
        return ErrorCodeFromErrno(errno);
    return 0;
}
