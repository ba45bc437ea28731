#pragma once
// One tier's entry in the tier information list: its badge and stars, name, the trophies needed to
// reach it, the player's trophies and picture, a progress bar towards the next tier, the pictures
// of its three top players and its mystery chest, with an info button that opens the mystery box
// information. The components of one list also run a promotion together: the tier the player
// leaves animates out, each tier passed through animates in and out in turn (906 hands the chain
// on), and the tier the player enters becomes the player's tier.
//
// The component shows an entry the tier information screen owns and rebuilds on every show; the
// screen hands every component its entry (or none) before it frees the old ones, so no component
// keeps an entry of an earlier showing.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerBattlesTier;
class PaloLayerMysteryChest;

// One listed tier, built by the tier information screen on each show.
struct TierInfoEntry {
    TierInfoEntry* above = nullptr;
    TierInfoEntry* below = nullptr;
    int32_t tierIndex = 0;
    bool isPlayerTier = false;
    bool isOldTier = false;
    bool isNewTier = false;
    bool hasStarChange = false;
    int32_t previousSubTier = 0;
    int32_t currentSubTier = 0;
};

// The name id of a tier index; the unranked name for an index outside 0 to 5.
const char* GetBattleTierNameStringId(int32_t tierIndex);

class PaloLayerBattlesTierInfoComponent : public PaloScreenWidget<PaloLayerBattlesTierInfoComponent> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_TierComponent.csb";
    static constexpr const char* kMysteryBoxInfoView = "Popup_MysteryBoxInfo";
    static constexpr unsigned int kMsgTierLeft = 906;
    static constexpr unsigned int kMsgScrollEnded = 909;
    static constexpr unsigned int kMsgTopPlayersUpdated = 910;
    static constexpr unsigned int kMsgPictureArrived = 980;
    static constexpr int kFriendPictures = 3;
    static constexpr const char* kNeededText = "STRID_CORE_BATTLE_TIER_TROPHIESNEEDED";
    static constexpr const char* kNeededEnglish = "Trophies needed: %s";
    static constexpr const char* kAnimCurrent = "animation_CurrentTier";
    static constexpr const char* kAnimLocked = "animation_Locked";
    static constexpr const char* kAnimDefault = "animation_Default";
    static constexpr const char* kAnimTierUpStart = "animation_TierUP_Start";
    static constexpr const char* kAnimTierUpContinue = "animation_TierUP_Continue";

    static bool IsRegistered();
    // The progress bar (0 to 100, not clamped below the top tier) and the star count the entry
    // shows for T trophies, as the tier records give them. A bar the records cannot give is -1
    // (left unchanged); two equal thresholds give 0 or 100 rather than a division by zero.
    struct Progress {
        float mPercent = -1.0f;
        int32_t mStars = 0;
    };
    static Progress ComputeProgress(const TierInfoEntry& entry, int32_t trophies, int32_t fromTierIndex, int32_t currentSubTier);
    // The animation of the entry's state.
    static const char* TierStateAnimation(const TierInfoEntry& entry, int32_t fromTierIndex);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Keeps the entry for the next fill; null forgets it (the component then draws nothing new).
    void SetEntry(TierInfoEntry* entry) { mEntry = entry; }
    void PlayTierState();
    void Fill();
    // The state and the fill of the entry held, when there is one.
    void Redraw();
    void ResetFriendPictures();

    TierInfoEntry* GetEntry() const { return mEntry; }
    palo2d::ui::LoadingBar* GetProgressBar() const { return mProgressBar; }
    palo2d::ui::Button* GetInfoButton() const { return mInfoButton; }
    palo2d::ui::Text* GetTitleText() const { return mTitleText; }
    palo2d::ui::Text* GetTrophyNeededText() const { return mTrophyNeededText; }
    const kelvstl::string& GetLastAnimation() const { return mLastAnimation; }

private:
    void OnInfoTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);
    void StartTierAnimation();
    void PlayChained(const char* name);
    void OnAnimationFinished(const kelvstl::string& name);
    void ShowTopPlayers();
    void SetPlayerPicture();
    void Play(const char* name);

    PaloLayerBattlesTier* mTierBadge = nullptr;
    palo2d::ui::Text* mTrophyNeededText = nullptr;
    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::Text* mTrophyCountText = nullptr;
    palo2d::ui::LoadingBar* mProgressBar = nullptr;
    palo2d::Node* mPlayerPicture = nullptr;
    palo2d::Node* mFriendPictures[kFriendPictures] = {nullptr, nullptr, nullptr};
    PaloLayerMysteryChest* mMysteryChest = nullptr;
    palo2d::ui::Button* mInfoButton = nullptr;
    palo2d::ui::Button* mCheatTierButton = nullptr;
    palo2d::ui::Button* mCheatStarButton = nullptr;
    TierInfoEntry* mEntry = nullptr;
    kelvstl::string mLastAnimation;
};

} // namespace Zazi::RivoriApp
