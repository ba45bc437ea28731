#pragma once
// The level-up popup ("Popup_LevelUp"): the new level with its skill stage, then the rewards the
// leveling manager has already granted for it, in up to three phases (coins and energy; power-ups,
// finisher and spins; up to two unlocks), and a claim button that plays the popup out. It grants
// nothing: it copies the manager's list of the level's rewards, clears the pending level-up and
// shows.
#include "profile/leveling/LevelingManager.h"
#include "runtime/kelvstl/containers.h"
#include "screens/framework/PaloScreenWidget.h"

#include <array>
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

class PaloLayerProgressTimer;

// What one level's visible rewards hold, sorted into the popup's phases.
struct LevelUpRewardPlan {
    // The kinds, a bit set.
    static constexpr uint32_t kCoins = 1u << 0;
    static constexpr uint32_t kEnergyRecharge = 1u << 1;
    static constexpr uint32_t kPowerUp = 1u << 2;
    static constexpr uint32_t kFinisher = 1u << 3;
    static constexpr uint32_t kSpin = 1u << 4;
    static constexpr uint32_t kGoldRushUnlock = 1u << 5;
    static constexpr uint32_t kFinisherUnlock = 1u << 6;
    static constexpr uint32_t kPowerUpUnlock = 1u << 7;
    static constexpr uint32_t kCoinsAndEnergy = kCoins | kEnergyRecharge;
    static constexpr uint32_t kPowerUpsAndSpins = kPowerUp | kFinisher | kSpin;
    static constexpr uint32_t kUnlocks = kGoldRushUnlock | kFinisherUnlock | kPowerUpUnlock;
    // The scene has three power-up slots: further power-up rewards are not shown.
    static constexpr int32_t kPowerUpSlots = 3;
    // And two unlock slots: a third unlock is not shown.
    static constexpr int32_t kUnlockSlots = 2;

    // Sorts the rewards (those not visible are left out); the gold-rush unlock is always the last
    // unlock.
    static LevelUpRewardPlan Classify(const kelvstl::vector<const Profile::LevelReward*>& rewards);

    uint32_t kinds = 0;
    // The last "coins" reward's quantity.
    int32_t coins = 0;
    // Copies, so that a reload of the level table while the popup shows leaves nothing dangling.
    // In list order, at most kPowerUpSlots.
    kelvstl::vector<Profile::LevelReward> powerUps;
    // The last finisher and spin rewards that are not unlocks (kinds tells whether there is one).
    Profile::LevelReward finisher;
    Profile::LevelReward spin;
    kelvstl::vector<Profile::LevelReward> unlocks;
};

class PaloSceneLevelUp : public PaloScreenWidget<PaloSceneLevelUp> {
public:
    static constexpr const char* kViewName = "Popup_LevelUp";
    static constexpr const char* kSceneFile = "Scene_WrapScreen/Scene_WrapScreen_LevelUp.csb";
    static constexpr const char* kCoinsEnergySceneFile = "Scene_WrapScreen/Layer_WrapScreen_Levelup_Coin_Energy.csb";
    static constexpr const char* kAnimInCoins = "animation_In_Coins";
    static constexpr const char* kAnimInPowerUps = "animation_In_PU_Spins";
    static constexpr const char* kAnimInUnlock0 = "animation_In_Unlock_0";
    static constexpr const char* kAnimInUnlock1 = "animation_In_Unlock_1";
    static constexpr const char* kAnimEndUnlock0 = "animation_In_End_Unlock_0";
    static constexpr const char* kAnimEndUnlock1 = "animation_In_End_Unlock_1";
    static constexpr const char* kAnimOut = "animation_Out";
    static constexpr const char* kAnimOutPowerUps = "animation_Out_PU";
    static constexpr const char* kAnimEnergy = "ENRGY";
    static constexpr const char* kAnimNoEnergy = "NO_ENERGY";
    static constexpr int32_t kLevelUpClaimPlacement = 20;

    ~PaloSceneLevelUp() override;
    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewUnload() override;

    // The claim button's press: the sound, the out animation (whose end closes the popup) and the
    // level-up interstitial.
    void Claim();

