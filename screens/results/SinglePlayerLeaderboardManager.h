#pragma once
// The manager of the single-player leaderboard, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the results screens lands: created, initialised, shut down and deleted, and nothing more.
class SinglePlayerLeaderboardManager : public Zazi::GameFoundation::Singleton<SinglePlayerLeaderboardManager> {
public:
    void Init() {}
    void Shutdown() {}
};

} // namespace Zazi::RivoriApp
