#pragma once

// Timing of one piece of work: wall-clock time on the monotonic clock, and the processor time
// (user and system) that it took in this process and in the child processes it waited for. On
// a machine shared with other work the wall time grows with the wait for a processor while the
// processor time does not, so both are kept. Nothing here repeats the work or warms caches.

#include <chrono>
#include <sys/resource.h>

struct TTiming {
    double Wall = 0;
    double Processor = 0;
};

inline double ProcessorSeconds(int who)
{
    struct rusage usage {};
    getrusage(who, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double ProcessorSecondsSoFar() { return ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN); }

template <class Work>
TTiming TimingOf(Work&& work)
{
    const double processorStart = ProcessorSecondsSoFar();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count(), ProcessorSecondsSoFar() - processorStart};
}