    const LevelUpRewardPlan& GetPlan() const { return mPlan; }
    uint32_t GetPendingKinds() const { return mPendingKinds; }
    int32_t GetUnlockSlot() const { return mUnlockSlot; }
    palo2d::ui::Button* GetClaimButton() const { return mClaimButton; }

private:
    void ShowLevelInfo();
    // The phase the pending kinds call for next; the claim button when nothing is pending.
    void ShowNextPhase();
    void ShowCoinsAndEnergy();
    void ShowPowerUpsAndSpins();
    void ShowNextUnlock();
    void ShowClaimButton();
    // Closes the card around the rows the level shows: the rows move up into the places of
    // those it lacks, and the card ends under them with the claim, so that no empty stretch is
    // left between the coins and Claim.
    void LayOutRows();
    // Sets the row's shown rewards side by side about its middle, at the scene file's pitch: a
    // level's lone spin or its two power-ups do not stand in the slots the others would fill.
    void LayOutRewardRow();
    // Sets the coins and their figure (with the energy and its figure when the level recharges
    // it) about the card's middle, keeping the scene file's spacing: the figure's width is known
    // only once it is set.
    void LayOutCoinsRow(bool withEnergy);
    void OnAnimationFinished(const kelvstl::string& name);
    void Play(const char* name);

    palo2d::ui::Button* mClaimButton = nullptr;
    PaloLayerProgressTimer* mLevelInfo = nullptr;
    palo2d::ui::Text* mLevelDescription = nullptr;
    palo2d::Node* mCoinsEnergyNode = nullptr;
    palo2d::ui::ImageView* mCoinsImage = nullptr;
    palo2d::ui::Text* mCoinsText = nullptr;
    palo2d::ui::Text* mEnergyText = nullptr;
    palo2d::ui::ImageView* mEnergyImage = nullptr;
    // The coins row's parts (coins, figure, energy, figure) and their places in the scene file.
    static constexpr size_t kCoinsRowParts = 4;
    std::array<palo2d::Node*, kCoinsRowParts> mCoinsRow = {};
    float mCoinsRowX[kCoinsRowParts] = {};
    palo2d::ui::ImageView* mFinisherImage = nullptr;
    palo2d::Sprite* mSpinsIcon = nullptr;
    palo2d::ui::Text* mSpinCountText = nullptr;
    palo2d::ui::ImageView* mPowerUpImages[LevelUpRewardPlan::kPowerUpSlots] = {};
    palo2d::ui::Text* mPowerUpUsageTexts[LevelUpRewardPlan::kPowerUpSlots] = {};
    palo2d::ui::Text* mFinisherUsageText = nullptr;
    palostudio::timeline::ActionTimeline* mCoinsEnergyTimeline = nullptr;
    palo2d::ui::ImageView* mUnlockIcons[LevelUpRewardPlan::kUnlockSlots] = {};
    palo2d::ui::Text* mUnlockNames[LevelUpRewardPlan::kUnlockSlots] = {};
    palo2d::ui::Text* mCongratulationTexts[LevelUpRewardPlan::kUnlockSlots] = {};
    palo2d::ui::Text* mUnlockTexts[LevelUpRewardPlan::kUnlockSlots] = {};
    // The holders of each phase's nodes: a phase the level does not have stays out of sight.
    palo2d::Node* mRewardsPanel = nullptr;
    // The scene file's distance between two reward slots, and the spin count's beside its icon.
    float mRewardPitch = 0;
    float mSpinCountOffsetX = 0;
    palo2d::Node* mUnlockPanels[LevelUpRewardPlan::kUnlockSlots] = {};
    // The card and its rim, their heights and their children's heights as the scene file lays
    // them out, for every showing to lay the rows out from.
    palo2d::Node* mCard = nullptr;
    palo2d::Node* mCardRim = nullptr;
    float mCardHeight = 0;
    float mCardRimHeight = 0;
    kelvstl::vector<std::pair<palo2d::Node*, float>> mCardChildrenY;

    LevelUpRewardPlan mPlan;
    // Consumed from the front as unlocks are shown.
    size_t mNextUnlock = 0;
    int32_t mUnlockSlot = 0;
    uint32_t mPendingKinds = 0;
    bool mClaimed = false;
};

} // namespace Zazi::RivoriApp
