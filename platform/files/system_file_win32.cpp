// The file services on the Win32 API: CreateFileA with "others may read" as the share mode,
// ReadFile, WriteFile, CloseHandle, GetStdHandle and GetFileType, with the codes of GetLastError
// passed on unchanged. The list of open files adds what share modes cannot see, such as a
// standard input that the parent opened with a share mode of its own. An output is opened
// without emptying and emptied only once it is known not to be a file open here. New files get
// the folder's permissions: nothing here narrows them.

#include "system_file.h"

#include "error_codes.h"
#include "file_cache.h"
#include "open_files.h"

#include <windows.h>

#include <memory>
#include <utility>

namespace {

constexpr std::int64_t kNotYetUsed = -2;  // a standard input's start before its first use

// The code of the failure just reported. A failure that gives no reason still fails.
int LastErrorCode()
{
    const DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : ErrorCode::GeneralFailure;
}

}  // namespace

struct TSystemFile final : TCachedStorage {
    TSystemFile() = default;
    TSystemFile(const TSystemFile&) = delete;
    TSystemFile& operator=(const TSystemFile&) = delete;
    ~TSystemFile();

    int ReadSome(char* buffer, int size, int& count) override;
    int WriteAt(const char* bytes, int size, std::int64_t offset, int& done) override;
    int CutBack(std::int64_t length) override;

    // Null for a standard stream that is not there: a read or write of it fails with
    // InvalidHandle, as for a process started without one.
    HANDLE handle = nullptr;
    bool standard = false;
    bool disk = false;    // a disk file opened by name: the direct route may use its cache
    int openFailure = 0;  // standard stream: what GetStdHandle reported instead of a handle

    TOpenFile open;
    // Standard input that is a regular file: a handle of the same file opened again with the
    // share mode of a named file, so that nobody else may write it while it is in use.
    HANDLE guard = nullptr;

    // Standard input: where its first use began (-1 where it cannot go back), and whether any
    // byte has been read from it.
    std::int64_t start = kNotYetUsed;
    bool consumed = false;

    // Read-ahead and gathering, for disk files (and read-ahead for pipes); null otherwise.
    std::unique_ptr<TFileCache> cache;
    int pendingError = 0;  // standard input: a failure told at the next read
};

namespace {

void Identify(TSystemFile& file, BY_HANDLE_FILE_INFORMATION& information)
{
    if (!GetFileInformationByHandle(file.handle, &information))
        return;  // a pipe or a device: nothing that a name could reach twice
    file.open.identified = true;
    file.open.volume = information.dwVolumeSerialNumber;
    file.open.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

DWORD TypeOfHandle(HANDLE handle) { return GetFileType(handle) & ~static_cast<DWORD>(FILE_TYPE_REMOTE); }

// Makes a handle just opened ready for use as its access asks. An output is emptied only once
// every check has passed; an existing hidden or system file is refused as creating it anew
// would be. On failure the caller closes it.
int PrepareHandle(TSystemFile& file, bool existed)
{
    BY_HANDLE_FILE_INFORMATION information{};
    Identify(file, information);
    if (SharesWithAnOpenFile(file.open))
        return ErrorCode::SharingViolation;
    const DWORD type = TypeOfHandle(file.handle);
    const bool reading = file.open.access == TFileAccess::Read;
    file.disk = type == FILE_TYPE_DISK;
    if (!file.disk && !(type == FILE_TYPE_PIPE && reading))
        file.cache.reset();
    if (reading || type != FILE_TYPE_DISK)
        return 0;
    if (existed && file.open.identified &&
        (information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        return ErrorCode::AccessDenied;
    return SetEndOfFile(file.handle) ? 0 : LastErrorCode();
}

// Writes all size bytes, going on after a short write.
int WriteWhole(HANDLE handle, const char* bytes, int size)
{
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(size), &written, nullptr))
            return LastErrorCode();
        if (written == 0)
            return ErrorCode::DiskFull;  // a disk that takes nothing and says nothing is full
        bytes += written;
        size -= static_cast<int>(written);
    }
    return 0;
}

bool SeekTo(HANDLE handle, std::int64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) != 0;
}

// Where a handle stands, for a disk file; -1 for anything that cannot go back.
std::int64_t CurrentOffset(HANDLE handle)
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER at{};
    if (TypeOfHandle(handle) != FILE_TYPE_DISK || !SetFilePointerEx(handle, zero, &at, FILE_CURRENT))
        return -1;
    return at.QuadPart;
}

// Made once: the stream outlives every use of it. A console as standard input is no input: a
// windowed program has no console to read, and a read would wait for someone to type. Standard
// output is never gathered, because nothing closes it to write the gathered blocks out.
TSystemFile& StandardFile(TFileAccess access)
{
    static const auto make = [](DWORD which, TFileAccess streamAccess) {
        auto file = std::make_unique<TSystemFile>();
        file->standard = true;
        file->open.access = streamAccess;
        if (streamAccess == TFileAccess::Read)
            file->cache = std::make_unique<TFileCache>();
        const HANDLE handle = GetStdHandle(which);
        if (handle == INVALID_HANDLE_VALUE) {
            file->openFailure = LastErrorCode();
            return file;
        }
        DWORD mode = 0;
        const bool console = streamAccess == TFileAccess::Read && handle != nullptr && GetConsoleMode(handle, &mode);
        file->handle = console ? nullptr : handle;
        return file;
    };
    static const std::unique_ptr<TSystemFile> input = make(STD_INPUT_HANDLE, TFileAccess::Read);
    static const std::unique_ptr<TSystemFile> output = make(STD_OUTPUT_HANDLE, TFileAccess::Write);
    return access == TFileAccess::Read ? *input : *output;
}

