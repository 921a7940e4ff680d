// What Windows reads from the program file before and beside the window: the manifest
// (resource RT_MANIFEST 1), read back from the running test program, which carries the
// program's own, and compared with zamena.exe's; the common controls of version 6 it brings
// in; the main window laid out for the density Wine is set to; and zamena.exe's version block
// and icon sizes. The manifest's DPI awareness is checked as written only: Wine 8 treats every
// process as aware of the density, with or without a manifest. The end-to-end test of the
// screen density runs the density cases at 120, 144 and 192 pixels per inch as well.

#include "window_test_support.h"

#include "app/unit1.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/button.h"
#include "platform/toolkit/win32/form_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <vector>

namespace {

// The program file of this build, as Wine names a Linux path.
std::string ProgramFile()
{
    const std::string path = ZAMENA_PROGRAM_FILE;
    return path.starts_with('/') ? "Z:" + path : path;
}

std::string ManifestOf(HMODULE module)
{
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_MANIFEST));
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

// The program file loaded for its resources only, freed with the object.
class TProgramImage {
public:
    TProgramImage()
        : module_(
              LoadLibraryExA(ProgramFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~TProgramImage()
    {
        if (module_)
            FreeLibrary(module_);
    }
    TProgramImage(const TProgramImage&) = delete;
    TProgramImage& operator=(const TProgramImage&) = delete;

    HMODULE Handle() const { return module_; }

private:
    HMODULE module_;
};

struct TManifestPart {
    const char* Name;
    const char* Text;
};

class Manifest : public testing::TestWithParam<TManifestPart> {};

TEST_P(Manifest, OfTheRunningProgramSays)
{
    const std::string manifest = ManifestOf(GetModuleHandleA(nullptr));
    ASSERT_FALSE(manifest.empty()) << "no RT_MANIFEST 1 among the resources";
    EXPECT_NE(manifest.find(GetParam().Text), std::string::npos) << manifest;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, Manifest,
    testing::Values(
        TManifestPart{"CommonControls6",
                      R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" )"
                      R"(publicKeyToken="6595b64144ccf1df")"},
        TManifestPart{"Windows10And11", R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"},
        TManifestPart{"Windows81", R"(<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>)"},
        TManifestPart{"Windows8", R"(<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>)"},
        TManifestPart{"Windows7", R"(<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>)"},
        TManifestPart{"SystemDpiAwareBeforeWindows10",
                      R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)"},
        TManifestPart{"SystemDpiAware", R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/)"
                                        R"(WindowsSettings">system</dpiAwareness>)"},
        TManifestPart{"LongPaths", R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/)"
                                   R"(WindowsSettings">true</longPathAware>)"},
        TManifestPart{"AsInvoker", R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"}),
    [](const testing::TestParamInfo<TManifestPart>& info) { return info.param.Name; });

TEST(ProgramManifest, IsTheOneTheseTestsRunWith)
{
    const TProgramImage program;
    ASSERT_NE(program.Handle(), nullptr) << ProgramFile();
    EXPECT_EQ(ManifestOf(program.Handle()), ManifestOf(GetModuleHandleA(nullptr)));
}

// A code page of the manifest's own (UTF-8) would change the lead bytes of the lines, which are
// the ANSI code page's of the user's locale; the program's own text needs none, as it goes to
// the system as UTF-16.
TEST(ProgramManifest, AsksForNoCodePage)
{
    EXPECT_EQ(ManifestOf(GetModuleHandleA(nullptr)).find("activeCodePage"), std::string::npos);
}

// The library of version 6 is the one in the side-by-side store that the manifest names; the
// version 5 one in the system folder would draw the buttons in the classic style. (Wine's
// copy of either says 5.81 when asked its version.)
TEST(ManifestInEffect, TheCommonControlsOfVersion6AreLoaded)
{
    HMODULE controls = GetModuleHandleA("comctl32.dll");
    ASSERT_NE(controls, nullptr);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(controls, path, sizeof path);
    std::string lowered = path;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_NE(lowered.find("microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
}

// Wine's screen density: HKCU\Control Panel\Desktop, else the hardware profile's fonts key,
// else 96 pixels per inch.
int WineDensity()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "LogPixels", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) == ERROR_SUCCESS)
        return static_cast<int>(value);
    size = sizeof value;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts",
                     "LogPixels", RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS)
        return static_cast<int>(value);
    return 96;
}

class ScreenDensity : public testing::Test {
protected:
    void TearDown() override { DestroyForm1(); }
};

// On Windows a program that is not DPI aware would be told 96 whatever the setting, and its
// window would be stretched as a bitmap instead.
TEST_F(ScreenDensity, IsTheOneWineIsSetTo)
{
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(density, WineDensity());
}

// The font, the controls and the window's outer size grow by the one measure; the client area
// that the frame of this density leaves holds the buttons whole, with no scroll bar.
TEST_F(ScreenDensity, ScalesTheMainWindowsFontControlsAndOuterSizeAlike)
{
    const int density = WineDensity();
    CreateForm1();
    ASSERT_NE(Form1, nullptr);
    HWND window = Form1->Window().Handle();
    const TWinFont& font = Form1->Window().Font();
    EXPECT_EQ(font.Height(), MulDiv(-11, density, 96));
    const int measured = font.DigitHeight();

    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, MulDiv(508, measured, 13));
    EXPECT_EQ(outer.bottom - outer.top, MulDiv(183, measured, 13));
    auto* button = dynamic_cast<TControl*>(Form1->FindComponent("Button2"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Width(), MulDiv(64 + 193, measured, 13) - MulDiv(64, measured, 13));
    if (density > 96) {
        EXPECT_GT(button->Width(), 193) << "the controls were not scaled at " << density << " pixels per inch";
        EXPECT_GT(outer.right - outer.left, 508) << "the window was not scaled at " << density << " pixels per inch";
    }

    ExpectButtonsWholeWithoutScrollBars();
}

// The version block of the program file, in its Russian block (language 0x0419, code page
// 1251).
std::wstring VersionValue(const std::vector<char>& block, const wchar_t* name)
{
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value || length == 0)
        return {};
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

bool HasCyrillic(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x0400 && c <= 0x04FF; });
}

