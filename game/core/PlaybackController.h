#pragma once
// The outermost link of a replay chain: the game session's action log drives the engine instead
// of the player. Each frame's Tick hands the engine the actions recorded for the current step,
// then makes the step; Finish makes the next Tick run the rest of the log at once.
#include "game/core/ActionLogRecord.h"
#include "game/core/RivoriControllerDecorator.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ActionLogReader;
class PlaybackStrategy;

class PlaybackController : public RivoriControllerDecorator {
public:
    // The engine step length used while running ahead: one game-time tick.
    static constexpr int64_t kFastStepMs = 30;

    // Takes ownership of the wrapped link; strategy and reader stay the game session's. Without
    // a strategy the reader is played as it already stands.
    PlaybackController(IRivoriController* controller, PlaybackStrategy* strategy, ActionLogReader* log,
                       int16_t catchUpTarget);

    // Always 0. The start action takes its seed from the log; live player actions are dropped.
    int32_t HandleAction(uint32_t actionId, void* payload) override;
    void Start() override;
    void Stop() override;
    bool IsValid() override;
    void Prepare() override;
    void Tick(int64_t nowMs, int64_t elapsedMs) override;
    void Finish() override;

    // Hands one recorded player action to the wrapped link, without asking whether it is allowed.
    virtual void ApplyRecordedAction(uint8_t offset, uint8_t parameter);

    uint32_t GetTick() const { return mTick; }
    bool IsFastForward() const { return mFastForward; }

private:
    // Applies every record of the current step; true when a record of a later step is waiting.
    bool ApplyDueRecords();
    bool IsCatchingUp() const { return static_cast<int64_t>(mTick) < mCatchUpTarget; }
    void AdvanceTick();

    bool mFastForward = false;
    int16_t mCatchUpTarget;
    // Wider than the log's 16-bit field: once the log is played out the count goes on, and a
    // wrap would make the catch-up test see a step below the target again.
    uint32_t mTick = 0;
    PlaybackStrategy* mStrategy;
    ActionLogReader* mLog;
    ActionLogRecord mPending;
};

} // namespace Zazi::RivoriCore