// Standard input that is a regular file is shared like a named file: it is opened again with
// "others may read", which fails with a sharing violation where somebody holds it for writing
// and keeps everybody from writing it afterwards. Where the handle cannot be opened again for
// any other reason, the list of open files still guards it within this process.
int GuardAgainstWriters(TSystemFile& file)
{
    const HANDLE guard = ReOpenFile(file.handle, GENERIC_READ, FILE_SHARE_READ, 0);
    if (guard != INVALID_HANDLE_VALUE) {
        file.guard = guard;
        return 0;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION ? ErrorCode::SharingViolation : 0;
}

void ReleaseGuard(TSystemFile& file)
{
    if (file.guard)
        CloseHandle(std::exchange(file.guard, nullptr));
}

// Every use of standard input reads it from where the first one began: a retry after a failed
// run converts the whole input again, or, where the stream cannot go back, fails at its first
// read instead of converting what the earlier run left.
void RewindStandardInput(TSystemFile& file)
{
    if (file.start == kNotYetUsed) {
        file.start = CurrentOffset(file.handle);
        return;
    }
    file.cache->DropReadAhead();
    if (file.start >= 0 && SeekTo(file.handle, file.start))
        return;
    if (file.consumed)
        file.pendingError = ErrorCode::SeekOnDevice;
}

}  // namespace

TSystemFile::~TSystemFile()
{
    Delist(open);
    ReleaseGuard(*this);
    if (handle && !standard)
        CloseHandle(handle);
}

int TSystemFile::ReadSome(char* buffer, int size, int& count)
{
    DWORD got = 0;
    if (!ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) {
        count = 0;
        return LastErrorCode();
    }
    count = static_cast<int>(got);
    return 0;
}

// At an explicit offset, as the gathered blocks always go at the end of what reached the file.
int TSystemFile::WriteAt(const char* bytes, int size, std::int64_t offset, int& done)
{
    done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const std::uint64_t where = static_cast<std::uint64_t>(offset + done);
        at.Offset = static_cast<DWORD>(where);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        DWORD written = 0;
        if (!WriteFile(handle, bytes + done, static_cast<DWORD>(size - done), &written, &at))
            return LastErrorCode();
        if (written == 0)
            return ErrorCode::DiskFull;
        done += static_cast<int>(written);
    }
    return 0;
}

int TSystemFile::CutBack(std::int64_t length)
{
    return SeekTo(handle, length) && SetEndOfFile(handle) ? 0 : LastErrorCode();
}

int OpenSystemFile(const std::string& name, TFileAccess access, THandle& handle, unsigned /*permissions*/)
{
    handle = nullptr;
    // The name is used whole: a NUL inside it would silently name another file.
    if (name.find('\0') != std::string::npos)
        return ErrorCode::PathNotFound;
    // Everything that needs memory exists before the file is opened, let alone emptied.
    auto file = std::make_unique<TSystemFile>();
    file->open.access = access;
    file->cache = std::make_unique<TFileCache>();
    const bool reading = access == TFileAccess::Read;
    const HANDLE opened = CreateFileA(name.c_str(), reading ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      reading ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return LastErrorCode();
    const bool existed = !reading && GetLastError() == ERROR_ALREADY_EXISTS;
    file->handle = opened;
    if (const int code = PrepareHandle(*file, existed))
        return code;
    Enlist(file->open);
    handle = file.release();
    return 0;
}

unsigned FilePermissions(THandle) { return kNewFilePermissions; }

// A process's standard handles are values of their own: no file opened later takes their place.
void HoldStandardStreams() {}

int OpenStandardFile(TFileAccess access, THandle& handle)
{
    handle = nullptr;
    TSystemFile& file = StandardFile(access);
    if (file.openFailure != 0)
        return file.openFailure;
    if (file.handle && !file.open.listed) {
        BY_HANDLE_FILE_INFORMATION information{};
        Identify(file, information);
        if (file.open.identified) {
            if (SharesWithAnOpenFile(file.open))
                return ErrorCode::SharingViolation;
            if (access == TFileAccess::Read && TypeOfHandle(file.handle) == FILE_TYPE_DISK) {
                if (const int code = GuardAgainstWriters(file))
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
        return WriteWhole(handle->handle, buffer, size);
    return handle->cache->Write(*handle, buffer, size);
}

int CloseSystemFile(THandle handle)
{
    if (handle->standard) {
        ReleaseGuard(*handle);
        Delist(handle->open);
        return 0;
    }
    int code = handle->pendingError;
    if (handle->cache && handle->open.access == TFileAccess::Write && code == 0)
        code = handle->cache->Flush(*handle);
    // The handle is gone after CloseHandle even when it reports a failure; it is never retried.
    if (!CloseHandle(std::exchange(handle->handle, nullptr)) && code == 0)
        code = LastErrorCode();
    delete handle;
    return code;
}

TFileType SystemFileType(THandle handle)
{
    switch (TypeOfHandle(handle->handle)) {
    case FILE_TYPE_DISK:
        return TFileType::Disk;
    case FILE_TYPE_CHAR:
        return TFileType::Char;
    case FILE_TYPE_PIPE:
        return TFileType::Pipe;
    default:
        return TFileType::Unknown;
    }
}

TFileCache* DirectCache(THandle handle, TCachedStorage*& storage)
{
    storage = handle;
    // Standard input takes the direct route whatever is behind it: its read-ahead only ever holds
    // bytes of the current use (RewindStandardInput drops it), and the first read of a use that
    // cannot go back fails before any byte reaches the read-ahead.
    const bool direct = handle->standard ? handle->open.access == TFileAccess::Read : handle->disk;
    return direct ? handle->cache.get() : nullptr;
}
