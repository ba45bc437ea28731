#pragma once
// The link of a recording chain: writes the game's seed and every player action, tagged with
// the engine step it happened in, into the game session's action log, then passes everything on.
#include "game/core/RivoriControllerDecorator.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class ActionLogWriter;

class RecordController : public RivoriControllerDecorator {
public:
    // Takes ownership of the wrapped link; the writer stays the game session's.
    RecordController(IRivoriController* controller, ActionLogWriter* log);

    // Always 0.
    int32_t HandleAction(uint32_t actionId, void* payload) override;
    void Update(int64_t nowMs, int64_t elapsedMs) override;

    // Engine steps made so far; saturates instead of wrapping.
    uint32_t GetTick() const { return mTick; }

private:
    // Wider than the log's 16-bit field, so that a long game reaches the field's end instead of
    // silently starting again at 0.
    uint32_t mTick = 0;
    ActionLogWriter* mLog;
};

} // namespace Zazi::RivoriCore
