#include "system_text.h"

std::string WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return TextFromWide(text);
}

// The system says only that the name was cut, by filling the buffer: it is tried again in one
// twice as large, up to the longest path there is.
std::string ModuleFileName(HMODULE module)
{
    constexpr std::size_t kLongestPath = 32768;
    for (std::size_t size = MAX_PATH;; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(size));
        if (length == 0)
            return {};
        if (length < size || size >= kLongestPath) {
            path.resize(length);
            return TextFromWide(path);
        }
    }
}
