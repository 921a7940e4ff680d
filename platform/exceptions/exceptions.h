#pragma once

// The failure family: every failure raised above the file services is an Exception carrying a
// message in 8-bit text, which the window layer shows to the user. File failures carry their
// numeric code as well. These classes only carry; nothing here shows
// or logs a failure.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    // The class name as the start-up failure report names it ("EInOutError").
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string message_;
};

class EInOutError : public Exception {
public:
    EInOutError(std::string message, int errorCode);

    int ErrorCode() const noexcept { return errorCode_; }
    const char* ClassName() const noexcept override { return "EInOutError"; }

private:
    int errorCode_;
};

// Exhausted memory, as the user is told of it. The window layer turns a std::bad_alloc that
// reaches it into this.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory();

    const char* ClassName() const noexcept override { return "EOutOfMemory"; }
};
