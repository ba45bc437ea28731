/*
 * Shows one finisher as a button and toggles its selection. The owner sets the helper and calls
 * Refresh, which fills the texts and then works out the state; the state, together with owned
 * uses, price and discount, picks the timeline animation. Selection changes by a tap or by a
 * message carrying the helper's id, and both go through SelectionStep. While unselected the
 * element waits for kFinisherChosen, and once selected for kFinisherRemoved, so each change also
 * swaps the subscription.
 */
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"

#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/FinisherManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionFinisherElement);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;

PaloPowerUpSelectionFinisherElement::~PaloPowerUpSelectionFinisherElement() { IPaloViewLifeCycle::UnsubscribeFromMessages(this); }

bool PaloPowerUpSelectionFinisherElement::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionFinisherElement.className.empty();
}

// A free use wins over a discount: an unlocked finisher that has both plays the free animation. A
// selected one has no discount look, and an unknown state gives an empty name.
const char* PaloPowerUpSelectionFinisherElement::StateAnimation(int32_t state, bool freeNow, bool discounted) {
    switch (state) {
    case kUnlocked: return freeNow ? "animationUnlocked_FreeAvailable" : (discounted ? "animation_Discount" : "animationUnlocked");
    case kLocked: return "animationLocked";
    case kSelected: return freeNow ? "animation_FreeAvailable_Selected" : "animation_Selected";
    case kSkillProgress: return "animation_Progress";
    default: return "";
    }
}

void PaloPowerUpSelectionFinisherElement::LoadMembers() {
    // The earlier timeline is let go before the member is overwritten, so loading twice does not
    // lose track of it.
    Parts::ReleasePartTimeline(mElementTimeline);
    mElementTimeline = Parts::LoadPartTimeline(kSceneFile);
    mBackgroundPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_FinisherBG");
    mFinisherButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Finisher");
    mCoinCostText = Parts::FindPart<palo2d::ui::Text>(this, "Text_CoinCost");
    mUsesText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Uses");
    mUsesSelectedText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Uses_Selected");
    mInfoButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Info");
    mIcon = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_Finsher");
    mNameText = Parts::FindPart<palo2d::ui::Text>(this, "Text_FinisherName");
    mLockedText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Locked");
    mOfferText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Offer");
    mOldCoinCountText = Parts::FindPart<palo2d::ui::Text>(this, "Text_CoinCount_Old");
    mNewPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_New");
    mObjectiveText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Objective");
    mProgressText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Progress");
    mProgressBar = Parts::FindPart<palo2d::ui::LoadingBar>(this, "LoadingBar_Progress");
    mSkillPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_SkillPU_Fx");
    mBackground = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_ButtonBG");
    mState = kUnlocked;
    mIsNew = false;
}

void PaloPowerUpSelectionFinisherElement::OnViewHidden() {
    // Only the field is reset; the animation stays as it was until the next state change. Both
    // messages are dropped because the element may be waiting for either one.
    mState = kUnlocked;
    Parts::StopListening(this, Msg::kFinisherChosen);
    Parts::StopListening(this, Msg::kFinisherRemoved);
}

