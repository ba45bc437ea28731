/*
 * Drives one power-up tile of the selection list: it works out whether its helper is locked, free,
 * chosen or held, plays the matching animation and turns taps into game messages. Refresh reads
 * the helper and the player, then runs UpdateSkillProgress and UpdateState, which ends in
 * SetState, where the look is played. A tap does not write the slots here; it sends kPowerUpAdded
 * or kPowerUpRemoved, and the tile reads the slots back through IsChosen. Without mHelper, taps,
 * messages and refreshes do nothing.
 */
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"

#include "app/KillSwitches.h"
#include "app/TextFormatting.h"
#include "data/json/OutsideAmount.h"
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
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdlib>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionPowerUpElement);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;
using VududaDezor::FervoHelper;

namespace {

// The tutorial funnel of the day-count goal's first information.
constexpr int32_t kFunnelDayGoal = 32;

NetworkUserProfile* ElementPlayer() { return PaloSceneHelpers::GetNetworkUserProfile(); }

// For text that is already finished, such as a formatted number; SetKeyText below is for string
// keys.
void SetRawText(palo2d::ui::Text* text, const kelvstl::string& value) { Parts::SetPartText(text, value, true); }

void SetKeyText(palo2d::ui::Text* text, const char* key) { Parts::SetPartText(text, key, false); }

void ShowPart(palo2d::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

} // namespace

// Which messages the element hears changes with its state, so the destructor drops them all at
// once. One taken along the way, such as the purchase message from OpenInfoPopup, would otherwise
// outlive the element.
PaloPowerUpSelectionPowerUpElement::~PaloPowerUpSelectionPowerUpElement() { IPaloViewLifeCycle::UnsubscribeFromMessages(this); }

bool PaloPowerUpSelectionPowerUpElement::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionPowerUpElement.className.empty();
}

// The names have to match the animations in the scene file. freeNow matters only for the unlocked
// state, and an unknown state gives an empty name.
const char* PaloPowerUpSelectionPowerUpElement::StateAnimation(int32_t state, bool freeNow) {
    switch (state) {
    case kUnlocked: return freeNow ? "animationUnlocked_FreeAvailable" : "animationUnlocked";
    case kSelected: return "animationSelected";
    case kLocked: return "animationLocked";
    case kLockedNoPurchase: return "animationLocked_NoPurchase";
    case kFreeByVideo: return "animationUnlock_Free";
    case kClamped: return "animation_Clamped";
    case kSkillProgress: return "animation_Progress";
    case kSkillDependency: return "animation_SkillDependency";
    default: return "";
    }
}

// ---- Life cycle --------------------------------------------------------------------------------

void PaloPowerUpSelectionPowerUpElement::LoadMembers() {
    mHelper = nullptr;
    mIsNew = false;
    // A timeline from an earlier load is released before its pointer is overwritten.
    Parts::ReleasePartTimeline(mElementTimeline);
    mElementTimeline = Parts::LoadPartTimeline(kSceneFile);
    mPowerUpButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_PowerUp");
    mInfoButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Info");
    mFreeButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Free");
    mIcon = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_PU");
    mNameText = Parts::FindPart<palo2d::ui::Text>(this, "Text_PUName");
    mCoinCountText = Parts::FindPart<palo2d::ui::Text>(this, "Text_CoinCount");
    mUsesText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Uses");
    mUsesSelectedText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Uses_Selected");
    mLockedText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Locked");
    mBackground = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_ButtonBG");
    mNewPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_New");
    mFeaturedPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_Featured_Powerup");
    mObjectiveText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Objective");
    mProgressText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Progress");
    mProgressBar = Parts::FindPart<palo2d::ui::LoadingBar>(this, "LoadingBar_Progress");
    mSkillPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_SkillPU_Fx");
    mSkillDependencyText = Parts::FindPart<palo2d::ui::Text>(this, "Text_SkillDependency");
    mState = kUnlocked;
    mUses = 0;
    mCoinCost = 0;
    AddClickEventListeners();
}

