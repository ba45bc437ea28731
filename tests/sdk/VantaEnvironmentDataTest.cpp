// The backend environment data set: reading the director's reply, the stored form, and the
// change keys between two sets.
#include "support/VantaScope.h"

#include "sdk/core/VantaEnvironmentDataContainer.h"

#include <gtest/gtest.h>
#include <json/reader.h>

namespace {

using namespace Zazi::Vanta;

::Json::Value EnvironmentJson(const std::string& text) {
    ::Json::Value value;
    ::Json::Reader().parse(text, value);
    // The parse result is not checked, so a malformed literal in a test shows up only through the
    // expectations that follow.
    return value;
}

// The service keys that take part in the comparison of two sets. Their number, seventeen, is
// written into the counts in DifferenceKeys, so a key added here changes those sums.
const char* const kAllServiceKeys[] = {"akamai.url", "dmg.url", "rampix.url", "avatars.url", "orbixcasualapp.url",
                                       "orbixcasualserver.url", "friends.url", "geoip.url", "ventrix.director", "ventrix.drm",
                                       "ventrix.m2u", "ventrix.pns", "ventrix.product", "ventrix.s2s", "ventrix.tracking",
                                       "ventrix.user", "kelvdp.friends.host"};

// A set with every compared value present. The ids are numbers in the reply and come back as
// strings, 1234 as "1234". appUpgrade is 1 and not 0, so the version check counts as a difference
// against no set at all.
std::shared_ptr<VantaEnvironmentDataContainer> FullEnvironmentData() {
    auto data = std::make_shared<VantaEnvironmentDataContainer>();
    data->setGetDirectionResponseDictionary(EnvironmentJson(
        R"({"sellId":1234,"productId":77,"hwId":9,"clientId":"cid","clientSecret":"s3cret","appUpgrade":1,"telemetryFreq":30})"));
    VantaEnvironmentDataContainer::ServerUrls urls;
    for (const char* key : kAllServiceKeys) urls[key] = std::string("https://") + key + ".example.org";
    data->setServerUrls(urls);
    data->setZaziDeviceId("dev-1");
    data->setVentrixAnonymousId("555");
    data->setAnonymousUserToken("tok");
    data->setMostRecentDirectorResponseTimestamp(1.7e9);
    return data;
}

// A value of the wrong type or out of range is read as missing and does not make the whole reply
// fail. Missing text gives nullopt, a missing version check 0 and a missing interval -1.
TEST(VantaEnvironmentData, ReadsTheDirectorReply) {
    struct Case {
        const char* reply;
        std::optional<std::string> sellId;
        std::optional<std::string> clientId;
        int32_t appUpgrade;
        int32_t telemetry;
    };
    // sellId must be a number: 1234 gives "1234" and 12.0 gives "12", but the string "1234" gives
    // nothing. clientId must be non-empty text, so 7 is dropped. An appUpgrade of 2 is kept, while
    // 5 and -1 fall back to 0.
    const Case cases[] = {
        {R"({"sellId":1234,"clientId":"c","appUpgrade":2,"telemetryFreq":30})", "1234", "c", 2, 30},
        {R"({"sellId":"1234","clientId":"","appUpgrade":5})", std::nullopt, std::nullopt, 0, -1},
        {R"({"sellId":12.0,"clientId":7,"appUpgrade":-1})", "12", std::nullopt, 0, -1},
        {R"([1,2])", std::nullopt, std::nullopt, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        VantaEnvironmentDataContainer data;
        data.setGetDirectionResponseDictionary(EnvironmentJson(c.reply));
        EXPECT_EQ(data.getSellId(), c.sellId);
        EXPECT_EQ(data.getKernexClientId(), c.clientId);
        EXPECT_EQ(data.getLatestAppVersionCheckResult(), c.appUpgrade);
        EXPECT_EQ(data.getTrackingPostInterval(), c.telemetry);
        // Holds for the array reply too: data counts as available once a reply has been set,
        // whatever could be read from it.
        EXPECT_TRUE(data.isDataAvailable());
        EXPECT_FALSE(data.isUpdateInProgress());
        EXPECT_EQ(data.checkAndInitiateVentrixEnvironmentUpdate(), nullptr);
    }
}

TEST(VantaEnvironmentData, StoredFormRoundTripsWithoutTheClientSecret) {
    TestSupport::VantaScope scope;
    std::shared_ptr<VantaEnvironmentDataContainer> data = FullEnvironmentData();
    // The secret is there in memory, so its absence further down is the work of encode() and not
    // of an incomplete set.
    EXPECT_EQ(data->getKernexClientSecret(), "s3cret");
    const ::Json::Value archive = data->encode();
    EXPECT_EQ(archive["dataVersion"].asInt(), 2);
    // Searches the archive's whole text, so the secret would be found under any key, including
    // inside a stored copy of the reply.
    EXPECT_EQ(archive.toStyledString().find("s3cret"), std::string::npos);

    std::shared_ptr<VantaEnvironmentDataContainer> loaded = VantaEnvironmentDataContainer::decode(archive);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getSellId(), "1234");
    EXPECT_EQ(loaded->getProductId(), "77");
    EXPECT_EQ(loaded->getZaziHardwareId(), "9");
    EXPECT_EQ(loaded->getKernexClientId(), "cid");
    EXPECT_EQ(loaded->getKernexClientSecret(), std::nullopt);
    EXPECT_EQ(loaded->getZaziDeviceId(), "dev-1");
    EXPECT_EQ(loaded->getVentrixId(), "555");
    EXPECT_EQ(loaded->getAnonymousUserToken(), "tok");
    // Exact comparison is fine here: 1.7e9 is a whole number that a double holds without rounding.
    EXPECT_EQ(loaded->mostRecentDirectorResponseTimestamp(), 1.7e9);
    EXPECT_EQ(loaded->getServerUrlWithKey("ventrix.user"), "https://ventrix.user.example.org");
    // The secret dropped, nothing else differs but the secret-free reply itself.
    std::set<std::string> none;
    // One set has the secret and the other has not, yet no key is reported: losing the secret on
    // reload does not count as an environment change.
    EXPECT_EQ(loaded->getKeysOfDifferences(data.get()), none);
}

TEST(VantaEnvironmentData, OlderOrUnversionedArchivesStillLoad) {
    TestSupport::VantaScope scope;
    for (const char* version : {"1", "null", "\"x\""}) {
        SCOPED_TRACE(version);
        ::Json::Value archive = FullEnvironmentData()->encode();
        // The version is parsed inside an array and taken out again, so one loop covers a number,
        // a null and a string. None of them is the current version 2, and the rest of the archive
        // is still read.
        archive["dataVersion"] = EnvironmentJson(std::string("[") + version + "]")[0];
        std::shared_ptr<VantaEnvironmentDataContainer> loaded = VantaEnvironmentDataContainer::decode(archive);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getZaziDeviceId(), "dev-1");
        EXPECT_EQ(loaded->getAnonymousUserToken(), "tok");
        EXPECT_TRUE(loaded->mostRecentDirectorResponseTimestamp().has_value());
    }
    // An archive that is not an object gives null, so a caller must check the result before using
    // it.
    EXPECT_EQ(VantaEnvironmentDataContainer::decode(::Json::Value("text")), nullptr);
}

