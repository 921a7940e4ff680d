/*
 * Builds the report in one function from the failure and the caller's module name and offset.
 */
#include "startup_report.h"

#include <cinttypes>
#include <cstdio>

std::string StartupReportText(const Exception& failure, const std::string& moduleName, std::uintptr_t offset)
{
    // Two hex digits a byte plus the closing null: 9 chars for a 4-byte address.
    char digits[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(digits, sizeof digits, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(std::uintptr_t)), offset);
    std::string message = failure.Message();
    if (!message.empty() && message.back() != '.')
        message += '.';
    return std::string("Exception ") + failure.ClassName() + " in module " + moduleName + " at " + digits + ".\r\n" +
           message + "\r\n";
}
