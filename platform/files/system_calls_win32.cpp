// The file services' system calls on the Win32 API: CreateFileW with "others may read" as the
// share mode, ReadFile, WriteFile, SetEndOfFile, SetFilePointerEx, CloseHandle, GetStdHandle and
// GetFileType, with the codes of GetLastError passed on unchanged. An output is opened without
// emptying and emptied only when the file services say so. New files get the folder's
// permissions: nothing here narrows them. A name is the program's text (UTF-8, wide_text.h) and
// goes to the system as UTF-16, whatever its length.

#include "system_calls.h"

#include "error_codes.h"
#include "open_files.h"
#include "platform/text/wide_text.h"

#include <windows.h>

#include <utility>

namespace {

// The code of the failure just reported. A failure that gives no reason still fails.
int LastErrorCode()
{
    const DWORD error = GetLastError();
    return error != 0 ? static_cast<int>(error) : ErrorCode::GeneralFailure;
}

DWORD TypeOfHandle(HANDLE handle) { return GetFileType(handle) & ~static_cast<DWORD>(FILE_TYPE_REMOTE); }

// The name as CreateFileW takes it at any length. Unless long paths are enabled for the whole
// system (Windows 10 and later, with the manifest's longPathAware), CreateFileW refuses a path
// of MAX_PATH characters or more; the extended form ("\\?\C:\...", "\\?\UNC\server\...")
// has no such limit. That form is taken as it stands, so it is made from the full path, which
// the system works out as it would for the name itself; a shorter path is passed unchanged.
std::wstring SystemName(const std::string& name)
{
    std::wstring wide = WideFromText(name);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return wide;
    full.resize(length);
    if (full.size() < MAX_PATH)
        return wide;
    const bool drive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\';
    const bool share =
        full.compare(0, 2, L"\\\\") == 0 && full.compare(0, 4, L"\\\\?\\") != 0 && full.compare(0, 4, L"\\\\.\\") != 0;
    if (drive)
        return L"\\\\?\\" + full;
    if (share)
        return L"\\\\?\\UNC" + full.substr(1);
    return full;
}

}  // namespace

// A process's standard handles are values of their own: no file opened later takes their place.
void HoldStandardStreams() {}

namespace SystemCalls {

int OpenNamed(const std::string& name, TFileAccess access, unsigned /*permissions*/, TNativeFile& file)
{
    const bool reading = access == TFileAccess::Read;
    const HANDLE opened = CreateFileW(SystemName(name).c_str(), reading ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, reading ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return LastErrorCode();
    file.existed = !reading && GetLastError() == ERROR_ALREADY_EXISTS;
    file.handle = opened;
    file.named = true;
    return 0;
}

// A console as standard input is no input: a windowed program has no console to read, and a
// read would wait for someone to type.
int TakeStandard(TFileAccess access, TNativeFile& file)
{
    const HANDLE handle = GetStdHandle(access == TFileAccess::Read ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE)
        return LastErrorCode();
    DWORD mode = 0;
    const bool console = access == TFileAccess::Read && handle != nullptr && GetConsoleMode(handle, &mode);
    file.handle = console ? nullptr : handle;
    return 0;
}

// A pipe or a device has no identity: nothing that a name could reach twice.
int Identify(TNativeFile& file, TOpenFile& openFile, TFileKind& kind)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file.handle, &information)) {
        openFile.identified = true;
        openFile.volume = information.dwVolumeSerialNumber;
        openFile.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        file.hiddenOrSystem = (information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        kind.folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    const DWORD type = TypeOfHandle(file.handle);
    kind.regular = type == FILE_TYPE_DISK;
    kind.pipe = type == FILE_TYPE_PIPE;
    return 0;
}

// A handle opened by name never waits, and a pipe read ahead reads when it is first read.
int Settle(TNativeFile&, char*, int, int& took)
{
    took = 0;
    return 0;
}

// A file opened by name holds its share mode already. Standard input that is a regular file is
// opened again with that share mode, which fails with a sharing violation where somebody holds it
// for writing and keeps everybody from writing it afterwards; where it cannot be opened again for
// any other reason, the list of open files still guards it within this process.
int Lock(TNativeFile& file, TFileAccess)
{
    if (file.named)
        return 0;
    const HANDLE guard = ReOpenFile(file.handle, GENERIC_READ, FILE_SHARE_READ, 0);
    if (guard != INVALID_HANDLE_VALUE) {
        file.guard = guard;
        return 0;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION ? ErrorCode::SharingViolation : 0;
}

void Unlock(TNativeFile& file)
{
    if (file.guard)
        CloseHandle(std::exchange(file.guard, nullptr));
}

// An existing hidden or system file is refused as creating it anew would be.
int Empty(TNativeFile& file)
{
    if (file.existed && file.hiddenOrSystem)
        return ErrorCode::AccessDenied;
    return SetEndOfFile(file.handle) ? 0 : LastErrorCode();
}

int WriteSome(TNativeFile& file, const char* bytes, int size, int& written)
{
    DWORD got = 0;
    const bool wrote = ::WriteFile(file.handle, bytes, static_cast<DWORD>(size), &got, nullptr);
    written = wrote ? static_cast<int>(got) : 0;
    return wrote ? 0 : LastErrorCode();
}

// Only a disk file can go back.
std::int64_t Offset(TNativeFile& file)
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER at{};
    if (TypeOfHandle(file.handle) != FILE_TYPE_DISK || !SetFilePointerEx(file.handle, zero, &at, FILE_CURRENT))
        return -1;
    return at.QuadPart;
}

bool Seek(TNativeFile& file, std::int64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return SetFilePointerEx(file.handle, to, nullptr, FILE_BEGIN) != 0;
}

TFileType TypeOf(TNativeFile& file)
{
    switch (TypeOfHandle(file.handle)) {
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

unsigned PermissionsOf(TNativeFile&) { return kNewFilePermissions; }

// The handle is gone after CloseHandle even when it reports a failure.
int Close(TNativeFile& file)
{
    const HANDLE handle = std::exchange(file.handle, nullptr);
    if (!handle || CloseHandle(handle))
        return 0;
    return LastErrorCode();
}

}  // namespace SystemCalls

int TNativeFile::ReadSome(char* buffer, int size, int& count)
{
    DWORD got = 0;
    const bool read = ::ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr);
    count = read ? static_cast<int>(got) : 0;
    return read ? 0 : LastErrorCode();
}

// At an explicit offset, as the gathered blocks always go at the end of what reached the file:
// the file pointer is set there first. An OVERLAPPED with the offset would do it in one call, but
// has Wine post a completion through its server for every write, a round trip that no port
// waits for.
int TNativeFile::WriteAt(const char* bytes, int size, std::int64_t offset, int& done)
{
    done = 0;
    if (!SystemCalls::Seek(*this, offset))
        return LastErrorCode();
    DWORD got = 0;
    const bool wrote = ::WriteFile(handle, bytes, static_cast<DWORD>(size), &got, nullptr);
    done = wrote ? static_cast<int>(got) : 0;
    return wrote ? 0 : LastErrorCode();
}

int TNativeFile::CutBack(std::int64_t length)
{
    return SystemCalls::Seek(*this, length) && SetEndOfFile(handle) ? 0 : LastErrorCode();
}
