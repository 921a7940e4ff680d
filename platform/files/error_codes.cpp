/*
 * Translates errno values to Windows codes in one stateless switch; several share a code, so the
 * errno cannot be recovered from the result.
 */
#include "error_codes.h"

#include <cerrno>

int ErrorCodeFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return ErrorCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ErrorCode::PathNotFound;
    case EMFILE:
    case ENFILE:
        return ErrorCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // Opening a folder for writing gives EISDIR, told as refused access.
    case EISDIR:
        return ErrorCode::AccessDenied;
    case EBADF:
        return ErrorCode::InvalidHandle;
    case EBUSY:
    case ETXTBSY:
        return ErrorCode::SharingViolation;
    case ENOSPC:
    case EDQUOT:
        return ErrorCode::DiskFull;
    case EFBIG:
        return ErrorCode::FileTooLarge;
    case EPIPE:
        return ErrorCode::BrokenPipe;
    case EIO:
        return ErrorCode::IoDevice;
    // Even 0 becomes 31 here, so call this only after a failure.
    default:
        return ErrorCode::GeneralFailure;
    }
}
