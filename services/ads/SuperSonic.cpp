/*
 * Carries the game's calls from the SuperSonic wrapper through the one shared SupersoniciOS object
 * to a provider, and the provider's callbacks back through the wrapper to its listener. Callbacks
 * that find no wrapper or no listener are dropped, but the stop and start animation notices are
 * posted regardless. Unless SetProvider has installed another provider, the built-in one answers,
 * and it reports every video as failed.
 */
#include "services/ads/SuperSonic.h"

#include "platform/NotificationCenter.h"


namespace {

Zazi::thirdparty::adj::SuperSonic* sWrapper = nullptr;
// Null selects the built-in provider. The pointer is not owned, so a provider set here must stay
// alive until it is replaced.
IRewardedVideoProvider* sRewardedVideoProvider = nullptr;

NoRewardedVideoProvider& ProductRewardedVideoProvider() {
    static NoRewardedVideoProvider provider;
    return provider;
}

} // namespace

namespace Zazi::thirdparty::adj {

SuperSonic::SuperSonic() { sWrapper = this; }

SuperSonic::~SuperSonic() {
    // Only the registered wrapper clears the pointer. If B was constructed after A, destroying A
    // leaves B registered, while destroying B leaves none, even if A still lives.
    if (sWrapper == this) sWrapper = nullptr;
}

SuperSonic* SuperSonic::GetInstance() { return sWrapper; }

void SuperSonic::SetUserId(const char* text) { SupersoniciOS::Shared().SetUserId(text); }
void SuperSonic::SetApplicationKey(const char* text) { SupersoniciOS::Shared().SetApplicationKey(text); }
void SuperSonic::SetClientVersion(const char* text) { SupersoniciOS::Shared().SetClientVersion(text); }
void SuperSonic::Initialize() { SupersoniciOS::Shared().Initialize(); }
void SuperSonic::ShowRewardedVideo(const char* placement) { SupersoniciOS::Shared().ShowRewardedVideo(placement); }
void SuperSonic::ShowOfferWall() { SupersoniciOS::Shared().ShowOfferWall(); }
bool SuperSonic::IsOfferWallEnabled() { return SupersoniciOS::Shared().IsOfferWallAvailable(); }

void SuperSonic::OnVideoRewarded(int amount, const char* rewardName) {
    if (mListener) mListener->OnVideoRewarded(amount, rewardName);
}
void SuperSonic::OnOfferWallAvailabilityChanged(bool available) {
    if (mListener) mListener->OnOfferWallAvailabilityChanged(available);
}
void SuperSonic::OnVideoAvailabilityChanged(bool available) {
    if (mListener) mListener->OnVideoAvailabilityChanged(available);
}
void SuperSonic::OnOfferWallClosed() {
    if (mListener) mListener->OnOfferWallClosed();
}
void SuperSonic::OnVideoClosed() {
    if (mListener) mListener->OnVideoClosed();
}
void SuperSonic::OnAdStateChanged(int state) {
    if (mListener) mListener->OnAdStateChanged(state);
}

} // namespace Zazi::thirdparty::adj

using Zazi::thirdparty::adj::SuperSonic;

// Both failures are reported inside the call, so the wrapper passes on "not available" for videos
// and for the offer wall before Initialize returns. A listener has to be in place by then to hear
// them.
void NoRewardedVideoProvider::Initialize(SupersoniciOS& sdk) {
    sdk.OnRewardedVideoInitFailed("no rewarded-video network on this system");
    sdk.OnOfferWallInitFailed("no offer wall on this system");
}

void NoRewardedVideoProvider::ShowRewardedVideo(SupersoniciOS& sdk, const char*) {
    sdk.OnRewardedVideoFailed("no rewarded video on this system");
}

SupersoniciOS& SupersoniciOS::Shared() {
    static SupersoniciOS delegate;
    return delegate;
}

void SupersoniciOS::SetProvider(IRewardedVideoProvider* provider) { sRewardedVideoProvider = provider; }

IRewardedVideoProvider& SupersoniciOS::Provider() {
    return sRewardedVideoProvider ? *sRewardedVideoProvider : ProductRewardedVideoProvider();
}

void SupersoniciOS::Initialize() {
    mRewardTitle = "REWARDED_VIDEO";
    Provider().Initialize(*this);
}

void SupersoniciOS::ShowRewardedVideo(const char* placement) {
    // Raised before the provider is called, because a provider may fail within that call, as the
    // built-in one does. Raised afterwards, the flag would make OnRewardedVideoFailed ignore that
    // failure, and the listener would never hear the close.
    mVideoRequested = true;
    Provider().ShowRewardedVideo(*this, placement ? placement : "");
}

void SupersoniciOS::ShowOfferWall() {
    // With no wall available nothing happens at all, and no close is reported to the listener.
    if (Provider().IsOfferWallAvailable()) Provider().ShowOfferWall(*this);
}

bool SupersoniciOS::IsOfferWallAvailable() { return Provider().IsOfferWallAvailable(); }

bool SupersoniciOS::IsLocalSandbox() { return Provider().IsLocalSandbox(); }

void SupersoniciOS::OnRewardedVideoInitFailed(const char*) {
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnVideoAvailabilityChanged(false);
}

void SupersoniciOS::OnRewardedVideoOpened() {
    // The request is settled once the video opens. A failure reported after this sends no close;
    // that is left to OnRewardedVideoClosed.
    mVideoRequested = false;
    Zazi::Brasq::NotificationCenter::Post(kStopAnimation);
}

void SupersoniciOS::OnRewardedVideoAvailabilityChanged(bool available) {
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnVideoAvailabilityChanged(available);
}

void SupersoniciOS::OnRewardedVideoClosed() {
    // The listener hears of the close before the notice that starts the animation again is posted.
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnVideoClosed();
    Zazi::Brasq::NotificationCenter::Post(kStartAnimation);
}

void SupersoniciOS::OnRewardedVideoRewarded(int amount, const char* rewardName) {
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnVideoRewarded(amount, rewardName ? rewardName : "");
}

void SupersoniciOS::OnRewardedVideoFailed(const char*) {
    // A video asked for that never opens still ends: the manager marked an ad as playing and
    // held the game's audio when it asked, and only a close lets them go.
    if (!mVideoRequested) return;
    // Lowered before the wrapper is told, so a repeated failure sends no second close, and a new
    // video requested from within the close callback keeps its own raised flag.
    mVideoRequested = false;
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnVideoClosed();
}

void SupersoniciOS::OnOfferWallInitialised() {
    // Initialised does not mean available, so the provider is asked and its answer, true or false,
    // is passed on.
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnOfferWallAvailabilityChanged(Provider().IsOfferWallAvailable());
}

void SupersoniciOS::OnOfferWallInitFailed(const char*) {
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnOfferWallAvailabilityChanged(false);
}

// Pairs with the start notice in OnOfferWallClosed; the listener is not told that the wall opened.
void SupersoniciOS::OnOfferWallShown() { Zazi::Brasq::NotificationCenter::Post(kStopAnimation); }

void SupersoniciOS::OnOfferWallClosed() {
    if (SuperSonic* wrapper = SuperSonic::GetInstance()) wrapper->OnOfferWallClosed();
    Zazi::Brasq::NotificationCenter::Post(kStartAnimation);
}
