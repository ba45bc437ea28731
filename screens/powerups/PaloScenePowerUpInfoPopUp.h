#pragma once
// The popup "PopUp_PowerUpInfo" that explains one power-up or finisher of the selection: its
// name, description, preview and icon, the experience it earns, the uses owned, its price, the
// level that unlocks it or the progress of the goal that does. From it the player equips the
// helper, buys its unlock, watches its preview or closes it. Which buttons and panels show is one
// of ten display states, each a named animation of the info layer; the popup picks the state
// once, when it loads with the helper's uId as its view's user data.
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

class PaloScenePowerUpInfoPopUp : public PaloScreenWidget<PaloScenePowerUpInfoPopUp> {
public:
    static constexpr const char* kViewName = "PopUp_PowerUpInfo";
    static constexpr const char* kSceneFile = "Common/Scene_PopUp_PowerUpInfo.csb";
    static constexpr const char* kLayerSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_Popup_PUInfo.csb";
    // Goals of many days draw one block a day; a goal asks for at most this many.
    static constexpr int32_t kMaxProgressBlocks = 31;

    enum PowerUpInfoState : int32_t {
        kLocked = 0,
        kLockedNoPurchase = 1,
        kLockedWithEquip = 2,
        kCoinPurchase = 3,
        kUsesAvailable = 4,
        kProgress = 5,
        kFinisherLocked = 6,
        kFinisherLockedUsesAvailable = 7,
        kFinisherCoinPurchase = 8,
        kFinisherUsesAvailable = 9,
    };
    // The layer animation of a state; empty outside 0..9.
    static const char* StateAnimation(int32_t state);

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    int32_t GetState() const { return mState; }
    int32_t GetHelperUId() const { return mHelperUid; }
    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }
    palo2d::ui::Button* GetUseButton() const { return mUseButton; }
    palo2d::ui::Button* GetBuyButton() const { return mBuyButton; }
    palo2d::ui::Button* GetPreviewButton() const { return mPreviewButton; }
    palo2d::ui::Text* GetUsesText() const { return mUsesText; }
    palo2d::ui::Text* GetPriceText() const { return mPriceText; }
    palo2d::ui::Text* GetLevelText() const { return mLevelText; }
    palo2d::ui::Text* GetProgressText() const { return mProgressText; }
    palo2d::ui::Layout* GetProgressPanel() const { return mProgressPanel; }

private:
    void Refresh();
    void PlayStateAnimation(int32_t state);
    bool IsHelperSelected(const VududaDezor::FervoHelper* helper) const;
    // Without owned uses, what the price buys (usesBought) beside it; else the uses owned.
    void ShowUses(int32_t uses, int32_t price, int32_t usesBought);
    void ShowSkillProgress(const VududaDezor::FervoHelper* helper, bool dependencyHint);
    void ShowBlockProgress();
    // Marks the information step seen, once, with the tutorial step of the action.
    void MarkInfoSeen(int32_t step);

    palostudio::timeline::ActionTimeline* mPopupTimeline = nullptr;
    palostudio::timeline::ActionTimeline* mLayerTimeline = nullptr;
    palo2d::Node* mInfoLayer = nullptr;
    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::Text* mInfoText = nullptr;
    palo2d::ui::ImageView* mPowerUpPreview = nullptr;
    palo2d::ui::ImageView* mFinisherPreview = nullptr;
    palo2d::ui::ImageView* mIcon = nullptr;
    palo2d::ui::Text* mLevelText = nullptr;
    palo2d::ui::Text* mUsesText = nullptr;
    palo2d::ui::Text* mPriceText = nullptr;
    palo2d::ui::Text* mXpText = nullptr;
    palo2d::ui::Text* mCostText = nullptr;
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::Button* mBuyButton = nullptr;
    palo2d::ui::Button* mUseButton = nullptr;
    // Where the scene file puts the use and buy buttons' holders, beside the preview.
    float mButtonHolderX = -1.0f;
    palo2d::ui::Button* mPreviewButton = nullptr;
    palo2d::ui::Text* mObjectiveText = nullptr;
    palo2d::ui::Text* mProgressText = nullptr;
    palo2d::ui::LoadingBar* mProgressBar = nullptr;
    palo2d::ui::Layout* mProgressPanel = nullptr;
    palo2d::ui::Text* mSkillDependencyText = nullptr;
    int32_t mHelperUid = 0;
    int32_t mGoalProgress = -1;
    int32_t mGoalTarget = -1;
    int32_t mGoalTaskType = -1;
    int32_t mState = -1;
};

} // namespace Zazi::RivoriApp