void PaloPowerUpSelectionPowerUpElement::AddClickEventListeners() {
    // The callbacks keep a bare pointer to this element, which works because the buttons are parts
    // of it.
    if (mPowerUpButton) mPowerUpButton->addClickEventListener([this](palo2d::Ref*) { OnPowerUpClicked(); });
    if (mInfoButton) mInfoButton->addClickEventListener([this](palo2d::Ref*) { OpenInfoPopup(); });
    if (mFreeButton) mFreeButton->addClickEventListener([this](palo2d::Ref*) { OnFreeClicked(); });
}

void PaloPowerUpSelectionPowerUpElement::AttachToScene() {
    // Forgetting the goal here lets its unlock popup open again on the next show.
    mUnlockPopupGoal = 0;
    SetListening(true);
}

void PaloPowerUpSelectionPowerUpElement::OnViewHidden() {
    SetListening(false);
    // Removal is not in SetListening's list, since the tile hears it only while it is chosen, so
    // it has to be dropped separately.
    Parts::StopListening(this, Msg::kPowerUpRemoved);
}

void PaloPowerUpSelectionPowerUpElement::SetListening(bool listening) {
    // The tile starts out waiting to be added. Once it is chosen, kPowerUpAdded is exchanged for
    // kPowerUpRemoved, and back again when it is taken out.
    for (unsigned int id : {Msg::kPowerUpAdded, Msg::kConnectionLost, Msg::kWeeklyUsesGranted}) {
        if (listening) {
            Parts::Listen(this, id);
        } else {
            Parts::StopListening(this, id);
        }
    }
}

void PaloPowerUpSelectionPowerUpElement::OnViewUnload() {
    Parts::ReleasePartTimeline(mElementTimeline);
    mHelper = nullptr;
    PaloScreenWidget::OnViewUnload();
}

palo2d::ui::Button* PaloPowerUpSelectionPowerUpElement::GetInfoButton() const {
    // Looked up by name on each call, so the result does not depend on LoadMembers having run;
    // null if there is no such button.
    return dynamic_cast<palo2d::ui::Button*>(getChildByName("Button_Info"));
}

// ---- Player values -----------------------------------------------------------------------------

bool PaloPowerUpSelectionPowerUpElement::IsEquipped() const {
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    // IsChosen must come first: it is true only with a session and a helper, which is what makes
    // the use of session after it valid. A chosen power-up that the rules require cannot be tapped
    // away.
    return IsChosen() && session->IsRequiredPowerUp(mHelper);
}

bool PaloPowerUpSelectionPowerUpElement::IsChosen() const {
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session || !mHelper) return false;
    for (int32_t slot = 0; slot < 3; ++slot) {
        // Compared by address, so mHelper must be the same object the session keeps in its slots,
        // not a copy with an equal id.
        if (session->GetPowerUpInSlot(slot) == mHelper) return true;
    }
    return false;
}

bool PaloPowerUpSelectionPowerUpElement::IsUnowned() const {
    NetworkUserProfile* player = ElementPlayer();
    // Without a player record this answers false, and UpdateState then treats the helper as owned.
    return mHelper && player && player->IsHelperUnowned(mHelper->GetUId());
}

// ---- Taps ----------------------------------------------------------------------------------------

