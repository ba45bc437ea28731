#pragma once
// The two records the player keeps across games: the best of every statistic and the lifetime
// totals. Both live in memory only; what the backend keeps is in PlayerData.GameStats.
#include "game/stats/MarathonBestIndividualStats.h"

namespace Zazi::RivoriApp {

class MarathonNetworkStats {
public:
    MarathonNetworkStats() = default;
    virtual ~MarathonNetworkStats();
    MarathonNetworkStats(const MarathonNetworkStats&) = delete;
    MarathonNetworkStats& operator=(const MarathonNetworkStats&) = delete;

    virtual void MergeIntoBest(const RivoriCore::MarathonGameStatistics& statistics);
    virtual void MergeIntoLifetime(const RivoriCore::MarathonGameStatistics& statistics);
    // Best into best, lifetime into lifetime.
    virtual void Merge(const MarathonNetworkStats& other);
    virtual void CopyFrom(const MarathonNetworkStats& other);

    const MarathonBestIndividualStats& GetBest() const { return mBest; }
    const MarathonNetworkGameStatistics& GetLifetime() const { return mLifetime; }

protected:
    MarathonBestIndividualStats mBest;
    MarathonNetworkGameStatistics mLifetime;
};

} // namespace Zazi::RivoriApp
