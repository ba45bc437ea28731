#include "support/PushDoubles.h"
#include "support/VantaScope.h"

#include "sdk/push/VantaPushOrraNetworkAdapter.h"
#include "sdk/push/ZaziDPPushConfig.h"

#include <gtest/gtest.h>

#include <json/reader.h>

namespace {

using namespace Zazi::Vanta;

std::vector<std::string> EntryKeys(const ZaziDPPushConfig::Entries& entries) {
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry.first);
    return keys;
}

::Json::Value EntryValue(const ZaziDPPushConfig::Entries& entries, const std::string& key) {
    for (const auto& entry : entries) {
        if (entry.first == key) return entry.second;
    }
    return ::Json::Value();
}

class ZaziDPPushConfigTest : public ::testing::Test {
protected:
    TestSupport::VantaScope mScope;
};

TEST_F(ZaziDPPushConfigTest, ANewRecordSaysWhatTheDeviceIsAndNothingItDoesNotKnow) {
    for (bool sandbox : {false, true}) {
        ZaziDPPushConfig config("player-1", std::nullopt, std::string("1990-04"), sandbox);
        const ZaziDPPushConfig::Entries body = config.convertToDictionary();
        EXPECT_EQ(EntryValue(body, "deviceType").asString(), "IOS");
        EXPECT_EQ(EntryValue(body, "manufacturer").asString(), "Apple");
        EXPECT_EQ(EntryValue(body, "userAlias").asString(), "player-1");
        EXPECT_EQ(EntryValue(body, "dateOfBirth").asString(), "1990-04");
        EXPECT_EQ(EntryValue(body, "appVersion").asString(), "9.9") << "the bundle version of the information dictionary";
        EXPECT_EQ(EntryValue(body, "disabled").asString(), "false");
        EXPECT_EQ(EntryValue(body, "sandbox").asString(), sandbox ? "true" : "false");
        EXPECT_TRUE(EntryValue(body, "registrationIdentifier").isNull());
        EXPECT_TRUE(EntryValue(body, "deviceIdentifier").isNull());
        EXPECT_TRUE(EntryValue(body, "disabledReason").isNull());
        EXPECT_TRUE(EntryValue(body, "silentIntervalStart").isNull()) << "quiet hours only from the longer form";
    }
}

TEST_F(ZaziDPPushConfigTest, TheBodyKeepsItsOrderAndWritesTheTokenAsLowerCaseHex) {
    ZaziDPPushConfig config("alias", std::vector<uint8_t>{0x00, 0x0f, 0xA0, 0xff, 0x5c}, std::string("2001-12"), true, 22.5f, 7.0f);
    config.deviceIdentifier = "dev-1";
    config.setDisabled(true, kZaziDPDisabledGameServer);
    const ZaziDPPushConfig::Entries body = config.convertToDictionary();
    const std::vector<std::string> expected = {"userAlias", "deviceType", "operatingSystem", "manufacturer", "registrationIdentifier",
                                               "deviceIdentifier", "model", "appVersion", "locale", "timezone",
                                               "silentIntervalStart", "silentIntervalEnd", "dateOfBirth", "disabled",
                                               "disabledReason", "sandbox"};
    EXPECT_EQ(EntryKeys(body), expected);
    EXPECT_EQ(EntryValue(body, "registrationIdentifier").asString(), "000fa0ff5c");
    EXPECT_DOUBLE_EQ(EntryValue(body, "silentIntervalStart").asDouble(), 22.5);
    EXPECT_EQ(EntryValue(body, "disabledReason").asString(), "game_server");

    // The written text is JSON with the members in that order.
    const std::string text = ZaziDPPrettyJson(body);
    ::Json::Value parsed;
    ASSERT_TRUE(::Json::Reader().parse(text, parsed)) << text;
    EXPECT_EQ(parsed["registrationIdentifier"].asString(), "000fa0ff5c");
    EXPECT_LT(text.find("\"userAlias\""), text.find("\"deviceType\""));
    EXPECT_LT(text.find("\"disabled\""), text.find("\"sandbox\""));
}