void PaloPowerUpSelectionPowerUpElement::OnPowerUpClicked() {
    if (!mHelper) return;
    // Tested before the state, so a tile that is not owned opens its information even while full
    // slots hold it.
    if (IsUnowned()) {
        OpenInfoPopup();
        return;
    }
    // A tile held while every slot was full opens again once a slot is emptied, whichever tile
    // or slot emptied it.
    if (mState == kClamped && !IsEquipped() && !PaloSceneHelpers::AreAllPowerUpSlotsFilled()) UpdateState();
    // Still held here means the power-up is required or every slot is full. The tap is only
    // announced and the selection stays unchanged.
    if (mState == kClamped) {
        Parts::Send(Msg::kClampedSlotTapped);
        return;
    }
    const intptr_t uId = mHelper->GetUId();
    if (mState == kSelected) {
        Parts::PlaySound("SFX_UI_PU_RemovePowerup");
        // The subscriptions change before the message goes out, so the tile does not hear its own
        // removal and step a second time.
        Parts::Listen(this, Msg::kPowerUpAdded);
        Parts::StopListening(this, Msg::kPowerUpRemoved);
        // The console empties the slot as it hears this; the tile then reads the slots as they
        // stand (before, the power-up would still be in its slot and the tile would stay chosen).
        Parts::Send(Msg::kPowerUpRemoved, uId);
        // The state may already have changed while the message was being handled; only a tile that
        // still counts as selected needs working out again.
        if (mState == kSelected) UpdateState();
        return;
    }
    Parts::PlaySound("SFX_UI_PU_AddPowerup");
    // The tile takes its selected look first and stops hearing additions before it sends one.
    // Hearing its own message would call SelectionStep again, now from the selected state.
    SelectionStep();
    Parts::Listen(this, Msg::kPowerUpRemoved);
    Parts::StopListening(this, Msg::kPowerUpAdded);
    Parts::Send(Msg::kPowerUpAdded, uId);
}

void PaloPowerUpSelectionPowerUpElement::OnFreeClicked() {
    if (!mHelper) return;
    if (!MenuScreenSupport::IsOnline()) {
        FervoPopUpManager::GetInstance()->ShowNoInternetPopup();
        return;
    }
    SuperSonicAdj* videos = SuperSonicAdj::GetInstance();
    // The helper is named before the video is shown. The award comes back as kRewardedHelper,
    // which SetState subscribes to when the tile offers a video.
    videos->SetHelperToAward(mHelper->GetUId());
    videos->ShowRewardedVideo("REWARD_POWERUPS");
    videos->CountVideoOfferSurfaced();
    videos->CountHelpersOfferSurfaced();
}

void PaloPowerUpSelectionPowerUpElement::OpenInfoPopup() {
    if (!mHelper) return;
    // Only a helper that is not owned, not core and not a promotion is looked up in the shop. Its
    // product id is kept so that HandleMessage can recognise the purchase.
    if (IsUnowned() && !mHelper->IsCorePowerUp() && !mHelper->IsPromotion()) {
        if (std::shared_ptr<ShopItemData> item = ShopItemManager::GetInstance()->FindItemByHelperUid(mHelper->GetUId(), false)) {
            mShopItemId = item->GetProductIdText();
            Parts::Listen(this, Msg::kPurchaseSucceeded);
        }
    }
    // The helper's id is passed as the pointer's numeric value.
    PaloSceneManager::GetInstance()->ShowViewByName(kInfoView, reinterpret_cast<void*>(static_cast<intptr_t>(mHelper->GetUId())));
}

// ---- Messages ------------------------------------------------------------------------------------

