#pragma once
// The manager of the game server's queue, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the server command layer lands: created, initialised, shut down and deleted, and nothing more.
class GameServerSweeper : public Zazi::GameFoundation::Singleton<GameServerSweeper> {
public:
    void Init() {}
    void Shutdown() {}
    // Nothing ever hurries a sweeper that sends nothing: it stays at its default interval.
    bool IsAtDefaultInterval() const { return true; }
};

} // namespace Zazi::RivoriApp
