#include "session_files.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string gPrivateRuntimeFolder;
// Its path for a signal handler, which may not touch a std::string being changed.
char gFolderForSignal[4096];

// A signal that ends the program (a logout's SIGTERM, Ctrl+C, a closed terminal) runs no exit
// handlers. The folder is empty then, as nothing writes there but what the settings above keep
// out, so rmdir, which a signal handler may call, removes it; the signal then does what it
// would have done.
void RemoveFolderAndEnd(int signalNumber)
{
    ::rmdir(gFolderForSignal);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void GivePrivateRuntimeFolder()
{
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/zamena-runtime-XXXXXX";
    // mkdtemp makes it mode 0700 and the user's own, as Qt requires of a runtime folder.
    if (!::mkdtemp(pattern.data()))
        return;  // Qt then makes its own, as without this
    gPrivateRuntimeFolder = pattern;
    ::setenv("XDG_RUNTIME_DIR", gPrivateRuntimeFolder.c_str(), 1);
    std::atexit(RemovePrivateRuntimeFolder);
    if (gPrivateRuntimeFolder.size() < sizeof gFolderForSignal) {
        gPrivateRuntimeFolder.copy(gFolderForSignal, gPrivateRuntimeFolder.size());
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            // A signal the program was started to ignore (nohup) stays ignored.
            if (std::signal(signalNumber, RemoveFolderAndEnd) == SIG_IGN)
                std::signal(signalNumber, SIG_IGN);
        }
    }
}

}  // namespace

void KeepSessionFoldersClean()
{
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeFolder || !*runtimeFolder)
        GivePrivateRuntimeFolder();
    ::setenv("GSETTINGS_BACKEND", "memory", 0);
}

void RemovePrivateRuntimeFolder()
{
    if (gPrivateRuntimeFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(gPrivateRuntimeFolder, ignored);
    gPrivateRuntimeFolder.clear();
}