bool PaloPowerUpSelectionPowerUpElement::HandleMessage(unsigned int id, void* data) {
    // An element the list does not use for the coming game shows nothing and hears nothing.
    if (!isVisible() || !mHelper) return true;
    // Helper messages carry an id as the pointer's value, while the purchase message carries a
    // text. The pointer is therefore read as characters only in the purchase case.
    const intptr_t payload = reinterpret_cast<intptr_t>(data);
    const intptr_t uId = mHelper->GetUId();
    switch (id) {
    case Msg::kRewardedHelper:
        // The award acts like a tap on the tile: new uses, selected look, exchanged subscriptions,
        // then the addition announced. The reward message is dropped, so one award selects once.
        if (payload == uId) {
            UpdateUsesText();
            SelectionStep();
            Parts::Listen(this, Msg::kPowerUpRemoved);
            Parts::StopListening(this, Msg::kPowerUpAdded);
            Parts::StopListening(this, Msg::kRewardedHelper);
            Parts::Send(Msg::kPowerUpAdded, uId);
        }
        break;
    case Msg::kPurchaseSucceeded:
        // A purchase of another product leaves the subscription in place, so the tile goes on
        // waiting for its own.
        if (data && !mShopItemId.empty() && mShopItemId == static_cast<const char*>(data)) {
            if (mState == kSelected) {
                UpdateUsesText();
            } else if (mState == kLocked) {
                UpdateState();
            }
            Parts::StopListening(this, Msg::kPurchaseSucceeded);
        }
        break;
    case Msg::kWeeklyUsesGranted: {
        NetworkUserProfile* player = ElementPlayer();
        const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
        // A power-up already in the selection keeps its chosen look; only the weekly one that is
        // not selected is worked out again.
        if (player && uId == player->GetWeeklyPowerUpId() && !(session && session->IsPowerUpSelected(mHelper))) UpdateState();
        break;
    }
    case Msg::kPowerUpAdded:
        // Additions reach this point from elsewhere, because a tap on this tile unsubscribes
        // before it sends.
        if (payload != uId) break;
        SelectionStep();
        if (IsEquipped()) {
            // Only mState is changed, after SelectionStep has played the selected look. A required
            // power-up thus looks chosen while its tap is refused, and it does not start listening
            // for removal.
            mState = kClamped;
        } else {
            Parts::Listen(this, Msg::kPowerUpRemoved);
            Parts::StopListening(this, Msg::kPowerUpAdded);
        }
        break;
    case Msg::kPowerUpRemoved:
        if (payload != uId) break;
        SelectionStep();
        Parts::Listen(this, Msg::kPowerUpAdded);
        Parts::StopListening(this, Msg::kPowerUpRemoved);
        break;
    default:
        break;
    }
    return true;
}

// ---- States --------------------------------------------------------------------------------------

void PaloPowerUpSelectionPowerUpElement::SelectionStep() {
    // Only unlocked, video and selected tiles react; locked, held and skill tiles keep their
    // state.
    if (mState == kUnlocked || mState == kFreeByVideo) {
        SetState(kSelected);
    } else if (mState == kSelected) {
        // Leaving the selection does not simply mean unlocked: with no uses left and a price, the
        // tile may return to the video offer, so the state is worked out anew.
        UpdateState();
    }
}

void PaloPowerUpSelectionPowerUpElement::Refresh() {
    if (!mHelper) return;
    NetworkUserProfile* player = ElementPlayer();
    const HelperInfo* info = PlayerRecordLinks::FindHelper(mHelper->GetUId());
    SetKeyText(mNameText, mHelper->GetName().c_str());
    // The price is set before UpdateState runs, because the uses text, the video offer and the
    // animation all treat 0 as free.
    mCoinCost = player ? player->GetHelperPrice(info) : 0;
    SetRawText(mCoinCountText, PaloSceneHelpers::FormatNumberWithSeparator(mCoinCost, 1));
    SetRawText(mLockedText, Parts::FormatUnlockLevel(mHelper->GetUnlockLevel()));
    Parts::LoadHelperIcon(mIcon, mHelper);
    // Needed before UpdateState as well, since SetState shows the new panel from it.
    mIsNew = player && player->IsHelperNew(info);
    UpdateSkillProgress();
    UpdateState();
}

void PaloPowerUpSelectionPowerUpElement::UpdateUsesText() {
    mUses = Parts::OwnedUses(mHelper);
    // Owned uses win over a price of 0: a free helper with 3 uses shows the count, and the free
    // text appears only when the count is 0.
    if (mUses != 0) {
        SetRawText(mUsesText, Parts::FormatCount("STRID_CORE_PUSELECTION_AVAILABILITY", "Available: %d", mUses));
    } else if (mCoinCost == 0) {
        SetKeyText(mUsesText, "STRID_CORE_GENERIC_FREE");
    }
    SetKeyText(mUsesSelectedText, "STRID_CORE_EQUIPPED");
}

