#include "support/PushDoubles.h"
#include "support/VantaNetworkScope.h"
#include "support/VantaScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationLifeCycleImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/push/VantaPushOrraAppDelegate.h"
#include "sdk/push/VantaPushOrraImpl.h"
#include "sdk/push/ZaziDPPushConfig.h"
#include "sdk/push/ZaziDPPushProxyAppDelegate.h"
#include "sdk/push/ZaziDPPushService.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <optional>

namespace {

using namespace Zazi::Vanta;
using Selector = ZaziDPAppDelegateSelector;
using TestSupport::FakePushTransport;
using TestSupport::RecordingPushDelegate;
using TestSupport::ScriptedRemoteNotifications;
namespace Center = Zazi::Brasq::NotificationCenter;

int32_t gPushTestNetworkStatus = kVantaNetworkOk;
int32_t PushTestNetworkStatus() { return gPushTestNetworkStatus; }
void CountPushSetupNotices(void* count) { ++*static_cast<int*>(count); }

class PushPayloadObserver final : public VantaApplicationLifecycleObserver {
public:
    void onPushNotificationReceivedWithUserInfo(const ::Json::Value& userInfo) override { mPayloads.push_back(userInfo); }
    std::vector<::Json::Value> mPayloads;
};

// 1 January 1990, midday UTC: the same month in every time zone.
const VantaBirthDate kPushTestBirthDate = std::chrono::system_clock::time_point(std::chrono::seconds(631195200));

class VantaPushOrraImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPushTestNetworkStatus = kVantaNetworkOk;
        VantaPushOrraImpl::setNetworkStatusProbe(&PushTestNetworkStatus);
        ZaziDPApplication& application = ZaziDPApplication::sharedApplication();
        application.setRemoteNotificationProvider(mSystem);
        application.setDelegate(mGameDelegate);
        application.setApplicationState(kVantaApplicationActive);
        Center::AddObserver(kVantaPushOrraSetupComplete, &CountPushSetupNotices, &mSetupNotices);
        NewScope(true);
    }
    void TearDown() override {
        Center::RemoveObserver(&mSetupNotices);
        mScope.reset();
        VantaPushOrraImpl::setNetworkStatusProbe(nullptr);
        ZaziDPApplication& application = ZaziDPApplication::sharedApplication();
        application.setRemoteNotificationProvider(nullptr);
        application.setDelegate(nullptr);
        application.setApplicationState(kVantaApplicationActive);
    }

    // A fresh SDK, with or without the push service's credentials.
    void NewScope(bool credentials) {
        mScope.reset();
        mScope.emplace();
        // The application's delegate went with the last SDK's proxy.
        ZaziDPApplication::sharedApplication().setDelegate(mGameDelegate);
        if (credentials) {
            mScope->SetInfo(kVantaPushOrraApiKeySetting, "key");
            mScope->SetInfo(kVantaPushOrraApiSecretSetting, "secret");
        }
    }
    // The core made, the test's environment and tracking front put in place of the real ones,
    // then the launch announced.
    void Launch(bool environmentReady) {
        VantaBaseCore::getInstance();
        if (!environmentReady) {
            mEnvironment->mProductId.reset();
            mEnvironment->mDataAvailable = false;
        }
        VantaBase::registerComponent(mEnvironment, VantaVentrixEnvironment::kComponentId);
        VantaBase::registerComponent(mTracking, VantaTracking::kComponentId);
        Center::Post(Center::kApplicationDidFinishLaunching);
    }
    void CompleteEnvironment() {
        mEnvironment->mProductId = "game 12/34";
        mEnvironment->mDataAvailable = true;
        Center::Post(kVantaEnvironmentStartupRequestsFinished);
    }
    static std::shared_ptr<VantaPushOrraImpl> Push() { return std::dynamic_pointer_cast<VantaPushOrraImpl>(VantaPushOrra::getComponent()); }
    void StartEnabled() { Push()->startWithUserAlias("player one", kPushTestBirthDate, true, mDelegate); }
    std::vector<FakePushTransport::Sent> Sent() const { return mTransport.SentRequests(); }
    std::vector<std::string> EventKinds() const {
        std::vector<std::string> kinds;
        for (const auto& event : mDelegate->mEvents) kinds.push_back(event.mKind);
        return kinds;
    }

    std::optional<TestSupport::VantaScope> mScope;
    FakePushTransport mTransport;
    std::shared_ptr<ScriptedRemoteNotifications> mSystem = std::make_shared<ScriptedRemoteNotifications>();
    std::shared_ptr<std::vector<std::string>> mAppLog = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<TestSupport::RecordingAppDelegate> mGameDelegate = std::make_shared<TestSupport::RecordingAppDelegate>(
        "game",
        std::set<Selector>{Selector::DidRegisterForRemoteNotificationsWithDeviceToken, Selector::DidFailToRegisterForRemoteNotificationsWithError,
                           Selector::OpenUrl},
        mAppLog);
    std::shared_ptr<RecordingPushDelegate> mDelegate = std::make_shared<RecordingPushDelegate>();
    std::shared_ptr<TestSupport::FakeVentrixEnvironment> mEnvironment = std::make_shared<TestSupport::FakeVentrixEnvironment>();
    std::shared_ptr<TestSupport::RecordingTracking> mTracking = std::make_shared<TestSupport::RecordingTracking>();
    int mSetupNotices = 0;
};

