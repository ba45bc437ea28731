/*
 * Decides when banners and interstitials appear, and keeps the game told about it. Update polls
 * the current view and drives the banner through its states, while interstitials start from
 * explicit calls, from the end of a game or from a failed video ad. Both kinds depend on shared
 * flags for background, marketing content and a showing interstitial, which HandleMessage and the
 * bridge's callbacks maintain. The two configurations hold a current placement name that selects
 * the settings keys, so it is set before they are asked anything. Init must run before messages
 * and callbacks arrive, and Shutdown undoes its registrations.
 */
#include "services/ads/AdsManager.h"

#include "services/ads/GoogleIMAiOS.h"
#include "services/ads/VideoAdAdapter.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include "audio/AudioSession.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp::Ads {

namespace {

// In the order Init adds them.
constexpr uint32_t kAdsManagerMessages[] = {
    AdsManager::kMsgTutorialGameEnded,
    AdsManager::kMsgGameEnded,
    AdsManager::kMsgBecameActive,
    AdsManager::kMsgWillResignActive,
    AdsManager::kMsgWillEnterForeground,
    AdsManager::kMsgEnteredBackground,
    GoogleIMAiOS::kMsgVideoAdFinished,
    GoogleIMAiOS::kMsgVideoAdFinishedForTelemetry,
    GoogleIMAiOS::kMsgVideoAdFailed,
    AdsManager::kMsgMarketingContentShown,
    AdsManager::kMsgMarketingContentClosed,
    AdsManager::kMsgLoadFinished,
};

// The scene set the splash screen belongs to.
constexpr const char* kSplashState = "SplashState";

} // namespace

AdsManager::AdsManager() = default;

AdsManager::~AdsManager() {
    if (GoogleMobileAdsWrapper::HasInstance()) GoogleMobileAdsWrapper::GetInstance()->RemoveListener(this);
    // Shutdown clears the flag, so this removal runs only when the object is destroyed while still
    // listening.
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
}

void AdsManager::Init() {
    GoogleMobileAdsWrapper::GetInstance()->AddListener(this);
    GetVideoAdAdapter()->Initialize();
    if (!IsRegistered()) Register();
    // The flag keeps a second Init from adding the handlers twice. Without a message server it
    // stays false, so a later Init can still add them.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer(); server && !mListening) {
        for (uint32_t id : kAdsManagerMessages) server->AddHandler(this, id, false, 0);
        mListening = true;
    }
    mCurrentBannerState = kBannerNone;
    mBannerConfig.LoadSettings();
    mInterstitialConfig.LoadFrequencyBracket();
}

