// Prints the version block of a Windows program file as the system reads it for the file's
// Details tab, for the end-to-end tests under Wine: "fixed FileVersion=A.B.C.D" and "fixed
// ProductVersion=A.B.C.D" from its numbers, then "LANGCODEPAGE NAME=VALUE" (UTF-8) for each
// standard string of each language that its translation table names. The exit code is 0, or 1
// when the file has no version block. It reads the block only; it judges nothing.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t* const kNames[] = {L"ProductName", L"ProductVersion", L"FileDescription", L"FileVersion",
                                 L"CompanyName", L"LegalCopyright", L"InternalName",    L"OriginalFilename"};

void PrintVersion(const char* name, DWORD high, DWORD low)
{
    std::printf("fixed %s=%u.%u.%u.%u\n", name, unsigned{HIWORD(high)}, unsigned{LOWORD(high)}, unsigned{HIWORD(low)},
                unsigned{LOWORD(low)});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: e2e_version_block FILE\n", stderr);
        return 2;
    }
    const std::wstring file = FromUtf8(argv[1]);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
        std::fprintf(stderr, "%s has no version block (code %lu)\n", argv[1], GetLastError());
        return 1;
    }
    void* data = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", &data, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(data);
        PrintVersion("FileVersion", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        PrintVersion("ProductVersion", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    struct Translation {
        WORD Language;
        WORD CodePage;
    };
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &data, &length))
        length = 0;
    const auto* translations = static_cast<const Translation*>(data);
    for (UINT at = 0; at < length / sizeof(Translation); ++at) {
        wchar_t language[16];
        swprintf(language, 16, L"%04x%04x", translations[at].Language, translations[at].CodePage);
        for (const wchar_t* name : kNames) {
            const std::wstring path = std::wstring(L"\\StringFileInfo\\") + language + L"\\" + name;
            UINT characters = 0;
            if (VerQueryValueW(block.data(), path.c_str(), &data, &characters) && characters > 0)
                std::printf("%s %s=%s\n", ToUtf8(language).c_str(), ToUtf8(name).c_str(),
                            ToUtf8(std::wstring(static_cast<const wchar_t*>(data), characters - 1)).c_str());
        }
    }
    return 0;
}
