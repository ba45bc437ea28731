#include "support/PushDoubles.h"
#include "support/VantaScope.h"

#include "sdk/core/VantaUtility.h"
#include "sdk/push/ZaziDPApplication.h"
#include "sdk/push/ZaziDPPushConfig.h"
#include "sdk/push/ZaziDPPushService.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace Zazi::Vanta;
using TestSupport::FakePushTransport;

class ServiceTestDeviceId final : public ZaziDPDeviceIdServiceProtocol {
public:
    std::optional<std::string> getDeviceId() override { return "device-42"; }
};

class ZaziDPPushServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ZaziDPApplication::sharedApplication().setRemoteNotificationProvider(mSystem); }
    void TearDown() override { ZaziDPApplication::sharedApplication().setRemoteNotificationProvider(nullptr); }

    std::shared_ptr<ZaziDPPushService> Make(std::optional<std::string> key = "the-key", std::optional<std::string> secret = "the-secret",
                                            std::optional<std::string> url = "https://push.test") {
        return std::make_shared<ZaziDPPushService>(url, "game/1", "app-9", key, secret,
                                                   std::make_shared<VantaPushOrraNetworkAdapter>(mTransport.Function()), mDelegate,
                                                   std::make_shared<ServiceTestDeviceId>());
    }
    std::vector<FakePushTransport::Sent> Sent() const { return mTransport.SentRequests(); }

    TestSupport::VantaScope mScope;
    FakePushTransport mTransport;
    std::shared_ptr<TestSupport::RecordingPushDelegate> mDelegate = std::make_shared<TestSupport::RecordingPushDelegate>();
    std::shared_ptr<TestSupport::ScriptedRemoteNotifications> mSystem = std::make_shared<TestSupport::ScriptedRemoteNotifications>();
};

TEST_F(ZaziDPPushServiceTest, TheRegistrationIsPostedWithItsBodyHeadersAndBasicAuthorisation) {
    auto config = std::make_shared<ZaziDPPushConfig>("alias", std::vector<uint8_t>{0xde, 0xad}, std::string("1999-01"), false);
    mTransport.Queue({200, "{\"id\":1}"});
    Make()->registerDevice(config);
    ASSERT_EQ(Sent().size(), 1u);
    const FakePushTransport::Sent sent = Sent()[0];
    EXPECT_EQ(sent.mMethod, "POST");
    EXPECT_EQ(sent.mUrl, "https://push.test/games/game%2F1/devices") << "the game id is one path segment";
    const std::string pair = "the-key:the-secret";
    EXPECT_EQ(sent.Header("Authorization"), "Basic " + VantaUtility::base64StringFromData(std::vector<uint8_t>(pair.begin(), pair.end())));
    EXPECT_EQ(sent.Header("Authorization"), "Basic dGhlLWtleTp0aGUtc2VjcmV0");
    EXPECT_EQ(sent.Header("Accept"), "application/json");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    EXPECT_EQ(sent.Header("Content-Length"), std::to_string(sent.mBody.size()));
    const ::Json::Value body = sent.Json();
    EXPECT_EQ(body["appId"].asString(), "app-9");
    EXPECT_EQ(body["registrationIdentifier"].asString(), "dead");
    EXPECT_EQ(body["deviceIdentifier"].asString(), "device-42") << "filled from the device-id service";
    EXPECT_EQ(config->deviceIdentifier.value_or(""), "device-42");
    EXPECT_EQ(body["userAlias"].asString(), "alias");
    EXPECT_NE(sent.mBody.find('\n'), std::string::npos) << "pretty-printed";
    EXPECT_GT(sent.mBody.find("\"appId\""), sent.mBody.find("\"sandbox\"")) << "the app id follows the record's members";

    EXPECT_TRUE(mDelegate->mEvents.empty()) << "answers come on the main thread's next turn";
    mScope.Advance(0.0);
    ASSERT_EQ(mDelegate->mEvents.size(), 1u);
    EXPECT_EQ(mDelegate->mEvents[0].mKind, "registration");
    EXPECT_EQ(mDelegate->mEvents[0].mStatus, 200);
    EXPECT_EQ(mDelegate->mEvents[0].mBody, "{\"id\":1}");
}