TEST_F(VantaPushOrraImplTest, RegistrationOutcomesThroughTheTransport) {
    const struct {
        const char* mName;
        bool mCredentials;
        std::optional<FakePushTransport::Answer> mAnswer;
        std::vector<std::string> mEvents;
        int32_t mCode;
        bool mRegistered;
    } rows[] = {
        {"ok", true, FakePushTransport::Answer{200, "{\"ok\":1}"}, {"registration"}, 200, true},
        {"created", true, FakePushTransport::Answer{201, ""}, {"registration"}, 201, false},
        {"server error", true, FakePushTransport::Answer{500, "down"}, {"error"}, 500, false},
        {"unauthorised by the service", true, FakePushTransport::Answer{401, "denied"}, {"error"}, 401, false},
        {"transport failure", true, FakePushTransport::Answer{0, "", kVantaErrorNotReachable}, {"error"}, kVantaErrorNotReachable, false},
        {"no credentials set", false, std::nullopt, {"error"}, kZaziDPPushNoCredentials, false},
    };
    for (const auto& row : rows) {
        NewScope(row.mCredentials);
        mDelegate->mEvents.clear();
        mTracking->mEvents.clear();
        const size_t sentBefore = Sent().size();
        if (row.mAnswer) mTransport.Queue(*row.mAnswer);
        Launch(true);
        StartEnabled();
        mScope->Advance(0.0);
        EXPECT_EQ(Sent().size() - sentBefore, row.mAnswer ? 1u : 0u) << row.mName;
        EXPECT_EQ(EventKinds(), row.mEvents) << row.mName;
        if (!mDelegate->mEvents.empty()) {
            EXPECT_EQ(mDelegate->mEvents[0].mStatus, row.mCode) << row.mName;
        }
        EXPECT_EQ(Push()->getRegistrationStatus(), row.mRegistered) << row.mName;
        // A registration answer is announced to tracking, whatever its status.
        EXPECT_EQ(mTracking->mEvents.size(), row.mEvents[0] == "registration" ? 1u : 0u) << row.mName;
        if (row.mAnswer) {
            const ::Json::Value body = Sent().back().Json();
            EXPECT_EQ(Sent().back().mUrl, "https://push.test/games/game%2012%2F34/devices") << row.mName;
            EXPECT_EQ(body["registrationIdentifier"].asString(), "0aff007b") << row.mName;
            EXPECT_EQ(body["dateOfBirth"].asString(), "1990-01") << row.mName;
            EXPECT_EQ(body["appId"].asString(), "sell-3") << row.mName;
            EXPECT_EQ(body["deviceIdentifier"].asString(), "device-7") << row.mName;
            EXPECT_EQ(body["sandbox"].asString(), "true") << row.mName;
            EXPECT_EQ(body["disabled"].asString(), "false") << row.mName;
        }
    }
    ASSERT_EQ(mTracking->mEvents.size(), 0u);
}

TEST_F(VantaPushOrraImplTest, TheRegistrationAnswerIsAnnouncedToTracking) {
    mTransport.Queue({200, ""});
    Launch(true);
    StartEnabled();
    mScope->Advance(0.0);
    ASSERT_EQ(mTracking->mEvents.size(), 1u);
    EXPECT_EQ(mTracking->mEvents[0].first, "VANTASTANDARD::PN_DEVICE_REGISTERED");
    const ::Json::Value& parameters = mTracking->mEvents[0].second;
    EXPECT_EQ(parameters["VANTASTANDARD::KEY_PN_DATE_OF_BIRTH"].asString(), "1990-01");
    EXPECT_EQ(parameters["VANTASTANDARD::KEY_PN_DISABLED_FLAG"].asString(), "false");
    EXPECT_EQ(parameters["VANTASTANDARD::KEY_PN_DEVICE_ID"].asString(), "device-7");
}

