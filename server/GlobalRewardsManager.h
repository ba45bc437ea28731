#pragma once
// The manager of global rewards, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

// Stand-in until the global rewards subsystem lands: created, initialised, shut down and deleted; the answer to an acknowledged claim reaches HandleRewards, which keeps nothing of it yet.
class GlobalRewardsManager : public Zazi::GameFoundation::Singleton<GlobalRewardsManager> {
public:
    void Init() {}
    void Shutdown() {}
    void HandleRewards(Zazi::Json::JsonDomNode*) {}
    // The badge state of message 903: 0 a gift waits, 1 a reward waits, 2 none. No reward is
    // kept yet, so none ever waits.
    int32_t GetBadgeState() const { return 2; }
    // Holds no reward, so there is none to show and no popup opens.
    void ShowRewardsPopup() {}
};

} // namespace Zazi::RivoriApp
