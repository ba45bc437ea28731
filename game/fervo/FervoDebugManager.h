#pragma once
// Developer commands for a running game (kGameMsgDeveloperCommand on the game server): respawn the
// current piece, move the clock, load test layouts, drive the frenzy meter and the score.
// The recorder logs the same message, so a watched game replays the commands at their times.
#include "game/core/CoreObject.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoEngine;

class FervoDebugManager : public Messaging::IHandler, public RivoriCore::CoreObject {
public:
    explicit FervoDebugManager(FervoEngine* engine);
    ~FervoDebugManager() override;
    FervoDebugManager(const FervoDebugManager&) = delete;
    FervoDebugManager& operator=(const FervoDebugManager&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;

    // Runs one command at once; unknown codes do nothing.
    void RunCommand(int32_t command);

private:
    void RespawnWithSlotPowerUp(int32_t n);
    void AddTime(int32_t deltaMs, bool extend);
    void FillFrenzy(int32_t leave);
    void EmptyHolds();
    void LoadTestLayout(int32_t command);
    void AddScore(int32_t points);

    FervoEngine* mEngine;
};

} // namespace Zazi::VududaDezor
