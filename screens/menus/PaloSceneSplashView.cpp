/*
 * Drives the start-up screen from the legal notice through the age gate, update check and login or
 * welcome to the next scene. AttachToScene resets the flow, Update advances it by elapsed time,
 * and touches, keys, popup answers and server messages move it on from there. SetState holds the
 * current step in mState and runs that step's entry work, which can itself move on to a further
 * state. Settings, unlocks and kill switches decide which steps a player sees, so a returning
 * player may pass from the legal notice straight to leaving. LeaveSplash makes the last choice: a
 * tutorial game, the bonus board or the main menu.
 */
#include "screens/menus/PaloSceneSplashView.h"
#include "data/json/OutsideAmount.h"

#include "services/ads/NotificationManager.h"

#include "app/KillSwitches.h"
#include "app/TextFormatting.h"
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "server/CommandManager.h"
#include "server/RivoriNetworkImageLoader.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <SDL2/SDL_keycode.h>

#include <cstdio>
#include <new>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneSplashView);

namespace {

// Without this unlock the player counts as new: CheckForcedUpdate and ContinueAfterAgeGate open
// the welcome instead of the login, and LeaveSplash starts a tutorial game.
constexpr int32_t kSplashUnlockWelcomeDone = 1022;
constexpr int32_t kSplashUnlockLaterTutorialStep = 1025;
// Shared by StartSocialLogin and PlayAsGuest: whichever is chosen first logs its telemetry step
// and adds this unlock, so the other does not log a second first choice.
constexpr int32_t kSplashUnlockFirstLoginChoice = 1150;
constexpr int32_t kSplashUnlockTutorialStarted = 1163;
constexpr int32_t kSplashUnlockBonusBoardReached = 1155;
constexpr const char* kSplashBonusBoardView = "BonusFervoBoard";
constexpr const char* kSplashPowerUpSelectionView = "PUSelection";
// Hides the skip button on the welcome, as the kWelcome entry in SetState shows.
constexpr int32_t kSplashFtueBitNoSkip = 0;
// Chooses the sandbox game over the directed one, both for the start button and in LeaveSplash.
constexpr int32_t kSplashFtueBitSandbox = 1;
// Makes the skip button complete the tutorial on the profile instead of adding two single unlocks.
constexpr int32_t kSplashFtueBitSkipCompletes = 2;
constexpr const char* kSplashUpdatePopup = "Popup_ForceUpdate";
// The two intentions travel into the popup as button answers and come back through its callback,
// where OnErrorPopupButton compares them. ShowNetworkErrorPopup also passes the dismiss one by
// hand.
constexpr const char* kSplashRetryIntention = "retryFbLogin";
constexpr const char* kSplashDismissIntention = "dismissErrorPopup";

Messaging::Server* SplashGameServer() { return GameFoundation::GameMessaging::GetServer(); }

// Without a message server the message is dropped silently, so callers need no check of their own.
void SplashSendGame(unsigned int id, void* data = nullptr) {
    if (Messaging::Server* server = SplashGameServer()) server->MessageSend(id, data);
}

JsonSettingsStore* SplashStore() { return JsonSettingsStore::GetInstance(); }

// Starts from false, so with no settings store a flag reads as not set. HasAcceptedAgeGate and the
// under-age lock both rest on that default.
bool SplashReadBool(const char16_t* key) {
    bool value = false;
    if (JsonSettingsStore* store = SplashStore()) store->TryGetBool(key, value);
    return value;
}

// Accepts the whole int32 range, so no stored number is refused for its size here; a caller that
// needs limits must apply them itself. With no store the fallback comes back.
int32_t SplashReadInt(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    if (JsonSettingsStore* store = SplashStore()) store->ReadField(key, INT32_MIN, INT32_MAX, value);
    return value;
}

// A moment in seconds; one the time rule refuses is the fallback's.
int64_t SplashReadSeconds(const char16_t* key, int64_t fallback) {
    int64_t value = fallback;
    if (JsonSettingsStore* store = SplashStore()) store->ReadTime(key, Json::OutsideAmount::Kind::kSeconds, value);
    return value;
}

// Tries to set the field and creates it only when the set reports failure, which covers the first
// write on a device. Nothing is saved here: the callers follow their writes with SaveContainer.
void SplashWriteBool(const char16_t* key, bool value) {
    JsonSettingsStore* store = SplashStore();
    if (store && !store->SetBool(key, value)) store->CreateBool(key, value);
}

NetworkUserProfile* SplashProfile() { return PaloSceneHelpers::GetNetworkUserProfile(); }

bool SplashIsUnlocked(int32_t id) {
    NetworkUserProfile* profile = SplashProfile();
    return profile && profile->IsUnlocked(id);
}

void SplashAddUnlock(int32_t id) {
    if (NetworkUserProfile* profile = SplashProfile()) profile->AddUnlock(id);
}

RivoriTelemetryCoordinator* SplashTelemetry() { return RivoriTelemetryCoordinator::GetInstance(); }

// HasInstance is asked before GetInstance, so a wrapper that does not exist yet reads as logged
// out.
bool SplashIsLoggedIn() { return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn(); }

bool SplashIsOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

void SplashShow(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void SplashEnable(palo2d::ui::Widget* widget, bool enabled) {
    if (widget) widget->setEnabled(enabled);
}

// The session owns the rules it is handed and deletes them with the next: each game gets rules of
// its own, made afresh from the data.
void SplashSetTutorialRules(const char16_t* timeKey, int32_t defaultTimeMs, const char16_t* frenzyKey) {
    // No session means nothing to configure; returning before the rules are allocated leaves
    // nothing without an owner.
    VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session) return;
    session->SetGameMode(VududaDezor::FervoGameSession::kGameModeSinglePlayer);
    auto* rules = new RivoriCore::CustomRules();
    if (!rules) return;
    // The time is in milliseconds: the default of 30000 that StartDirectedGame passes gives 30
    // seconds, the 120000 of StartSandboxGame gives two minutes. Both games fall back to a frenzy
    // size of 3.
    rules->mGameTimeMs = SplashReadInt(timeKey, defaultTimeMs);
    rules->mFrenzySize = SplashReadInt(frenzyKey, 3);
    session->SetCustomRules(rules);
}

// Heard from AttachToScene on, because cloud and link results can arrive before the player has
// touched anything.
constexpr unsigned int kSplashShowMessages[] = {PaloSceneSplashView::kMsgCloudProfileRestored, PaloSceneSplashView::kMsgCloudDownloadStarted,
                                          PaloSceneSplashView::kMsgCloudDownloadEnded, PaloSceneSplashView::kMsgLinkFailed};
// Heard only once StartSocialLogin has subscribed; until then this view does not handle a login
// result.
constexpr unsigned int kSplashLoginMessages[] = {PaloSceneSplashView::kMsgLoggedIn, PaloSceneSplashView::kMsgLoginFailed,
                                           PaloSceneSplashView::kMsgLoginEndedWithoutSession, PaloSceneSplashView::kMsgProfileReplaced};

} // namespace

