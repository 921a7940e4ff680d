/*
 * Turns the exception being handled into a report naming the module and offset of a code address,
 * and writes it to standard error before the message box, which blocks until dismissed.
 */
#include "platform/toolkit/startup_failure.h"

#include "platform/toolkit/caught_failure.h"
#include "platform/toolkit/startup_report.h"
#include "system_text.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

struct TCodePlace {
    std::string ModuleName;
    std::uintptr_t Offset = 0;
};

TCodePlace CodePlaceOf(const void* codeAddress)
{
    HMODULE module = nullptr;
    // The lookup leaves the module's reference count alone, so no FreeLibrary is owed.
    const bool found =
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(codeAddress), &module);
    const std::string name = found ? ModuleFileName(module) : std::string();
    if (name.empty())
        return {"unknown", reinterpret_cast<std::uintptr_t>(codeAddress)};
    // Code at 0x401234 in a module based at 0x400000 gives 0x1234, wherever the module gets
    // loaded. Without a backslash, npos + 1 wraps to 0 and keeps the whole name.
    return {name.substr(name.find_last_of('\\') + 1),
            reinterpret_cast<std::uintptr_t>(codeAddress) - reinterpret_cast<std::uintptr_t>(module)};
}

void WriteToStandardError(const std::string& text)
{
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    // The handle is null when the process has none; a failed write is ignored, so the box still
    // follows.
    if (errors && errors != INVALID_HANDLE_VALUE)
        WriteFile(errors, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int ReportStartupFailure(const void* codeAddress)
{
    PassCaughtFailure([codeAddress](const Exception& failure) {
        const TCodePlace place = CodePlaceOf(codeAddress);
        const std::string text = StartupReportText(failure, place.ModuleName, place.Offset);
        WriteToStandardError(text);
        MessageBoxW(nullptr, WideFromText(text).c_str(), L"Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    });
    return 1;
}
