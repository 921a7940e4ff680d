// The file services' rules, once for every platform: what a handle holds, the order of the checks
// before an output may be emptied, the sharing rule through the list of open files, the standard
// streams and where each use of standard input starts, the failure told at the next call, and
// reading, writing and closing through the cache. It makes no system call itself: each one is a
// call of system_calls.h, which each platform implements.

#include "system_file.h"

#include "error_codes.h"
#include "file_cache.h"
#include "open_files.h"
#include "system_calls.h"

#include <memory>

namespace {

constexpr std::int64_t kNotYetUsed = -2;  // a standard input's start before its first use

}  // namespace

struct TSystemFile {
    TSystemFile() = default;
    TSystemFile(const TSystemFile&) = delete;
    TSystemFile& operator=(const TSystemFile&) = delete;
    ~TSystemFile();

    TNativeFile native;  // also the file under the cache
    bool standard = false;
    int openFailure = 0;  // standard stream: why it could not be reached at all

    // Others may read, nobody else may write: within this process for every kind of file (the
    // list of open files), as the platform's own guard (locks, share modes) covers regular files
    // only and may not see a stream the process was started with.
    TOpenFile open;

    // Standard input: where its first use began (-1 where it cannot go back), and whether any
    // byte has been read from it.
    std::int64_t start = kNotYetUsed;
    bool consumed = false;

    // Read-ahead and gathering, for regular files (and read-ahead for pipes); null otherwise.
    std::unique_ptr<TFileCache> cache;
    int pendingError = 0;  // standard input: a failure told at the next read
};

namespace {

// Made once: the stream outlives every use of it. Standard output is what the empty name means
// for writing; the program itself never asks for it (its output name always ends in "+"), but the
// line files are a general layer. It is never gathered, because nothing closes it to write the
// gathered blocks out.
TSystemFile& StandardFile(TFileAccess access)
{
    static const auto make = [](TFileAccess streamAccess) {
        auto file = std::make_unique<TSystemFile>();
        file->standard = true;
        file->open.access = streamAccess;
        if (streamAccess == TFileAccess::Read)
            file->cache = std::make_unique<TFileCache>();
        file->openFailure = SystemCalls::TakeStandard(streamAccess, file->native);
        return file;
    };
    static const std::unique_ptr<TSystemFile> input = make(TFileAccess::Read);
    static const std::unique_ptr<TSystemFile> output = make(TFileAccess::Write);
    return access == TFileAccess::Read ? *input : *output;
}

// Every use of standard input reads it from where the first one began: a retry after a failed
// run converts the whole input again, or, where the stream cannot go back, fails at its first
// read instead of converting what the earlier run left.
void RewindStandardInput(TSystemFile& file)
{
    if (file.start == kNotYetUsed) {
        file.start = SystemCalls::Offset(file.native);
        return;
    }
    file.cache->DropReadAhead();
    if (file.start >= 0 && SystemCalls::Seek(file.native, file.start))
        return;
    if (file.consumed)
        file.pendingError = ErrorCode::SeekOnDevice;
}

// Makes a file just opened by name ready for use as its access asks. Nothing is emptied before
// every check has passed. On failure the caller closes it.
int PrepareOpenedFile(TSystemFile& file)
{
    TFileKind kind;
    if (const int code = SystemCalls::Identify(file.native, file.open, kind))
        return code;
    if (kind.folder)
        return ErrorCode::AccessDenied;
    if (SharesWithAnOpenFile(file.open))
        return ErrorCode::SharingViolation;
    const bool readPipe = kind.pipe && file.open.access == TFileAccess::Read;
    if (!kind.regular && !readPipe)
        file.cache.reset();
    int took = 0;
    if (const int code =
            SystemCalls::Settle(file.native, readPipe ? file.cache->AheadRoom() : nullptr, TFileCache::kSize, took))
        return code;
    if (took > 0)
        file.cache->TookAhead(took);
    if (!kind.regular)
        return 0;
    if (const int code = SystemCalls::Lock(file.native, file.open.access))
        return code;
    return file.open.access == TFileAccess::Write ? SystemCalls::Empty(file.native) : 0;
}

}  // namespace

