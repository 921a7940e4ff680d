/*
 * Each constructor passes its message down to Exception, whose copy backs what() and Message().
 */
#include "exceptions.h"

#include <utility>

Exception::Exception(std::string message) : message_(std::move(message)) {}

EInOutError::EInOutError(std::string message, int errorCode) : Exception(std::move(message)), errorCode_(errorCode) {}

EOutOfMemory::EOutOfMemory() : Exception("Out of memory") {}
