#pragma once

// The text of the last-resort report of a failure that stops the start: "Exception <class> in
// module <module> at <offset>." CR LF, the message with "." appended unless it is empty or
// already ends in ".", and a closing CR LF. The offset is the code address's distance from
// the module's start, in upper-case hex digits, as wide as an address. Where the text is shown
// is the toolkit's business.

#include "platform/exceptions/exceptions.h"

#include <cstdint>
#include <string>

std::string StartupReportText(const Exception& failure, const std::string& moduleName, std::uintptr_t offset);
