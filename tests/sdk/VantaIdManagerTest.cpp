// The backend id manager: login and logout, which id is reported, the announced changes, and the
// anonymous id carried over from the legacy account records; plus the legacy records' reader.
#include "support/VantaScope.h"

#include "data/io/AppFolders.h"
#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaLegacyRecords.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixIdManagerImpl.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <filesystem>

namespace {

using namespace Zazi::Vanta;

// CountIdChange ignores its argument, so the count lives outside the fixture. The static lasts as
// long as the process, and SetUp must zero it or one test's changes would count in the next.
int& IdChangeCount() {
    static int count = 0;
    return count;
}

void CountIdChange(void*) { ++IdChangeCount(); }

class VantaIdManagerTest : public ::testing::Test {
protected:
    // The count is zeroed after the launch and before the observer is added, so an id change
    // announced during start-up is not counted. The fixture's address is the key by which TearDown
    // removes the observer.
    void SetUp() override {
        mScope.Launch();
        IdChangeCount() = 0;
        Zazi::Brasq::NotificationCenter::AddObserver(kVantaVentrixIdChanged, &CountIdChange, this);
    }
    void TearDown() override { Zazi::Brasq::NotificationCenter::RemoveObserver(this); }
    static std::shared_ptr<VantaVentrixIdManagerImpl> Ids() { return VantaVentrixIdManagerImpl::getComponent(); }
    // The legacy files sit in the platform's folders themselves, above the SDK's own folders.
    static std::string Documents() {
        kelvstl::string folder;
        Zazi::IO::GetDocumentsFolderPath(folder);
        return folder.c_str();
    }
    static std::string Caches() {
        kelvstl::string folder;
        Zazi::IO::GetCachesFolderPath(folder);
        return folder.c_str();
    }

