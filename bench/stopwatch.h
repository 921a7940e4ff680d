#pragma once

// Wall-clock timing of one piece of work on the monotonic clock. Nothing here repeats the work,
// warms caches or pins the process: the caller arranges the runs and keeps the best.

#include <chrono>

template <class Work>
double SecondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}
