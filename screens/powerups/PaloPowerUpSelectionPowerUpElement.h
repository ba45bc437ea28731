#pragma once
// One entry of the selection list's power-up tab: the button that equips or removes one power-up
// for the coming game, with its icon, name, price, owned uses, unlock level, the new and featured
// badges, the info button, the free-use video button and, for a power-up a skill goal unlocks,
// that goal's progress. Each look is one named animation of its scene file; the element picks
// the state. It keeps in step with the play console through messages 952 and 953.
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class Text;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionPowerUpElement : public PaloScreenWidget<PaloPowerUpSelectionPowerUpElement> {
public:
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_PowerUpButton.csb";
    static constexpr const char* kInfoView = "PopUp_PowerUpInfo";
    static constexpr const char* kUnlockView = "Popup_PowerupUnlock";

    enum PowerUpElementState : int32_t {
        kUnlocked = 0,
        kSelected = 1,
        kLocked = 2,
        kLockedNoPurchase = 3,
        kFreeByVideo = 4,
        kClamped = 5,
        kSkillProgress = 6,
        kSkillDependency = 7,
    };
    // The look of a state; the unlocked one depends on whether a use costs nothing now.
    static const char* StateAnimation(int32_t state, bool freeNow);

    static bool IsRegistered();
    // An element may go with its tree outside a view's unload: it leaves its messages itself.
    ~PaloPowerUpSelectionPowerUpElement() override;

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void SetHelper(VududaDezor::FervoHelper* helper) { mHelper = helper; }
    VududaDezor::FervoHelper* GetHelper() const { return mHelper; }
    // Fills the element from its helper and enters the state the player's data give.
    void Refresh();
    palo2d::ui::Button* GetInfoButton() const;
    palo2d::ui::Button* GetPowerUpButton() const { return mPowerUpButton; }
    palo2d::ui::ImageView* GetButtonBackground() const { return mBackground; }
    bool IsNew() const { return mIsNew; }
    int32_t GetState() const { return mState; }
    const kelvstl::string& GetPlayedAnimation() const { return mPlayedAnimation; }

private:
    void AddClickEventListeners();
    void OnPowerUpClicked();
    void OnFreeClicked();
    void OpenInfoPopup();
    // 0 or 4 become 1, 1 is worked out again; the other states stay.
    void SelectionStep();
    void SetState(int32_t state);
    void UpdateState();
    void UpdateUsesText();
    void UpdateSkillProgress();
    void OnAnimationFinished(const kelvstl::string& name);
    void SetListening(bool listening);
    // Equipped: in a slot the game's rules fill, which no tap empties. Chosen: in any slot,
    // equipped or the player's own.
    bool IsEquipped() const;
    bool IsChosen() const;
    bool IsUnowned() const;

    palostudio::timeline::ActionTimeline* mElementTimeline = nullptr;
    palo2d::ui::Button* mPowerUpButton = nullptr;
    palo2d::ui::Button* mInfoButton = nullptr;
    palo2d::ui::Button* mFreeButton = nullptr;
    palo2d::ui::ImageView* mIcon = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mCoinCountText = nullptr;
    palo2d::ui::Text* mUsesText = nullptr;
    palo2d::ui::Text* mUsesSelectedText = nullptr;
    palo2d::ui::Text* mLockedText = nullptr;
    palo2d::ui::ImageView* mBackground = nullptr;
    palo2d::ui::Layout* mNewPanel = nullptr;
    palo2d::ui::Layout* mFeaturedPanel = nullptr;
    palo2d::ui::Text* mObjectiveText = nullptr;
    palo2d::ui::Text* mProgressText = nullptr;
    palo2d::ui::LoadingBar* mProgressBar = nullptr;
    palo2d::ui::Layout* mSkillPanel = nullptr;
    palo2d::ui::Text* mSkillDependencyText = nullptr;
    VududaDezor::FervoHelper* mHelper = nullptr;
    int32_t mState = kUnlocked;
    int32_t mUses = 0;
    int32_t mCoinCost = 0;
    kelvstl::string mShopItemId;
    bool mIsNew = false;
    // The skill goal whose unlock popup this show has opened: it opens once per goal and show.
    int32_t mUnlockPopupGoal = 0;
    kelvstl::string mPlayedAnimation;
};

} // namespace Zazi::RivoriApp
