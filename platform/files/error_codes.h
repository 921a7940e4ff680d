#pragma once

// The file services report failures with Windows error codes, which is what messages above
// them are written for, never with raw errno values (errno 5 is EIO, which is not "access denied").
// This file names the codes and maps errno onto them; it knows no message texts.

namespace ErrorCode {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;  // a missing folder on the path, or a name that cannot be used
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int GeneralFailure = 31;  // every failure without a closer code
constexpr int SharingViolation = 32;
constexpr int BrokenPipe = 109;  // writing to a pipe whose reader has gone
constexpr int DiskFull = 112;
constexpr int SeekOnDevice = 132;      // a stream that cannot go back to where its reading began
constexpr int FileTooLarge = 223;      // past the process's file-size limit
constexpr int PipeNotConnected = 233;  // a FIFO with nobody at its other end
constexpr int IoDevice = 1117;

// The line-file layer's own codes, for operations on a record in the wrong state.
constexpr int NotOpen = 103;
constexpr int NotOpenForInput = 104;
constexpr int NotOpenForOutput = 105;
}  // namespace ErrorCode

// The code for an errno value. ENOENT gives FileNotFound; the caller decides whether the
// folder was missing instead, which errno does not tell.
int ErrorCodeFromErrno(int error);