void AdsManager::Shutdown() {
    if (GoogleMobileAdsWrapper::HasInstance()) GoogleMobileAdsWrapper::GetInstance()->RemoveListener(this);
    if (IsRegistered()) Unregister();
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer(); server && mListening) {
        // Walks the same table as Init, so an id added there is both registered and removed; it
        // then needs only a case in HandleMessage.
        for (uint32_t id : kAdsManagerMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mListening = false;
    GetVideoAdAdapter()->Shutdown();
}

VideoAdAdapter* AdsManager::GetVideoAdAdapter() { return VideoAdAdapter::GetInstance(); }

kelvstl::string AdsManager::CurrentViewName() {
    ISceneViews* scenes = StatsLinks::Get().mScenes;
    return scenes ? scenes->GetActiveViewName() : kelvstl::string();
}

// ---- The banner decision ----------------------------------------------------------------------

void AdsManager::Update(int64_t, int32_t tickMs) {
    mLastSeenViewName = CurrentViewName();
    // A video ad asked for at another view would interrupt whatever the player went on to.
    if (VideoAdAdapter::HasInstance() && mLastSeenViewName != mVideoRequestView &&
        VideoAdAdapter::GetInstance()->IsRequestPending()) {
        VideoAdAdapter::GetInstance()->CancelPendingRequest();
    }
    // The full check is skipped while the view is unchanged and the interval has not passed. A new
    // view fails the first test and is checked in the same tick, so a banner does not linger where
    // it is not allowed.
    if (mLastSeenViewName == mBannerConfig.GetCurrentPlacementName() && mTimeSinceBannerCheckMs < kBannerCheckIntervalMs) {
        mTimeSinceBannerCheckMs += tickMs;
        mTimeSinceBannerRefreshMs += tickMs;
        return;
    }
    // Comes before CanShow and GetUnitId because the placement keys are built from this name. It
    // is also what the next tick compares its view with.
    mBannerConfig.SetPlacementName(mLastSeenViewName);
    const bool videoPlaying = VideoAdAdapter::HasInstance() && VideoAdAdapter::GetInstance()->IsPlaying();
    const bool canShow = mBannerConfig.CanShow() == 1 && !mIsInBackground && !mInterstitialConfig.IsInterstitialShowing() &&
                         !videoPlaying && !mIsMarketingContentShown;
    GoogleMobileAdsWrapper* bridge = GoogleMobileAdsWrapper::GetInstance();
    if (canShow) {
        // The unit id is read at the first check that allows a banner and then reused, so later
        // views share one banner even though their placement names differ.
        if (!mBannerUnitIdRead) {
            mBannerUnitIdOfRun = mBannerConfig.GetUnitId();
            mBannerUnitIdRead = true;
        }
        const char* unitId = mBannerUnitIdOfRun.c_str();
        if (!bridge->IsBannerCreated(unitId)) {
            // Creating and showing happen in separate checks: this one only requests the banner,
            // and a later check that finds it created shows it.
            bridge->CreateBanner(unitId, kBannerSize, kBannerGravity);
            mCurrentBannerState = kBannerRequested;
        } else {
            if (mCurrentBannerState != kBannerShown) {
                bridge->ShowBanner(unitId);
                mBannerConfig.SetBannerUnitId(mBannerUnitIdOfRun);
                mCurrentBannerState = kBannerShown;
                // The manual refresh interval is counted from the moment the banner is shown, so
                // time spent hidden does not trigger a refresh at once.
                mTimeSinceBannerRefreshMs = 0;
            }
            if (mBannerConfig.IsManualRefreshEnabled() &&
                mTimeSinceBannerRefreshMs >= mBannerConfig.GetManualRefreshTimeInMS()) {
                bridge->RefreshBanner(unitId);
                mTimeSinceBannerRefreshMs = 0;
            }
        }
    } else if (mCurrentBannerState != kBannerHidden) {
        bridge->HideBanner(mBannerConfig.GetBannerUnitId().c_str());
        mBannerConfig.SetBannerUnitId(kelvstl::string());
        mCurrentBannerState = kBannerHidden;
    }
    // Starts the count with the current tick instead of zero: with 16 ms ticks it reads 16 after
    // this check, then 32, then 48. The refresh timer keeps adding up, as it must on both paths
    // through this method.
    mTimeSinceBannerCheckMs = tickMs;
    mTimeSinceBannerRefreshMs += tickMs;
}

// ---- Interstitials ----------------------------------------------------------------------------

void AdsManager::ShowInterstitialForPlacement(int32_t placement) {
    mInterstitialConfig.SetCurrentPlacement(placement);
    mInterstitialConfig.SetPlacementName(kelvstl::string(InterstitialAdconfigHelper::GetPlacementName(placement)));
    if (mInterstitialConfig.CanShow() != 1) return;
    mInterstitialConfig.TrySwitchToVideoInterstitial();
    ShowInterstitial();
}

void AdsManager::ShowDailyChallengeRetryInterstitial(uint32_t slot) {
    switch (slot) {
    case 1: ShowInterstitialForPlacement(kPlacementDC1RetryOnWrap); break;
    case 2: ShowInterstitialForPlacement(kPlacementDC2RetryOnWrap); break;
    case 3: ShowInterstitialForPlacement(kPlacementDC3RetryOnWrap); break;
    // Any slot other than 1 to 3 still goes through the normal path, so it replaces the current
    // placement with kPlacementNone.
    default: ShowInterstitialForPlacement(kPlacementNone); break;
    }
}

void AdsManager::ClearChildDirectedTreatment() { GoogleMobileAdsWrapper::GetInstance()->SetTagForChildDirectedTreatment(false); }

void AdsManager::ShowInterstitial() {
    // Tested here as well as in the callers' CanShow, so no route can start a second interstitial
    // or cover marketing content.
    if (mIsMarketingContentShown || mInterstitialConfig.IsInterstitialShowing()) return;
    const kelvstl::string unitId = mInterstitialConfig.GetUnitId();
    if (mInterstitialConfig.GetCurrentPlacement() == kPlacementVideo) {
        // Remembered so that Update can cancel a request still pending once the player has moved
        // to another view.
        mVideoRequestView = CurrentViewName();
        GetVideoAdAdapter()->ShowInterstitialWithId(unitId.c_str());
    } else {
        GoogleMobileAdsWrapper::GetInstance()->ShowInterstitial(unitId.c_str());
    }
}

// Only creates the fall-back ad ahead of time; showing it is left to ShowFallBackInterstitial. It
// changes the placement name but not the current placement, so unit id reads refer to the
// fall-back until another placement is set.
void AdsManager::TryCreateFallBackInterstitial() {
    mInterstitialConfig.SetPlacementName(kelvstl::string(InterstitialAdconfigHelper::GetPlacementName(kPlacementFallBack)));
    if (!mInterstitialConfig.CanCreateFallBackInterstitial()) return;
    GoogleMobileAdsWrapper::GetInstance()->CreateInterstitial(mInterstitialConfig.GetUnitId().c_str());
}

// Does not try the switch to video, unlike ShowInterstitialForPlacement. The showing flag must
// already be cleared, or ShowInterstitial returns without doing anything.
void AdsManager::ShowFallBackInterstitial() {
    mInterstitialConfig.SetCurrentPlacement(kPlacementFallBack);
    mInterstitialConfig.SetPlacementName(kelvstl::string(InterstitialAdconfigHelper::GetPlacementName(kPlacementFallBack)));
    if (mInterstitialConfig.CanShow() == 1) ShowInterstitial();
}

// Clears both blocking flags first, so a close message that did not arrive cannot hold back ads
// after the game. The finished game is counted and the settings are reloaded before the
// after-watch placement is tried, so its CanShow works with current values. That placement also
// replaces the fall-back name set along the way.
void AdsManager::OnGameEnded() {
    mIsMarketingContentShown = false;
    mInterstitialConfig.SetInterstitialShowing(false);
    SendVisibility(0);
    TryCreateFallBackInterstitial();
    mInterstitialConfig.CountGameEnded();
    mBannerConfig.LoadSettings();
    mInterstitialConfig.LoadFrequencyBracket();
    RivoriCore::GameSession* session = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetGameSession() : nullptr;
    if (session && session->GetGameMode() == RivoriCore::GameSession::kGameModeWatchRecording) {
        ShowInterstitialForPlacement(kPlacementAfterWatch);
    }
}

// ---- Messages ---------------------------------------------------------------------------------

bool AdsManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgBecameActive:
    case kMsgWillEnterForeground: mIsInBackground = false; break;
    case kMsgWillResignActive:
    case kMsgEnteredBackground: mIsInBackground = true; break;
    case kMsgMarketingContentShown: mIsMarketingContentShown = true; break;
    case kMsgMarketingContentClosed: mIsMarketingContentShown = false; break;
    case GoogleIMAiOS::kMsgVideoAdFinished:
        // A finished video restarts the post-game count; a failed one, handled below, leaves the
        // count as it is.
        mInterstitialConfig.ResetPostGameCounter();
        mInterstitialConfig.SetInterstitialShowing(false);
        SendVisibility(0);
        break;
    case GoogleIMAiOS::kMsgVideoAdFinishedForTelemetry: {
        NetworkUserProfile* profile = CurrentNetworkProfile();
        RivoriTelemetryCoordinator::GetInstance()->LogEvent3659(kelvstl::string("Google IMA"),
                                                                kelvstl::string("Non Incentives Ad"), 0,
                                                                profile ? profile->CoinCount() : 0);
        break;
    }
    case GoogleIMAiOS::kMsgVideoAdFailed: {
        const int32_t code = RivoriCore::GetPayloadWordInt(data);
        // Code 0 is left out of telemetry, but the fall-back is still tried.
        if (code != 0) RivoriTelemetryCoordinator::GetInstance()->LogEvent2836(kelvstl::string("Google IMA"), code);
        // Must come before ShowFallBackInterstitial, which would otherwise be stopped by the
        // showing flag.
        mInterstitialConfig.SetInterstitialShowing(false);
        SendVisibility(0);
        ShowFallBackInterstitial();
        break;
    }
    case kMsgTutorialGameEnded:
    case kMsgGameEnded: OnGameEnded(); break;
    case kMsgLoadFinished: {
        // Only the load that leaves the splash screen.
        ISceneViews* scenes = StatsLinks::Get().mScenes;
        if (scenes && scenes->GetPreviousStateId() == kSplashState) TryCreateFallBackInterstitial();
        break;
    }
    default: break;
    }
    return false;
}

