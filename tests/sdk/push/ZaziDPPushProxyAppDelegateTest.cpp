#include "support/PushDoubles.h"
#include "support/VantaScope.h"

#include "sdk/push/ZaziDPPushProxyAppDelegate.h"

#include <gtest/gtest.h>

namespace {

using namespace Zazi::Vanta;
using Selector = ZaziDPAppDelegateSelector;
using TestSupport::RecordingAppDelegate;

class ZaziDPPushProxyAppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        mProxy->setReplacementAppDelegate(mReplacement);
        mProxy->setOriginalAppDelegate(mGame);
        ZaziDPApplication::sharedApplication().setDelegate(mProxy);
    }
    void TearDown() override { ZaziDPApplication::sharedApplication().setDelegate(nullptr); }

    static std::string Entry(const char* name, Selector selector) { return std::string(name) + ":" + std::to_string(static_cast<int>(selector)); }

    TestSupport::VantaScope mScope;
    std::shared_ptr<std::vector<std::string>> mLog = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<RecordingAppDelegate> mReplacement = std::make_shared<RecordingAppDelegate>(
        "sdk", std::set<Selector>{Selector::DidRegisterForRemoteNotificationsWithDeviceToken, Selector::DidReceiveRemoteNotification}, mLog);
    std::shared_ptr<RecordingAppDelegate> mGame = std::make_shared<RecordingAppDelegate>(
        "game", std::set<Selector>{Selector::DidRegisterForRemoteNotificationsWithDeviceToken, Selector::OpenUrl}, mLog);
    std::shared_ptr<ZaziDPPushProxyAppDelegate> mProxy = std::make_shared<ZaziDPPushProxyAppDelegate>();
};

TEST_F(ZaziDPPushProxyAppDelegateTest, EachMessageReachesTheDelegatesThatTakeItReplacementFirst) {
    const struct {
        Selector mSelector;
        std::vector<std::string> mReached;
        bool mResponds;
        bool mStraightToGame;
    } rows[] = {
        {Selector::DidRegisterForRemoteNotificationsWithDeviceToken,
         {Entry("sdk", Selector::DidRegisterForRemoteNotificationsWithDeviceToken), Entry("game", Selector::DidRegisterForRemoteNotificationsWithDeviceToken)},
         true, false},
        {Selector::OpenUrl, {Entry("game", Selector::OpenUrl)}, true, true},
        {Selector::DidReceiveRemoteNotification, {Entry("sdk", Selector::DidReceiveRemoteNotification)}, true, false},
        {Selector::DidReceiveMemoryWarning, {}, false, false},
    };
    for (const auto& row : rows) {
        mLog->clear();
        EXPECT_EQ(mProxy->respondsToSelector(row.mSelector), row.mResponds) << static_cast<int>(row.mSelector);
        EXPECT_EQ(mProxy->forwardingTargetForSelector(row.mSelector) == mGame, row.mStraightToGame) << static_cast<int>(row.mSelector);
        ZaziDPAppDelegateInvocation invocation;
        invocation.selector = row.mSelector;
        invocation.identifier = "vududa://open/store";
        EXPECT_EQ(ZaziDPApplication::sharedApplication().sendToDelegate(invocation), row.mResponds);
        EXPECT_EQ(*mLog, row.mReached) << static_cast<int>(row.mSelector);
    }
    ASSERT_FALSE(mGame->mInvocations.empty());
    EXPECT_EQ(mGame->mInvocations.back().identifier, "vududa://open/store") << "the game's delegate gets the message unchanged";
}

TEST_F(ZaziDPPushProxyAppDelegateTest, AMessageNeitherTakesIsReportedAsUnrecognised) {
    // The SDK log holds its lines back until a core connects it; this test may run first.
    mScope.Launch();
    ZaziDPAppDelegateInvocation invocation;
    invocation.selector = Selector::DidBecomeActive;
    EXPECT_FALSE(mProxy->invoke(invocation));
    EXPECT_TRUE(mLog->empty());
    EXPECT_TRUE(mScope.HasLine("unrecognized selector"));

    // Without a game delegate behind it, the proxy takes what the replacement takes.
    mProxy->setOriginalAppDelegate(nullptr);
    EXPECT_FALSE(mProxy->respondsToSelector(Selector::OpenUrl));
    EXPECT_TRUE(mProxy->respondsToSelector(Selector::DidReceiveRemoteNotification));
}

TEST_F(ZaziDPPushProxyAppDelegateTest, TheApplicationHoldsItsDelegateWeakly) {
    ZaziDPApplication& application = ZaziDPApplication::sharedApplication();
    EXPECT_EQ(application.delegate(), mProxy);
    mProxy.reset();
    EXPECT_EQ(application.delegate(), nullptr) << "whoever installs a delegate keeps it";
    EXPECT_FALSE(application.sendToDelegate(ZaziDPAppDelegateInvocation{}));
}

} // namespace
