#pragma once
// The mystery chest of the daily battle quest panel and of each tier information entry: one
// tier's mystery box on a button, one of four chest animations, and a tap that opens the box's
// information (info mode) or the quest's reward claim (claim mode, once, then back to info). The
// owner sets the tier, the mode and the animation.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
}

namespace Zazi::RivoriApp {

class PaloLayerBurstAnim;

enum MysteryChestState : int32_t {
    kMysteryChestDefault = 0,
    kMysteryChestLoop = 1,
    kMysteryChestOut = 2,
    kMysteryChestStaticNoBurst = 3,
};

class PaloLayerMysteryChest : public PaloScreenWidget<PaloLayerMysteryChest> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_MysteryBox.csb";
    static constexpr const char* kInfoView = "Popup_MysteryBoxInfo";
    static constexpr const char* kClaimView = "Popup_DBQClaim";
    static constexpr int32_t kModeInfo = 0;
    static constexpr int32_t kModeClaim = 1;

    static bool IsRegistered();
    // "Common/MysteryBox_<n>.png" for a tier from 0 up, the generic box for a negative one.
    static kelvstl::string MysteryBoxImagePath(int32_t tierIndex);
    // The animation of a state; empty for a value outside the states.
    static const char* StateAnimation(int32_t state);

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void SetTier(int32_t tierIndex);
    void SetMode(int32_t mode) { mMode = mode; }
    void PlayState(int32_t state);

    int32_t GetTier() const { return mTierIndex; }
    int32_t GetMode() const { return mMode; }
    palo2d::ui::Button* GetChestButton() const { return mChestButton; }

private:
    void OnChestTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    palo2d::ui::Button* mChestButton = nullptr;
    PaloLayerBurstAnim* mBurst = nullptr;
    int32_t mTierIndex = 0;
    int32_t mMode = kModeInfo;
};

} // namespace Zazi::RivoriApp
