#pragma once
// What the game-server targets share: a transport whose posts go nowhere, so that a target hands
// the sweeper its answers itself, and the process's set-up, made once.
#include "fuzz/FuzzSupport.h"
#include "server/AppEngineCommandHandler.h"
#include "server/BackendSettings.h"

namespace FuzzSupport {

class SilentCommandHandler : public Zazi::RivoriApp::AppEngineCommandHandler {
public:
    void StartSweep() override {}
    void Cancel() override {}
    void Poll() override {}
};

// UseScratchHomeAndMessageServer, and a game server named, so that the sweepers build batches.
inline void UseScratchHomeAndGameServer() {
    static bool started = false;
    if (started) return;
    started = true;
    UseScratchHomeAndMessageServer();
    Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("backend.test/");
}

} // namespace FuzzSupport