TEST_F(VantaPushOrraImplTest, ADeviceTokenBeforeTheSetUpIsRegisteredOnceItCompletes) {
    Launch(false);
    ASSERT_FALSE(Push()->service());
    StartEnabled();
    EXPECT_TRUE(mSystem->mCalls.empty()) << "without a client the system is not asked";
    const std::shared_ptr<ZaziDPPushProxyAppDelegate> proxy = Push()->proxyAppDelegate();
    ASSERT_TRUE(proxy) << "the proxy is installed all the same";
    EXPECT_EQ(ZaziDPApplication::sharedApplication().delegate(), proxy);

    // The system hands a token over (asked by someone else) while the set-up still waits.
    ZaziDPApplication::sharedApplication().didRegisterForRemoteNotificationsWithDeviceToken({0x01, 0xab});
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(*mAppLog, std::vector<std::string>{"game:0"}) << "the game's delegate still hears of it";

    mTransport.Queue({200, ""});
    CompleteEnvironment();
    ASSERT_EQ(Sent().size(), 1u) << "registered once the set-up completed";
    EXPECT_EQ(Sent()[0].Json()["registrationIdentifier"].asString(), "01ab");
    EXPECT_EQ(Push()->proxyAppDelegate(), proxy) << "no second proxy";
    EXPECT_EQ(ZaziDPApplication::sharedApplication().delegate(), proxy);
    EXPECT_EQ(mSetupNotices, 1);
    mScope->Advance(0.0);
    EXPECT_TRUE(Push()->getRegistrationStatus());

    // A later completion builds a new client and announces itself again, but registers nothing more.
    CompleteEnvironment();
    EXPECT_EQ(mSetupNotices, 2);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(VantaPushOrraImplTest, TheDefaultSystemSaysNotSupportedThroughTheFailurePath) {
    ZaziDPApplication::sharedApplication().setRemoteNotificationProvider(nullptr);
    for (bool credentials : {false, true}) {
        NewScope(credentials);
        mDelegate->mEvents.clear();
        mGameDelegate->mInvocations.clear();
        const size_t sentBefore = Sent().size();
        if (credentials) mTransport.Queue({200, ""});
        Launch(true);
        StartEnabled();
        mScope->Advance(0.0);

        ASSERT_EQ(mGameDelegate->mInvocations.size(), 1u) << credentials;
        const ZaziDPAppDelegateInvocation& failure = mGameDelegate->mInvocations[0];
        EXPECT_EQ(failure.selector, Selector::DidFailToRegisterForRemoteNotificationsWithError);
        ASSERT_TRUE(failure.error);
        EXPECT_EQ(failure.error->reason(), "not supported");
        EXPECT_EQ(failure.error->code(), kZaziDPPushNotSupported);
        EXPECT_EQ(Push()->getDisableStatus().value_or("(none)"), "client_register_failure") << credentials;
        if (!credentials) {
            EXPECT_FALSE(Push()->getRegistrationStatus());
            // As shipped: nothing is sent anywhere, and the delegate hears why at once.
            EXPECT_EQ(Sent().size(), sentBefore);
            EXPECT_EQ(EventKinds(), std::vector<std::string>{"error"});
            continue;
        }
        // With a push service set up, the device is registered as one that takes no push notes.
        ASSERT_EQ(Sent().size(), sentBefore + 1);
        const ::Json::Value body = Sent().back().Json();
        EXPECT_EQ(body["disabled"].asString(), "true");
        EXPECT_EQ(body["disabledReason"].asString(), "client_register_failure");
        EXPECT_TRUE(body["registrationIdentifier"].isNull());
        EXPECT_EQ(EventKinds(), std::vector<std::string>{"registration"});
    }
}

TEST_F(VantaPushOrraImplTest, DisabledStartsAndTokenRegistrations) {
    Launch(true);
    Push()->startDisabledWithUserAlias("p", kPushTestBirthDate, kZaziDPDisabledClientRegisterFailure, false, mDelegate);
    EXPECT_EQ(Push()->getDisableStatus().value_or("(none)"), "client_register_failure");
    EXPECT_TRUE(mSystem->mCalls.empty()) << "a disabled start does not ask the system";
    EXPECT_FALSE(Push()->proxyAppDelegate()) << "nor touches the proxy";
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].Json()["disabledReason"].asString(), "client_register_failure");

    Push()->startDisabledWithUserAlias("p", std::nullopt, 5, false, mDelegate);
    EXPECT_EQ(Push()->getDisableStatus().value_or("(none)"), "opt_out");
    EXPECT_TRUE(Sent().back().Json()["dateOfBirth"].isNull());

    StartEnabled();
    EXPECT_FALSE(Push()->getDisableStatus().has_value()) << "an enabled start is not disabled";
    EXPECT_TRUE(VantaPushOrraImpl::proxyMode());
    const std::shared_ptr<ZaziDPPushConfig> config = Push()->config();

    // A token the game holds: registered at once, proxy mode off, the kept record untouched.
    const size_t before = Sent().size();
    Push()->registerENSWithUserAlias("p", kPushTestBirthDate, {0xfe}, false, mDelegate);
    ASSERT_EQ(Sent().size(), before + 1);
    EXPECT_EQ(Sent().back().Json()["registrationIdentifier"].asString(), "fe");
    EXPECT_FALSE(VantaPushOrraImpl::proxyMode());
    EXPECT_EQ(Push()->config(), config);
}

