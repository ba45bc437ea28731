#pragma once
// The badge that tells the player a global reward waits: a wrapped gift or an opened reward,
// looping until it is stopped. It sits in the energy button's scene file, which drives it from
// the global rewards manager's badge message.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloLayerGlobalReward : public PaloScreenWidget<PaloLayerGlobalReward> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_Gift.csb";
    static constexpr const char* kGiftAnimation = "animation_gift";
    static constexpr const char* kRewardAnimation = "animation_reward";
    static constexpr int32_t kKindGift = 0;
    static constexpr int32_t kKindReward = 1;

    static bool IsRegistered();

    void LoadMembers() override;
    // 0 loops the gift, 1 the reward, each from its first frame; any other kind leaves the badge
    // as it was.
    void PlayAnimation(int32_t kind);
    // Halts the running animation where it is.
    void StopAnimation();
};

} // namespace Zazi::RivoriApp
