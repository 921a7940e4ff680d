#pragma once

// Times each contender on the same input, the best of several rounds. The rounds go round the
// contenders in turn, so that a slow spell of the machine does not fall on one of them alone;
// every run writes a fresh output file (the old one is removed untimed first). The input was
// just written or read, so it is in the page cache for every contender alike.

#include "contenders.h"
#include "stopwatch.h"

#include <vector>

// The best wall time and the best processor time of each contender (each the least over the
// rounds, not necessarily of the same round), in the contenders' order.
std::vector<TTiming> BestTimings(const std::vector<TContender>& contenders, int rounds);
