/*
 * Answers true for every statistic id, so merges treat each one as a maximum.
 */
#include "game/stats/MarathonBestIndividualStats.h"

namespace Zazi::RivoriApp {

MarathonBestIndividualStats::~MarathonBestIndividualStats() = default;

bool MarathonBestIndividualStats::IsMaxStatistic(int32_t /*id*/) const { return true; }

} // namespace Zazi::RivoriApp
