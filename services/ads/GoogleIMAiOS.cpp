/*
 * Runs one video ad at a time through a provider: request, load, playback, then end or failure.
 * showInterstitialWithId raises the loader flag and asks the provider, which answers through the
 * callbacks, possibly before the request call returns. The flags adsLoader and mAdsManagerLive say
 * which answers still count; clearAds lowers both, so answers arriving after it are ignored until
 * the next request. Start, end and failure go out as messages on the game server and set the
 * playing state of VideoAdAdapter.
 */
#include "services/ads/GoogleIMAiOS.h"

#include "services/ads/AdProviders.h"
#include "services/ads/VideoAdAdapter.h"

#include "audio/AudioSession.h"
#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"

#include <strings.h>

namespace {

IVideoAdProvider* gVideoProvider = nullptr;

// Looked up anew on each call, so a provider swapped in while an ad plays would get that ad's
// later calls; swap between ads.
IVideoAdProvider& VideoProvider() {
    return gVideoProvider ? *gVideoProvider : static_cast<IVideoAdProvider&>(NoFillAdProvider::Shared());
}

const char* MessageText(const char* message) { return message ? message : ""; }

} // namespace

void NoFillAdProvider::RequestAds(GoogleIMAiOS& ima, const char*) {
    ima.OnAdsLoadingFailed(kAdErrorNoFill, "no ad to show on this system");
}

void GoogleIMAiOS::SetProvider(IVideoAdProvider* provider) { gVideoProvider = provider; }

GoogleIMAiOS::~GoogleIMAiOS() { ObserveDidBecomeActive(false); }

void GoogleIMAiOS::shutdown() {
    clearAds();
    adsManager = false;
}

void GoogleIMAiOS::showInterstitialWithId(const char* address) {
    canShowVideoAds = true;
    // The loader has to be up before the address check, because OnAdsLoadingFailed returns
    // silently without one and the refusal would not be reported.
    createAdsLoader();
    mAdTagUrl = address ? address : "";
    // The address comes with the ad settings from the server: only an https one is fetched.
    if (strncasecmp(mAdTagUrl.c_str(), "https://", 8) != 0 || mAdTagUrl.size() == 8) {
        OnAdsLoadingFailed(kAdErrorBadRequest, "the video-ad address is no https address");
        return;
    }
    VideoProvider().RequestAds(*this, mAdTagUrl.c_str());
}

void GoogleIMAiOS::createAdsLoader() {
    // A request that is still loading gives way to the new one.
    if (adsLoader) clearAds();
    gameView = true;
    adsDisplayContainer = true;
    adsLoader = true;
    ObserveDidBecomeActive(true);
}

void GoogleIMAiOS::clearAds() {
    mVideoViewShown = false;
    if (mAdsManagerLive) {
        // Lowered before DestroyAd, so that playback events the provider sends while tearing down
        // are dropped by OnAdEvent and OnAdError.
        mAdsManagerLive = false;
        VideoProvider().DestroyAd();
    }
    if (adsLoader) {
        ObserveDidBecomeActive(false);
        adsLoader = false;
    }
}

void GoogleIMAiOS::cancelPendingRequest() {
    if (adsLoader && !mVideoViewShown) clearAds();
}

// A failed load gets here too, so the closed message can go out for an ad whose shown message was
// never sent.
void GoogleIMAiOS::onIMAAdErrorReceived(int32_t code) {
    VideoAdAdapter::GetInstance()->SetPlaying(false);
    Send(Zazi::RivoriApp::AudioSession::kMsgAdClosed);
    Send(kMsgVideoAdFailed, Zazi::RivoriCore::MakePayloadWord(code));
}

void GoogleIMAiOS::onDidBecomeActive() {
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleIMAiOS", 0, "On become active");
    if (mAdsManagerLive) VideoProvider().ResumeAd();
}

bool GoogleIMAiOS::HandleMessage(unsigned int id, void*) {
    if (id == Zazi::RivoriApp::AudioSession::kMsgLifeCycleResumed) onDidBecomeActive();
    return false;
}

void GoogleIMAiOS::OnAdsLoaded() {
    // An answer to a request dropped meanwhile is not shown.
    if (!canShowVideoAds || !adsLoader) return;
    adsManager = true;
    mAdsManagerLive = true;
    // Set before the ad starts playing; from here on cancelPendingRequest leaves the ad alone.
    mVideoViewShown = true;
    VideoProvider().StartAd(*this);
}

void GoogleIMAiOS::OnAdsLoadingFailed(int32_t code, const char* message) {
    if (!adsLoader) return;
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleIMAiOS", 0, "GoogleIMAiOS::adsLoader Ad loading error: %s",
               MessageText(message));
    // Cleared first, so that a handler of the failure message finds no request pending and can
    // start a new one.
    clearAds();
    onIMAAdErrorReceived(code);
}

void GoogleIMAiOS::OnAdEvent(int32_t type) {
    if (!mAdsManagerLive) return;
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleIMAiOS", 0, "Received ad event. %d", type);
    switch (type) {
    case kEventStarted:
        VideoAdAdapter::GetInstance()->SetPlaying(true);
        Send(Zazi::RivoriApp::AudioSession::kMsgAdShown);
        Send(kMsgVideoAdStarted);
        break;
    case kEventPaused:
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleIMAiOS", 0, "Ad has paused.");
        VideoProvider().PauseAd();
        break;
    case kEventResumed:
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleIMAiOS", 0, "Ad has resumed.");
        VideoProvider().ResumeAd();
        break;
    // The ad ends once: after type 1, clearAds has lowered mAdsManagerLive, so a type 3 that
    // follows is dropped at the top.
    case kEventCompleted:
    case kEventAllAdsCompleted:
        VideoAdAdapter::GetInstance()->SetPlaying(false);
        Send(Zazi::RivoriApp::AudioSession::kMsgAdClosed);
        Send(kMsgVideoAdFinished);
        Send(kMsgVideoAdFinishedForTelemetry);
        clearAds();
        break;
    default: break;
    }
}

void GoogleIMAiOS::OnAdError(int32_t code, const char* message) {
    if (code == kErrorIgnored || !mAdsManagerLive) return;
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleIMAiOS", 0, "GoogleIMAiOS::adsManager Error during ad playback: %s %d",
               MessageText(message), code);
    clearAds();
    onIMAAdErrorReceived(code);
}

void GoogleIMAiOS::OnContentPauseRequested() {
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "GoogleIMAiOS", 0, "RequestContentPause");
}

void GoogleIMAiOS::Send(uint32_t id, void* data) {
    if (Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

void GoogleIMAiOS::ObserveDidBecomeActive(bool observe) {
    if (observe == mObserving) return;
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    if (observe) server->AddHandler(this, Zazi::RivoriApp::AudioSession::kMsgLifeCycleResumed, false, 0);
    else server->RemoveHandler(this, Zazi::RivoriApp::AudioSession::kMsgLifeCycleResumed);
    // Changed only when a server was there to take the call, so without one a later call tries
    // again.
    mObserving = observe;
}
