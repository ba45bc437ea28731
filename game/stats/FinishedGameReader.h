#pragma once
// Turns a finished engine into what the player record reads of a game (FinishedGame) and hands
// it over: the record lives below the game and never sees the engine or its session.
#include "profile/player/NetworkUserProfile.h"

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class MarathonStats;

class FinishedGameReader {
public:
    // The engine's statistics and multiplier with its session's mode, equipped helpers and
    // golden-mino switch. An engine without a score or session reads as empty in those parts.
    static FinishedGame Read(const VududaDezor::FervoEngine& engine);
    // The end of a game: the statistics records first, then the player record's bookkeeping.
    static void HandOver(const VududaDezor::FervoEngine& engine, MarathonStats& stats, NetworkUserProfile& profile);
};

} // namespace Zazi::RivoriApp
