#include "throughput.h"

#include "stopwatch.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unistd.h>

std::vector<double> BestSeconds(const std::vector<TContender>& contenders, int rounds)
{
    std::vector<double> best(contenders.size(), std::numeric_limits<double>::infinity());
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const TContender& contender = contenders[i];
            unlink(contender.OutputPath.c_str());
            const double seconds = SecondsOf(contender.Run);
            std::fprintf(stderr, "  round %d/%d  %-20s %8.3f s\n", round, rounds, contender.Name.c_str(), seconds);
            best[i] = std::min(best[i], seconds);
        }
    }
    return best;
}