TEST_F(ZaziDPPushServiceTest, TheAnswerRuleForEveryRequest) {
    const struct {
        FakePushTransport::Answer mAnswer;
        const char* mKind;
        int32_t mCode;
        const char* mDomain;
    } rows[] = {
        {{200, "ok"}, "registration", 200, nullptr},
        {{201, "made"}, "registration", 201, nullptr},
        {{299, ""}, "registration", 299, nullptr},
        {{404, "no such game"}, "error", 404, kZaziDPUrlErrorDomain},
        {{401, "denied"}, "error", 401, kZaziDPUrlErrorDomain},
        {{500, "down"}, "error", 500, kZaziDPUrlErrorDomain},
        {{302, ""}, "error", 302, kZaziDPUrlErrorDomain},
        {{0, "", kVantaErrorTimedOut}, "error", kVantaErrorTimedOut, VantaError::kDomain},
    };
    for (const auto& row : rows) {
        mDelegate->mEvents.clear();
        mTransport.Queue(row.mAnswer);
        Make()->registerDevice(std::make_shared<ZaziDPPushConfig>());
        mScope.Advance(0.0);
        ASSERT_EQ(mDelegate->mEvents.size(), 1u) << row.mAnswer.mStatus;
        const TestSupport::RecordingPushDelegate::Event& event = mDelegate->mEvents[0];
        EXPECT_EQ(event.mKind, row.mKind) << row.mAnswer.mStatus;
        EXPECT_EQ(event.mStatus, row.mCode) << row.mAnswer.mStatus;
        if (!row.mDomain) {
            EXPECT_EQ(event.mBody, row.mAnswer.mBody);
            continue;
        }
        ASSERT_TRUE(event.mError);
        EXPECT_EQ(event.mError->domain(), row.mDomain) << row.mAnswer.mStatus;
        auto pushError = std::dynamic_pointer_cast<const ZaziDPPushError>(event.mError);
        if (row.mAnswer.mErrorCode) {
            EXPECT_FALSE(pushError) << "the transport's own error is passed on";
        } else {
            ASSERT_TRUE(pushError && pushError->responseBody()) << row.mAnswer.mStatus;
            EXPECT_EQ(std::string(pushError->responseBody()->begin(), pushError->responseBody()->end()), row.mAnswer.mBody);
        }
    }
}

TEST_F(ZaziDPPushServiceTest, NothingIsSentWithoutCredentialsOrWithoutAService) {
    const struct {
        std::optional<std::string> mKey;
        std::optional<std::string> mSecret;
        std::optional<std::string> mUrl;
        int32_t mCode;
    } rows[] = {
        {"the-key", std::nullopt, "https://push.test", kZaziDPPushNoCredentials},
        {std::nullopt, "the-secret", "https://push.test", kZaziDPPushNoCredentials},
        {"", "", "https://push.test", kZaziDPPushNoCredentials},
        {"the-key", "the-secret", std::nullopt, kZaziDPPushNotConfigured},
        {"the-key", "the-secret", "", kZaziDPPushNotConfigured},
    };
    for (const auto& row : rows) {
        mDelegate->mEvents.clear();
        std::shared_ptr<ZaziDPPushService> service = Make(row.mKey, row.mSecret, row.mUrl);
        service->registerDevice(std::make_shared<ZaziDPPushConfig>());
        service->sendTrackingEventWithPushId("p", "t", "NOTIFICATION_OPENED");
        EXPECT_TRUE(Sent().empty()) << row.mCode;
        ASSERT_EQ(mDelegate->mEvents.size(), 2u) << "each refusal is reported at once";
        for (const auto& event : mDelegate->mEvents) {
            EXPECT_EQ(event.mKind, "error");
            ASSERT_TRUE(event.mError);
            EXPECT_EQ(event.mError->domain(), ZaziDPPushError::kDomain);
            EXPECT_EQ(event.mError->code(), row.mCode);
        }
    }
    EXPECT_FALSE(mScope.HasLine("the-secret")) << "the secret is never logged";
}

