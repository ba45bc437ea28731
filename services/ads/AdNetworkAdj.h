#pragma once
// The manager of the offer wall and the rewarded videos, as the application's start-up and shutdown
// and the scene manager's state switches reach it. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the ads, marketing and notifications subsystem lands: no video is ever watched, so no
// counting window runs out and there are no counters or placement settings to refresh.
class AdNetworkAdj : public Zazi::GameFoundation::Singleton<AdNetworkAdj> {
public:
    void Init() {}
    void Shutdown() {}
    // Whether the window in which watched videos are counted has ended.
    bool IsWatchAnAdWindowOver() const { return false; }
    void ResetWatchAnAdCounters() {}
    void LoadPlacementSettings() {}
    // No ad network answers on this system: no video for coins and no offer wall is ever ready,
    // so the offers that lead to them stay hidden.
    bool CanShowVideoForCoins() const { return false; }
    bool CanShowOfferWall() const { return false; }
    // Set while a video for coins plays; none does.
    bool IsCoinsVideoFlagSet() const { return false; }
};

} // namespace Zazi::RivoriApp