TSystemFile::~TSystemFile()
{
    Delist(open);
    SystemCalls::Unlock(native);
    if (!standard)
        SystemCalls::Close(native);
}

int OpenSystemFile(const std::string& name, TFileAccess access, THandle& handle, unsigned permissions)
{
    handle = nullptr;
    // The name is used whole: a NUL inside it would silently name another file.
    if (name.find('\0') != std::string::npos)
        return ErrorCode::PathNotFound;
    // Everything that needs memory exists before the file is opened, let alone emptied.
    auto file = std::make_unique<TSystemFile>();
    file->open.access = access;
    file->cache = std::make_unique<TFileCache>();
    if (const int code = SystemCalls::OpenNamed(name, access, permissions & kNewFilePermissions, file->native))
        return code;
    if (const int code = PrepareOpenedFile(*file))
        return code;
    Enlist(file->open);
    handle = file.release();
    return 0;
}

unsigned FilePermissions(THandle handle) { return SystemCalls::PermissionsOf(handle->native); }

int OpenStandardFile(TFileAccess access, THandle& handle)
{
    handle = nullptr;
    TSystemFile& file = StandardFile(access);
    if (file.openFailure != 0)
        return file.openFailure;
    // Input that cannot give a byte at all fails here, before anything is made for it (a run's
    // output); output that is not there is taken all the same, and fails at its first write.
    if (access == TFileAccess::Read && !file.native.Present())
        return ErrorCode::InvalidHandle;
    if (file.native.Present() && !file.open.listed) {
        TFileKind kind;
        if (SystemCalls::Identify(file.native, file.open, kind) == 0 && file.open.identified) {
            if (kind.folder)  // as a folder opened by name: its first read could only fail
                return ErrorCode::AccessDenied;
            if (SharesWithAnOpenFile(file.open))
                return ErrorCode::SharingViolation;
            if (kind.regular && access == TFileAccess::Read) {
                if (const int code = SystemCalls::Lock(file.native, access))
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
    TNativeFile& file = handle->native;
    const int code =
        handle->cache ? handle->cache->Read(file, buffer, size, count) : file.ReadSome(buffer, size, count);
    if (count > 0)
        handle->consumed = true;
    return code;
}

int WriteSystemFile(THandle handle, const char* buffer, int size)
{
    if (handle->cache)
        return handle->cache->Write(handle->native, buffer, size);
    // A pipe or a device: every byte now, going on after a short write.
    while (size > 0) {
        int written = 0;
        if (const int code = SystemCalls::WriteSome(handle->native, buffer, size, written))
            return code;
        if (written == 0)
            return ErrorCode::DiskFull;  // a device that takes nothing and says nothing is full
        buffer += written;
        size -= written;
    }
    return 0;
}

int CloseSystemFile(THandle handle)
{
    if (handle->standard) {
        SystemCalls::Unlock(handle->native);
        Delist(handle->open);
        return 0;
    }
    int code = handle->pendingError;
    if (handle->cache && handle->open.access == TFileAccess::Write && code == 0)
        code = handle->cache->Flush(handle->native);
    // The file is gone after closing even when that reports a failure; it is never retried.
    const int closeCode = SystemCalls::Close(handle->native);
    delete handle;
    return code != 0 ? code : closeCode;
}

TFileType SystemFileType(THandle handle) { return SystemCalls::TypeOf(handle->native); }

TFileCache* DirectCache(THandle handle, TCachedStorage*& storage)
{
    storage = &handle->native;
    // Every file that has a cache: a regular file, a FIFO read and standard input, whatever is
    // behind it. Standard input's read-ahead only ever holds bytes of the current use
    // (RewindStandardInput drops it), and the first read of a use that cannot go back fails
    // before any byte reaches the read-ahead.
    return handle->cache.get();
}
