#pragma once
// The manager of global rewards, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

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
};

} // namespace Zazi::RivoriApp
