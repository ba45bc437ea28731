/*
 * Draws one row of the achievements list and lets the player claim its reward. SetAchievementGroup
 * gives the row a group and its list index; Refresh then shows the group's first unclaimed tier,
 * with one star per claimed tier. A tap on the claim button sends a claim message, and the claimed
 * message that answers it refreshes the listening rows and starts the coin animation on the one
 * that claimed. The row keeps both a group pointer for drawing and an index for finding the group
 * again, since the groups can be rebuilt in between.
 */
#include "screens/menus/PaloLayerAchievementItem.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloLayerHorizontalProgressBar.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/menus/MenuScreenSupport.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerAchievementStar);
PALO_SCREEN_READER(PaloLayerAchievementItem);

namespace {

namespace Support = MenuScreenSupport;

constexpr const char* kStarNames[3] = {"ProjectNode_Star1", "ProjectNode_Star2", "ProjectNode_Star3"};

} // namespace

bool PaloLayerAchievementStar::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerAchievementStar.className.empty(); }

void PaloLayerAchievementStar::LoadMembers() {
    LoadTimeline(kSceneFile);
    // Neither of the two drawn states, so the first SetState gets past its equality test and plays
    // an animation.
    mState = kStateInitial;
}

void PaloLayerAchievementStar::SetState(int32_t state) {
    // Rows refresh often, and without this test each refresh would restart the animation of stars
    // that have not changed.
    if (state == mState) return;
    mState = state;
    if (state == kStateCompleted) Support::PlayOn(this, GetTimeline(), "animation_Completed", 0, kSceneFile);
    else if (state == kStateInProgress) Support::PlayOn(this, GetTimeline(), "animation_InProgress", 0, kSceneFile);
}

bool PaloLayerAchievementItem::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerAchievementItem.className.empty(); }

// The star count matters only for the states listed first: state 2 with 2 stars gives
// kAnimTwoStars, with 0 stars kAnimDefault. A claimed status gives kAnimCompleted whatever the
// count.
const char* PaloLayerAchievementItem::StateAnimation(int32_t state, int32_t stars) {
    switch (state) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
        if (stars == 1) return kAnimOneStar;
        if (stars == 2) return kAnimTwoStars;
        if (stars == 3) return kAnimThreeStars;
        return kAnimDefault;
    case GoalStatus::kStateClaimed: return kAnimCompleted;
    default: return kAnimDefault;
    }
}

float PaloLayerAchievementItem::ProgressPercent(int32_t progress, int32_t required) {
    // A tier whose required count is 0 (or less) asks for nothing: it is full, not a division by 0.
    if (required <= 0) return 100.0f;
    // The cast comes before the division, or 3 of 4 would be 0 instead of 75. The result is not
    // capped: 6 of 4 gives 150.
    return static_cast<float>(progress) / static_cast<float>(required) * 100.0f;
}