TEST_F(VantaPushOrraImplTest, ProxyModeSurvivesARelaunch) {
    const auto relaunch = [this] {
        Center::Post(Center::kApplicationWillTerminate);
        QaBase::reviveApp();
        VantaBaseCore::injectMock(nullptr);
        Launch(true);
    };
    Launch(true);
    EXPECT_FALSE(Push()->proxyAppDelegate()) << "off on a first launch";
    StartEnabled();
    EXPECT_TRUE(Push()->proxyAppDelegate());

    relaunch();
    EXPECT_TRUE(Push()->proxyAppDelegate()) << "installed at the set-up, before any start";
    Push()->registerENSWithUserAlias("p", std::nullopt, {1}, false, mDelegate);

    relaunch();
    EXPECT_FALSE(Push()->proxyAppDelegate());
}

TEST_F(VantaPushOrraImplTest, TheSetUpWaitsForTheNetworkThenForTheEnvironment) {
    gPushTestNetworkStatus = kVantaNetworkDead;
    Launch(true);
    EXPECT_FALSE(Push()->service());
    Center::Post(kVantaNetworkStatusChange);
    EXPECT_FALSE(Push()->service()) << "a change that leaves the network down";
    gPushTestNetworkStatus = kVantaNetworkOk;
    mEnvironment->mSellId.reset();
    Center::Post(kVantaNetworkStatusChange);
    EXPECT_FALSE(Push()->service()) << "the environment lacks a value";
    mEnvironment->mDataAvailable = false;
    Center::Post(kVantaEnvironmentStartupRequestsFinished);
    EXPECT_FALSE(Push()->service()) << "a start-up that did not succeed";
    mEnvironment->mSellId = "sell-3";
    mEnvironment->mDataAvailable = true;
    Center::Post(kVantaEnvironmentStartupRequestsFinished);
    ASSERT_TRUE(Push()->service());
    EXPECT_EQ(mSetupNotices, 1);
    Center::Post(kVantaNetworkStatusChange);
    EXPECT_EQ(mSetupNotices, 1) << "the network is no longer observed";
}

TEST_F(VantaPushOrraImplTest, AComponentGoneLeavesNoObservationBehind) {
    gPushTestNetworkStatus = kVantaNetworkDead;
    Launch(false);
    mScope.reset();  // the core and its components go
    mEnvironment.reset();
    gPushTestNetworkStatus = kVantaNetworkOk;
    Center::Post(kVantaNetworkStatusChange);
    Center::Post(kVantaEnvironmentStartupRequestsFinished);
    EXPECT_EQ(mSetupNotices, 0);
}

