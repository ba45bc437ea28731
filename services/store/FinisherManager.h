#pragma once
// Hands finishers to the player: when a finisher is awarded, its definition records what it was
// awarded for and the game hears about it (kMsgFinisherAwarded with the definition), so that the
// award telemetry and the screens can follow. Main thread only.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class FinisherManager : public GameFoundation::Singleton<FinisherManager> {
public:
    // Game message: a finisher was awarded; the payload points at its definition.
    static constexpr uint32_t kMsgFinisherAwarded = 479;

    ~FinisherManager() = default;
    FinisherManager(const FinisherManager&) = delete;
    FinisherManager& operator=(const FinisherManager&) = delete;

    // Stores value as the definition's award value and announces it. False, changing nothing,
    // for a missing definition or one that is no finisher.
    bool AwardFinisher(VududaDezor::FervoHelper* finisher, int32_t value);

private:
    friend class GameFoundation::Singleton<FinisherManager>;
    FinisherManager() = default;
};

} // namespace Zazi::RivoriApp