void PaloLayerAchievementItem::LoadMembers() {
    mBackground = Support::FindPart<palo2d::ui::ImageView>(this, "Image_BG", kSceneFile);
    mIcon = Support::FindPart<palo2d::ui::ImageView>(this, "Image_Icon", kSceneFile);
    mCoinIcon = Support::FindPart<palo2d::ui::ImageView>(this, "Image_Coins", kSceneFile);
    mCoinText = Support::FindPart<palo2d::ui::Text>(this, "Text_Coins", kSceneFile);
    mTitle = Support::FindPart<palo2d::ui::Text>(this, "Text_Title", kSceneFile);
    mRequirements = Support::FindPart<palo2d::ui::Text>(this, "Text_Requirements", kSceneFile);
    mCurrentValueText = Support::FindPart<palo2d::ui::Text>(this, "Text_CurrentValueString", kSceneFile);
    mCurrentValue = Support::FindPart<palo2d::ui::Text>(this, "Text_CurrentValue", kSceneFile);
    mProgressBar = Support::FindPart<PaloLayerHorizontalProgressBar>(this, "ProjectNode_AchievementProgress", kSceneFile);
    for (int32_t i = 0; i < 3; ++i) mStars[i] = Support::FindPart<PaloLayerAchievementStar>(this, kStarNames[i], kSceneFile);
    mClaimButton = Support::FindPart<palo2d::ui::Button>(this, "Button_Claim", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Support::ReportScenePart(kSceneFile, "timeline");
    mGroup = nullptr;
    // With -1, CurrentGroup finds nothing, so taps and claim messages have no effect until the row
    // is given a group.
    mIndex = -1;
    if (mClaimButton) mClaimButton->addClickEventListener([this](palo2d::Ref*) { OnClaimButton(); });
}

void PaloLayerAchievementItem::AttachToScene() {
    Support::Subscribe(this, {StatsManager::kMessageGoalClaimed});
    // Coins remembered from an earlier showing must not be animated in this one.
    mCoinsToAnimate = 0;
}

void PaloLayerAchievementItem::OnViewHidden() { Support::Unsubscribe(this, StatsManager::kMessageGoalClaimed); }

void PaloLayerAchievementItem::OnViewUnload() {
    // These point to nodes of the row's scene, so they are dropped before the base class unloads.
    mBackground = mIcon = mCoinIcon = nullptr;
    mCoinText = mTitle = mRequirements = mCurrentValueText = mCurrentValue = nullptr;
    mProgressBar = nullptr;
    for (PaloLayerAchievementStar*& star : mStars) star = nullptr;
    mClaimButton = nullptr;
    mGroup = nullptr;
    PaloScreenWidget::OnViewUnload();
}

GoalStatusGroup* PaloLayerAchievementItem::CurrentGroup() const {
    if (mIndex < 0 || !StatsManager::HasInstance()) return nullptr;
    const StatsManager::GroupList& groups = StatsManager::GetInstance()->GetAchievementGroups();
    // Looked up again on each call, as the list may have shrunk or been rebuilt: index 3 in a list
    // of 3 gives null.
    return static_cast<size_t>(mIndex) < groups.size() ? groups[static_cast<size_t>(mIndex)] : nullptr;
}

// The index must be the group's position in the statistics manager's achievement list, because
// claims and later refreshes go by the index and not by this pointer.
void PaloLayerAchievementItem::SetAchievementGroup(GoalStatusGroup* group, int32_t index) {
    mGroup = group;
    mIndex = index;
    Refresh();
}

void PaloLayerAchievementItem::Refresh() {
    const GoalStatus* status = mGroup ? mGroup->FirstUnclaimed() : nullptr;
    if (!status) return;
    // Claimed tiers become stars: with two claimed, the row shows two stars and the texts of the
    // tier after them. This comes before the goal test, so a status without a goal still updates
    // the animation and the button.
    UpdateState(*status, mGroup->CountClaimed());
    const Goal* goal = status->mGoal;
    if (!goal) return;
    if (mCoinText && !goal->mPrizes.empty()) mCoinText->setString(PaloSceneHelpers::FormatNumberWithSeparator(goal->GetCoinTotal(), 1), true);
    if (mIcon && !goal->mIcon.empty()) mIcon->loadTexture(goal->mIcon, palo2d::ui::Widget::TextureResType::LOCAL);
    if (mTitle) mTitle->setString(goal->mTitle, false);
    const IGoalCatalogue* catalogue = StatsLinks::Get().mGoals;
    // Without a catalogue the text is cleared, so a reused row does not keep the requirements of
    // another goal.
    if (mRequirements) mRequirements->setString(catalogue ? catalogue->GetRequirementsText(*goal) : kelvstl::string(), true);
    const kelvstl::string valueText = catalogue ? catalogue->GetCurrentValueText(*goal) : kelvstl::string();
    if (mCurrentValueText) mCurrentValueText->setString(valueText, true);
    if (mCurrentValue) {
        mCurrentValue->setString(PaloSceneHelpers::FormatNumberWithSeparator(status->GetShownProgress(), 1), true);
        PaloSceneHelpers::RefreshNodeLayout(mCurrentValue);
        // The number is shown only along with its label; a goal without label text hides both.
        mCurrentValue->setVisible(!valueText.empty());
    }
    const int32_t state = status->mState;
    // Locked and claimed rows leave the bar as it was.
    if (mProgressBar && state != GoalStatus::kStateLocked && state != GoalStatus::kStateClaimed) {
        mProgressBar->SetPercent(ProgressPercent(status->GetShownProgress(), goal->GetRequiredCount()));
    }
}

void PaloLayerAchievementItem::UpdateState(const GoalStatus& status, int32_t stars) {
    // Kept because OnClaimButton decides by the state the player saw last.
    mShownState = status.mState;
    mShownAnimation = StateAnimation(status.mState, stars);
    UpdateStars(stars);
    Support::PlayOn(this, GetTimeline(), mShownAnimation, 0, kSceneFile);
    if (mClaimButton) mClaimButton->setVisible(ShowsClaimButton(status.mState));
}

// Fills from the left: 2 gives completed, completed, in progress. A count outside 1 to 3 leaves
// all three in progress, matching the default that StateAnimation picks for it.
void PaloLayerAchievementItem::UpdateStars(int32_t stars) {
    using Star = PaloLayerAchievementStar;
    if (mStars[0]) mStars[0]->SetState(stars >= 1 && stars <= 3 ? Star::kStateCompleted : Star::kStateInProgress);
    if (mStars[1]) mStars[1]->SetState(stars == 2 || stars == 3 ? Star::kStateCompleted : Star::kStateInProgress);
    if (mStars[2]) mStars[2]->SetState(stars == 3 ? Star::kStateCompleted : Star::kStateInProgress);
}

void PaloLayerAchievementItem::OnClaimButton() {
    // The list's groups may have been rebuilt since the row was filled: the claim takes the
    // achievement at the row's index as it is now.
    GoalStatusGroup* group = CurrentGroup();
    GoalStatus* status = group ? group->FirstUnclaimed() : nullptr;
    if (!status || mShownState == 4 || mShownState == GoalStatus::kStateClaimed) return;
    // Taken before the claim is sent, because the refresh after it may move the row on to the next
    // tier, which can have a different coin total.
    mCoinsToAnimate = status->mGoal ? static_cast<int32_t>(status->mGoal->GetCoinTotal()) : 0;
    // A member and not a local, as the message carries only its address; the row must outlive the
    // handling of the claim.
    mClaim = AchievementClaim{status, this};
    Support::Send(StatsManager::kMessageClaimGoal, &mClaim);
}

bool PaloLayerAchievementItem::HandleMessage(unsigned int id, void* data) {
    if (id != StatsManager::kMessageGoalClaimed) return true;
    GoalStatusGroup* group = CurrentGroup();
    if (!group) return true;
    // Replaced before Refresh, which reads mGroup: the old pointer may belong to a list that no
    // longer exists.
    mGroup = group;
    Refresh();
    const auto* claim = static_cast<const AchievementClaim*>(data);
    // Every listening row gets this message, but only the one whose index matches the claiming row
    // animates: after a claim in row 2, row 0 refreshes without coins.
    if (claim && claim->mRow && claim->mRow->GetIndex() == mIndex) PaloSceneHelpers::AnimateCoinsFromNode(mCoinsToAnimate, mCoinIcon);
    return true;
}

} // namespace Zazi::RivoriApp
