/*
 * Runs the contenders one after another in each round, logs each run to stderr and keeps the least
 * times.
 */
#include "throughput.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unistd.h>

std::vector<TTiming> BestTimings(const std::vector<TContender>& contenders, int rounds)
{
    // Infinity loses to the first real timing; with no rounds it is what the caller gets.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    std::vector<TTiming> best(contenders.size(), TTiming{kNone, kNone});
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const TContender& contender = contenders[i];
            // The result is ignored, since there may be no old output to remove.
            unlink(contender.OutputPath.c_str());
            const TTiming timing = TimingOf(contender.Run);
            std::fprintf(stderr, "  round %d/%d  %-20s %8.3f s  (processor %.3f s)\n", round, rounds,
                         contender.Name.c_str(), timing.Wall, timing.Processor);
            best[i].Wall = std::min(best[i].Wall, timing.Wall);
            best[i].Processor = std::min(best[i].Processor, timing.Processor);
        }
    }
    return best;
}
