/*
 * Starts a program with posix_spawnp and blocks in wait4 until it has ended, taking both its
 * status and its memory figure from that one call. RunChild first fills two small owners of spawn
 * settings, one for the redirections and one for the signal mask, and builds argv and envp as
 * pointer arrays over its own string copies. All of these must outlive the spawn call. An error
 * number from the setup or the start is thrown as std::system_error, while a child that ran and
 * failed shows only in the returned TChildRun.
 */
#include "child_process.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>

extern char** environ;

namespace {

// This process's environment with the locale forced to C.
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The inherited locale entries are dropped so that the LC_ALL added below is the only one.
        // rfind with position 0 tests just the start of the entry: "LC_CTYPE=x" goes, while
        // "LANGUAGE=de" stays because its fifth character is not "=".
        if (variable.rfind("LC_", 0) != 0 && variable.rfind("LANG=", 0) != 0)
            result.push_back(variable);
    }
    result.push_back("LC_ALL=C");
    return result;
}

// The pointers lead into the strings themselves, so the vector passed in must stay alive and
// unchanged while the result is in use. The closing null marks the end of argv and envp.
std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

class TFileActions {
public:
    TFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~TFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    TFileActions(const TFileActions&) = delete;
    TFileActions& operator=(const TFileActions&) = delete;

    void Redirect(int fd, const std::string& path, int flags)
    {
        // These calls return their error number instead of setting errno, so the result itself
        // goes into the exception.
        if (const int error = posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0644))
            throw std::system_error(error, std::generic_category(), "cannot redirect to " + path);
    }
    void Duplicate(int fd, int copyFd)
    {
        if (const int error = posix_spawn_file_actions_adddup2(&actions_, fd, copyFd))
            throw std::system_error(error, std::generic_category(), "cannot redirect a child's output");
    }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// A child starts with no signal blocked, whatever this process blocks (interrupt_cleanup.h), so
// that an interrupt from the terminal stops it too.
class TSpawnAttributes {
public:
    TSpawnAttributes()
    {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK);
    }
    ~TSpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

} // namespace

// WEXITSTATUS has a meaning only when WIFEXITED holds, hence the order; a child killed by a signal
// never counts as a success.
bool TChildRun::Succeeded() const { return WIFEXITED(Status) && WEXITSTATUS(Status) == 0; }

std::string TChildRun::HowItEnded() const
{
    if (WIFEXITED(Status))
        return "exit code " + std::to_string(WEXITSTATUS(Status));
    if (WIFSIGNALED(Status))
        return "signal " + std::to_string(WTERMSIG(Status));
    return "status " + std::to_string(Status);
}

TChildRun RunChild(const std::vector<std::string>& arguments, const std::string& inputPath,
                   const std::string& outputPath)
{
    TFileActions actions;
    actions.Redirect(0, inputPath.empty() ? "/dev/null" : inputPath, O_RDONLY);
    if (outputPath.empty())
        actions.Duplicate(2, 1);
    else
        actions.Redirect(1, outputPath, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<std::string> argumentCopy = arguments;
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> argv = PointersTo(argumentCopy);
    std::vector<char*> envp = PointersTo(environment);

    TSpawnAttributes attributes;
    TChildRun run;
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, argv[0], actions.Get(), attributes.Get(), argv.data(), envp.data()))
        throw std::system_error(error, std::generic_category(), "cannot start " + arguments[0]);
    struct rusage usage {};
    // A handled signal can interrupt the wait while the child still runs, so EINTR means wait
    // again. wait4 reports the usage of this one child, where getrusage would give the largest of
    // all children waited for so far.
    while (wait4(pid, &run.Status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot wait for " + arguments[0]);
    }
    run.PeakKiB = usage.ru_maxrss;
    return run;
}
