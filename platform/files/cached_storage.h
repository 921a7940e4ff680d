#pragma once

// The file under a cache (file_cache.h), as the platform reaches it: one system call each, with
// no rule of the cache's. Codes are Windows error codes, 0 success.

#include <cstdint>

class TCachedStorage {
public:
    // Reads up to size bytes; count 0 means the end of the file, and is 0 on a failure.
    virtual int ReadSome(char* buffer, int size, int& count) = 0;
    // Writes up to size bytes at offset; done says how many reached the file, also when the code
    // is not 0. The cache goes on after a short write.
    virtual int WriteAt(const char* bytes, int size, std::int64_t offset, int& done) = 0;
    // Cuts the file to length bytes.
    virtual int CutBack(std::int64_t length) = 0;

protected:
    ~TCachedStorage() = default;
};