TEST_F(ZaziDPPushServiceTest, ATrackingEventCarriesTheStatePushAndDevice) {
    mTransport.Queue({204, ""});
    Make()->sendTrackingEventWithPushId("push 1", "promo", "NOTIFICATION_RECEIVED");
    ASSERT_EQ(Sent().size(), 1u);
    const FakePushTransport::Sent sent = Sent()[0];
    EXPECT_EQ(sent.mMethod, "POST");
    EXPECT_EQ(sent.mUrl, "https://push.test/games/game%2F1/events");
    EXPECT_EQ(sent.Header("Authorization"), "Basic dGhlLWtleTp0aGUtc2VjcmV0");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    EXPECT_EQ(sent.Header("Content-Length"), std::to_string(sent.mBody.size()));
    const ::Json::Value body = sent.Json();
    EXPECT_EQ(body["name"].asString(), "NOTIFICATION_RECEIVED");
    const ::Json::Value& parameters = body["parameters"];
    EXPECT_EQ(parameters["pushId"].asString(), "push 1");
    EXPECT_EQ(parameters["pnType"].asString(), "promo");
    EXPECT_EQ(parameters["deviceType"].asString(), "IOS");
    EXPECT_EQ(parameters["deviceIdentifier"].asString(), "device-42");
    EXPECT_TRUE(std::regex_match(parameters["timestamp"].asString(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d{4})")))
        << parameters["timestamp"].asString();
    mScope.Advance(0.0);
    ASSERT_EQ(mDelegate->mEvents.size(), 1u);
    EXPECT_EQ(mDelegate->mEvents[0].mKind, "tracking");
    EXPECT_EQ(mDelegate->mEvents[0].mStatus, 204);
}

TEST_F(ZaziDPPushServiceTest, InAppNotificationsAskWithTheClientTokenAndAnEncodedAlias) {
    mTransport.Queue({200, "[]"});
    std::shared_ptr<ZaziDPPushService> service = Make(std::nullopt, std::nullopt);
    service->getInAppNotificationsForUserAlias("../a b?c", std::string("tok-1"));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].mMethod, "GET");
    EXPECT_EQ(Sent()[0].mUrl, "https://push.test/games/game%2F1/users/..%2Fa%20b%3Fc/inapp") << "the alias stays one segment";
    EXPECT_EQ(Sent()[0].Header("Authorization"), "Bearer tok-1") << "the client token, not the shared credentials";
    mScope.Advance(0.0);
    ASSERT_EQ(mDelegate->mEvents.size(), 1u);
    EXPECT_EQ(mDelegate->mEvents[0].mKind, "inapp");
    EXPECT_EQ(mDelegate->mEvents[0].mBody, "[]");

    // Without a client token (or an alias) nothing goes out.
    mDelegate->mEvents.clear();
    service->getInAppNotificationsForUserAlias("player", std::nullopt);
    service->getInAppNotificationsForUserAlias("", std::string("tok-1"));
    EXPECT_EQ(Sent().size(), 1u);
    ASSERT_EQ(mDelegate->mEvents.size(), 2u);
    EXPECT_EQ(mDelegate->mEvents[0].mError->code(), kZaziDPPushNoCredentials);
    EXPECT_EQ(mDelegate->mEvents[1].mError->code(), kZaziDPPushInvalidRequest);

    // The timer's form asks for the alias and token of the last start.
    mTransport.Queue({200, "[]"});
    service->startWithConfig(std::make_shared<ZaziDPPushConfig>("kept alias", std::nullopt, std::nullopt, false), std::string("tok-2"));
    service->getInAppNotificationsWithTimer();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1].mUrl, "https://push.test/games/game%2F1/users/kept%20alias/inapp");
    EXPECT_EQ(Sent()[1].Header("Authorization"), "Bearer tok-2");
}

TEST_F(ZaziDPPushServiceTest, AStartAsksTheSystemUnlessTheRecordIsDisabled) {
    mSystem->mScript = TestSupport::ScriptedRemoteNotifications::Script::Hold;
    auto disabled = std::make_shared<ZaziDPPushConfig>("a", std::nullopt, std::nullopt, false);
    disabled->setDisabled(true, kZaziDPDisabledOptOut);
    mTransport.Queue({200, ""});
    Make()->startWithConfig(disabled, std::nullopt);
    EXPECT_TRUE(mSystem->mCalls.empty()) << "a disabled record does not ask the system";
    ASSERT_EQ(Sent().size(), 1u) << "but is registered at once";
    EXPECT_EQ(Sent()[0].Json()["disabledReason"].asString(), "opt_out");

    Make()->startWithConfig(std::make_shared<ZaziDPPushConfig>(), std::nullopt);
    EXPECT_EQ(mSystem->mCalls, (std::vector<std::string>{"settings:7", "remote"}));
    mSystem->mCalls.clear();
    mSystem->mSupportsSettings = false;
    Make()->startWithConfig(std::make_shared<ZaziDPPushConfig>(), std::nullopt);
    EXPECT_EQ(mSystem->mCalls, (std::vector<std::string>{"types:7"})) << "an older system is asked for the types";
    EXPECT_EQ(Sent().size(), 1u) << "the enabled starts wait for the system's answer";
}

TEST_F(ZaziDPPushServiceTest, AnAnswerAfterTheDelegateIsGoneIsDropped) {
    std::shared_ptr<ZaziDPPushService> service = Make();
    service->registerDevice(std::make_shared<ZaziDPPushConfig>());
    service.reset();
    mDelegate.reset();
    EXPECT_TRUE(mTransport.AnswerWaiting({200, ""}));
    mScope.Advance(0.0);  // nothing to call, nothing breaks
}

} // namespace