void PaloPowerUpSelectionFinisherElement::OnViewUnload() {
    Parts::ReleasePartTimeline(mElementTimeline);
    // With no helper, later taps, messages and refreshes return early until SetHelper is called
    // again.
    mHelper = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloPowerUpSelectionFinisherElement::setVisible(bool visible) {
    PaloScreenWidget::setVisible(visible);
    // The list shows and hides its elements on every refresh: a registration checked first keeps
    // one, so that one message never toggles an element twice.
    if (visible) {
        Parts::Listen(this, Msg::kFinisherChosen);
    } else {
        Parts::StopListening(this, Msg::kFinisherChosen);
    }
}

// Without a helper or a player the answer is false, so a finisher counts as available when no
// profile can be asked.
bool PaloPowerUpSelectionFinisherElement::IsUnavailable() const {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    return mHelper && player && player->IsHelperLocked(mHelper->GetUId());
}

void PaloPowerUpSelectionFinisherElement::OpenInfoPopup() {
    if (!mHelper) return;
    // The pointer argument carries the helper's id as a plain number, not an address; the view
    // must read it back as an integer.
    PaloSceneManager::GetInstance()->ShowViewByName(PaloPowerUpSelectionPowerUpElement::kInfoView,
                                                    reinterpret_cast<void*>(static_cast<intptr_t>(mHelper->GetUId())));
}

void PaloPowerUpSelectionFinisherElement::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED || !mHelper) return;
    const intptr_t uId = mHelper->GetUId();
    // A tap on an unavailable finisher falls through to the branch below and opens the info popup
    // instead of selecting.
    if (sender == mFinisherButton && !IsUnavailable()) {
        if (mState == kSelected) {
            Parts::PlaySound("SFX_UI_FIN_RemoveFinisher");
            // The state and the subscriptions change before the message is sent. The element has
            // then stopped listening to the message it sends, so its own tap does not come back
            // and toggle it a second time. The choosing branch below keeps the same order.
            SelectionStep();
            Parts::Listen(this, Msg::kFinisherChosen);
            Parts::StopListening(this, Msg::kFinisherRemoved);
            Parts::Send(Msg::kFinisherRemoved, uId);
            Parts::ReportFinisherChoice(nullptr, false);
        } else {
            Parts::PlaySound("SFX_UI_FIN_AddFinisher");
            SelectionStep();
            Parts::Listen(this, Msg::kFinisherRemoved);
            Parts::StopListening(this, Msg::kFinisherChosen);
            Parts::Send(Msg::kFinisherChosen, uId);
            Parts::ReportFinisherChoice(mHelper, true);
        }
    } else if (sender == mFinisherButton || sender == mInfoButton) {
        OpenInfoPopup();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloPowerUpSelectionFinisherElement::HandleMessage(unsigned int id, void* data) {
    // The message data is the id of the finisher concerned, and every list element may hear it.
    // Messages for other finishers are ignored.
    if (!mHelper || reinterpret_cast<intptr_t>(data) != mHelper->GetUId()) return true;
    if (id == Msg::kFinisherChosen) {
        SelectionStep();
        Parts::Listen(this, Msg::kFinisherRemoved);
        Parts::StopListening(this, Msg::kFinisherChosen);
    } else if (id == Msg::kFinisherRemoved) {
        SelectionStep();
        Parts::Listen(this, Msg::kFinisherChosen);
        Parts::StopListening(this, Msg::kFinisherRemoved);
    }
    return true;
}

// A toggle between selected and not selected. Leaving the selection works the state out afresh,
// including the owned uses; locked and skill progress elements stay as they are.
void PaloPowerUpSelectionFinisherElement::SelectionStep() {
    if (mState == kSelected) {
        UpdateState();
    } else if (mState == kUnlocked) {
        SetState(kSelected);
    }
}

void PaloPowerUpSelectionFinisherElement::Refresh() {
    if (!mHelper) return;
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    Parts::SetPartText(mNameText, mHelper->GetName(), false);
    // The price must be stored before UpdateState, which uses it to decide whether the finisher is
    // free. Both price texts start with the full price, and a discount later replaces only the
    // current one.
    mCoinCost = mHelper->GetPrice();
    const kelvstl::string price = PaloSceneHelpers::FormatNumberWithSeparator(mCoinCost, 1);
    Parts::SetPartText(mCoinCostText, price, true);
    Parts::SetPartText(mOldCoinCountText, price, true);
    Parts::SetPartText(mLockedText, Parts::FormatUnlockLevel(mHelper->GetUnlockLevel()), true);
    Parts::LoadHelperIcon(mIcon, mHelper);
    mIsNew = player && player->IsHelperNew(PlayerRecordLinks::FindHelper(mHelper->GetUId()));
    UpdateSkillProgress();
    UpdateState();
}

void PaloPowerUpSelectionFinisherElement::UpdateSkillProgress() {
    const int32_t goalId = mHelper->GetSkillBasedPowerUpGoalId();
    if (mSkillPanel) mSkillPanel->setVisible(goalId > 0);
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // The progress parts are filled only while the player has not unlocked the finisher yet.
    if (goalId <= 0 || !player || player->IsUnlocked(mHelper->GetUId())) return;
    GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(goalId);
    const Goal* goal = status ? status->mGoal : nullptr;
    if (!goal) return;
    const int32_t required = goal->GetRequiredCount();
    const int32_t progress = status->GetProgress();
    Parts::SetPartText(mProgressText, Parts::FormatProgress(progress, required), true);
    Parts::ShowGoalBar(mProgressBar, progress, required);
    Parts::SetPartText(mObjectiveText, FormatCheckedTemplate(goal->mRequirementsText.c_str(), "%d", {required}), true);
    // With 7 of 10 done the work ends here; at 10 of 10 it goes on to the unlock popup.
    if (required > progress) return;
    // The count just read is set again before mState is read: the popup depends on the goal being
    // claimable, not on the count alone.
    status->SetProgress(progress);
    // Once per goal and show: closing the popup refreshes the list.
    if (status->mState == GoalStatus::kStateClaimable && mUnlockPopupGoal != goalId) {
        mUnlockPopupGoal = goalId;
        // This view receives the Goal itself, unlike the info view, which receives an id. The cast
        // only removes const to fit the untyped argument.
        PaloSceneManager::GetInstance()->ShowViewByName(PaloPowerUpSelectionPowerUpElement::kUnlockView, const_cast<Goal*>(goal));
    }
}

void PaloPowerUpSelectionFinisherElement::UpdateUsesText() {
    mUses = Parts::OwnedUses(mHelper);
    const int32_t discount = FinisherManager::GetInstance()->GetDiscountPercent(mHelper);
    // Price and discount matter only when no use is owned. For a price of 500 with a 20 percent
    // discount, the old price text keeps 500, the current one takes the finisher manager's price,
    // and the offer text names the 20.
    if (mUses == 0) {
        if (mCoinCost == 0) {
            Parts::SetPartText(mUsesText, "STRID_CORE_GENERIC_FREE", false);
        } else if (discount > 0) {
            const int32_t discounted = FinisherManager::GetInstance()->GetFinisherPrice(mHelper);
            Parts::SetPartText(mCoinCostText, PaloSceneHelpers::FormatNumberWithSeparator(discounted, 1), true);
            Parts::SetPartText(mOfferText, Parts::FormatCount("STRID_CORE_FINISHER_SAVINGS_PER", "Save %d%%", discount), true);
        }
    } else {
        Parts::SetPartText(mUsesText, Parts::FormatCount("STRID_CORE_PUSELECTION_AVAILABILITY", "Available: %d", mUses), true);
    }
    Parts::SetPartText(mUsesSelectedText, "STRID_CORE_EQUIPPED", false);
}

void PaloPowerUpSelectionFinisherElement::UpdateState() {
    // The uses are read first because SetState picks the animation from them.
    UpdateUsesText();
    int32_t state = kUnlocked;
    // The helper can be used here without a check, since IsUnavailable is true only when there is
    // one. The result is never kSelected, so a refresh drops the selected look until SelectionStep
    // runs again.
    if (IsUnavailable()) state = mHelper->GetSkillBasedPowerUpGoalId() > 0 ? kSkillProgress : kLocked;
    SetState(state);
}

void PaloPowerUpSelectionFinisherElement::SetState(int32_t state) {
    mState = state;
    const bool discounted = FinisherManager::GetInstance()->GetDiscountPercent(mHelper) >= 1;
    // Owned uses and a zero price count alike as free. With no uses, a price of 500 and a discount
    // of 20, an unlocked finisher plays "animation_Discount"; with one use owned it plays
    // "animationUnlocked_FreeAvailable".
    mPlayedAnimation = StateAnimation(state, mUses != 0 || mCoinCost == 0, discounted);
    Parts::PlayPart(this, mElementTimeline, mPlayedAnimation, 0);
    if (mNewPanel) mNewPanel->setVisible(mIsNew);
}

} // namespace Zazi::RivoriApp
