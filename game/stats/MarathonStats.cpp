#include "game/stats/MarathonStats.h"

#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"

namespace Zazi::RivoriApp {

MarathonStats::~MarathonStats() = default;

void MarathonStats::RecordGame(const VududaDezor::FervoEngine& engine) {
    const RivoriCore::RivoriScore* score = engine.GetScore();
    if (const RivoriCore::MarathonGameStatistics* game = score ? score->GetStatistics() : nullptr) RecordGame(*game);
}

void MarathonStats::RecordGame(const RivoriCore::MarathonGameStatistics& game) {
    // Only the statistics the game improved are carried over; the rest stay 0, which the
    // maximum merge leaves alone.
    MarathonBestIndividualStats improved;
    for (int32_t id = 0; id < RivoriCore::kStatCount; ++id) {
        const int32_t value = game.GetStatistic(id);
        improved.SetStatistic(id, value > mBest.GetStatistic(id) ? value : 0);
    }
    MergeIntoBest(improved);
    MergeIntoLifetime(game);
}

} // namespace Zazi::RivoriApp