// ---- The bridge's callbacks -------------------------------------------------------------------

void AdsManager::OnAdOpened(const char* unitId) {
    Send(AudioSession::kMsgAdShown);
    mInterstitialConfig.ResetPostGameCounter();
    if (mInterstitialConfig.GetUnitId() == (unitId ? unitId : "")) {
        mInterstitialConfig.SetInterstitialShowing(true);
        SendVisibility(1);
    }
}

// The unit id is ignored, so any closing ad ends the showing state. The audio message pairs with
// the one sent in OnAdOpened.
void AdsManager::OnAdClosed(const char*) {
    mInterstitialConfig.SetInterstitialShowing(false);
    SendVisibility(0);
    Send(AudioSession::kMsgAdClosed);
}

void AdsManager::OnAdFailedToLoad(const char* unitId, int32_t errorCode) {
    const kelvstl::string id(unitId ? unitId : "");
    // The banner is tested first, so an id shared by both kinds counts as a banner failure, and an
    // id matching neither is ignored. Going back to kBannerNone makes the next permitted check
    // create or show the banner again.
    if (id == mBannerConfig.GetUnitId()) {
        RivoriTelemetryCoordinator::GetInstance()->LogEvent2836(kelvstl::string("Banner"), errorCode);
        mCurrentBannerState = kBannerNone;
    } else if (id == mInterstitialConfig.GetUnitId()) {
        RivoriTelemetryCoordinator::GetInstance()->LogEvent2836(kelvstl::string("Interstitial"), errorCode);
        mInterstitialConfig.SetInterstitialShowing(false);
        SendVisibility(0);
    }
}

// Listeners receive 1 when an interstitial comes up and 0 when it is gone. The 0 can arrive
// several times in a row, since each ending path sends it without checking the earlier state.
void AdsManager::SendVisibility(intptr_t visible) { Send(kMsgInterstitialVisibility, RivoriCore::MakePayloadWord(visible)); }

void AdsManager::Send(uint32_t id, void* data) {
    // Without a message server the message is dropped, not kept for later.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

} // namespace Zazi::RivoriApp::Ads
