#pragma once
// The popup that tells what one battle tier's mystery box holds ("Popup_MysteryBoxInfo"): the
// tier's badge and name, the guaranteed coins, and whether the box can hold power-ups, finishers,
// both or neither, from the tier's quest reward weights. The tier index comes as the view's user
// data. A tier without a record or without reward settings fills nothing; the popup still closes.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d {
class Sprite;
}

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerBattlesTier;

enum MysteryBoxInfoState : int32_t {
    kMysteryBoxInfoDefault = 0,
    kMysteryBoxInfoNoBonusPrize = 1,
    kMysteryBoxInfoEitherPowerUpOrFinisher = 2,
};

class PaloSceneMysteryBoxInfo : public PaloScreenWidget<PaloSceneMysteryBoxInfo> {
public:
    static constexpr const char* kViewName = "Popup_MysteryBoxInfo";
    static constexpr const char* kSceneFile = "Scene_Battles/Scene_MystryBoxInfo.csb";
    static constexpr const char* kNameText = "STRID_CORE_TIERINFO_BOXINFO_NAME";
    static constexpr const char* kNameEnglish = "%s mystery box";
    static constexpr int32_t kBadgeStars = 4;

    static bool IsRegistered();
    // Both weights above 0: default; neither: no bonus prize; exactly one: either kind.
    static int32_t StateFor(int32_t powerUpWeight, int32_t finisherWeight);
    static const char* StateAnimation(int32_t state);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Fills the popup for the tier index of the view's user data.
    void Refresh();
    void Refresh(int32_t tierIndex);

    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }
    palo2d::ui::ImageView* GetPowerUpImage() const { return mPowerUpRewardsImage; }
    palo2d::ui::ImageView* GetFinisherImage() const { return mFinisherRewardsImage; }
    palo2d::ui::Text* GetTierText() const { return mCurrentTierText; }
    palo2d::ui::Text* GetCoinText() const { return mCoinRewardText; }
    const kelvstl::string& GetShownAnimation() const { return mShownAnimation; }

private:
    PaloLayerBattlesTier* mTierBadge = nullptr;
    palo2d::ui::ImageView* mPowerUpRewardsImage = nullptr;
    palo2d::ui::ImageView* mFinisherRewardsImage = nullptr;
    palo2d::ui::Text* mCurrentTierText = nullptr;
    palo2d::ui::Text* mCoinRewardText = nullptr;
    palo2d::ui::Text* mRewardText = nullptr;
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::Sprite* mBoxSprite = nullptr;
    kelvstl::string mShownAnimation;
};

} // namespace Zazi::RivoriApp
