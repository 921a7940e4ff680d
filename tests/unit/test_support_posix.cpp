/*
 * Carries out the test helpers with Linux calls: links, mounts, child processes and limits. Both
 * mount classes mount in the constructor, record success in mounted_ and unmount in the
 * destructor; TFaultyMount also starts a server process that it has to wait for. RunInChild runs a
 * body in a forked process, so that its standard input, current folder and alarm leave the test
 * program's own untouched.
 */
#include "test_support_posix.h"

#include "platform/files/error_codes.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

const char* const kNullDevice = "/dev/null";

const int kNameTooLongCode = ErrorCode::PathNotFound;

int ConvertStandardInputInChild(const std::string& folder, const std::string& stdinPath)
{
    return RunInChild(folder, stdinPath, [] { return RunConversion("").empty() ? 0 : 1; });
}

bool MakeSymbolicLink(const std::string& target, const std::string& link)
{
    std::filesystem::create_symlink(target, link);
    return true;
}

void MakeHardLink(const std::string& target, const std::string& link)
{
    std::filesystem::create_hard_link(target, link);
}

size_t OpenHandleCount()
{
    // The listing includes the descriptor that reads the folder itself, so the count is one too
    // high; comparing two counts cancels this.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::string TScratchMount::Unavailable() { return geteuid() == 0 ? "" : "needs root to mount a tmpfs"; }

TScratchMount::TScratchMount(const std::string& options)
{
    mounted_ = geteuid() == 0 && mount("zamena-test", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TScratchMount::~TScratchMount()
{
    if (mounted_)
        umount2(folder_.Path().c_str(), MNT_DETACH);
}

bool TScratchMount::Remount(const std::string& options, bool readOnly)
{
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return mount("zamena-test", folder_.Path().c_str(), "tmpfs", flags, options.c_str()) == 0;
}

std::string TFaultyMount::Unavailable()
{
#ifdef ZAMENA_FAULTFS
    return geteuid() == 0 ? "" : "needs root to mount the failing file system";
#else
    return "built without FUSE (libfuse3-dev), so without the failing file system";
#endif
}

TFaultyMount::TFaultyMount(const std::vector<std::string>& options)
{
#ifdef ZAMENA_FAULTFS
    if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0)
        return;
    std::vector<std::string> arguments = {ZAMENA_FAULTFS, backing_.Path(), mountPoint_.Path()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (std::string_view(ZAMENA_EMULATOR) != "")
        arguments.insert(arguments.begin(), ZAMENA_EMULATOR);
    server_ = fork();
    if (server_ == 0) {
        std::vector<char*> pointers;
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    struct stat parent {};
    stat(std::filesystem::path(mountPoint_.Path()).parent_path().c_str(), &parent);
    // The mount is there once the folder's device number differs from its parent's. Polling gives
    // up after 500 waits of 10 ms, about 5 seconds, and leaves mounted_ false.
    for (int attempt = 0; attempt < 500 && !mounted_; ++attempt) {
        struct stat mount {};
        mounted_ = stat(mountPoint_.Path().c_str(), &mount) == 0 && mount.st_dev != parent.st_dev;
        if (!mounted_)
            usleep(10000);
    }
#else
    (void)options;
#endif
}

// A file closed just before is released by the server in the background, and until it is the
// mount is busy: on a loaded machine the first unmount can come too soon, and the server, still
// mounted, would be waited for forever. The unmount is tried again for a while; should it still
// fail, the mount is detached and the server told to stop.
TFaultyMount::~TFaultyMount()
{
    // A failed fork leaves -1 here, and kill with -1 would signal every process that this one may
    // signal.
    if (server_ <= 0)
        return;
    bool unmounted = false;
    for (int attempt = 0; mounted_ && !unmounted && attempt < 1000; ++attempt) {
        unmounted = umount2(mountPoint_.Path().c_str(), 0) == 0;
        if (!unmounted)
            usleep(10000);
    }
    if (mounted_ && !unmounted)
        umount2(mountPoint_.Path().c_str(), MNT_DETACH);
    // This also ends a server whose mount never appeared, since the loop above is then skipped;
    // otherwise the wait below could last forever.
    if (!unmounted)
        kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}

int RunInChild(const std::string& folder, const std::string& stdinPath, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        close(STDIN_FILENO);
        // open takes the lowest free descriptor, which is 0 after the close. It comes before
        // chdir, so a relative path is resolved in the caller's folder.
        if (!stdinPath.empty() && open(stdinPath.c_str(), O_RDONLY) != STDIN_FILENO)
            _exit(90);
        if (chdir(folder.c_str()) != 0)
            _exit(91);
        // A body that hangs is killed by SIGALRM, signal 14, and the caller gets 128 + 14 = 142.
        alarm(10);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool LimitFileSize(unsigned long bytes)
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    // Only the soft limit changes, and a value above the hard limit makes setrlimit fail. Writing
    // past the limit raises SIGXFSZ, which ends the process unless it is ignored or handled.
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
