/*
 * Fills the screen shown after a daily challenge from the current challenge status, then plays it
 * through a chain of named animations. AttachToScene picks the pass or the failure look, and the
 * end of each step, handled in OnAnimationFinished, starts the next one or releases the touches.
 * Coins fly before experience is shown, so the ring waits for a landing message or for the time
 * limit counted in Update. Closing runs through a requested and an applied step: the out animation
 * or a closed level-up popup sets the request, and Update carries it out and tells the owning
 * view. Touches and messages lead out of the screen by one of two ways, LeaveToMenu or
 * RetryChallenge, the latter paid or free after a rewarded video.
 */
#include "screens/goals/PaloSceneWrapDailyChallengeView.h"

#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/Sprite.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/DisplayTextParams.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/goals/DailyChallengeScreenParts.h"
#include "screens/goals/GoalManager.h"
#include "screens/goals/PaloLayerDailyChallengeStar.h"
#include "server/CommandManager.h"
#include "services/ads/AdsManager.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <type_traits>

namespace Zazi::RivoriApp {

// Supplies the static entry whose class name IsRegistered tests below.
PALO_SCREEN_READER(PaloSceneWrapDailyChallengeView);

namespace {

namespace Parts = DailyChallengeScreenParts;
using Widget = palo2d::ui::Widget;
using Self = PaloSceneWrapDailyChallengeView;

// One list serves both adding and removing, so an id added here is also dropped in OnViewHidden.
// The coins-landed message is left out because it is heard only during a coin flight, through
// SubscribeCoinsLanded.
constexpr unsigned int kWrapMessages[] = {SocialNetworkWrapper::kMsgLoggedIn, SocialNetworkWrapper::kMsgLoginFailed,
                                          SocialNetworkWrapper::kMsgLoginCancelled, SuperSonicAdj::kMsgRetryVideoRewarded,
                                          SuperSonicAdj::kMsgVideoEnded};
const palo2d::Color3B kRingColour(19, 200, 202);
const palo2d::Color4B kTitleOutline(255, 255, 255, 255);
constexpr int32_t kModeDailyChallenge = VududaDezor::FervoGameSession::kGameModeDailyChallenge;

Messaging::Server* WrapServer() { return GameFoundation::GameMessaging::GetServer(); }

// Takes null so that the node lists in ShowPass and ShowFailure can name parts the scene does not
// have.
void WrapShow(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// For text that is ready to show: the second argument is true here, while calls that hand over a
// STRID id pass false.
void WrapPlain(palo2d::ui::Text* text, const kelvstl::string& value) {
    if (text) text->setString(value, true);
}

// Writes the count into the icon's own child label, so an amount of 3 reads x3. A null icon, or a
// child that is absent or not a text, ends as a null label that WrapPlain ignores.
void WrapSetUses(palo2d::Node* icon, int32_t amount) {
    auto* uses = icon ? dynamic_cast<palo2d::ui::Text*>(icon->getChildByName("Text_NoOfUses")) : nullptr;
    // Appended, as on the panel (g++ warns over the prefix insert in the optimised build).
    kelvstl::string text("x");
    text += PaloSceneHelpers::FormatNumberWithSeparator(amount, 1);
    WrapPlain(uses, text);
}

// Asks HasInstance first, so callers get null when there is no manager and have to test for it.
GoalManager* WrapGoals() { return GoalManager::HasInstance() ? GoalManager::GetInstance() : nullptr; }

NetworkUserProfile* WrapPlayer() { return PaloSceneHelpers::GetNetworkUserProfile(); }

void WrapLogEnd(const DailyChallengeStatus* status, const char* button) {
    if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogDailyChallengeAttemptResult(status, button);
}

} // namespace

// The stars and the experience ring are custom nodes inside this scene, so their readers have to
// be registered as well as this class's own.
bool PaloSceneWrapDailyChallengeView::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneWrapDailyChallengeView.className.empty() && PaloLayerDailyChallengeStar::IsRegistered() &&
           PaloLayerProgressTimer::IsRegistered();
}

// ---- Life cycle ----------------------------------------------------------------------------------

void PaloSceneWrapDailyChallengeView::LoadMembers() {
    // The first argument carries only a type: a null pointer cast to the wanted class, which is
    // never dereferenced. It lets the lambda deduce T without an explicit template argument at
    // each call.
    auto find = [this](auto* kind, const char* name) {
        using T = std::remove_pointer_t<decltype(kind)>;
        return Parts::FindPart<T>(this, name, kSceneFile);
    };
    mTextScore = find(static_cast<palo2d::ui::Text*>(nullptr), "Text_Score");
    mTextTargetObjective = find(static_cast<palo2d::ui::Text*>(nullptr), "Text_TargetObjective");
    mTextCoins = find(static_cast<palo2d::ui::Text*>(nullptr), "Text_Coins");
    mImagePowerUpReward = find(static_cast<palo2d::Sprite*>(nullptr), "Image_PUReward");
    mImageFinisherReward = find(static_cast<palo2d::Sprite*>(nullptr), "Image_FinisherReward");
    mImageSpinReward = find(static_cast<palo2d::Sprite*>(nullptr), "Image_SpinReward");
    mButtonHome = find(static_cast<palo2d::ui::Button*>(nullptr), "Button_Home");
    mButtonTryAgain = find(static_cast<palo2d::ui::Button*>(nullptr), "Button_Try_Again");
    mTextCost = find(static_cast<palo2d::ui::Text*>(nullptr), "Text_Cost");
    mButtonTryFree = find(static_cast<palo2d::ui::Button*>(nullptr), "Button_Try_Free");
    mPanelFreeRetry = find(static_cast<palo2d::ui::Layout*>(nullptr), "Panel_FreeRetry");
    mButtonContinue = find(static_cast<palo2d::ui::Button*>(nullptr), "Button_Continue");
    mButtonShare = find(static_cast<palo2d::ui::Button*>(nullptr), "Button_Share");
    // The order is a contract, since other methods use fixed indexes: 1 is the reward panel shown
    // on a pass, 2 is the experience panel that holds the ring, 3 is the tip panel shown on a
    // failure.
    const char* const panels[] = {"Panel_ScoreAndPU", "Panel_Reward", "Panel_XP", "Panel_Tip"};
    for (int32_t i = 0; i < 4; ++i) mColouredPanels[i] = find(static_cast<palo2d::ui::Layout*>(nullptr), panels[i]);
    mTextTip = find(static_cast<palo2d::ui::Text*>(nullptr), "Text_TipDescription");
    mWinHeader = find(static_cast<palo2d::ui::Layout*>(nullptr), "Panel_WinHeader");
    mLossHeader = find(static_cast<palo2d::ui::Layout*>(nullptr), "Panel_LossHeader");
    mTextComplete = find(static_cast<palo2d::ui::Text*>(nullptr), "Text_ChallengeComplete");
    mTextIncomplete = find(static_cast<palo2d::ui::Text*>(nullptr), "Text_ChallengeInomplete");
    mImageTick = find(static_cast<palo2d::ui::ImageView*>(nullptr), "Image_Tick");
    mImageRedCross = find(static_cast<palo2d::ui::ImageView*>(nullptr), "Image_RedCross");
    mPowerUpStatesNode = find(static_cast<palo2d::Node*>(nullptr), Parts::kPowerUpStatesNode);
    // Node names count from 1 and the arrays from 0, so index 0 takes Image_PU1 and
    // FileNode_Challenge1.
    for (int32_t i = 0; i < 3; ++i) {
        mPowerUpIcons[i] = find(static_cast<palo2d::ui::ImageView*>(nullptr), FormatCheckedTemplate(nullptr, "Image_PU%d", {i + 1}).c_str());
        mStars[i] = find(static_cast<PaloLayerDailyChallengeStar*>(nullptr), FormatCheckedTemplate(nullptr, "FileNode_Challenge%d", {i + 1}).c_str());
    }
    // A timeline held from an earlier load is released before its pointer is overwritten.
    Parts::ReleaseTimeline(mPowerUpStatesTimeline);
    mPowerUpStatesTimeline = Parts::LoadTimeline(Parts::kPowerUpStatesFile);
    mImageCoins = find(static_cast<palo2d::ui::ImageView*>(nullptr), "Image_Coins");
    mTouchAbsorb = find(static_cast<palo2d::ui::Layout*>(nullptr), "Panel_Touch_Absorb");
    // The ring is looked up inside the experience panel and not from the root, so without that
    // panel there is no ring, and the later uses of mXpRing test for null.
    palo2d::Node* xpPanel = mColouredPanels[2];
    mXpRing = xpPanel ? Parts::FindPart<PaloLayerProgressTimer>(xpPanel, "FileNode_XP", kSceneFile) : nullptr;
    if (mXpRing) {
        DisplayTextParams params;
        params.ringColour = kRingColour;
        mXpRing->SetLayout(PaloLayerProgressTimer::kLayoutTitleWithProgress, &params);
    }
    mRewardCoins = 0;
    mRetryCost = 0;
    // Set here and not in AttachToScene. ShowXpGain clears it, so showing the same loaded screen
    // again neither flies the coins nor adds the experience a second time.
    mRewardAnimationPending = true;
    mFreeRetryEarned = false;
}

void PaloSceneWrapDailyChallengeView::AttachToScene() {
    // Covers the screen during the entry animation; OnAnimationFinished takes the cover away when
    // that step ends.
    WrapShow(mTouchAbsorb, true);
    // A screen shown again fills from this game only.
    mRewardCoins = 0;
    mRetryCost = 0;
    DailyChallengeStatus* status = Parts::CurrentStatus();
    PlayStep(kAnimIn);
    // Only a status still at 0 moves to under way and is reported to the player's profile. A
    // completed one keeps its state, which the choice between ShowPass and ShowFailure below
    // depends on.
    if (status && status->mState == 0) {
        status->mState = DailyChallengeStatus::kStateUnderWay;
        GoalManager* goals = WrapGoals();
        if (goals && !goals->IsDailyChallengeFtueDone()) goals->RefreshFtueEndTime();
        if (NetworkUserProfile* player = WrapPlayer()) player->UpdateDailyChallengeProgress();
    }
    ShowStars(status);
    const DailyChallenge* challenge = status ? status->mChallenge : nullptr;
    ShowObjective(challenge);
    mPlayedPowerUpStates.clear();
    if (challenge) {
        // The ids are kept in the member because the icons and the state animations are both
        // filled from this one list.
        mRequiredPowerUpIds = Parts::RequiredPowerUps(*challenge);
        mPlayedPowerUpStates = Parts::ShowRequiredPowerUps(mRequiredPowerUpIds, mPowerUpIcons, mPowerUpStatesNode, mPowerUpStatesTimeline, false);
        ShowTheme(*challenge);
        // Any state other than complete counts as a failure here, including the under-way state
        // that may have been set a few lines above.
        if (status->mState == DailyChallengeStatus::kStateComplete) ShowPass(*challenge);
        else ShowFailure(*challenge);
    } else {
        // No played challenge: the way home is all there is.
        Parts::ReportMissing(kSceneFile, "the played challenge");
        WrapShow(mButtonHome, true);
    }
    // The ring starts from a gain of zero; ShowXpGain writes the real amount once the coins have
    // landed or when there are none to wait for.
    if (mXpRing) mXpRing->SetTitle(PaloSceneHelpers::FormatSignedAmount(0), kTitleOutline);
    mShareAfterLogin = false;
    mFreeRetryRequested = false;
    // Equal steps keep the close machine in Update idle until an out animation or a closed popup
    // requests something.
    mAppliedStep = mRequestedStep = kStepNone;
    // A value of -1 means no coins are in flight; Update counts only from 0 upwards.
    mCoinsFlightMs = -1;
    // The screen may still be registered for game time from an earlier attach, so it is added only
    // when it is not.
    if (!GameTimeControlled::IsRegistered()) Register();
    if (Messaging::Server* server = WrapServer()) {
        for (unsigned int id : kWrapMessages) {
            // Removing first keeps a repeated attach from leaving two handlers for one id, which
            // would run HandleMessage twice for a message.
            server->RemoveHandler(this, id);
            server->AddHandler(this, id, false, 0);
        }
    }
}

void PaloSceneWrapDailyChallengeView::OnViewShown() {
    DailyChallengeStatus* status = Parts::CurrentStatus();
    const int32_t level = status && status->mChallenge ? status->mChallenge->mDailyChallengeLevel : 0;
    // Tells listeners which level's result is on screen, with 0 when there is no played challenge.
    // The message object is created here and handed over with the post; this method keeps no
    // pointer to it.
    if (Messaging::Server* server = WrapServer()) server->MessagePost(kMsgShowAnimationDone, new Messaging::MessageBasicRC<1>(level));
}

bool PaloSceneWrapDailyChallengeView::OnBackPressed() {
    // Takes the same way out as Home and Continue, but logs an empty button name, which tells the
    // back key apart from them. Returning true reports the key as handled.
    LeaveToMenu("");
    return true;
}

// A visible free-retry panel has to leave first: the end of its own out step starts the common one
// in OnAnimationFinished. Both choices therefore finish with kAnimOut, the step that requests the
// close.
void PaloSceneWrapDailyChallengeView::BeginHide() { PlayStep(mPanelFreeRetry && mPanelFreeRetry->isVisible() ? kAnimFreeOut : kAnimOut); }

void PaloSceneWrapDailyChallengeView::OnPopupClosed(const kelvstl::string& popupName) {
    // The close waits at the level-up step until this popup is gone. Other popups must not move it
    // on, or the screen would report itself done in the middle of its use.
    if (popupName != "Popup_LevelUp") return;
    mLevelUpShown = false;
    mRequestedStep = kStepDone;
}

void PaloSceneWrapDailyChallengeView::OnViewHidden() {
    // Both retry flags are dropped with the view, so a video left over from this showing cannot
    // start a game in the next one.
    mFreeRetryEarned = false;
    mFreeRetryRequested = false;
    if (GameTimeControlled::IsRegistered()) Unregister();
    if (Messaging::Server* server = WrapServer()) {
        for (unsigned int id : kWrapMessages) server->RemoveHandler(this, id);
    }
    // Does nothing when no flight is running; otherwise it removes the handler and stops the time
    // count together.
    SubscribeCoinsLanded(false);
    // A close that ended with the dispatcher off would leave every later screen deaf.
    if (auto* director = palo2d::DisplayLinkDirector::getInstance()) {
        if (director->getEventDispatcher()) director->getEventDispatcher()->setEnabled(true);
    }
}

void PaloSceneWrapDailyChallengeView::OnViewUnload() {
    // The test makes this a no-op when OnViewHidden has already unregistered the screen.
    if (GameTimeControlled::IsRegistered()) Unregister();
    // These pointers refer to nodes of the scene being unloaded, so they are cleared before the
    // base class does its part; code that tests them then skips them.
    mImageCoins = nullptr;
    mXpRing = nullptr;
    Parts::ReleaseTimeline(mPowerUpStatesTimeline);
    for (PaloLayerDailyChallengeStar*& star : mStars) star = nullptr;
    PaloScreenWidget::OnViewUnload();
}

// ---- What the screen shows -----------------------------------------------------------------------

void PaloSceneWrapDailyChallengeView::ShowStars(DailyChallengeStatus* played) {
    // Without a goal manager the stars keep the look they have in the scene.
    GoalManager* goals = WrapGoals();
    if (!goals) return;
    const GoalManager::DailyChallengeStatusList& statuses = goals->GetDailyChallengeStatuses();
    // Three stars: a longer list shows its first three.
    for (size_t i = 0; i < statuses.size() && i < 3; ++i) {
        PaloLayerDailyChallengeStar* star = mStars[i];
        DailyChallengeStatus* status = statuses[i];
        if (!star || !status) continue;
        // The played challenge is recognised by its pointer, not its level, and is drawn unlocked
        // even when it was passed; the coins step turns it complete later, as a visible change.
        // With the first challenge done, the second just passed and the third not started, the
        // stars begin as complete, unlocked, locked.
        const int32_t state = status == played ? PaloLayerDailyChallengeStar::kStateUnlocked
                              : status->mState == DailyChallengeStatus::kStateComplete ? PaloLayerDailyChallengeStar::kStateComplete
                                                                                     : PaloLayerDailyChallengeStar::kStateLocked;
        star->SetState(state);
        // A status without a challenge takes its number from its place in the list, so index 1
        // shows 2.
        const int32_t level = status->mChallenge ? status->mChallenge->mDailyChallengeLevel : static_cast<int32_t>(i) + 1;
        WrapPlain(dynamic_cast<palo2d::ui::Text*>(star->getChildByName("Text_Number")), PaloSceneHelpers::FormatNumberWithSeparator(level, 1));
        // The stars only display the result here and are switched off as controls.
        star->setEnabled(false);
        star->SetTheme(Parts::ThemeWord(status->mChallenge ? status->mChallenge->mDailyChallengeGameMode : 0));
    }
}

void PaloSceneWrapDailyChallengeView::ShowObjective(const DailyChallenge* challenge) {
    // The zeros and the empty title stay when there is no challenge or it has no objectives, and
    // the line then starts with 0/0.
    int32_t value = 0;
    int32_t target = 0;
    const char* titleId = "";
    if (challenge) {
        for (const DailyChallengeGoal& objective : challenge->mObjectives) {
            // Each pass overwrites the one before, so the last objective in the list is the one
            // shown. A value of 3 with a target of 5 gives 3/5 followed by the localized title.
            value = objective.mValue;
            target = objective.mTarget;
            titleId = objective.GetTitleId();
        }
    }
    if (mTextTargetObjective) mTextTargetObjective->setString("STRID_CORE_OBJECTIVE", false);
    kelvstl::string line = PaloSceneHelpers::FormatNumberWithSeparator(value, 1) + "/" + PaloSceneHelpers::FormatNumberWithSeparator(target, 1) + " ";
    // The pointer and its first character are both tested because GetTitleId's result is used as a
    // plain C string, and an empty id has nothing to look up.
    if (titleId && *titleId) line += GetLocalizedText(titleId);
    WrapPlain(mTextScore, line);
}

void PaloSceneWrapDailyChallengeView::ShowTheme(const DailyChallenge& challenge) {
    // The file name is built from the theme word of the game mode, the same word the stars take
    // their theme from, so a new mode needs a ribbon of matching name in the sprite sheet.
    const kelvstl::string ribbon = kelvstl::string("Scene_CoverFlow/") + Parts::ThemeWord(challenge.mDailyChallengeGameMode) +
                                   "DailyChallenge_ScorePoint_Ribbon.png";
    // Read before the images are replaced and put back afterwards on both headers, so the loss
    // header stretches by the win header's insets. Without a win header a default rectangle is
    // used.
    const palo2d::Rect insets = mWinHeader ? mWinHeader->getBackGroundImageCapInsets() : palo2d::Rect();
    for (palo2d::ui::Layout* header : {mWinHeader, mLossHeader}) {
        if (!header) continue;
        header->setBackGroundImage(ribbon, Widget::TextureResType::PLIST);
        header->setBackGroundImageCapInsets(insets);
    }
    const palo2d::Color3B colour = Parts::ThemeColour(challenge.mThemeColor);
    for (palo2d::ui::Layout* panel : mColouredPanels) {
        if (panel) panel->setBackGroundColor(colour);
    }
}

void PaloSceneWrapDailyChallengeView::ShowPass(const DailyChallenge& challenge) {
    Parts::PlaySound(kPassSound);
    // The two lists here mirror those in ShowFailure. A part added to one outcome has to be named
    // in both methods, or it keeps the visibility left by the scene or by an earlier showing.
    for (palo2d::Node* node : std::initializer_list<palo2d::Node*>{mWinHeader, mTextComplete, mButtonShare, mButtonContinue, mColouredPanels[1], mImageTick}) {
        WrapShow(node, true);
    }
    for (palo2d::Node* node : std::initializer_list<palo2d::Node*>{mButtonHome, mButtonTryAgain, mColouredPanels[3], mLossHeader, mTextIncomplete, mImageRedCross}) {
        WrapShow(node, false);
    }
    // Level 3 is the last star, with no next challenge to continue to, so the label changes to the
    // home text. The button itself still acts and logs as Continue.
    if (challenge.mDailyChallengeLevel == 3) {
        if (auto* label = dynamic_cast<palo2d::ui::Text*>(getChildByName("Text_Continue"))) label->setString("STRID_CORE_GENERIC_HOME", false);
    }
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    palo2d::Node* const rewardNodes[] = {mTextCoins, mImageSpinReward, mImagePowerUpReward, mImageFinisherReward};
    // Each reward that is recognised shows its own node and hides the other three, so the last one
    // in the list stays visible. With 50 coins followed by 2 spins the spin icon remains, while
    // mRewardCoins still holds 50 for the coin flight.
    for (const DailyChallengeReward& reward : challenge.mRewards) {
        palo2d::Node* shown = nullptr;
        if (reward.mType == DailyChallengeReward::kTypePowerUps || reward.mType == DailyChallengeReward::kTypeFinishers) {
            VududaDezor::FervoHelper* helper = reward.mRewardId > 0 && helpers ? helpers->FindByDefinition(reward.mRewardId) : nullptr;
            // The helper's own kind picks the icon, not the reward's type. An unknown helper, or
            // one of neither kind, skips the reward and leaves the nodes as they were.
            palo2d::Sprite* icon = !helper ? nullptr : helper->IsPowerUp() ? mImagePowerUpReward : helper->IsFinisher() ? mImageFinisherReward : nullptr;
            if (!icon) continue;
            icon->setTexture(helper->GetIconPath(), 1);
            WrapSetUses(icon, reward.mAmount);
            shown = icon;
        } else if (reward.mType == DailyChallengeReward::kTypeSpins) {
            if (mImageSpinReward) mImageSpinReward->setTexture("Common/Icon_BonusFervo.png", 1);
            WrapSetUses(mImageSpinReward, reward.mAmount);
            shown = mImageSpinReward;
        } else if (reward.mType == DailyChallengeReward::kTypeCoins) {
            WrapPlain(mTextCoins, PaloSceneHelpers::FormatNumberWithSeparator(reward.mAmount, 1));
            // Kept beyond the label: OnAnimationFinished flies this many coins, and a value of 0
            // sends it straight to the experience.
            mRewardCoins = reward.mAmount;
            shown = mTextCoins;
        } else {
            continue;
        }
        for (palo2d::Node* node : rewardNodes) WrapShow(node, node == shown);
    }
}

void PaloSceneWrapDailyChallengeView::ShowFailure(const DailyChallenge& challenge) {
    Parts::PlaySound(kFailSound);
    // These lists are the exact reverse of those in ShowPass, so a screen shown again after the
    // other outcome is fully switched over.
    for (palo2d::Node* node : std::initializer_list<palo2d::Node*>{mButtonHome, mButtonTryAgain, mColouredPanels[3], mLossHeader, mTextIncomplete, mImageRedCross}) {
        WrapShow(node, true);
    }
    for (palo2d::Node* node : std::initializer_list<palo2d::Node*>{mButtonContinue, mButtonShare, mColouredPanels[1], mWinHeader, mTextComplete, mImageTick}) {
        WrapShow(node, false);
    }
    if (mTextTip) mTextTip->setString(PaloSceneHelpers::GetDailyChallengeWrapTip(), false);
    // Stored before the label is tested, because OnTouch compares the player's coins with it even
    // when the scene has no cost text.
    mRetryCost = challenge.mRetryCost;
    if (!mTextCost) return;
    // A cost of 0 shows the localized word for free in place of the number.
    if (mRetryCost == 0) mTextCost->setString("STRID_CORE_GENERIC_FREE", false);
    else mTextCost->setString(PaloSceneHelpers::FormatNumberWithSeparator(mRetryCost, 1), true);
}

void PaloSceneWrapDailyChallengeView::ShowXpGain() {
    NetworkUserProfile* player = WrapPlayer();
    // A missing player counts as a gain of 0, and a missing leveling manager as a cap of 0.
    const int32_t xp = player ? player->GetMarathonStats().mLastXp : 0;
    const int32_t cap = Profile::LevelingManager::HasInstance() ? Profile::LevelingManager::GetInstance()->GetMaxXpForMode(kModeDailyChallenge) : 0;
    if (mXpRing) mXpRing->SetTitle(PaloSceneHelpers::FormatSignedAmount(xp), kTitleOutline);
    if (mRewardAnimationPending) {
        // The ring shows the share of the mode's cap, never more than full; a cap of 0 is full.
        float share = cap > 0 ? static_cast<float>(xp) / static_cast<float>(cap) : 1.0f;
        if (share > 1.0f) share = 1.0f;
        if (share < 0.0f) share = 0.0f;
        // A gain of 150 against a cap of 200 gives a share of 0.75, so the ring goes to 75 with a
        // second argument of 1.5. A gain of 300 is held at a share of 1, giving 100 and 2.0.
        mRingTargetPercent = 100.0f * share;
        if (mXpRing) mXpRing->AnimateTo(mRingTargetPercent, 2.0f * share);
        const palo2d::Vec2 at = mXpRing ? mXpRing->GetScreenPosition() : palo2d::Vec2(-1.0f, -1.0f);
        // The full gain is passed on, not the share clamped for the ring. The ring's position goes
        // with it, or -1 for both coordinates when there is no ring.
        if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::GetInstance()->AddXp(xp, at.x, at.y);
    }
    // Cleared even when parts of the display are absent, so a later call rewrites the title but
    // adds no experience.
    mRewardAnimationPending = false;
}

// ---- Animations ----------------------------------------------------------------------------------

void PaloSceneWrapDailyChallengeView::PlayStep(const char* name) {
    // The timeline belongs to the owning view, not to this widget. When a step cannot play, its
    // end handler runs before this method returns, so several such steps in a row nest inside one
    // call.
    PaloView* owner = GetOwner();
    palostudio::timeline::ActionTimeline* timeline = owner ? owner->GetTimeline() : nullptr;
    if (!Parts::PlayOnce(timeline, this, name)) {
        // A step that cannot play finishes at once, so the chain never stops.
        OnAnimationFinished(name);
        return;
    }
    // The callback fires long after this call, so it holds its own copy of the name instead of the
    // caller's pointer.
    const kelvstl::string played = name;
    // An empty function replaces any start callback the timeline still had.
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    timeline->setAnimationFinishedCallback([this, played, timeline](kelvstl::string) {
        // The next step replaces this very callback: what it needs is copied out first.
        Self* self = this;
        const kelvstl::string finished = played;
        // Cleared before the handler runs: the handler may call PlayStep, which installs the next
        // callback, and clearing afterwards would wipe that one. Clearing also ends the captures,
        // so only the local copies are used from here on.
        timeline->setAnimationFinishedCallback({});
        self->OnAnimationFinished(finished);
    });
}

void PaloSceneWrapDailyChallengeView::OnAnimationFinished(const kelvstl::string& name) {
    // The status is read afresh at each step, since the steps run at different times and nothing
    // is carried between them but the name.
    DailyChallengeStatus* status = Parts::CurrentStatus();
    const bool passed = status && status->mState == DailyChallengeStatus::kStateComplete;
    const int32_t level = status && status->mChallenge ? status->mChallenge->mDailyChallengeLevel : 0;
    if (name == kAnimIn) {
        if (passed) {
            PlayStep(kAnimCoins);
        } else {
            // The settings for this level have to be loaded before the question on the next line,
            // which decides between the free offer and the paid retry. A passed challenge skips
            // both.
            SuperSonicAdj::GetInstance()->LoadDailyChallengeRetrySettings(level);
            PlayStep(SuperSonicAdj::GetInstance()->CanShowVideoForDailyChallengeRetry() ? kAnimFree : kAnimCoins);
        }
        if (mRewardAnimationPending && mRewardCoins > 0) {
            // Experience waits for these coins: ShowXpGain is called from the landing message, or
            // from Update when the time limit runs out.
            PaloSceneHelpers::AnimateCoinsFromNode(mRewardCoins, mImageCoins);
            SubscribeCoinsLanded(true);
        } else {
            ShowXpGain();
        }
        WrapShow(mTouchAbsorb, false);
    } else if (name == kAnimCoins) {
        // The played star (its number is the challenge's level) turns complete, when there is one.
        if (passed && level >= 1 && level <= 3 && mStars[level - 1]) {
            // Levels count from 1, so level 2 changes mStars[1]. This replaces the unlocked look
            // ShowStars gave the played star.
            mStars[level - 1]->SetState(PaloLayerDailyChallengeStar::kStateComplete);
            mStars[level - 1]->SetTheme(Parts::ThemeWord(status->mChallenge->mDailyChallengeGameMode));
        }
        WrapShow(mTouchAbsorb, false);
    } else if (name == kAnimFreeOut) {
        PlayStep(kAnimOut);
        WrapShow(mTouchAbsorb, false);
    } else if (name == kAnimOut) {
        // A waiting level-up puts its popup between the out animation and the end of the screen;
        // OnPopupClosed then requests the last step.
        mLevelUpShown = PaloSceneHelpers::HasPendingLevelUp();
        mRequestedStep = mLevelUpShown ? kStepLevelUp : kStepDone;
    } else {
        WrapShow(mTouchAbsorb, false);
    }
}

void PaloSceneWrapDailyChallengeView::SubscribeCoinsLanded(bool on) {
    Messaging::Server* server = WrapServer();
    // The flag makes repeated calls harmless: a second one with the same argument neither adds
    // another handler nor restarts the count.
    if (on && !mCoinsLandedSubscribed && server) {
        server->AddHandler(this, kMsgCoinsLanded, false, 0);
        mCoinsLandedSubscribed = true;
        // Starting from 0 arms the time limit in Update, so subscription and count begin and end
        // together.
        mCoinsFlightMs = 0;
    } else if (!on && mCoinsLandedSubscribed) {
        // The flag and the count are reset even when the server is already gone, so the state does
        // not claim a handler that no longer exists.
        if (server) server->RemoveHandler(this, kMsgCoinsLanded);
        mCoinsLandedSubscribed = false;
        mCoinsFlightMs = -1;
    }
}

// ---- Close machine -------------------------------------------------------------------------------

void PaloSceneWrapDailyChallengeView::Update(int64_t, int32_t tickMs) {
    // Time is counted only while a flight runs, since the count is negative otherwise.
    if (mCoinsFlightMs >= 0) {
        // No purse to land in: the experience is not kept waiting for ever.
        mCoinsFlightMs += tickMs;
        if (mCoinsFlightMs >= kCoinsFlightLimitMs) {
            // Ended before the experience is shown, so the count stops and coins that land later
            // find no handler to show it again.
            SubscribeCoinsLanded(false);
            ShowXpGain();
        }
    }
    // The machine acts only on a difference between the two steps; most ticks end here.
    if (mRequestedStep == mAppliedStep) return;
    palo2d::EventDispatcher* dispatcher =
        palo2d::DisplayLinkDirector::getInstance() ? palo2d::DisplayLinkDirector::getInstance()->getEventDispatcher() : nullptr;
    if (mRequestedStep == kStepDone) {
        // Input goes off before the owner hears that the screen is done, so no further touch
        // reaches a button during the handover. OnViewHidden switches it back on.
        if (dispatcher) dispatcher->setEnabled(false);
        if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::GetInstance()->SetLive(true);
        if (GetOwner()) GetOwner()->NotifyInstanceDone(this);
        return;
    }
    // Recorded before the popup opens, so the following ticks return early and the popup is
    // requested once.
    mAppliedStep = mRequestedStep;
    if (mAppliedStep == kStepLevelUp) PaloSceneHelpers::ShowLevelUpPopup();
    // The popup needs touches to be closed, and its closing is what moves the screen on.
    if (dispatcher) dispatcher->setEnabled(true);
}

// ---- Actions -------------------------------------------------------------------------------------

void PaloSceneWrapDailyChallengeView::LeaveToMenu(const char* button) {
    // The attempt's result is logged with the button that ended it before the scene change is
    // asked for.
    WrapLogEnd(Parts::CurrentStatus(), button);
    PaloSceneManager::GetInstance()->ChangeScene("CoverFlow", true);
}

DailyChallengeStatus* PaloSceneWrapDailyChallengeView::PlayedStatusInList() const {
    DailyChallengeStatus* played = Parts::CurrentStatus();
    GoalManager* goals = WrapGoals();
    // Also covers a status without a challenge, which lets RetryChallenge read the played
    // challenge without a test of its own once this method has returned an entry.
    if (!played || !played->mChallenge || !goals) return nullptr;
    const GoalManager::DailyChallengeStatusList& statuses = goals->GetDailyChallengeStatuses();
    // The played challenge's level names its place in the day's list; a level outside the list
    // retries nothing.
    const int32_t level = played->mChallenge->mDailyChallengeLevel;
    // With three entries, levels 1 to 3 map to indexes 0 to 2, while 0 and 4 give null. The lower
    // bound is tested first because a negative level cast to size_t would become huge.
    if (level < 1 || static_cast<size_t>(level) > statuses.size()) return nullptr;
    return statuses[static_cast<size_t>(level - 1)];
}

void PaloSceneWrapDailyChallengeView::RetryChallenge(bool free) {
    DailyChallengeStatus* played = Parts::CurrentStatus();
    // The retry starts from the entry in the day's list, while the log line below uses the status
    // that was just played.
    DailyChallengeStatus* again = PlayedStatusInList();
    if (!again) {
        Parts::ReportMissing(kSceneFile, "the played challenge in the day's list");
        return;
    }
    // No null test is needed for either pointer: PlayedStatusInList returns null unless both
    // exist.
    const int32_t level = played->mChallenge->mDailyChallengeLevel;
    WrapLogEnd(played, "Retry");
    // The interstitial belongs to the paid retry; the free one has already come through a rewarded
    // video.
    if (!free && Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowDailyChallengeRetryInterstitial(static_cast<uint32_t>(level));
    // No coins are taken in this method. The flag tells the statistics manager whether this start
    // is free.
    if (StatsManager::HasInstance()) StatsManager::GetInstance()->StartDailyChallenge(again, free);
    if (PlayerWalletCounters::HasInstance()) {
        PlayerWalletCounters::GetInstance()->SetLive(true);
        PlayerWalletCounters::GetInstance()->Refresh();
    }
    UserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    // The mode is set before the message that asks for the game scene is posted, so it is in place
    // when that message is handled.
    if (RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr) session->SetGameMode(kModeDailyChallenge);
    if (Messaging::Server* server = WrapServer()) server->MessagePost(PaloSceneManager::kMsgShowGameScene);
    if (CrashReporterWrapper::HasInstance()) {
        // Leaves the kind of game and its level for crash reports; a retry of level 2 is recorded
        // as gameType: DC-Retry and ID 2.
        CrashReporterWrapper::GetInstance()->SetCustomKey("game", FormatCheckedTemplate(nullptr, "gameType: DC-Retry and ID %d", {level}));
    }
}

kelvstl::string PaloSceneWrapDailyChallengeView::BuildRewardText() const {
    DailyChallengeStatus* status = Parts::CurrentStatus();
    const DailyChallenge* challenge = status ? status->mChallenge : nullptr;
    // An empty list is ruled out here because front on it would be undefined.
    if (!challenge || challenge->mRewards.empty()) return kelvstl::string();
    const DailyChallengeReward& first = challenge->mRewards.front();
    // The noun's form follows the count by the language's own rules ("1 coin", "22 монеты").
    if (first.mType == DailyChallengeReward::kTypeCoins) return FormatCount(kCoinCount, first.mAmount);
    // Only the first reward is put into words, even when the challenge has several.
    if (first.mType == DailyChallengeReward::kTypeSpins) return FormatCount(kSpinCount, first.mAmount);
    if (first.mType == DailyChallengeReward::kTypePowerUps || first.mType == DailyChallengeReward::kTypeFinishers) {
        // Power-ups and finishers share one lookup, since the wording needs only the helper's
        // localized name. An amount of 2 gives the name followed by x2 under the fallback
        // template.
        FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
        VududaDezor::FervoHelper* helper = helpers ? helpers->FindByDefinition(first.mRewardId) : nullptr;
        // A reward whose helper is unknown is not named.
        if (!helper) return kelvstl::string();
        // A name does not change with its count: the count stands beside it as a label's.
        return FormatCheckedTemplate("STRID_CORE_COUNT_NAMED", "%s x%d", {GetLocalizedText(helper->GetName().c_str()), first.mAmount});
    }
    // A reward type not handled above yields no text.
    return kelvstl::string();
}

kelvstl::string PaloSceneWrapDailyChallengeView::BuildShareDescription() const {
    // The reward text is an argument of the translated template, never part of it.
    return FormatCheckedTemplate("STRID_CORE_FACEBOOK_WINDESCRIPTION_DC_REWARD", "I won %s in today's daily challenge!", {BuildRewardText()});
}

void PaloSceneWrapDailyChallengeView::ShareResult() {
    // The conditions run from the outside in: a usable network, a connection, then a login. A true
    // result means a popup has already answered the tap, so nothing more is done.
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!NARC::CommandManager::HasInstance() || !NARC::CommandManager::GetInstance()->mOnline) {
        FervoPopUpManager::ShowNetworkErrorRetryPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::HasInstance() ? SocialNetworkWrapper::GetInstance() : nullptr;
    if (!social) return;
    if (!social->IsLoggedIn()) {
        // The share waits for this login only: a failed or abandoned one clears it.
        mShareAfterLogin = true;
        // The flag is set ahead of this call, so a login that answers while the call is still
        // running already finds it. The logged-in message then runs this whole method again from
        // its first test.
        social->Login();
        return;
    }
    // The wait is over before publishing, so another login message does not share the result
    // twice.
    mShareAfterLogin = false;
    const kelvstl::string description = BuildShareDescription();
    social->PublishToWall(GetLocalizedText("STRID_CORE_GAME_NAME").c_str(), description.c_str(), "", "",
                          FacebookManager::GetDefaultPublishPictureLink().c_str(), "Daily Challenge Complete");
}

// ---- Input and messages --------------------------------------------------------------------------

void PaloSceneWrapDailyChallengeView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Buttons act on release; the other touch phases go straight to the base class below.
    if (sender && type == Widget::TouchEventType::ENDED) {
        if (sender == mButtonHome) {
            LeaveToMenu("Home");
        } else if (sender == mButtonContinue) {
            LeaveToMenu("Continue");
        } else if (sender == mButtonTryAgain) {
            NetworkUserProfile* player = WrapPlayer();
            // Having exactly the cost is enough: at a cost of 100, 100 coins start the retry and
            // 99 open the popup. A missing player also gets the popup.
            if (!player || player->CoinCount() < mRetryCost) PaloSceneManager::GetInstance()->ShowViewByName("Popup_NeedMoreCoins", nullptr);
            else RetryChallenge(false);
        } else if (sender == mButtonShare) {
            ShareResult();
        } else if (sender == mButtonTryFree) {
            // Set before the video is asked for, so its reward message is accepted. The earned
            // flag is cleared so that a reward from an earlier video cannot pay for this one.
            mFreeRetryRequested = true;
            mFreeRetryEarned = false;
            SuperSonicAdj::GetInstance()->ShowRewardedVideo("REWARD_DC_RETRY");
        }
    }
    // The base class gets the touch after the button's own action, whichever button it was.
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloSceneWrapDailyChallengeView::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case SocialNetworkWrapper::kMsgLoggedIn:
        // A login made for another reason leaves the flag unset and shares nothing.
        if (mShareAfterLogin) ShareResult();
        break;
    case SocialNetworkWrapper::kMsgLoginFailed:
    case SocialNetworkWrapper::kMsgLoginCancelled: mShareAfterLogin = false; break;
    case SuperSonicAdj::kMsgRetryVideoRewarded:
        // Only the video this screen asked for pays its retry.
        if (!mFreeRetryRequested) break;
        SuperSonicAdj::GetInstance()->CountDailyChallengeRetryOfferSurfaced();
        // The reward is only remembered here; the game starts when the video has ended, not while
        // it is still on screen.
        mFreeRetryEarned = true;
        break;
    case SuperSonicAdj::kMsgVideoEnded:
        if (mFreeRetryEarned) {
            // Both flags go before the retry starts, so one reward pays for one game.
            mFreeRetryEarned = mFreeRetryRequested = false;
            RetryChallenge(true);
        } else {
            mFreeRetryRequested = false;
            DailyChallengeStatus* status = Parts::CurrentStatus();
            // The video ended without a reward, so the offer is loaded again for this level, or
            // for 0 without a challenge. If no free video can be shown now, the coins step brings
            // the screen to its paid form.
            SuperSonicAdj::GetInstance()->LoadDailyChallengeRetrySettings(status && status->mChallenge ? status->mChallenge->mDailyChallengeLevel : 0);
            if (!SuperSonicAdj::GetInstance()->CanShowVideoForDailyChallengeRetry()) PlayStep(kAnimCoins);
        }
        break;
    case kMsgCoinsLanded:
        // The same order as at the time limit in Update: the flight ends first, then the
        // experience is shown.
        SubscribeCoinsLanded(false);
        ShowXpGain();
        break;
    default: break;
    }
    // Returned for each id, including those the switch does not handle.
    return true;
}

} // namespace Zazi::RivoriApp
