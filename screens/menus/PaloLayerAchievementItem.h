#pragma once
// One row of the achievements list and its stars. A row shows its achievement's current tier:
// the claimed tiers as lit stars, the coin reward, the tier's texts and progress, and the claim
// button once the tier is complete. Rows are recycled as the list scrolls, so a row keeps only
// its index into the statistics manager's list and looks its achievement up there: the list's
// groups are rebuilt after every claim.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class GoalStatusGroup;
struct GoalStatus;
class PaloLayerAchievementItem;
class PaloLayerHorizontalProgressBar;

// The claim request's payload (853), which the statistics manager hands back with 850: the
// claimed tier's record first, as the manager reads it, then the row that was tapped.
struct AchievementClaim {
    GoalStatus* mStatus = nullptr;
    PaloLayerAchievementItem* mRow = nullptr;
};

class PaloLayerAchievementStar : public PaloScreenWidget<PaloLayerAchievementStar> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_MiniMenu_AchievementStar.csb";
    static constexpr int32_t kStateInitial = 0;
    static constexpr int32_t kStateInProgress = 1;
    static constexpr int32_t kStateCompleted = 2;

    static bool IsRegistered();
    void LoadMembers() override;
    // Plays the state's animation only when the state changes.
    void SetState(int32_t state);
    int32_t GetState() const { return mState; }

private:
    int32_t mState = kStateInitial;
};

class PaloLayerAchievementItem : public PaloScreenWidget<PaloLayerAchievementItem> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_MiniMenu_AchievementItem.csb";
    static constexpr const char* kAnimDefault = "animation_AchievementItemState_Default";
    static constexpr const char* kAnimOneStar = "animation_AchievementItemState_1Star";
    static constexpr const char* kAnimTwoStars = "animation_AchievementItemState_2Stars";
    static constexpr const char* kAnimThreeStars = "animation_AchievementItemState_3Stars";
    static constexpr const char* kAnimCompleted = "animation_AchievementItemState_Completed";

    static bool IsRegistered();
    // The row animation and claim button of a current tier's state with so many claimed tiers.
    static const char* StateAnimation(int32_t state, int32_t stars);
    static bool ShowsClaimButton(int32_t state) { return state == 4 || state == 5; }
    // The progress bar's percent; a tier that needs nothing is full.
    static float ProgressPercent(int32_t progress, int32_t required);

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void SetAchievementGroup(GoalStatusGroup* group, int32_t index);
    void OnClaimButton();

    int32_t GetIndex() const { return mIndex; }
    int32_t GetShownState() const { return mShownState; }
    int32_t GetCoinsToAnimate() const { return mCoinsToAnimate; }
    const kelvstl::string& GetShownAnimation() const { return mShownAnimation; }
    palo2d::ui::Button* GetClaimButton() const { return mClaimButton; }
    PaloLayerAchievementStar* GetStar(int32_t index) const { return index >= 0 && index < 3 ? mStars[index] : nullptr; }

private:
    // The group at the row's index in the statistics manager's list now; null past its end.
    GoalStatusGroup* CurrentGroup() const;
    void Refresh();
    void UpdateState(const GoalStatus& status, int32_t stars);
    void UpdateStars(int32_t stars);

    GoalStatusGroup* mGroup = nullptr;
    palo2d::ui::ImageView* mBackground = nullptr;
    palo2d::ui::ImageView* mIcon = nullptr;
    palo2d::ui::ImageView* mCoinIcon = nullptr;
    palo2d::ui::Text* mCoinText = nullptr;
    palo2d::ui::Text* mTitle = nullptr;
    palo2d::ui::Text* mRequirements = nullptr;
    palo2d::ui::Text* mCurrentValueText = nullptr;
    palo2d::ui::Text* mCurrentValue = nullptr;
    PaloLayerHorizontalProgressBar* mProgressBar = nullptr;
    PaloLayerAchievementStar* mStars[3] = {};
    palo2d::ui::Button* mClaimButton = nullptr;
    int32_t mShownState = 0;
    int32_t mIndex = -1;
    int32_t mCoinsToAnimate = 0;
    kelvstl::string mShownAnimation;
    AchievementClaim mClaim;
};

} // namespace Zazi::RivoriApp
