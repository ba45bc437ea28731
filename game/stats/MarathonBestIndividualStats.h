#pragma once
// The player's best value of every statistic, each from whichever game reached it: merging a
// record into this one keeps the larger value of every statistic instead of adding.
#include "game/core/GameStatistics.h"

namespace Zazi::RivoriApp {

class MarathonBestIndividualStats : public MarathonNetworkGameStatistics {
public:
    MarathonBestIndividualStats() = default;
    ~MarathonBestIndividualStats() override;

    bool IsMaxStatistic(int32_t id) const override;
};

} // namespace Zazi::RivoriApp