TEST_F(VantaPushOrraImplTest, ReceivedNotificationsAreReportedByTheirEnsEvents) {
    Launch(true);
    auto observer = std::make_shared<PushPayloadObserver>();
    VantaApplicationLifeCycleImpl::getComponent()->registerApplicationLifecycleObserver(observer);
    const struct {
        const char* mName;
        int32_t mState;
        const char* mPayload;
        const char* mReported;  // the state sent to the service, or null
    } rows[] = {
        {"opened from the background, opened only", kVantaApplicationInactive, R"({"pushId":"p","pnType":"t","ensEvents":"1"})", "NOTIFICATION_OPENED"},
        {"received in the background, opened only", kVantaApplicationBackground, R"({"pushId":"p","pnType":"t","ensEvents":"1"})", nullptr},
        {"received, received only", kVantaApplicationBackground, R"({"pushId":"p","pnType":"t","ensEvents":"2"})", "NOTIFICATION_RECEIVED"},
        {"opened while active, received only", kVantaApplicationActive, R"({"pushId":"p","pnType":"t","ensEvents":2})", nullptr},
        {"out of range is both", kVantaApplicationBackground, R"({"pushId":"p","pnType":"t","ensEvents":"7"})", "NOTIFICATION_RECEIVED"},
        {"four is out of range too", kVantaApplicationActive, R"({"pushId":"p","pnType":"t","ensEvents":4})", "NOTIFICATION_OPENED"},
        {"a negative number is both", kVantaApplicationBackground, R"({"pushId":"p","pnType":"t","ensEvents":"-2"})", "NOTIFICATION_RECEIVED"},
        {"not a number is both", kVantaApplicationActive, R"({"pushId":"p","pnType":"t","ensEvents":"abc"})", "NOTIFICATION_OPENED"},
        {"absent is both", kVantaApplicationBackground, R"({"pushId":"p","pnType":"t"})", "NOTIFICATION_RECEIVED"},
        {"an object is both", kVantaApplicationActive, R"({"pushId":"p","pnType":"t","ensEvents":{}})", "NOTIFICATION_OPENED"},
        {"none", kVantaApplicationActive, R"({"pushId":"p","pnType":"t","ensEvents":0})", nullptr},
        {"no type", kVantaApplicationActive, R"({"pushId":"p"})", nullptr},
        {"no push id", kVantaApplicationActive, R"({"pnType":"t"})", nullptr},
        {"an unknown state", 9, R"({"pushId":"p","pnType":"t"})", nullptr},
    };
    for (const auto& row : rows) {
        ::Json::Value payload;
        ASSERT_TRUE(::Json::Reader().parse(row.mPayload, payload));
        ZaziDPApplication::sharedApplication().setApplicationState(row.mState);
        const size_t before = Sent().size();
        Push()->trackPNReceivedByApplication(ZaziDPApplication::sharedApplication(), payload);
        ASSERT_EQ(Sent().size(), before + (row.mReported ? 1 : 0)) << row.mName;
        if (row.mReported) {
            EXPECT_EQ(Sent().back().Json()["name"].asString(), row.mReported) << row.mName;
            EXPECT_EQ(Sent().back().mUrl, "https://push.test/games/game%2012%2F34/events");
        }
    }
    ASSERT_EQ(observer->mPayloads.size(), std::size(rows)) << "the life-cycle observers hear of every one";
    EXPECT_EQ(observer->mPayloads[0][kVantaResumedByPushKey].asString(), "TRUE");
    EXPECT_EQ(observer->mPayloads[3][kVantaResumedByPushKey].asString(), "FALSE");
}

TEST_F(VantaPushOrraImplTest, ShownNotificationsAreAnnouncedToTracking) {
    Launch(true);
    ::Json::Value payload;
    ASSERT_TRUE(::Json::Reader().parse(R"({"messageId":"m-1","pushId":77,"pnType":"promo"})", payload));
    Push()->trackPNReceivedByApplication(ZaziDPApplication::sharedApplication(), payload);
    ASSERT_EQ(mTracking->mEvents.size(), 2u);
    EXPECT_EQ(mTracking->mEvents[0].first, "VANTASTANDARD::PN_SHOWN_TO_USER");
    EXPECT_EQ(mTracking->mEvents[0].second["VANTASTANDARD::KEY_PN_MESSAGE_ID"].asString(), "m-1");
    EXPECT_EQ(mTracking->mEvents[1].first, "VANTASTANDARD::PN_SHOWN_TO_USER");
    EXPECT_EQ(mTracking->mEvents[1].second["VANTASTANDARD::KEY_PN_MESSAGE_ID"].asString(), "77");
    EXPECT_EQ(mTracking->mEvents[1].second["VANTASTANDARD::KEY_PN_MESSAGE_TYPE"].asString(), "promo");
    EXPECT_EQ(mTracking->mEvents[1].second["VANTASTANDARD::KEY_PN_DEVICE_ID"].asString(), "device-7");
    EXPECT_EQ(Sent().back().Json()["parameters"]["pushId"].asString(), "77");

    // Without a tracking front nothing is sent there.
    mTracking->mEvents.clear();
    VantaBase::registerComponent(std::make_shared<TestSupport::FakeVentrixEnvironment>(), VantaTracking::kComponentId);
    Push()->trackPNReceivedByApplication(ZaziDPApplication::sharedApplication(), payload);
    EXPECT_TRUE(mTracking->mEvents.empty());
}

