// The application title from the program file's path: what follows the last "\", cut at the
// first ".", the characters after the first lowered, the first left as it is; and the title
// the running test program itself gets, read back from the application window.

#include "platform/toolkit/application.h"
#include "platform/toolkit/application_title.h"
#include "platform/toolkit/win32/application_window.h"

#include <gtest/gtest.h>

namespace {

struct TTitleCase {
    const char* Name;
    std::string Path;
    std::string Title;
};

class ApplicationTitleRule : public testing::TestWithParam<TTitleCase> {};

TEST_P(ApplicationTitleRule, IsTheFileNameCutAtItsFirstPeriodAndLowered)
{
    EXPECT_EQ(ApplicationTitle(GetParam().Path), GetParam().Title);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitleRule,
    testing::Values(
        TTitleCase{"UpperCase", "C:\\Tools\\CONVERT.EXE", "Convert"},
        TTitleCase{"TwoPeriods", "C:\\Tools\\my.tool.exe", "my"}, TTitleCase{"NoPeriod", "D:\\Bin\\ReadMe", "Readme"},
        TTitleCase{"PeriodInAFolderOnly", "C:\\v1.2\\ZAMENA", "Zamena"},
        TTitleCase{"FirstCharacterKept", "C:\\x\\zAMENA.exe", "zamena"},
        TTitleCase{"NoFolder", "Program.exe", "Program"}, TTitleCase{"StartsWithAPeriod", "C:\\x\\.hidden.exe", ""},
        TTitleCase{"LongPathCutAt255", "C:\\" + std::string(240, 'a') + "\\ABCDEFGHIJKLMNOPQRST.EXE", "Abcdefghijk"},
        // Lowered whatever the code page; the program's text is UTF-8.
        TTitleCase{"Cyrillic", "C:\\Программы\\ЗАМЕНА.EXE", "Замена"},
        TTitleCase{"Greek", "C:\\x\\ΑΡΧΕΙΟ.exe", "Αρχειο"},
        // The 255th byte is the first of a letter: the cut keeps
        // only whole ones.
        TTitleCase{"LongPathCutBetweenLetters", "C:\\" + std::string(240, 'a') + "\\ЯБВГДЕЖЗИК.EXE", "Ябвгд"}),
    [](const testing::TestParamInfo<TTitleCase>& info) { return std::string(info.param.Name); });

TEST(ApplicationWindow, CarriesTheTitleOfTheRunningProgram)
{
    EXPECT_EQ(Application->Title(), "zamena_window_tests");
    wchar_t text[256] = {};
    GetWindowTextW(ApplicationWindowHandle(), text, 256);
    EXPECT_EQ(std::wstring(text), L"zamena_window_tests");
    RECT bounds;
    GetWindowRect(ApplicationWindowHandle(), &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 0);
    EXPECT_EQ(bounds.bottom - bounds.top, 0);
}

}  // namespace