void PaloPowerUpSelectionPowerUpElement::UpdateState() {
    if (!mHelper) return;
    // Brings mUses up to date first; the video test below and the animation chosen in SetState
    // both read it.
    UpdateUsesText();
    int32_t state = kUnlocked;
    NetworkUserProfile* player = ElementPlayer();
    // The order decides: a required power-up is also chosen, so testing IsChosen first would let a
    // tap remove it.
    if (IsEquipped()) {
        state = kClamped;
    } else if (IsChosen()) {
        // A power-up the player chose, come back to (a refresh, the last game's choice): its tap
        // takes it out again.
        state = kSelected;
    } else if (IsUnowned()) {
        if (mHelper->GetSkillBasedPowerUpGoalId() > 0) {
            const GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(mHelper->GetSkillBasedPowerUpGoalId());
            // A goal that still waits on another condition shows the dependency. If the goal has
            // no status yet, the tile shows progress.
            state = status && Parts::HasUnmetSkillConditions(status->mGoal) ? kSkillDependency : kSkillProgress;
        } else {
            // With no skill goal, a core power-up gets the locked look without a purchase.
            state = mHelper->IsCorePowerUp() ? kLockedNoPurchase : kLocked;
        }
    } else if (player && player->IsUnlocked(mHelper->GetUId()) && SuperSonicAdj::GetInstance()->CanShowVideoForHelpers() && mUses == 0 &&
               mCoinCost != 0) {
        // Reached only for an unlocked helper with a price and no uses left, when a video can be
        // shown; in other cases it stays plain unlocked.
        state = kFreeByVideo;
    }
    // Plays the look of the state just found. The hold for full slots comes after it and changes
    // mState alone, so an unlocked tile keeps its look while its tap is refused.
    SetState(state);
    // Every slot full holds the other tiles; a chosen one's tap still takes it out.
    if (state != kSelected && PaloSceneHelpers::AreAllPowerUpSlotsFilled()) mState = kClamped;
}

void PaloPowerUpSelectionPowerUpElement::SetState(int32_t state) {
    mState = state;
    if (state == kFreeByVideo) Parts::Listen(this, Msg::kRewardedHelper);
    // Either an owned use or a price of 0 counts as free now: 2 uses at 300 coins picks the free
    // look, and 0 uses at 300 coins the plain one.
    const kelvstl::string animation = StateAnimation(state, mUses != 0 || mCoinCost == 0);
    mPlayedAnimation = animation;
    // When the selected animation does play, its message is sent from OnAnimationFinished instead,
    // so listeners hear of it either way.
    const bool played = Parts::PlayPart(this, mElementTimeline, animation, 0,
                                        [this](const kelvstl::string& name) { OnAnimationFinished(name); });
    // Listeners of the selected look still hear of it when it cannot play.
    if (!played && state == kSelected) Parts::Send(Msg::kSelectedLookPlayed);
    NetworkUserProfile* player = ElementPlayer();
    const bool featured = mHelper && player && player->IsWeeklyPowerUpUnlocked(PlayerRecordLinks::FindHelper(mHelper->GetUId()));
    // The featured panel takes precedence, so the two panels are never shown together.
    ShowPart(mNewPanel, mIsNew && !featured);
    ShowPart(mFeaturedPanel, featured);
}

void PaloPowerUpSelectionPowerUpElement::OnAnimationFinished(const kelvstl::string& name) {
    if (name == "animationSelected") Parts::Send(Msg::kSelectedLookPlayed);
}

// ---- The skill goal ------------------------------------------------------------------------------

