/*
 * Drives interstitial video ads from the request to the end of playback. A test scripts the
 * network's answer for an address, asks the adapter for an ad, then plays the part of the player
 * by calling the event and error methods of the adapter's platform object. What the game would
 * notice is read from the recorded messages, and what the network was told from its call counts.
 * The script has to be in place before the request, because an answer that is not held arrives
 * during the call.
 */
#include "services/ads/GoogleIMAiOS.h"
#include "services/ads/VideoAdAdapter.h"

#include "support/AdsFixture.h"

namespace {

using AdsTesting::AdsFixture;
using Answer = TestSupport::ScriptedAdProvider::Answer;

class VideoAds : public AdsFixture {
public:
    static VideoAdAdapter& Adapter() { return *VideoAdAdapter::GetInstance(); }
    static GoogleIMAiOS& Ima() { return Adapter().GetPlatform(); }
    static constexpr const char* kAddress = "https://video.example/ad";
};

TEST_F(VideoAds, AnAdThatCompletesIsAnnouncedAtItsStartAndItsEnd) {
    for (int32_t end : {GoogleIMAiOS::kEventCompleted, GoogleIMAiOS::kEventAllAdsCompleted}) {
        // Each end event gets a fresh fixture, so the messages and call counts of the first round
        // do not add to the second.
        TearDown();
        SetUp();
        Networks().Script(kAddress, Answer{});
        Adapter().Initialize();
        Adapter().ShowInterstitialWithId(kAddress);
        EXPECT_EQ(Ima().GetAdTagUrl(), kAddress);
        EXPECT_TRUE(Ima().IsVideoViewShown());
        EXPECT_EQ(Networks().Count("start"), 1);
        // The network has been told to start, but the adapter counts as playing only once the
        // started event arrives.
        EXPECT_FALSE(Adapter().IsPlaying());
        Ima().OnAdEvent(GoogleIMAiOS::kEventStarted);
        EXPECT_TRUE(Adapter().IsPlaying());
        EXPECT_EQ(mMessages.Ids(), (std::vector<uint32_t>{556, 719}));
        // These codes post nothing and leave the state alone, including 99, which stands for no
        // known event.
        for (int32_t ignored : {2, 4, 6, 99}) Ima().OnAdEvent(ignored);
        EXPECT_EQ(mMessages.Ids().size(), 2u);
        Ima().OnAdEvent(end);
        EXPECT_FALSE(Adapter().IsPlaying());
        EXPECT_EQ(mMessages.Ids(), (std::vector<uint32_t>{556, 719, 558, 720, 721})) << end;
        EXPECT_FALSE(Ima().IsVideoViewShown());
        EXPECT_EQ(Networks().Count("destroy"), 1);
        // The ad is gone: later events of it change nothing.
        Ima().OnAdEvent(GoogleIMAiOS::kEventStarted);
        EXPECT_FALSE(Adapter().IsPlaying());
    }
}

TEST_F(VideoAds, ALoadingFailureSendsTheCodeAndNoStart) {
    // The first value is the error code, handed on unchanged as the argument of 722; the second
    // says whether the answer is held back.
    Networks().Script(kAddress, Answer{402, false});
    Adapter().ShowInterstitialWithId(kAddress);
    EXPECT_EQ(mMessages.mLog, (std::vector<std::pair<uint32_t, int64_t>>{{558, 0}, {722, 402}}));
    EXPECT_FALSE(Ima().HasAdsLoader());
    EXPECT_FALSE(Ima().IsVideoViewShown());
}

TEST_F(VideoAds, WithoutAnAdNetworkTheRequestFailsAtOnce) {
    // No answer is scripted, so the request ends with the no-fill code within the call and nothing
    // stays pending.
    Adapter().ShowInterstitialWithId(kAddress);
    EXPECT_EQ(mMessages.mLog, (std::vector<std::pair<uint32_t, int64_t>>{{558, 0}, {722, kAdErrorNoFill}}));
    EXPECT_FALSE(Adapter().IsRequestPending());
}

TEST_F(VideoAds, OnlyAnHttpsAddressIsAskedFor) {
    for (const char* address : {"http://video.example/ad", "file:///etc/passwd", "", "https://", "ftp://video.example/ad"}) {
        mMessages.mLog.clear();
        Networks().Script(address, Answer{});
        Adapter().ShowInterstitialWithId(address);
        EXPECT_EQ(mMessages.mLog, (std::vector<std::pair<uint32_t, int64_t>>{{558, 0}, {722, kAdErrorBadRequest}})) << address;
        EXPECT_FALSE(Adapter().IsRequestPending()) << address;
    }
    EXPECT_EQ(Networks().Count("video"), 0);
}

TEST_F(VideoAds, PlaybackErrorsEndTheAdExceptTheIgnoredCode) {
    Networks().Script(kAddress, Answer{});
    Adapter().ShowInterstitialWithId(kAddress);
    Ima().OnAdEvent(GoogleIMAiOS::kEventStarted);
    mMessages.mLog.clear();
    // This one code leaves the ad playing and sends nothing, while any other error, such as 900
    // below, ends it like a failed load.
    Ima().OnAdError(GoogleIMAiOS::kErrorIgnored, "ignored");
    EXPECT_TRUE(mMessages.mLog.empty());
    EXPECT_TRUE(Adapter().IsPlaying());
    Ima().OnAdError(900, "broken");
    EXPECT_EQ(mMessages.mLog, (std::vector<std::pair<uint32_t, int64_t>>{{558, 0}, {722, 900}}));
    EXPECT_FALSE(Adapter().IsPlaying());
    EXPECT_FALSE(Ima().IsVideoViewShown());
}

TEST_F(VideoAds, PauseResumeAndTheReturnToTheForegroundReachThePlayer) {
    Networks().Script(kAddress, Answer{});
    Adapter().ShowInterstitialWithId(kAddress);
    Ima().OnAdEvent(GoogleIMAiOS::kEventPaused);
    Ima().OnAdEvent(GoogleIMAiOS::kEventResumed);
    EXPECT_EQ(Networks().Count("pause"), 1);
    EXPECT_EQ(Networks().Count("resume"), 1);
    // Message 1 is the return to the foreground. The platform object listens for it only while it
    // has an ad.
    Send(1);
    EXPECT_EQ(Networks().Count("resume"), 2);
    Ima().OnAdEvent(GoogleIMAiOS::kEventCompleted);
    // No ad: nothing to resume, and the notice is no longer heard.
    Send(1);
    EXPECT_EQ(Networks().Count("resume"), 2);
    EXPECT_FALSE(mServer->IsHandlerRegistered(&Ima(), 1));
}

TEST_F(VideoAds, AnAnswerToADroppedRequestIsNotShown) {
    // A held answer keeps the request pending until ReleaseHeld, which leaves time to drop it
    // first.
    Networks().Script(kAddress, Answer{0, true});
    Adapter().ShowInterstitialWithId(kAddress);
    EXPECT_TRUE(Adapter().IsRequestPending());
    Adapter().CancelPendingRequest();
    EXPECT_FALSE(Adapter().IsRequestPending());
    Networks().ReleaseHeld();
    EXPECT_EQ(Networks().Count("start"), 0);
    EXPECT_FALSE(Ima().IsVideoViewShown());
    EXPECT_TRUE(mMessages.mLog.empty());
    // A failure that comes late is not reported either.
    Networks().Script(kAddress, Answer{5, true});
    Adapter().ShowInterstitialWithId(kAddress);
    Adapter().CancelPendingRequest();
    Networks().ReleaseHeld();
    EXPECT_TRUE(mMessages.mLog.empty());
}

TEST_F(VideoAds, APlayingAdIsNotDroppedByACancelAndShutdownClearsIt) {
    Networks().Script(kAddress, Answer{});
    Adapter().ShowInterstitialWithId(kAddress);
    Ima().OnAdEvent(GoogleIMAiOS::kEventStarted);
    // A cancel drops only a request still waiting for its answer; this ad has started, so it stays
    // on screen until the shutdown.
    Adapter().CancelPendingRequest();
    EXPECT_TRUE(Ima().IsVideoViewShown());
    Adapter().Shutdown();
    EXPECT_FALSE(Ima().IsVideoViewShown());
    EXPECT_FALSE(Ima().HasAdsManager());
    EXPECT_FALSE(Ima().HasAdsLoader());
}

} // namespace
