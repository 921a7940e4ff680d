/*
 * Starts this test program a second time as a child process and waits for its result. The parent
 * prepares a standard input handle and an environment block, launches its own executable with a
 * routine's name on the command line, and returns the child's exit code. In the child, main finds
 * that name in a map filled by static registration objects, calls the routine and exits before
 * GoogleTest is set up.
 */
#include "child_process_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// A function-local static is built on first use, so registrations in other source files can add to
// it during static initialization, whatever order those files are initialized in.
std::map<std::string, TChildRoutine>& Routines()
{
    static std::map<std::string, TChildRoutine> routines;
    return routines;
}

// The parent's environment with start's variables over it, as CreateProcessA takes it.
std::string EnvironmentBlock(const std::vector<std::string>& additions)
{
    std::map<std::string, std::string> variables;
    auto add = [&](const std::string& entry) {
        const size_t equals = entry.find('=', 1);  // "=C:=C:\..." entries begin with '='
        // "=C:=C:\dir" is stored under "=C:" and "A=b" under "A"; a later entry of the same name
        // replaces the earlier one, which is how the additions override the parent's values.
        variables[entry.substr(0, equals)] = entry;
    };
    char* const strings = GetEnvironmentStringsA();
    for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1)
        add(entry);
    FreeEnvironmentStringsA(strings);
    for (const std::string& entry : additions)
        add(entry);
    std::string block;
    for (const auto& [name, entry] : variables)
        block += entry + '\0';
    return block + '\0';
}

// A null handle means the child is to have no input, while INVALID_HANDLE_VALUE means failure. The
// caller closes any other handle.
HANDLE OpenChildInput(const TChildStart& start)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const DWORD anyShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    switch (start.Input) {
    case TChildInput::None:
        return nullptr;
    case TChildInput::NullDevice:
        return CreateFileA("NUL", GENERIC_READ, anyShare, &inherited, OPEN_EXISTING, 0, nullptr);
    case TChildInput::File: {
        const HANDLE file = CreateFileA(start.InputFile.c_str(), GENERIC_READ, anyShare, &inherited, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER offset;
        offset.QuadPart = start.InputOffset;
        // An inherited handle shares its file position with the parent's, so the child starts
        // reading at this offset.
        if (file != INVALID_HANDLE_VALUE && !SetFilePointerEx(file, offset, nullptr, FILE_BEGIN)) {
            CloseHandle(file);
            return INVALID_HANDLE_VALUE;
        }
        return file;
    }
    case TChildInput::Pipe: {
        HANDLE reader = nullptr;
        HANDLE writer = nullptr;
        // All bytes are written before any reader runs, so they must fit the pipe's buffer or
        // WriteFile would block.
        if (!CreatePipe(&reader, &writer, &inherited, 64 * 1024))
            return INVALID_HANDLE_VALUE;
        DWORD written = 0;
        const bool whole =
            WriteFile(writer, start.PipeBytes.data(), static_cast<DWORD>(start.PipeBytes.size()), &written, nullptr) &&
            written == start.PipeBytes.size();
        // The write end is inheritable too: left open, it would keep the child from ever seeing
        // the end of its input.
        CloseHandle(writer);
        if (!whole) {
            CloseHandle(reader);
            return INVALID_HANDLE_VALUE;
        }
        return reader;
    }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

TChildRoutineRegistration::TChildRoutineRegistration(const char* name, TChildRoutine routine)
{
    Routines()[name] = routine;
}

int RunChild(const char* routine, const TChildStart& start)
{
    char program[MAX_PATH];
    if (GetModuleFileNameA(nullptr, program, sizeof program) == 0)
        return -1;
    std::string command = std::string("\"") + program + "\" --child " + routine;
    const HANDLE input = OpenChildInput(start);
    if (input == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "the child's standard input could not be made (error %lu)\n", GetLastError());
        return -1;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string environment = EnvironmentBlock(start.Environment);
    PROCESS_INFORMATION process{};
    // On a busy machine Wine now and then fails to start a process; no test is about that, so it
    // is tried once more.
    bool started = false;
    for (int attempt = 1; attempt <= 2 && !started; ++attempt) {
        started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                                 start.Folder.c_str(), &startup, &process);
        if (!started)
            std::fprintf(stderr, "the child could not be started (error %lu)\n", GetLastError());
    }
    if (input)
        CloseHandle(input);
    if (!started)
        return -1;
    // Serves as both the exit code forced on a child that overruns and the value returned for it.
    DWORD code = static_cast<DWORD>(-2);
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

bool RunChildRoutineFromCommandLine(int argc, char** argv, int& code)
{
    if (argc != 3 || std::strcmp(argv[1], "--child") != 0)
        return false;
    const auto routine = Routines().find(argv[2]);
    // An unknown name gives 127 and still returns true, so a mistyped routine never runs the whole
    // test suite in the child.
    code = routine == Routines().end() ? 127 : routine->second();
    return true;
}

int main(int argc, char** argv)
{
    int code = 0;
    if (RunChildRoutineFromCommandLine(argc, argv, code))
        return code;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
