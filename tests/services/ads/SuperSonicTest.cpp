// The rewarded-video bridge: the network's events reach the wrapper's listener, the frame loop's
// notifications are posted around a video, and an unavailable offer wall never opens.
#include "services/ads/SuperSonic.h"

#include "platform/NotificationCenter.h"
#include "support/ScriptedRewardedVideoProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zazi::thirdparty::adj::SuperSonic;
using Zazi::thirdparty::adj::SuperSonicListener;

// Writes events of every kind into one log, so a test can compare their order as well as their
// content. The state event carries no value into the log.
class HeardEvents : public SuperSonicListener {
public:
    void OnVideoRewarded(int amount, const char* rewardName) override { mLog.push_back("rewarded " + std::to_string(amount) + " " + rewardName); }
    void OnOfferWallAvailabilityChanged(bool available) override { mLog.push_back(std::string("wall ") + (available ? "yes" : "no")); }
    void OnVideoAvailabilityChanged(bool available) override { mLog.push_back(std::string("video ") + (available ? "yes" : "no")); }
    void OnOfferWallClosed() override { mLog.push_back("wall closed"); }
    void OnVideoClosed() override { mLog.push_back("video closed"); }
    void OnAdStateChanged(int) override { mLog.push_back("state"); }
    std::vector<std::string> mLog;
};

// The observers are plain functions without captures and ignore their argument, so they reach the
// running test's notes through this pointer.
std::vector<std::string>* gFrameLoopNotes = nullptr;

class SuperSonicTest : public ::testing::Test {
public:
    void SetUp() override {
        gFrameLoopNotes = &mNotes;
        // The address of mNotes serves as the key under which both observers are registered and
        // later removed.
        Zazi::Brasq::NotificationCenter::AddObserver(SupersoniciOS::kStopAnimation, [](void*) { gFrameLoopNotes->push_back("stop"); }, &mNotes);
        Zazi::Brasq::NotificationCenter::AddObserver(SupersoniciOS::kStartAnimation, [](void*) { gFrameLoopNotes->push_back("start"); }, &mNotes);
    }
    void TearDown() override {
        // Removed before the pointer is cleared, since a notification arriving in between would
        // make an observer write through null.
        Zazi::Brasq::NotificationCenter::RemoveObserver(&mNotes);
        gFrameLoopNotes = nullptr;
    }
    std::vector<std::string> mNotes;
    TestSupport::ScriptedRewardedVideoProvider mNetwork;
};

// Initialize reports both availabilities before anything is shown, then the video brings its
// reward and its close. The amount is the network's 2, while the reward's name differs from the
// placement that was asked for.
TEST_F(SuperSonicTest, AWatchedVideoReachesTheListenerBetweenTheFrameLoopsStopAndStart) {
    HeardEvents heard;
    SuperSonic wrapper;
    wrapper.SetListener(&heard);
    wrapper.SetUserId("first");
    wrapper.SetUserId("second");
    EXPECT_EQ(std::string(SupersoniciOS::Shared().GetUserId().c_str()), "second") << "the second id replaces the first";
    wrapper.Initialize();
    mNetwork.mAmount = 2;
    wrapper.ShowRewardedVideo("GAME_COINS_MULTIPLIER");
    EXPECT_EQ(heard.mLog, (std::vector<std::string>{"video yes", "wall no", "rewarded 2 Coin_Multiplier", "video closed"}));
    EXPECT_EQ(mNotes, (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(mNetwork.mPlacements, (std::vector<std::string>{"GAME_COINS_MULTIPLIER"}));
}

TEST_F(SuperSonicTest, EventsAfterTheWrapperWentReachNoListenerButRestartTheFrameLoop) {
    // Declared outside the wrapper's scope, so an event that still reached the listener would show
    // in its log instead of touching a dead object.
    HeardEvents heard;
    {
        SuperSonic wrapper;
        wrapper.SetListener(&heard);
    }
    EXPECT_EQ(SuperSonic::GetInstance(), nullptr);
    // Raised on the bridge itself, as a network would after the wrapper is gone. The start
    // notification does not depend on a listener; otherwise the frame loop would stay stopped
    // after such a video.
    SupersoniciOS::Shared().OnRewardedVideoClosed();
    EXPECT_TRUE(heard.mLog.empty());
    EXPECT_EQ(mNotes, (std::vector<std::string>{"start"}));
}

TEST_F(SuperSonicTest, AnUnavailableOfferWallNeverOpens) {
    HeardEvents heard;
    SuperSonic wrapper;
    wrapper.SetListener(&heard);
    wrapper.ShowOfferWall();
    EXPECT_EQ(mNetwork.mOfferWallsShown, 0);
    EXPECT_TRUE(heard.mLog.empty());
    // Availability is asked from the network at the time of the call: the same wrapper refuses the
    // wall before this line and opens it after, with no Initialize.
    mNetwork.mOfferWall = true;
    EXPECT_TRUE(wrapper.IsOfferWallEnabled());
    wrapper.ShowOfferWall();
    EXPECT_EQ(mNetwork.mOfferWallsShown, 1);
    // The scripted wall closes as soon as it is shown, so the close is the one event heard.
    EXPECT_EQ(heard.mLog, (std::vector<std::string>{"wall closed"}));
}

TEST_F(SuperSonicTest, TheProductNetworkSaysAtOnceThatItHasNoVideosAndNoOfferWall) {
    // Without a provider set, the bridge uses its built-in network, which has nothing to show.
    SupersoniciOS::SetProvider(nullptr);
    HeardEvents heard;
    SuperSonic wrapper;
    wrapper.SetListener(&heard);
    wrapper.Initialize();
    wrapper.ShowRewardedVideo("GAME_COINS_MULTIPLIER");
    // The failed show ends as a closed video, so that what waits for the video's end goes on.
    EXPECT_EQ(heard.mLog, (std::vector<std::string>{"video no", "wall no", "video closed"}));
    EXPECT_FALSE(wrapper.IsOfferWallEnabled());
    EXPECT_TRUE(mNotes.empty()) << "nothing went full screen";
    // Puts the fixture's scripted network back as the provider, as it was before the test.
    SupersoniciOS::SetProvider(&mNetwork);
}

} // namespace
