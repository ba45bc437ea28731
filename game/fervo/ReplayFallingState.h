#pragma once
// The falling state of a watched game: instead of the player's input it re-enacts the events of
// the recording at their recorded times. A recorded lock becomes choice 0 of the one-touch
// machinery and is placed and locked on the following step; holds and developer commands are
// performed again as they were.
#include "game/core/OneInputControlFallingState.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoEngine;

class ReplayFallingState : public RivoriCore::OneInputControlFallingState {
public:
    // The piece always falls while the replay waits for its next event.
    explicit ReplayFallingState(FervoEngine* engine);
    ~ReplayFallingState() override = default;

    // Every action may reach the state; only the choice action is looked at.
    bool IsActionAllowed(uint32_t id) override;
    // Always consumed. A choice tapped on a view is ignored: where a watched piece goes is the
    // recording's to say.
    int32_t HandleAction(uint32_t id, void* payload) override;
    void OnNewPiece() override;
    int32_t Step(int64_t nowMs, int32_t dtMs) override;
    // The lock kind stays as the recorded game left it.
    void OnAnnounce() override {}

private:
    FervoEngine* Engine() const;
    int32_t PlaceAndLock();
    int32_t RunningTime() const;
};

} // namespace Zazi::VududaDezor
