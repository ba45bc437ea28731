#pragma once
// The manager of the bonus board, as the application's start-up and shutdown and the main menu's
// bubbles reach it.
#include "runtime/Singleton.h"
#include "screens/framework/BubbleNotificationManager.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the bonus board lands: it reads no board, so it holds no spins.
class BonusFervoManager : public Zazi::GameFoundation::Singleton<BonusFervoManager>,
                          public BubbleNotificationManager::IBonusBoardSpins {
public:
    BonusFervoManager() { BubbleNotificationManager::SetBonusBoardSpins(this); }
    ~BonusFervoManager() override { BubbleNotificationManager::SetBonusBoardSpins(nullptr); }
    BonusFervoManager(const BonusFervoManager&) = delete;
    BonusFervoManager& operator=(const BonusFervoManager&) = delete;
    void Init() {}
    void Shutdown() {}
    // The player's spins as last read.
    int32_t GetCachedSpinCount() const override { return 0; }
};

} // namespace Zazi::RivoriApp
