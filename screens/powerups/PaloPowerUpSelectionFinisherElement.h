#pragma once
// One entry of the selection list's finisher tab: the button that chooses or drops one finisher
// for the coming game, with its icon, name, price (discounted for the finisher manager's offer),
// owned uses, unlock level, the new badge, the info button and, for a finisher a skill goal
// unlocks, that goal's progress. It keeps in step with the play console through messages 950 and
// 951, and listens to 950 while it is shown.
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

class PaloPowerUpSelectionFinisherElement : public PaloScreenWidget<PaloPowerUpSelectionFinisherElement> {
public:
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_FinisherButton.csb";

    enum FinisherElementState : int32_t {
        kUnlocked = 0,
        kLocked = 1,
        kSelected = 2,
        kSkillProgress = 3,
    };
    // The look of a state: whether a use costs nothing now, and whether the price is discounted.
    static const char* StateAnimation(int32_t state, bool freeNow, bool discounted);

    static bool IsRegistered();
    // An element may go with its tree outside a view's unload: it leaves its messages itself.
    ~PaloPowerUpSelectionFinisherElement() override;

    void LoadMembers() override;
    // A new show may open the unlock popup of a completed goal once more.
    void AttachToScene() override { mUnlockPopupGoal = 0; }
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;
    // Shown, the element listens to 950; hidden, it does not.
    void setVisible(bool visible) override;

    void SetHelper(VududaDezor::FervoHelper* helper) { mHelper = helper; }
    VududaDezor::FervoHelper* GetHelper() const { return mHelper; }
    void Refresh();
    palo2d::ui::Button* GetFinisherButton() const { return mFinisherButton; }
    palo2d::ui::Button* GetInfoButton() const { return mInfoButton; }
    palo2d::ui::ImageView* GetButtonBackground() const { return mBackground; }
    bool IsNew() const { return mIsNew; }
    int32_t GetState() const { return mState; }
    const kelvstl::string& GetPlayedAnimation() const { return mPlayedAnimation; }

private:
    void SelectionStep();
    void SetState(int32_t state);
    void UpdateState();
    void UpdateUsesText();
    void UpdateSkillProgress();
    bool IsUnavailable() const;
    void OpenInfoPopup();

    palostudio::timeline::ActionTimeline* mElementTimeline = nullptr;
    palo2d::ui::Layout* mBackgroundPanel = nullptr;
    palo2d::ui::Button* mFinisherButton = nullptr;
    palo2d::ui::Text* mCoinCostText = nullptr;
    palo2d::ui::Text* mUsesText = nullptr;
    palo2d::ui::Text* mUsesSelectedText = nullptr;
    palo2d::ui::Button* mInfoButton = nullptr;
    palo2d::ui::ImageView* mIcon = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mLockedText = nullptr;
    palo2d::ui::Text* mOfferText = nullptr;
    palo2d::ui::Text* mOldCoinCountText = nullptr;
    palo2d::ui::Layout* mNewPanel = nullptr;
    palo2d::ui::Text* mObjectiveText = nullptr;
    palo2d::ui::Text* mProgressText = nullptr;
    palo2d::ui::LoadingBar* mProgressBar = nullptr;
    palo2d::ui::Layout* mSkillPanel = nullptr;
    palo2d::ui::ImageView* mBackground = nullptr;
    VududaDezor::FervoHelper* mHelper = nullptr;
    int32_t mState = kUnlocked;
    int32_t mUses = 0;
    int32_t mCoinCost = 0;
    bool mIsNew = false;
    // The skill goal whose unlock popup this element has opened, once per goal and show.
    int32_t mUnlockPopupGoal = 0;
    kelvstl::string mPlayedAnimation;
};

} // namespace Zazi::RivoriApp