TEST(VantaEnvironmentData, DifferenceKeys) {
    std::shared_ptr<VantaEnvironmentDataContainer> data = FullEnvironmentData();
    // Against none: the six fields, the seventeen services, and the version check (result 1).
    std::set<std::string> againstNone = data->getKeysOfDifferences(nullptr);
    // 6 + 17 + 1 = 24 keys: with nothing to compare against, each field and service is reported as
    // changed.
    EXPECT_EQ(againstNone.size(), 6u + 17u + 1u);
    EXPECT_TRUE(againstNone.count("ENVIRONMENT_KEY_SERVER_URL_VENTRIX_CENTRAL_IP_GEOLOCATION"));
    EXPECT_TRUE(againstNone.count("ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT"));

    // With itself: nothing; without a token, the token key only.
    EXPECT_TRUE(data->getKeysOfDifferences(data.get()).empty());
    std::shared_ptr<VantaEnvironmentDataContainer> next = FullEnvironmentData();
    next->setAnonymousUserToken(std::nullopt);
    // A missing token is reported even when the set is compared with itself, so the key means
    // "changed or absent" and keeps coming back until a token is set.
    EXPECT_EQ(next->getKeysOfDifferences(next.get()), std::set<std::string>{"ENVIRONMENT_KEY_ANONYMOUS_USER_TOKEN"});

    // One changed value of each kind.
    next = FullEnvironmentData();
    next->setZaziDeviceId("dev-2");
    VantaEnvironmentDataContainer::ServerUrls urls = next->serverUrls();
    urls["geoip.url"] = "https://geo.other.org";
    // A service outside the known keys is stored but has no change key, so it does not appear in
    // the result below.
    urls["custom.url"] = "https://ignored.org";
    next->setServerUrls(urls);
    next->setGetDirectionResponseDictionary(EnvironmentJson(R"({"sellId":1234,"productId":78,"hwId":9,"appUpgrade":0})"));
    // productId went from 77 to 78 and appUpgrade from 1 to 0, which gives two of the four keys.
    // The new reply also lacks clientId, clientSecret and telemetryFreq, and those raise no key.
    EXPECT_EQ(next->getKeysOfDifferences(data.get()),
              (std::set<std::string>{"ENVIRONMENT_KEY_KELVDEVICEID", "ENVIRONMENT_KEY_PRODUCTID",
                                     "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_CENTRAL_IP_GEOLOCATION",
                                     "ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT"}));

    // An empty set against none: every field and service, but not the version check (0 both).
    VantaEnvironmentDataContainer empty;
    // 23 keys: fields without a value still count as different from no set, while the version
    // check compares 0 with 0 and stays out.
    EXPECT_EQ(empty.getKeysOfDifferences(nullptr).size(), 6u + 17u);
}

} // namespace
