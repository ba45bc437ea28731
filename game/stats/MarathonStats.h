#pragma once
// The player's statistics records with the step that feeds them: when a game is over the
// game-play state hands the finished engine to RecordGame. The last-game summary that the
// results screens show is kept by the player record (NetworkUserProfile::GetMarathonStats),
// which sits below the game and so cannot hold these records itself.
#include "game/stats/MarathonNetworkStats.h"

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class MarathonStats : public MarathonNetworkStats {
public:
    MarathonStats() = default;
    ~MarathonStats() override;

    // The engine's statistics record; an engine without a score records nothing.
    virtual void RecordGame(const VududaDezor::FervoEngine& engine);
    // Every statistic of the best record becomes the larger of its value and the game's; the
    // game is then merged into the lifetime totals by the record's own rules.
    void RecordGame(const RivoriCore::MarathonGameStatistics& game);
};

} // namespace Zazi::RivoriApp
