#include "interrupt_cleanup.h"

#include <csignal>
#include <filesystem>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

bool IsIgnored(int signal)
{
    struct sigaction action {};
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// A blocked signal reaches sigwait even when it is set to be ignored; one that whoever started
// the benchmark chose to ignore (nohup ignores SIGHUP) must stay ignored.
sigset_t InterruptSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (!IsIgnored(signal))
            sigaddset(&signals, signal);
    }
    return signals;
}

} // namespace

void RemoveOnInterrupt(const std::string& folder)
{
    const sigset_t signals = InterruptSignals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &signals, nullptr))
        throw std::system_error(error, std::generic_category(), "cannot block the interrupt signals");
    std::thread([folder, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        std::error_code ignored;  // the process ends either way
        std::filesystem::remove_all(folder, ignored);
        _exit(128 + signal);
    }).detach();
}