TEST_F(ZaziDPPushConfigTest, DisabledReasonsAndTurningDisabledOff) {
    const struct {
        int32_t mReason;
        const char* mText;
    } rows[] = {{2, "client_register_failure"}, {1, "game_server"}, {0, "opt_out"}, {7, "opt_out"}, {-1, "opt_out"}};
    for (const auto& row : rows) {
        ZaziDPPushConfig config;
        config.setDisabled(true, row.mReason);
        EXPECT_EQ(config.disabledReason.value_or("(none)"), row.mText) << row.mReason;
        EXPECT_EQ(EntryValue(config.convertToDictionary(), "disabledReason").asString(), row.mText) << row.mReason;
    }
    ZaziDPPushConfig config;
    config.setDisabled(true, kZaziDPDisabledClientRegisterFailure);
    config.setDisabled(false, kZaziDPDisabledGameServer);
    EXPECT_FALSE(config.disabled);
    EXPECT_EQ(config.disabledReason.value_or("(none)"), "client_register_failure") << "the old reason is kept";
    const ZaziDPPushConfig::Entries body = config.convertToDictionary();
    EXPECT_EQ(EntryValue(body, "disabled").asString(), "false");
    EXPECT_TRUE(EntryValue(body, "disabledReason").isNull()) << "but no longer sent";
}

TEST_F(ZaziDPPushConfigTest, TheHttpRequestKeepsHeadersAndSetsTheBodysLengthAndType) {
    TestSupport::FakePushTransport transport;
    VantaPushOrraNetworkAdapter adapter(transport.Function());
    std::shared_ptr<ZaziDPHttpRequestProtocol> request = adapter.resource("https://push.test/x");
    EXPECT_EQ(request->resource(), "https://push.test/x");
    request->setBody({});
    EXPECT_EQ(request->getValueforHeader("Content-Length").value_or("(none)"), "0");
    request->setStringBody("a=1&b=2");
    EXPECT_EQ(request->getValueforHeader("Content-Type").value_or("(none)"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->getValueforHeader("Content-Length").value_or("(none)"), "7");
    ::Json::Value object;
    object["k"] = "v";
    ASSERT_TRUE(request->setJsonBody(object, nullptr));
    EXPECT_EQ(request->getValueforHeader("Content-Type").value_or("(none)"), "application/json");
    EXPECT_EQ(request->getValueforHeader("Content-Length").value_or("(none)"), std::to_string(request->body().size()));
    std::shared_ptr<const VantaError> error;
    EXPECT_FALSE(request->setJsonBody(::Json::Value(3), &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(request->getValueforHeader("X-None").has_value());

    // Sent: the method, URL, headers and body reach the transport; the answer comes on the main
    // thread's next turn.
    request->setValue("yes", "X-Test");
    std::shared_ptr<ZaziDPHttpResponseProtocol> answer;
    transport.Queue({503, "busy"});
    request->putAsync([&answer](std::shared_ptr<ZaziDPHttpResponseProtocol> response) { answer = std::move(response); });
    ASSERT_EQ(transport.SentRequests().size(), 1u);
    const TestSupport::FakePushTransport::Sent sent = transport.SentRequests()[0];
    EXPECT_EQ(sent.mMethod, "PUT");
    EXPECT_EQ(sent.Header("X-Test"), "yes");
    EXPECT_EQ(sent.Json()["k"].asString(), "v");
    EXPECT_FALSE(answer) << "not inside the transport's call";
    mScope.Advance(0.0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->statusCode(), 503);
    EXPECT_EQ(answer->bodyAsString().value_or("(none)"), "busy");
}

TEST_F(ZaziDPPushConfigTest, AResponseBodyIsTextOnlyWhenItIsWellFormedUtf8) {
    const struct {
        std::string mBody;
        bool mText;
    } rows[] = {
        {"", true},
        {"plain", true},
        {"gr\xC3\xBC\xC3\x9F", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},              // cut short
        {"\x80", false},              // a continuation byte alone
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xFF", false},
    };
    for (const auto& row : rows) {
        VantaPushOrraHttpResponse response(200, std::vector<uint8_t>(row.mBody.begin(), row.mBody.end()), nullptr);
        EXPECT_EQ(response.bodyAsString().has_value(), row.mText) << testing::PrintToString(row.mBody);
        if (row.mText) {
            EXPECT_EQ(*response.bodyAsString(), row.mBody);
        }
    }
}

TEST_F(ZaziDPPushConfigTest, WithoutAnSdkNetworkTheAnswerIsAFailureNotSilence) {
    // No core: the SDK network is not there.
    VantaPushOrraNetworkAdapter adapter;
    std::shared_ptr<ZaziDPHttpResponseProtocol> answer;
    adapter.resource("https://push.test/x")->getAsync([&answer](std::shared_ptr<ZaziDPHttpResponseProtocol> response) {
        answer = std::move(response);
    });
    mScope.Advance(0.0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->statusCode(), 0);
    ASSERT_TRUE(answer->error());
    EXPECT_EQ(answer->error()->code(), kVantaErrorNoConnection);
}

} // namespace
