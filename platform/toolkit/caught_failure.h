#pragma once

// Whatever was thrown, as a member of the program's Exception family: an Exception as it is,
// std::bad_alloc as EOutOfMemory ("Out of memory"), any other std::exception by its what(),
// anything else as "Unknown exception". Call it only inside a catch block; it rethrows the
// failure being handled to look at it and consumes it.

#include "platform/exceptions/exceptions.h"

#include <functional>

void PassCaughtFailure(const std::function<void(const Exception& failure)>& receiver);