TEST_F(VantaPushOrraImplTest, TheProxysReplacementTracksNotificationsAndRegistersFailures) {
    Launch(true);
    mSystem->mScript = ScriptedRemoteNotifications::Script::Failure;
    StartEnabled();
    ASSERT_EQ(Sent().size(), 1u) << "a refused registration registers the device as disabled";
    EXPECT_EQ(Sent()[0].Json()["disabledReason"].asString(), "client_register_failure");
    EXPECT_EQ(*mAppLog, std::vector<std::string>{"game:1"});

    ::Json::Value payload;
    ASSERT_TRUE(::Json::Reader().parse(R"({"pushId":"p","pnType":"t"})", payload));
    for (Selector selector : {Selector::DidReceiveRemoteNotification, Selector::DidReceiveRemoteNotificationFetchCompletionHandler,
                              Selector::HandleActionWithIdentifierForRemoteNotificationCompletionHandler}) {
        const size_t before = Sent().size();
        bool handlerCalled = false;
        ZaziDPAppDelegateInvocation invocation;
        invocation.selector = selector;
        invocation.userInfo = payload;
        invocation.completionHandler = [&handlerCalled] { handlerCalled = true; };
        EXPECT_TRUE(ZaziDPApplication::sharedApplication().sendToDelegate(invocation));
        EXPECT_EQ(Sent().size(), before + 1) << static_cast<int>(selector);
        EXPECT_FALSE(handlerCalled) << "the completion is the game's to call";
    }
    EXPECT_TRUE(mScope->HasLine("Push Notification has been received!"));
}

TEST_F(VantaPushOrraImplTest, TheRegistrationGoesOverTheSdkNetworkToTheLoopbackBackend) {
    VantaPushOrraImpl::setTransport(nullptr);  // the SDK network's own
    VantaPushOrraImpl::setNetworkStatusProbe(nullptr);
    mScope.reset();
    TestSupport::VantaNetworkScope network;
    network.SetInfo(kVantaPushOrraApiKeySetting, "key");
    network.SetInfo(kVantaPushOrraApiSecretSetting, "secret");
    ASSERT_TRUE(network.StartOnline(R"({"status":201,"body":"{\"registered\":true}"})"));
    network.Scope().Advance(0.0);  // the network's change of status reaches its observers
    mEnvironment->mServerUrls["ens.url"] = network.Url("/push");
    VantaBase::registerComponent(mEnvironment, VantaVentrixEnvironment::kComponentId);
    Center::Post(kVantaEnvironmentStartupRequestsFinished);
    if (!Push()->service()) Center::Post(kVantaNetworkStatusChange);
    ASSERT_TRUE(Push()->service());

    Push()->startDisabledWithUserAlias("loop", kPushTestBirthDate, kZaziDPDisabledGameServer, false, mDelegate);
    ASSERT_TRUE(TestSupport::VantaNetworkScope::WaitFor([&] {
        network.Scope().Advance(0.0);
        return !mDelegate->mEvents.empty();
    }));
    EXPECT_EQ(EventKinds(), std::vector<std::string>{"registration"});
    EXPECT_EQ(mDelegate->mEvents[0].mStatus, 201);
    EXPECT_EQ(mDelegate->mEvents[0].mBody, "{\"registered\":true}");

    const std::vector<std::string> requests = network.Backend().Requests();
    ASSERT_GE(requests.size(), 2u);
    ::Json::Value logged;
    ASSERT_TRUE(::Json::Reader().parse(requests.back(), logged));
    EXPECT_EQ(logged["method"].asString(), "POST");
    EXPECT_EQ(logged["path"].asString(), "/push/games/game%2012%2F34/devices");
    EXPECT_EQ(logged["headers"]["Authorization"].asString(), "Basic a2V5OnNlY3JldA==");
    ::Json::Value body;
    ASSERT_TRUE(::Json::Reader().parse(logged["body"].asString(), body));
    EXPECT_EQ(body["disabledReason"].asString(), "game_server");
    EXPECT_EQ(body["userAlias"].asString(), "loop");
}

} // namespace