void PaloPowerUpSelectionPowerUpElement::UpdateSkillProgress() {
    const int32_t goalId = mHelper ? mHelper->GetSkillBasedPowerUpGoalId() : 0;
    // The panel follows the goal alone and stays for an unlocked helper; the texts and the bar
    // below are filled only until the unlock.
    ShowPart(mSkillPanel, goalId > 0);
    NetworkUserProfile* player = ElementPlayer();
    if (goalId <= 0 || !player || player->IsUnlocked(mHelper->GetUId())) return;
    GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(goalId);
    const Goal* goal = status ? status->mGoal : nullptr;
    if (!goal) return;
    // While conditions are unmet, only the dependency text is written, and the method returns
    // before the counter, the bar and the popups.
    if (Parts::HasUnmetSkillConditions(goal)) {
        const GoalCondition* condition = goal->FindCondition(Parts::kConditionRequiresHelperUnlock);
        if (goal->mTaskType == Parts::kTaskAfterHelperUnlock && condition) {
            // The condition's text comes from goal data: a template, filled through the checked
            // formatter with the helper's name, in the player's language, as a plain argument.
            SetRawText(mSkillDependencyText, FormatCheckedTemplate(condition->mParamText.c_str(), "Unlock %s first",
                                                                   {GetLocalizedText(mHelper->GetName().c_str())}));
        }
        return;
    }
    const int32_t required = goal->GetRequiredCount();
    int32_t progress = status->GetProgress();
    SetRawText(mObjectiveText, FormatCheckedTemplate(goal->mRequirementsText.c_str(), "%d", {required}));
    kelvstl::string counter = Parts::FormatProgress(progress, required);
    if (goal->mTaskType == Parts::kTaskCountOfDays) {
        // The day count starts at one: a stored 0 is shown as day 1, and this raised value is used
        // from here on.
        if (progress == 0) progress = 1;
        // Only the counter is capped: with 5 days required and 6 reached it is given 5 of 5, while
        // progress itself stays 6 for the test below.
        counter = Parts::FormatProgress(progress < required ? progress : required, required);
        // Stays 0 if neither source fills it, and 0 is never above the player's game count, so the
        // information can open at once.
        int32_t start = 0;
        if (KillSwitches::AnyFtueFlagSet()) {
            JsonSettingsStore::GetInstance()->ReadField(u"Tutorial.FTUE_3_5.NumberOfGamesForAvalanchePopup", INT32_MIN, INT32_MAX, start);
        } else {
            Json::OutsideAmount::TextGain(goal->GetAdditionalInfo("gamesPlayedToStartProgress"), 1, Json::OutsideAmount::Kind::kCount,
                                          start, "a goal's games before its progress");
        }
        // The unlock entry serves as a marker in the player's record. It is written before the
        // view opens, so later refreshes find it and do not open the information again.
        if (!player->IsUnlocked(Parts::kUnlockDayGoalInfoShown) && start <= player->GetLifetimeGameCount()) {
            RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(kFunnelDayGoal, 0, "");
            player->AddUnlock(Parts::kUnlockDayGoalInfoShown);
            PaloSceneManager::GetInstance()->ShowViewByName(kInfoView, reinterpret_cast<void*>(static_cast<intptr_t>(mHelper->GetUId())));
        }
        // Reached days are stored only while the retention data is in sync; otherwise the
        // objective text is replaced by a notice and the status keeps its old progress.
        if (required <= progress) {
            if (UserProfile::GetInstance()->IsRetentionInSync()) {
                status->SetProgress(progress);
            } else {
                SetKeyText(mObjectiveText, "STRID_CORE_AVALANCHE_INFO_NOINT");
            }
        }
        // Marks the counter as days; other goals show the plain numbers.
        counter += "d";
    }
    SetRawText(mProgressText, counter);
    Parts::ShowGoalBar(mProgressBar, progress, required);
    // The unlock popup opens once per goal and show: closing it refreshes the list, which would
    // otherwise open it again while the goal stays complete.
    if (status->mState == GoalStatus::kStateClaimable && mUnlockPopupGoal != goalId) {
        // Noted before the popup opens, so a refresh during or after it already finds the goal
        // handled.
        mUnlockPopupGoal = goalId;
        // The view's user data is a plain void pointer, so the goal's const has to be cast away to
        // pass it.
        PaloSceneManager::GetInstance()->ShowViewByName(kUnlockView, const_cast<Goal*>(goal));
    }
}

} // namespace Zazi::RivoriApp
