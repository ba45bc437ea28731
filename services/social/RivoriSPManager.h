#pragma once
// The manager of the social platform: its connection state, pending purchases and the store
// catalog, as the application's start-up, life cycle and shutdown reach it.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the social subsystem lands: created, initialised, told of the life cycle and shut down, and nothing more.
class RivoriSPManager : public Zazi::GameFoundation::Singleton<RivoriSPManager> {
public:
    void Init() {}
    void Shutdown() {}
    // A pending purchase is announced as interrupted when the application leaves.
    void OnEnterBackground() {}
    // The connection state is computed afresh on return.
    void OnEnterForeground() {}
    void RefreshStoreCatalog() {}
};

} // namespace Zazi::RivoriApp
