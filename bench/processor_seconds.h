#pragma once

// The processor seconds (user and system) a benchmark program has used so far, for the figures
// that leave out a process's start and end. Under Wine GetProcessTimes counts in 10 ms steps; it
// is no timer for short spans.

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

inline double ProcessorSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto seconds = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
#else
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}