TEST(ProgramVersionBlock, SaysWhatAndWhoseInRussianWithTheBuildsVersion)
{
    const std::string file = ProgramFile();
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), nullptr);
    ASSERT_GT(size, 0u) << file;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, block.data()));

    const std::wstring description = VersionValue(block, L"FileDescription");
    const std::wstring product = VersionValue(block, L"ProductName");
    const std::wstring copyright = VersionValue(block, L"LegalCopyright");
    EXPECT_TRUE(HasCyrillic(description)) << "FileDescription is not Russian";
    // One name for the product wherever Windows shows it: the installer's, the uninstall
    // entry's and the shortcut's.
    EXPECT_EQ(product, L"zamena");
    EXPECT_NE(copyright.find(L"MIT"), std::wstring::npos) << "LegalCopyright names no MIT licence";
    EXPECT_NE(copyright.find(L"zamena"), std::wstring::npos);
    EXPECT_EQ(VersionValue(block, L"FileVersion"), ZAMENA_VERSION);
    EXPECT_EQ(VersionValue(block, L"ProductVersion"), ZAMENA_VERSION);
}

#pragma pack(push, 2)
struct TIconGroupEntry {
    BYTE Width;  // 0 for 256
    BYTE Height;
    BYTE Colors;
    BYTE Reserved;
    WORD Planes;
    WORD BitCount;
    DWORD BytesInResource;
    WORD Id;
};
#pragma pack(pop)

// 16 to 32 pixels at 100 to 200 % for small icons, 32 to 64 for the large ones, 256 for
// Explorer's largest view; 20 and 40 are the small and the large icon at 125 %.
TEST(ProgramIcon, HoldsEverySizeWindowsAsksFor)
{
    const TProgramImage program;
    ASSERT_NE(program.Handle(), nullptr) << ProgramFile();
    HRSRC resource = FindResourceA(program.Handle(), "MAINICON", reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
    ASSERT_NE(resource, nullptr);
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(program.Handle(), resource)));
    ASSERT_NE(group, nullptr);
    WORD count = 0;
    std::memcpy(&count, group + 4, sizeof count);
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        TIconGroupEntry entry;
        std::memcpy(&entry, group + 6 + i * sizeof entry, sizeof entry);
        sizes.insert(entry.Width == 0 ? 256 : entry.Width);
        EXPECT_EQ(entry.BitCount, 32) << "the icon of " << (entry.Width ? entry.Width : 256) << " pixels";
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

}  // namespace
