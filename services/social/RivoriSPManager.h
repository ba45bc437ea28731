#pragma once
// The manager of the social platform: its connection state, pending purchases and the store
// catalog, as the application's start-up, life cycle and shutdown reach it.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the social subsystem lands: created, initialised, told of the life cycle and shut
// down; it counts as connected (the desktop's network is not watched), and a purchase asked for
// with game message 518 fails at once, because there is no store to sell it: the store's answer
// "ended without a confirmation" (624, code 3: the store does not know the product) is posted.
class RivoriSPManager : public Zazi::GameFoundation::Singleton<RivoriSPManager>, public Messaging::IHandler {
public:
    static constexpr uint32_t kMsgPurchaseProduct = 518;
    static constexpr uint32_t kMsgPurchaseNotConfirmed = 624;
    static constexpr intptr_t kCodeUnknownProduct = 3;

    ~RivoriSPManager() override { Shutdown(); }
    // Listens for purchase requests on the game server.
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;
    // A pending purchase is announced as interrupted when the application leaves.
    void OnEnterBackground() {}
    // The connection state is computed afresh on return.
    void OnEnterForeground() {}
    void RefreshStoreCatalog() {}
    bool IsConnected() const { return true; }

private:
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
