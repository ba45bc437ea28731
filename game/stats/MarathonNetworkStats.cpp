/*
 * Applies each merge or copy to the best and lifetime records separately. Whether a value is added
 * or maximised is decided by the record merged into, not here.
 */
#include "game/stats/MarathonNetworkStats.h"

namespace Zazi::RivoriApp {

MarathonNetworkStats::~MarathonNetworkStats() = default;

void MarathonNetworkStats::MergeIntoBest(const RivoriCore::MarathonGameStatistics& statistics) {
    mBest.MergeInto(statistics);
}

void MarathonNetworkStats::MergeIntoLifetime(const RivoriCore::MarathonGameStatistics& statistics) {
    mLifetime.MergeInto(statistics);
}

void MarathonNetworkStats::Merge(const MarathonNetworkStats& other) {
    mBest.MergeInto(other.mBest);
    mLifetime.MergeInto(other.mLifetime);
}

void MarathonNetworkStats::CopyFrom(const MarathonNetworkStats& other) {
    // Copying onto itself has nothing to do and returns before either record is touched.
    if (&other == this) return;
    mBest.CopyFrom(other.mBest);
    mLifetime.CopyFrom(other.mLifetime);
}

} // namespace Zazi::RivoriApp