    TestSupport::VantaScope mScope;
};

// The rows run in order against one manager, each starting from the state the row before it left.
// Only the login row succeeds; the other seven are refused and must leave the reported id as it
// was.
TEST_F(VantaIdManagerTest, LoginAndLogoutTable) {
    ASSERT_NE(Ids(), nullptr);
    Ids()->setAnonymousVentrixId("100");
    EXPECT_EQ(Ids()->getVentrixId(), "100");
    struct Step {
        const char* name;
        bool login;
        const char* id;
        const char* authenticator;
        int32_t code;  // 0: success
        const char* reportedAfter;
    };
    const Step steps[] = {
        {"logout while logged out", false, "", "fb", 5001, "100"},
        {"letters in the id", true, "12a", "fb", 5002, "100"},
        {"empty id", true, "", "fb", 5002, "100"},
        {"no authenticator", true, "123", "", 5003, "100"},
        {"login", true, "123", "fb", 0, "123"},
        {"second login", true, "456", "gc", 5001, "123"},
        {"logout by another", false, "", "gc", 5000, "123"},
        {"logout without authenticator", false, "", "", 5003, "123"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::shared_ptr<const VantaError> error =
            step.login ? Ids()->loginWithVentrixId(step.id, step.authenticator) : Ids()->logoutFromAuthenticator(step.authenticator);
        EXPECT_EQ(error ? error->code() : 0, step.code);
        if (error) EXPECT_EQ(error->domain(), "VantaVentrixIdManager");
        EXPECT_EQ(Ids()->getVentrixId(), step.reportedAfter);
    }
    // The pair holds the reported id before and after the change. With nobody logged in, the
    // anonymous 100 was the reported id, so the login reads as 100 to 123.
    EXPECT_EQ(Ids()->lastVentrixIdChange(), (std::pair<std::string, std::string>{"100", "123"}));
    // The refused steps announce nothing, and neither did setting the anonymous id.
    EXPECT_EQ(IdChangeCount(), 1);

    // Logged in, the reported id no longer follows the anonymous one.
    Ids()->setAnonymousVentrixId("200");
    EXPECT_EQ(Ids()->getVentrixId(), "123");
    EXPECT_EQ(Ids()->lastAnonymousIdChange(), (std::pair<std::string, std::string>{"100", "200"}));
    // The logout is accepted because fb is the authenticator that logged in. The reported id then
    // falls back to the current anonymous id, 200, not to the 100 reported before the login.
    EXPECT_EQ(Ids()->logoutFromAuthenticator("fb"), nullptr);
    EXPECT_EQ(Ids()->getVentrixId(), "200");
    EXPECT_EQ(Ids()->authenticatorIdentifier(), std::nullopt);
    EXPECT_EQ(IdChangeCount(), 2);

    // A valid id is never replaced by an invalid one.
    Ids()->setAnonymousVentrixId("");
    EXPECT_EQ(Ids()->anonymousVentrixId(), "200");

    // What was saved comes back.
    EXPECT_EQ(Ids()->loginWithVentrixId("77", "fb"), nullptr);
    // Dropping the id in memory leaves the saved copy alone, so the 77 read below can only come
    // from storage.
    Ids()->setCurrentVentrixId(std::nullopt);
    Ids()->restoreFromPersistent();
    EXPECT_EQ(Ids()->currentVentrixId(), "77");
    EXPECT_EQ(Ids()->authenticatorIdentifier(), "fb");
    EXPECT_EQ(Ids()->anonymousVentrixId(), "200");
}

TEST_F(VantaIdManagerTest, TheAnonymousIdIsCarriedOverFromLegacyData) {
    const std::string userInfo = R"([{"$record":"CoreUserInfo","kelvuid":"777","appVersion":"1.0"}])";
    struct Case {
        const char* name;
        std::string anonymousIdFile;  // empty: none
        std::string mtxprods;
        std::string morvuCache;
        std::optional<std::string> anonymousId;
    };
    // The id file wins over the user info: the first row offers both 555 and 777 and expects 555.
    // The user info's 777 counts as anonymous unless the cache holds a token that is not empty;
    // then nothing is carried over. A cache that cannot be parsed is treated like a missing one. A
    // user info in second place is not picked up.
    const Case cases[] = {
        {"legacy id file", "555", userInfo, "", "555"},
        {"user info, no cache", "", userInfo, "", "777"},
        {"user info, empty token", "", userInfo, R"({"zaziMobileID":"777","encryptedToken":""})", "777"},
        {"user info, logged-in token", "", userInfo, R"({"zaziMobileID":"777","encryptedToken":"x1"})", std::nullopt},
        {"user info, unreadable cache", "", userInfo, "garbage", "777"},
        {"first element not user info", "", R"([{"$record":"GameInfo"},{"$record":"CoreUserInfo","kelvuid":"777"}])", "", std::nullopt},
        {"unknown record type", "", R"([{"$record":"NSObject","kelvuid":"777"}])", "", std::nullopt},
        {"not an archive", "", "\x01\x02", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two optional files must not leak from one row into the next; remove does not throw
        // when the file is absent. Every row overwrites mtxprods, so it needs no removal.
        std::filesystem::remove(Documents() + "/anonymousId");
        std::filesystem::remove(Caches() + "/morvuCache");
        if (!c.anonymousIdFile.empty()) TestSupport::EngineFolders::Write(Documents() + "/anonymousId", c.anonymousIdFile);
        TestSupport::EngineFolders::Write(Documents() + "/mtxprods", c.mtxprods);
        if (!c.morvuCache.empty()) TestSupport::EngineFolders::Write(Caches() + "/morvuCache", c.morvuCache);
        // An id saved by an earlier row or by the launch could hide what the legacy files give, so
        // both stores are emptied first.
        VantaPersistenceService::getPersistenceForVantaComponent(VantaVentrixIdManagerImpl::kAnonymousStoreId, kVantaStorageDocument)->clean();
        VantaPersistenceService::getPersistenceForVantaComponent(VantaVentrixIdManagerImpl::kComponentId, kVantaStorageCache)->clean();
        // Built directly instead of fetched with getComponent, so no id held in memory from an
        // earlier row can answer.
        auto ids = std::make_shared<VantaVentrixIdManagerImpl>();
        ids->restoreFromPersistent();
        EXPECT_EQ(ids->anonymousVentrixId(), c.anonymousId);
        EXPECT_EQ(ids->getVentrixId(), c.anonymousId);
    }
}

::Json::Value LegacyJson(const std::string& text) {
    ::Json::Value value;
    ::Json::Reader().parse(text, value);
    return value;
}

TEST(VantaLegacyRecordsTest, RecordsReadTheirKeysAndNothingElse) {
    // An archived flag may be a number, a boolean or a text; all four spellings read as true.
    for (const char* flag : {"1", "\"1\"", "true", "\"YES\""}) {
        SCOPED_TRACE(flag);
        std::optional<CoreUserInfo> info = CoreUserInfo::decode(LegacyJson(std::string(R"({"$record":"CoreUserInfo","userLoggingDisabled":)") + flag + "}"));
        ASSERT_TRUE(info.has_value());
        EXPECT_TRUE(info->m_bUserLoggingDisabled);
        EXPECT_EQ(info->m_iHWID, 0);
    }
    std::optional<CoreUserInfo> info = CoreUserInfo::decode(LegacyJson(
        R"({"$record":"CoreUserInfo","userLoggingDisabled":"0","appSellId":"42","ageGateDateOfBirthYearMonth":"2001-04",)"
        R"("messages":[{"$record":"IAMessage","id":3,"title":"t","but1":"ok"},{"$record":"Other"},{"$record":"IAMessage"}]})"));
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->m_bUserLoggingDisabled);
    EXPECT_EQ(info->m_iAppSellId, 42);
    EXPECT_EQ(info->m_AgeGateDateOfBirthYearMonth, "2001-04");
    ASSERT_TRUE(info->m_Messages.has_value());
    // The Other record is dropped, while a bare IAMessage without fields still counts.
    ASSERT_EQ(info->m_Messages->size(), 2u) << "only in-app message records";
    EXPECT_EQ((*info->m_Messages)[0].but1(), "ok");
    EXPECT_EQ((*info->m_Messages)[0].but2(), std::nullopt);
    EXPECT_EQ((*info->m_Messages)[0].messageId().asInt(), 3);

    std::optional<SocialUser> user = SocialUser::decode(LegacyJson(R"({"$record":"SocialUser","score":12.7,"profile":{"$record":"IdentityUserProfile","firstname":"A"}})"));
    ASSERT_TRUE(user.has_value());
    // The fraction is cut off, not rounded.
    EXPECT_EQ(user->score, 12);
    EXPECT_EQ(user->profile->first_name, "A");
    EXPECT_EQ(user->kernexId, std::nullopt);
    EXPECT_FALSE(CoreUserInfo::decode(LegacyJson(R"({"$record":"SocialUser"})")).has_value());

    GameInfo game;
    game.m_sellId = 9;
    game.m_title = "Vududa";
    std::optional<GameInfo> again = GameInfo::decode(game.encode());
    ASSERT_TRUE(again.has_value());
    // The bundle id was never set and stays absent through encoding and decoding, so it prints as
    // (null).
    EXPECT_EQ(again->description(), "GameInfo sellId(9) bundleId((null)) title(Vududa)");
}

} // namespace