// True only when this class has a named reader entry and the two custom views that LoadMembers
// casts to are registered as well.
bool PaloSceneSplashView::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneSplashView.className.empty() && FTUEFBuddyView::IsRegistered() &&
           PaloLayerNetworkLoader::IsRegistered();
}

// Returns null when either the allocation or init fails; deleting a null pointer is harmless, so
// one exit serves both. On success the widget is autoreleased, and a caller that wants to keep it
// must retain it or add it to a parent.
PaloSceneSplashView* PaloSceneSplashView::create() {
    auto* widget = new (std::nothrow) PaloSceneSplashView();
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

PaloSceneSplashView::PaloSceneSplashView() = default;

PaloSceneSplashView::~PaloSceneSplashView() {
    IPaloViewLifeCycle::UnsubscribeFromMessages(this);
    // OnViewUnload sets these pointers to null after its own release, so a view that was unloaded
    // first does not release them a second time here.
    for (palostudio::timeline::ActionTimeline* timeline : {mAgeGateTimeline, mWelcomeTimeline}) {
        if (timeline) {
            timeline->stop();
            timeline->release();
        }
    }
}

// ---- Screen pattern ------------------------------------------------------------------------------

palo2d::ui::Widget::TouchCallback PaloSceneSplashView::findTouchCallback(const kelvstl::string& name) {
    // Any other callback name gets an empty callback. The returned lambda holds a plain pointer to
    // this view.
    if (name != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

palo2d::ui::Widget::StudioEventCallback PaloSceneSplashView::findEventCallback(const kelvstl::string& name) {
    if (name != "OnEvent") return {};
    return [this](palo2d::Ref* sender, int type) { OnEvent(sender, type); };
}

// Looks up the screen's nodes by name. A missing node, or one of another type, leaves its member
// null through dynamic_cast, which is why the rest of the class tests these pointers before use. A
// node renamed in the layout therefore fails quietly: its part of the screen just stops reacting.
void PaloSceneSplashView::LoadMembers() {
    auto find = [this](const char* name) { return getChildByName(name); };
    mSlider = dynamic_cast<palo2d::ui::Slider*>(find("Slider_Fill"));
    mSliderHint = find("Sprite_SliderHint");
    mButtonConfirm = dynamic_cast<palo2d::ui::Button*>(find("Button_Confirm"));
    mTextAge = dynamic_cast<palo2d::ui::Text*>(find("Text_Age"));
    mButtonPrivacy = dynamic_cast<palo2d::ui::Button*>(find("Button_PrivacyCookiePolicy"));
    mButtonTerms = dynamic_cast<palo2d::ui::Button*>(find("Button_2"));
    mTextError = dynamic_cast<palo2d::ui::Text*>(find("Text_Error"));
    mTextLegal = dynamic_cast<palo2d::ui::Text*>(find("Text_Legal"));
    mTextAntiSpam = dynamic_cast<palo2d::ui::Text*>(find("Text_Anti_Spam"));
    mLegalLoader = dynamic_cast<PaloLayerNetworkLoader*>(find("FileNode_Loading"));
    mLoginLoader = dynamic_cast<PaloLayerNetworkLoader*>(find("ProjectNode_NetworkLoader"));
    mPanelLogin = dynamic_cast<palo2d::ui::Layout*>(find("Panel_FBLogin"));
    mButtonLogin = dynamic_cast<palo2d::ui::Button*>(find("Button_FBLogin"));
    mButtonGuest = dynamic_cast<palo2d::ui::Button*>(find("Button_Guest_Login"));
    mBuddy = dynamic_cast<FTUEFBuddyView*>(find("FileNode_FBuddy"));
    mWelcomeLayer = find("FileNode_FTUEWelcome");
    mButtonStart = dynamic_cast<palo2d::ui::Button*>(find("Button_Start"));
    mButtonSkip = dynamic_cast<palo2d::ui::Button*>(find("Button_Skip"));
    mButtonWelcomeLogin = dynamic_cast<palo2d::ui::Button*>(find("Button_FTUE_FBLogin"));
    mTextWelcomeLoginInfo = dynamic_cast<palo2d::ui::Text*>(find("Text_FBLogin_Info"));
    for (auto [file, timeline] : {std::pair{kAgeGateFile, &mAgeGateTimeline}, std::pair{kWelcomeFile, &mWelcomeTimeline}}) {
        // A timeline already held is kept, so a second call neither replaces it nor adds a
        // reference that no release would match.
        if (*timeline) continue;
        *timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(file));
        // The view's own reference keeps the timeline alive while it is not running on a node. It
        // is given back in OnViewUnload or in the destructor.
        if (*timeline) (*timeline)->retain();
    }
}

// Drops the subscriptions first, then the timelines, then the node pointers. The nodes are not
// retained by this class, so they are only set to null; leaving them would keep addresses of nodes
// that may be gone.
void PaloSceneSplashView::OnViewUnload() {
    Unregister();
    IPaloViewLifeCycle::UnsubscribeFromMessages(this);
    for (palostudio::timeline::ActionTimeline** timeline : {&mAgeGateTimeline, &mWelcomeTimeline}) {
        if (!*timeline) continue;
        (*timeline)->stop();
        (*timeline)->release();
        *timeline = nullptr;
    }
    mSlider = nullptr;
    mSliderHint = nullptr;
    mButtonConfirm = mButtonPrivacy = mButtonTerms = mButtonLogin = mButtonGuest = nullptr;
    mButtonStart = mButtonSkip = mButtonWelcomeLogin = nullptr;
    mTextAge = mTextError = mTextLegal = mTextAntiSpam = mTextWelcomeLoginInfo = nullptr;
    mLegalLoader = mLoginLoader = nullptr;
    mPanelLogin = nullptr;
    mBuddy = nullptr;
    mWelcomeLayer = nullptr;
}

// Both flags must be true: the device flag, which AcceptAge writes from the age given, and the
// kill switch that turns the lock on at all.
bool PaloSceneSplashView::AreSocialFeaturesLockedForAge() {
    return SplashReadBool(u"DeviceSettings.LockFbForUnderageUsers") && SplashReadBool(u"Killswitches.LockFbForUnderageUsers");
}

// Called when the screen is attached and again in LeaveSplash, since the identifier or the level
// can change in between. Without a profile or an identifier no key is set.
void PaloSceneSplashView::SetCrashReportKeys() {
    NetworkUserProfile* profile = SplashProfile();
    if (!profile || !profile->HasRivoriId()) return;
    CrashReporterWrapper* crashes = CrashReporterWrapper::GetInstance();
    crashes->SetCustomKey("rivoriId", profile->GetRivoriId());
    char level[16];
    // The level index counts from zero, so index 0 is reported as "1". The longest int, with its
    // sign and terminator, takes 12 of the 16 bytes.
    std::snprintf(level, sizeof(level), "%d", profile->GetLevelIndex() + 1);
    crashes->SetCustomKey("level", level);
}

// Resets what an earlier showing may have left behind: the hold time, the note that the update
// popup was shown and a waiting error popup. Writing kShown directly makes the next Update open
// the legal screen.
void PaloSceneSplashView::AttachToScene() {
    mLegalTimeMs = 0;
    mUpdatePopupShown = false;
    mErrorPopupPending = false;
    mState = kShown;
    Register();
    if (RivoriNetworkImageLoader::HasInstance()) {
        RivoriNetworkImageLoader::GetInstance()->Resume();
        RivoriNetworkImageLoader::GetInstance()->AllowCellular();
    }
    if (Messaging::Server* server = SplashGameServer()) {
        for (unsigned int id : kSplashShowMessages) {
            // The check keeps a repeated attach from adding a second handler for the same message,
            // which would run its reaction twice.
            if (!server->IsHandlerRegistered(this, id)) server->AddHandler(this, id, false, 0);
        }
    }
    SetCrashReportKeys();
    if (AreSocialFeaturesLockedForAge() && mTextAntiSpam) mTextAntiSpam->setString("STRID_CORE_FACEBOOK_UNDER13");
}

// Takes down both message lists, the login one included even when no login was started, so that a
// hidden view no longer reacts to their results.
void PaloSceneSplashView::OnViewHidden() {
    Unregister();
    if (Messaging::Server* server = SplashGameServer()) {
        for (unsigned int id : kSplashLoginMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        for (unsigned int id : kSplashShowMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

// Picks up the flow where CheckForcedUpdate stopped for the update popup. The welcome is not
// considered here, but a new player who gets as far as leaving is still sent to a tutorial game by
// LeaveSplash.
void PaloSceneSplashView::OnPopupClosed(const kelvstl::string& popupName) {
    if (popupName != kSplashUpdatePopup) return;
    PaloSceneHelpers::StartPurchaseInterface();
    SetState(SplashIsLoggedIn() ? kLeaving : kLogin);
}

// ---- States --------------------------------------------------------------------------------------

void PaloSceneSplashView::SetState(int32_t state) {
    // Asking for the current state does nothing, so a second request to leave while already
    // leaving does not change the scene twice.
    if (mState == state) return;
    // Stored before the entry work runs, because that work reads it: OnEvent ignores the slider
    // unless the state is already kAgeGate, and a nested SetState must not be overwritten
    // afterwards.
    mState = state;
    switch (state) {
    case kLegal:
        PlayAnimation("animation_NothingToLegal");
        if (mLegalLoader) {
            // Its spinner and caption stand at shares of the layer: the layer takes the screen's
            // size, without which they stood in the bottom-left corner, half off the window.
            mLegalLoader->SetLayerSize(getContentSize());
            mLegalLoader->Show();
        }
        break;
    case kAgeGate:
        PlayAnimation("animation_LegalToCoppa");
        // The slider starts at its entry value before the age is read from it, so that the age
        // shown and confirmed is the one the slider shows.
        if (mSlider) mSlider->setPercent(kAgeGateStartPercent);
        // Called by hand so that the age, its text and the confirm button are set before the
        // player moves anything. A null slider is turned away by the first check in OnEvent.
        OnEvent(mSlider, static_cast<int>(palo2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED));
        break;
    case kLogin:
        // Sent before the choice below, so the check is requested even when the login is not
        // offered and the flow leaves at once.
        SplashSendGame(kMsgCloudSaveCheck);
        if (ShouldOfferSocialLogin()) {
            PlayAnimation("animation_LegalToLogin");
            SplashSendGame(kMsgMenuMusic);
        } else {
            // Runs the whole leaving step before it returns; the error text is then still hidden
            // below, with mState already kLeaving.
            SetState(kLeaving);
        }
        SplashShow(mTextError, false);
        break;
    case kWelcome: {
        SplashSendGame(kMsgCloudSaveCheck);
        // The flags are refreshed before any is read, so that the skip button and the event follow
        // the current settings.
        KillSwitches::UpdateFtueFlags();
        const bool noSkip = KillSwitches::IsFtueFlagSet(kSplashFtueBitNoSkip);
        if (KillSwitches::AnyFtueFlagSet() && noSkip) SplashTelemetry()->LogEvent60010(0, 0);
        SplashShow(mButtonSkip, !noSkip);
        SplashShow(mPanelLogin, false);
        SplashShow(mWelcomeLayer, true);
        PlayAnimation("animation_FTUE_Welcome");
        break;
    }
    case kUpdateCheck: CheckForcedUpdate(); break;
    case kLeaving:
        // The message and the milestone go out before LeaveSplash, which starts the change to
        // another scene.
        SplashSendGame(kMsgSplashLeaving);
        SplashTelemetry()->LogStartupMilestone(kMilestoneLeaving);
        LeaveSplash();
        break;
    default: break;
    }
}

// Stopping the view's actions first leaves one timeline at a time running on it. Loop -1 repeats
// without end, 0 plays once. The timeline must not be null, which the callers check.
void PaloSceneSplashView::PlayTimeline(palostudio::timeline::ActionTimeline* timeline, const char* name, bool loop) {
    stopAllActions();
    runAction(timeline);
    timeline->play(name, loop ? -1 : 0);
}

void PaloSceneSplashView::PlayAnimation(const kelvstl::string& name) {
    // Uses the owner's timeline, not the two held by this class. With no owner there is none, and
    // the animation counts as finished at once.
    palostudio::timeline::ActionTimeline* timeline = GetOwner() ? GetOwner()->GetTimeline() : nullptr;
    if (!timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) {
        // The flow never waits for an animation the file lacks.
        OnAnimationFinished(name);
        return;
    }
    PlayTimeline(timeline, name.c_str(), false);
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    // The name arrives by reference but is captured as a copy, so it is still valid when the
    // animation ends, long after the caller's string is gone.
    timeline->setAnimationFinishedCallback([this, name, timeline](kelvstl::string) {
        // Clearing the callback ends this lambda: what it needs is copied out first.
        PaloSceneSplashView* self = this;
        const kelvstl::string finished = name;
        timeline->setAnimationFinishedCallback({});
        self->OnAnimationFinished(finished);
    });
}

// Only the move into the age gate has a sequel: the slider's looping hint. It also starts when
// that animation is missing, since PlayAnimation then calls here directly.
void PaloSceneSplashView::OnAnimationFinished(const kelvstl::string& name) {
    if (name != "animation_LegalToCoppa") return;
    if (mAgeGateTimeline && mAgeGateTimeline->hasAnyAnimationInfo() && mAgeGateTimeline->hasAnimationInfo("animation_SliderLoop")) {
        PlayTimeline(mAgeGateTimeline, "animation_SliderLoop", true);
    }
}

// Runs each tick in a fixed order: a waiting error popup, the first step out of kShown, the slider
// glow, then the end of the legal hold. The time counter grows in all states but is only compared
// in kLegal.
void PaloSceneSplashView::Update(int64_t nowMs, int32_t tickMs) {
    IFTUEScripter::Update(nowMs, tickMs);
    mLegalTimeMs += tickMs;
    // An error that could not be shown because another popup was open is tried again each tick.
    // The rest of the flow waits until ShowNetworkErrorPopup gets far enough to clear the flag.
    if (mErrorPopupPending) {
        ShowNetworkErrorPopup("STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION");
        return;
    }
    // Leaves kShown on the first tick after attaching, so the milestone is logged once per
    // showing. The same tick already counts towards the hold.
    if (mState == kShown) {
        SetState(kLegal);
        SplashTelemetry()->LogStartupMilestone(kMilestoneLegalShown);
    }
    // The knob takes its place on the bar when the slider is first drawn, after the gate set its
    // start: the glow follows it there.
    if (mState == kAgeGate) PlaceSliderHint();
    if (mState != kLegal || mLegalTimeMs < kLegalHoldMs) return;
    if (mLegalLoader) mLegalLoader->Hide();
    mLegalTimeMs = 0;
    SplashTelemetry()->LogStartupMilestone(kMilestoneLegalOver);
    // Three ways on: an earlier answer goes to the update check, a required gate is shown, and
    // otherwise the gate is skipped and recorded.
    if (HasAcceptedAgeGate()) {
        if (mState != kUpdateCheck) {
            // Sets the state by hand and runs the check itself, which comes to the same as
            // entering kUpdateCheck through SetState.
            mState = kUpdateCheck;
            CheckForcedUpdate();
        }
    } else if (IsAgeGateRequired()) {
        SetState(kAgeGate);
    } else {
        SkipAgeGate();
    }
}

// ---- Age gate ------------------------------------------------------------------------------------

bool PaloSceneSplashView::HasAcceptedAgeGate() { return SplashReadBool(u"DeviceSettings.HasAcceptedCoppa"); }

bool PaloSceneSplashView::IsAgeGateRequired() const {
    // A date the time rule refuses is none: the gate stays.
    const int64_t start = SplashReadSeconds(u"Killswitches.COPPAKillswitchStartDate", -1);
    // The gate is waived from the start up to, but not including, the end. With 100 and 200, a
    // time of 150 waives it, while 99 and 200 both require it. With both dates absent the values
    // are -1, and any server time from 0 up requires it.
    const int64_t end = SplashReadSeconds(u"Killswitches.COPPAKillswitchEndDate", -1);
    const int64_t now = TimeManager::GetServerTime();
    return now < start || now >= end;
}

void PaloSceneSplashView::OnEvent(palo2d::Ref* sender, int eventType) {
    // A null sender is refused first, as it would otherwise equal a missing slider. Outside the
    // age gate slider events are ignored, so the age cannot change after it was confirmed.
    if (!sender || sender != mSlider || mState != kAgeGate) return;
    if (eventType != static_cast<int>(palo2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED)) return;
    // The percentage is the age itself, without scaling: a slider at 34 means 34 years. Zero
    // stands for no answer and keeps the confirm button disabled.
    mAge = mSlider->getPercent();
    SplashEnable(mButtonConfirm, mAge != 0);
    if (mTextAge) mTextAge->setString(PaloSceneHelpers::FormatNumberWithSeparator(mAge, 1), true);
    PlaceSliderHint();
}

void PaloSceneSplashView::PlaceSliderHint() {
    // The glow asks for the knob to be moved: it stays on the knob wherever the knob goes,
    // not at a place of its own beside the slider.
    palo2d::Node* knob = mSlider ? mSlider->getSlidBallRenderer() : nullptr;
    if (!mSliderHint || !knob || !knob->getParent() || !mSliderHint->getParent()) return;
    // The knob and the glow can have different parents, so the position goes through world space
    // instead of being copied.
    const palo2d::Vec2 at = knob->getParent()->convertToWorldSpace(knob->getPosition());
    mSliderHint->setPosition(mSliderHint->getParent()->convertToNodeSpace(at));
}

// Stores the age in the profile, then the gate and lock flags in the device settings, and saves
// these once after both writes. The login buttons are locked before the flow moves on, so that a
// login offered next already respects the age.
void PaloSceneSplashView::AcceptAge() {
    if (NetworkUserProfile* profile = SplashProfile()) {
        profile->SetAge(mAge);
        profile->ApplyAgeSettings();
    }
    SplashWriteBool(u"DeviceSettings.HasAcceptedCoppa", true);
    NetworkUserProfile* profile = SplashProfile();
    // Reads the age back from the profile, so the lock follows what was really stored; a profile
    // without a stored age counts as 0. With no profile the slider's age is used.
    const int32_t age = profile ? profile->GetPlayerDataIntOr(u"Age", 0) : mAge;
    // The comparison is strict: an age equal to the limit is not locked.
    SplashWriteBool(u"DeviceSettings.LockFbForUnderageUsers", age < kUnderAgeLimit);
    if (JsonSettingsStore* store = SplashStore()) store->SaveContainer(u"DeviceSettings", false);
    PaloSceneHelpers::ApplyUnderAgeSocialLock(mButtonLogin);
    PaloSceneHelpers::ApplyUnderAgeSocialLock(mButtonWelcomeLogin);
    ContinueAfterAgeGate();
}

void PaloSceneSplashView::SkipAgeGate() {
    // Inside the kill-switch window the gate is not asked: that is recorded as such, and no age
    // the player did not give is stored, sent or handed to the services.
    mAge = kSkippedGateAge;
    // Step 1 with choice 2 marks a skipped gate; the confirm button logs step 1 with choice 1 and
    // the age.
    SplashTelemetry()->LogFtueStep(1, 2, kelvstl::string());
    SplashWriteBool(u"DeviceSettings.HasAcceptedCoppa", true);
    SplashWriteBool(u"DeviceSettings.AgeGateSkipped", true);
    if (JsonSettingsStore* store = SplashStore()) store->SaveContainer(u"DeviceSettings", false);
    ContinueAfterAgeGate();
}

// Shared end of both gate paths. A new player goes straight to the welcome without an update
// check; on a later start the accepted flag makes Update run that check first.
void PaloSceneSplashView::ContinueAfterAgeGate() {
    if (!SplashIsUnlocked(kSplashUnlockWelcomeDone)) {
        OpenWelcomeScreen();
    } else if (mState != kUpdateCheck) {
        mState = kUpdateCheck;
        CheckForcedUpdate();
    }
    PaloSceneHelpers::StartPurchaseInterface();
}

// ---- Update check, login and welcome -------------------------------------------------------------

void PaloSceneSplashView::CheckForcedUpdate() {
    // Once the popup was shown, further calls do nothing until the screen is attached again, so it
    // cannot be opened twice in one showing.
    if (mUpdatePopupShown) return;
    VersionManager* versions = VersionManager::GetInstance();
    // The versions are read before the question below, which is answered from them.
    versions->ReadVersions();
    if (versions->IsUpdateRequired()) {
        mUpdatePopupShown = true;
        // The argument is the number 1 carried in a pointer-sized value, not an address; it must
        // not be dereferenced.
        PaloSceneManager::GetInstance()->ShowViewByName(kSplashUpdatePopup, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
        // Stops the flow here without starting the purchase interface; OnPopupClosed does both
        // when the popup goes.
        return;
    }
    if (SplashIsUnlocked(kSplashUnlockWelcomeDone)) SetState(SplashIsLoggedIn() ? kLeaving : kLogin);
    else OpenWelcomeScreen();
    PaloSceneHelpers::StartPurchaseInterface();
}

// A limit of -1, also the value when none is set, means no limit. With a limit of 3 the login is
// offered at counts up to 2 and no longer at 3. A player who never chose guest has -1 and is still
// below any limit of 0 or more.
bool PaloSceneSplashView::ShouldOfferSocialLogin() {
    const int32_t max = SplashReadInt(u"FacebookCoefficients.MaxNoOfTimesFBLoginScreen", -1);
    const int32_t count = SplashReadInt(u"DeviceSettings.NumOfTimesUserPressedLater", -1);
    return max == -1 || count < max;
}

void PaloSceneSplashView::OpenWelcomeScreen() {
    // Comes first, because entering kWelcome shows the layer and starts the screen animation that
    // the layer's own intro must run beside.
    SetState(kWelcome);
    // The age lock is tested first: an under-age player gets the explaining text even where no
    // social network is set up.
    if (AreSocialFeaturesLockedForAge() && mTextWelcomeLoginInfo) mTextWelcomeLoginInfo->setString("STRID_CORE_FACEBOOK_UNDER13");
    // Progress kept on every device needs a social network: where none is set up the welcome
    // promises nothing of it (its Log in says so when pressed).
    else if (!SocialNetworkAvailable() && mTextWelcomeLoginInfo) mTextWelcomeLoginInfo->setVisible(false);
    if (mWelcomeTimeline && mWelcomeTimeline->hasAnyAnimationInfo() && mWelcomeTimeline->hasAnimationInfo("animation_FTUE_Intro")) {
        // The welcome layer plays its own intro: run on the screen, it would stop the screen's
        // animation that brings the layer in, leaving the layer shrunk towards its corner.
        if (mWelcomeLayer) {
            mWelcomeLayer->stopAllActions();
            mWelcomeLayer->runAction(mWelcomeTimeline);
            mWelcomeTimeline->play("animation_FTUE_Intro", 0);
        } else {
            PlayTimeline(mWelcomeTimeline, "animation_FTUE_Intro", false);
        }
    }
    SplashSendGame(kMsgMenuMusic);
    SplashShow(getChildByName("FileNode_WelcomePopup"), true);
    if (mBuddy) {
        // The spawn state ends in the idle loop by itself.
        mBuddy->PlayState("FBuddy_Spawn");
    }
}

// Runs on every login attempt, a retry included; the registration check keeps the handlers single.
void PaloSceneSplashView::SubscribeLogin() {
    Messaging::Server* server = SplashGameServer();
    if (!server) return;
    for (unsigned int id : kSplashLoginMessages) {
        if (!server->IsHandlerRegistered(this, id)) server->AddHandler(this, id, false, 0);
    }
}

void PaloSceneSplashView::SetLoginButtonsEnabled(bool enabled) {
    SplashEnable(mButtonLogin, enabled);
    SplashEnable(mButtonGuest, enabled);
}

void PaloSceneSplashView::ShowLoginLoader(bool visible) {
    if (!mLoginLoader) return;
    if (visible) mLoginLoader->Show();
    else mLoginLoader->Hide();
}

// Offline, nothing is requested and the error is shown instead. If a generic popup is still open,
// as it can be when its own retry button leads here, the error is put off through
// mErrorPopupPending and Update shows it later.
void PaloSceneSplashView::StartSocialLogin() {
    if (!SplashIsOnline()) {
        if (PaloSceneManager::GetInstance()->IsViewOpen(kelvstl::string(PaloSceneGenericPopup::kViewName))) mErrorPopupPending = true;
        else ShowNetworkErrorPopup("STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION");
        return;
    }
    // Subscribes before the request is sent at the end, so that an answer given during the send is
    // not missed.
    SubscribeLogin();
    SetLoginButtonsEnabled(false);
    ShowLoginLoader(true);
    if (mTextError) {
        mTextError->setString("STRID_CORE_LOGIN_LOADING");
        mTextError->setVisible(true);
    }
    if (!SplashIsUnlocked(kSplashUnlockFirstLoginChoice)) {
        SplashTelemetry()->LogFtueStep(2, 3, kelvstl::string());
        SplashAddUnlock(kSplashUnlockFirstLoginChoice);
    }
    SplashSendGame(kMsgRequestLogin);
}

// Counts the guest choice before leaving, because ShouldOfferSocialLogin compares this number with
// its limit on later starts. The first press reads the fallback 0 and stores 1.
void PaloSceneSplashView::PlayAsGuest() {
    JsonSettingsStore* store = SplashStore();
    const int32_t count = SplashReadInt(u"DeviceSettings.NumOfTimesUserPressedLater", 0) + 1;
    if (store && !store->SetInt(u"DeviceSettings.NumOfTimesUserPressedLater", count)) store->CreateInt(u"DeviceSettings.NumOfTimesUserPressedLater", count);
    if (store) store->SaveContainer(u"DeviceSettings", false);
    if (!SplashIsUnlocked(kSplashUnlockFirstLoginChoice)) {
        SplashTelemetry()->LogFtueStep(2, 4, kelvstl::string());
        SplashAddUnlock(kSplashUnlockFirstLoginChoice);
    }
    // Switched off before leaving, so that a second press cannot count the choice again while the
    // scene changes.
    SetLoginButtonsEnabled(false);
    ShowLoginLoader(true);
    SetState(kLeaving);
    SplashSendGame(kMsgPlayAsGuest);
}

void PaloSceneSplashView::ShowNetworkErrorPopup(const char* text, const char* header) {
    // Outside login and welcome there is nothing to give back or retry, so a late failure is
    // ignored. A waiting popup stays waiting in that case.
    if (mState != kLogin && mState != kWelcome) return;
    // The popup's cross closes it without an answer: the welcome is given back before it opens,
    // so that no way of closing it leaves Log in and Play switched off under a turning loader.
    OnErrorPopupButton(kSplashDismissIntention);
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    // Another generic popup is open: the method returns without clearing mErrorPopupPending, so an
    // error already waiting is tried again on the next tick.
    if (scenes->IsViewOpen(kelvstl::string(PaloSceneGenericPopup::kViewName))) return;
    mErrorPopupPending = false;
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    if (!info) return;
    // A login on a system without a social network has nothing to retry: the popup says so, and
    // its one button, the cross, leaves the player where he was.
    const bool nothingToReach = !SocialNetworkAvailable();
    info->SetHeader(nothingToReach ? "STRID_CORE_LOGIN_SOCIAL" : header, false);
    // Without a social network the caller's text is replaced, since a network or login error would
    // be misleading there.
    info->SetContent(nothingToReach ? "STRID_CORE_LOGIN_NOSOCIALNETWORK" : text, false);
    if (!nothingToReach) {
        if (PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create()) {
            buttons->SetYesButton("STRID_CORE_TOURNAMENTS_RETRY", false, kSplashRetryIntention);
            buttons->SetNoButton("STRID_CORE_GENERIC_CANCEL", false, kSplashDismissIntention);
            info->SetButtonInfo(buttons);
        }
        // Set only when there is something to retry. It captures this view, since the answer
        // changes the view's buttons and loader.
        info->mCallback = [this](kelvstl::string intention) { OnErrorPopupButton(intention); };
    }
    scenes->ShowViewByName(kelvstl::string(PaloSceneGenericPopup::kViewName), info);
}

// Retry starts the whole login again, with its online check. Dismiss brings back the buttons,
// loader and text. Any other answer is ignored.
void PaloSceneSplashView::OnErrorPopupButton(const kelvstl::string& intention) {
    if (intention == kSplashRetryIntention) {
        StartSocialLogin();
    } else if (intention == kSplashDismissIntention) {
        SetLoginButtonsEnabled(true);
        ShowLoginLoader(false);
        SplashShow(mTextError, false);
    }
}

// ---- Leaving -------------------------------------------------------------------------------------

void PaloSceneSplashView::LeaveForMainMenu() {
    Messaging::Server* server = SplashGameServer();
    // Without a server the scene change cannot be asked for, so the notes are not scheduled
    // either.
    if (!server) return;
    // The tutorial and viral notes of the player's stage: past the rating prompt's session count,
    // the later list.
    NetworkUserProfile* player = CurrentNetworkProfile();
    int32_t threshold = 0;
    JsonSettingsStore::GetInstance()->ReadField("GameDesignerCoefficients.BaseNumberOfSessionsBeforeRatingPrompt", INT32_MIN, INT32_MAX, threshold);
    // The comparison is strict and uses the zero-based level index: with a threshold of 5, index 5
    // gives false and 6 gives true. Without a profile the answer is false.
    NotificationManager::GetInstance()->ScheduleViralPopupNotes(player && player->GetLevelIndex() > threshold);
    // The target scene travels as the hash of its name, so the name must match the registered
    // scene exactly.
    server->MessagePost(kMsgChangeScene, new Messaging::MessageBasicRC<1>(static_cast<intptr_t>(PaloSceneHelpers::HashString("CoverFlow"))));
}

// All conditions must hold: the unlock, a loaded board, a profile with at least one spin and a
// synchronised clock. The null checks stand before the calls they protect.
bool PaloSceneSplashView::BonusBoardWaits() {
    NetworkUserProfile* player = CurrentNetworkProfile();
    TimeManager* time = TimeManager::HasInstance() ? TimeManager::GetInstance() : nullptr;
    return SplashIsUnlocked(kSplashUnlockBonusBoardReached) && BubbleNotificationManager::IsBonusBoardLoaded() && player &&
           player->GetSpins() > 0 && time && time->IsSynchronised();
}

// Changes the scene through the scene manager directly, where LeaveForMainMenu posts a message,
// then schedules the same notes by the same level rule.
void PaloSceneSplashView::LeaveForBonusBoard() {
    PaloSceneManager::GetInstance()->ChangeScene(kelvstl::string(kSplashBonusBoardView), true);
    NetworkUserProfile* player = CurrentNetworkProfile();
    int32_t threshold = 0;
    JsonSettingsStore::GetInstance()->ReadField("GameDesignerCoefficients.BaseNumberOfSessionsBeforeRatingPrompt", INT32_MIN, INT32_MAX, threshold);
    NotificationManager::GetInstance()->ScheduleViralPopupNotes(player && player->GetLevelIndex() > threshold);
}

// Decides where the player goes, and the order matters. A player without the welcome unlock gets a
// tutorial game, sandbox or directed by flag. One who lacks only the later step gets the sandbox
// if the flag is set. The others get the bonus board when it waits, or else the main menu.
void PaloSceneSplashView::LeaveSplash() {
    SetCrashReportKeys();
    if (Messaging::Server* server = SplashGameServer()) server->MessagePost(kMsgViralPopupCheck);
    if (!SplashIsUnlocked(kSplashUnlockWelcomeDone)) {
        if (KillSwitches::IsFtueFlagSet(kSplashFtueBitSandbox)) StartSandboxGame();
        else StartDirectedGame();
        return;
    }
    if (!SplashIsUnlocked(kSplashUnlockLaterTutorialStep) && KillSwitches::IsFtueFlagSet(kSplashFtueBitSandbox)) {
        StartSandboxGame();
        return;
    }
    if (BonusBoardWaits()) LeaveForBonusBoard();
    else LeaveForMainMenu();
}

// Prepares the session completely before posting the scene change: rules first, then the mark that
// the next game is the directed tutorial. The game scene opens without a power-up choice.
void PaloSceneSplashView::StartDirectedGame() {
    SplashAddUnlock(kSplashUnlockTutorialStarted);
    SplashSetTutorialRules(u"Tutorial.DirectedGameFreePlayTimeMs", 30000, u"Tutorial.DirectedGameFrenzySize");
    if (VududaDezor::FervoGameSession* session = ProfileGameSession::Attach()) session->SetDirectedTutorialNext(true);
    SplashTelemetry()->LogFtueStep(2, 6, kelvstl::string());
    if (Messaging::Server* server = SplashGameServer()) server->MessagePost(kMsgShowGameScene);
}

// Completes the tutorial intro on the profile before play, unlike the directed game, which only
// adds its started unlock. The player goes to the power-up selection, not straight into the game.
void PaloSceneSplashView::StartSandboxGame() {
    SplashTelemetry()->LogEvent60010(1, 1);
    if (NetworkUserProfile* profile = SplashProfile()) profile->CompleteTutorialIntro();
    SplashSetTutorialRules(u"Tutorial.FTUE_3_5.Sanbox2PlayTimeMs", 120000, u"Tutorial.FTUE_3_5.Sandbox2FrenzySize");
    // Clears earlier choices before the selection screen opens, so that it does not begin with
    // power-ups left from another game.
    if (VududaDezor::FervoGameSession* session = ProfileGameSession::Attach()) session->ClearChosenPowerUps();
    if (Messaging::Server* server = SplashGameServer()) {
        server->MessagePost(kMsgChangeScene, new Messaging::MessageBasicRC<1>(static_cast<intptr_t>(PaloSceneHelpers::HashString(kSplashPowerUpSelectionView))));
    }
}

// ---- Input ---------------------------------------------------------------------------------------

void PaloSceneSplashView::OpenLegalLink(const char* stringId) {
    // The address is translated data: it opens only as an https link to an allowed host, through
    // the browser launcher.
    PaloSceneHelpers::OpenWebAddress(GetLocalizedText(stringId));
}

void PaloSceneSplashView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED && dynamic_cast<palo2d::ui::Button*>(sender)) {
        // The sound plays for any button, even when its press is ignored below because of the
        // state. The cast is needed because the message takes a non-const pointer.
        SplashSendGame(kMsgPlaySound, const_cast<char*>(PaloScreenWidgetBase::kTapSound));
    }
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // Only a finished touch gets this far. Members of missing buttons are null and cannot match,
    // since the sender was checked.
    if (sender == mButtonConfirm && mState == kAgeGate) {
        // Logged before AcceptAge, while mAge still holds the confirmed slider value.
        SplashTelemetry()->LogFtueStep(1, 1, FormatCheckedTemplate(nullptr, "%d", {mAge}));
        AcceptAge();
    } else if (sender == mButtonWelcomeLogin) {
        KillSwitches::UpdateFtueFlags();
        StartSocialLogin();
    } else if (sender == mButtonLogin) {
        StartSocialLogin();
    } else if (sender == mButtonGuest) {
        PlayAsGuest();
    } else if (sender == mButtonStart) {
        // The flags are refreshed at the press, so a setting that arrived while the welcome was
        // open still decides which game starts.
        KillSwitches::UpdateFtueFlags();
        if (KillSwitches::IsFtueFlagSet(kSplashFtueBitSandbox)) StartSandboxGame();
        else StartDirectedGame();
    } else if (sender == mButtonSkip) {
        KillSwitches::UpdateFtueFlags();
        if (KillSwitches::IsFtueFlagSet(kSplashFtueBitSkipCompletes)) {
            if (NetworkUserProfile* profile = SplashProfile()) {
                profile->CompleteTutorialIntro();
                profile->UnlockTutorialSteps();
            }
            SplashTelemetry()->LogEvent60010(2, 2);
        } else {
            // Both unlocks are needed: the first ends the new-player path, the second marks the
            // tutorial as started, as StartDirectedGame would have done.
            SplashAddUnlock(kSplashUnlockWelcomeDone);
            SplashAddUnlock(kSplashUnlockTutorialStarted);
            SplashTelemetry()->LogFtueStep(2, 7, kelvstl::string());
        }
        // Goes to the main menu directly, without the bonus board choice that LeaveSplash would
        // make.
        LeaveForMainMenu();
    } else if (sender == mButtonPrivacy && mState == kAgeGate) {
        OpenLegalLink("STRID_CORE_LEGAL_PP");
    } else if (sender == mButtonTerms && mState == kAgeGate) {
        OpenLegalLink("STRID_CORE_LEGAL_TOS");
    }
}

bool PaloSceneSplashView::OnKeyPressed(int32_t key) {
    // A key does what the touch on the shown control does, and only while it takes touches.
    auto press = [this](palo2d::ui::Button* button) {
        if (!button || !button->isVisible() || !button->isEnabled()) return false;
        OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
        return true;
    };
    if (mState == kAgeGate) {
        // At age 0 the confirm button is disabled, so Return reports the key as not handled.
        if (key == SDLK_RETURN) return press(mButtonConfirm);
        int32_t step = 0;
        if (key == SDLK_LEFT) step = -kAgeKeyStep;
        else if (key == SDLK_RIGHT) step = kAgeKeyStep;
        else if (key == SDLK_DOWN) step = -kAgeKeyLongStep;
        else if (key == SDLK_UP) step = kAgeKeyLongStep;
        // A step of 0 means the key was none of the four arrows; it is left unhandled for others,
        // as is any arrow while the slider is disabled.
        if (step == 0 || !mSlider || !mSlider->isEnabled()) return false;
        mSlider->movePercentBy(step);
        return true;
    }
    if (mState == kWelcome && key == SDLK_RETURN) return press(mButtonStart);
    // The choice of a later start: Return is the green button, as on the welcome.
    if (mState == kLogin && key == SDLK_RETURN) return press(mButtonGuest);
    return false;
}

bool PaloSceneSplashView::HandleMessage(unsigned int id, void* data) {
    // The base class sees each message first, including those this view ignores.
    IFTUEScripter::HandleMessage(id, data);
    switch (id) {
    // Accepted in any state: once a cloud profile is restored, the remaining steps are passed
    // over.
    case kMsgCloudProfileRestored: SetState(kLeaving); break;
    case kMsgCloudDownloadStarted:
        // Buttons off and loader on until the matching end message undoes both, so that no login
        // or guest choice is made during the download.
        SetLoginButtonsEnabled(false);
        ShowLoginLoader(true);
        break;
    case kMsgCloudDownloadEnded:
        SetLoginButtonsEnabled(true);
        ShowLoginLoader(false);
        SplashShow(mTextError, false);
        break;
    case kMsgLoginFailed: ShowNetworkErrorPopup("STRID_CORE_LOGIN_ERROR"); break;
    // A login the player turned down reached the service: it says so, with the same retry.
    case kMsgLoginEndedWithoutSession: ShowNetworkErrorPopup("STRID_CORE_LOGIN_CANCELLED", "STRID_CORE_LOGIN_CANCELLED_TITLE"); break;
    case kMsgProfileReplaced: {
        // Leaves only for a real login made from the login or welcome step; a profile replaced at
        // another moment does not cut the flow short.
        if (!SplashIsLoggedIn() || (mState != kLogin && mState != kWelcome)) break;
        kelvstl::string linked;
        if (JsonSettingsStore* store = SplashStore()) store->TryGetString(u"PlayerData.FacebookId", linked);
        // The new profile must be linked to the account now logged in. The empty check stands
        // first, so a missing link cannot match an empty user id.
        if (!linked.empty() && linked == SocialNetworkWrapper::GetInstance()->GetUserId()) SetState(kLeaving);
        break;
    }
    case kMsgLinkFailed:
        // Matters only while the legal screen is up; in later states the buttons and loader belong
        // to the login under way.
        if (mState != kLegal) break;
        SetLoginButtonsEnabled(true);
        ShowLoginLoader(false);
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
