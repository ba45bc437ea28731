// The tracking family's vocabulary: the backend's session start and end ids and their names, the
// tests on event type texts, and the targeting tags kept in the application's defaults.
#include "support/VantaScope.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/tracking/VantaTargetedCrossPromotionImpl.h"
#include "sdk/tracking/VantaTracking.h"
#include "sdk/tracking/VantaTrackingVentrix.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Zazi::Vanta;

// The starting ids have holes at 10005, 10006, 10008 and 10011, so a range check from 10000 to
// 10012 would fail here. 9999 and 10013 test the outer edges, and 20002 the neighbour of the
// closing id.
TEST(VantaTrackingVentrixTest, OnlyTheListedIdsOpenASessionAndOnly20003ClosesOne) {
    const struct {
        int32_t mType;
        bool mStart;
        bool mEnd;
    } cases[] = {
        {10000, true, false}, {10001, true, false}, {10002, true, false}, {10003, true, false}, {10004, true, false},
        {10007, true, false}, {10009, true, false}, {10010, true, false}, {10012, true, false},
        {10005, false, false}, {10006, false, false}, {10008, false, false}, {10011, false, false},
        {9999, false, false}, {10013, false, false}, {20003, false, true}, {20002, false, false}, {-1, false, false},
    };
    // Both questions are put to each row, so an id that starts a session is also shown not to end
    // one.
    for (const auto& c : cases) {
        EXPECT_EQ(VantaTrackingVentrix::isSessionStartEventType(c.mType), c.mStart) << c.mType;
        EXPECT_EQ(VantaTrackingVentrix::isSessionEndEventType(c.mType), c.mEnd) << c.mType;
    }
}

// Two texts stand for no proper name: -1 has its own entry, "EVT_UNDEFINED", while an id missing
// from the blocks gives "UNDEFINED_ENUM". Ids just outside or between the blocks, such as 20002 or
// 70003, catch a name table that has slipped by one.
TEST(VantaTrackingVentrixTest, EachBlockOfIdsKeepsItsNamesInOrderAndTheGapsHaveNone) {
    const struct {
        int32_t mType;
        const char* mName;
    } cases[] = {
        {-1, "EVT_UNDEFINED"},
        {10000, "EVT_APP_START_NORMALLY"},
        {10007, "EVT_APP_RESUME_FROM_PUSH"},
        {10009, "EVT_APP_START_FROM_URL"},
        {10012, "EVT_NEW_SESSION_START_VENTRIXID_CHANGE"},
        {10006, "UNDEFINED_ENUM"},
        {20003, "EVT_APP_SESSION_END"},
        {20004, "EVT_APP_RESUME_FROM_DRAVO"},
        {20007, "EVT_SESSION_END_VENTRIXID_CHANGE"},
        {20002, "UNDEFINED_ENUM"},
        {30000, "EVT_OPT_FULL_PURCHASE"},
        {30004, "EVT_MOREGAMES_GAMESELECT"},
        {30017, "EVT_MOREGAMES_CLICKTHROUGH_FEATURED"},
        {30024, "EVT_USER_TRACKING_OPTOUT"},
        {30045, "EVT_MULTITASKING_USER_START_TUTORIAL"},
        {30016, "UNDEFINED_ENUM"},
        {40000, "EVT_MTXVIEW_ENTER"},
        {40032, "EVT_IGE_GAME_START_PAID_CREDIT"},
        {50001, "EVT_INGAME_EMAIL_OPEN"},
        {50018, "EVT_ERROR_BLUETOOTH_WIFI_BOTH_ACTIVE"},
        {50000, "UNDEFINED_ENUM"},
        {60009, "EVT_USER_GAME_DOWNLOAD_FUNNEL"},
        {70000, "EVT_EVENTS_PURGED"},
        {70005, "EVT_GP_LEVEL_PROMOTION"},
        {70010, "EVT_GP_APP_START_USER_LEVEL_KELVL"},
        {70003, "UNDEFINED_ENUM"},
        {80032, "EVT_ORBIX_EMAIL_PROMPT"},
        {80060, "EVT_ORBIX_PROFILE_GAME_ICON_CLICK"},
        {90001, "EVT_GAME_ERROR_GAMEPLAY"},
        // Ids the backend records carry without a name of their own.
        {10501, "UNDEFINED_ENUM"}, {12000, "UNDEFINED_ENUM"}, {20016, "UNDEFINED_ENUM"}, {90002, "UNDEFINED_ENUM"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
    // addresses. A null result would fail the row, not crash it.
    for (const auto& c : cases) EXPECT_STREQ(VantaTrackingVentrix::getStringNameForVentrixTrackingEventType(c.mType), c.mName) << c.mType;
}

TEST(VantaTrackingTest, TypesMatchOnlyAsWholeTextsWithTheirLetterCase) {
    // The prefix alone is enough, but it must stand at the very start and have both colons. A
    // number or a null is not converted to text first; it simply doesn't match.
    EXPECT_TRUE(VantaTracking::isVantaStandardEvent(::Json::Value("VANTASTANDARD::")));
    EXPECT_TRUE(VantaTracking::isVantaStandardEvent(::Json::Value(kVantaTrackingEventSessionEnd)));
    EXPECT_FALSE(VantaTracking::isVantaStandardEvent(::Json::Value("X VANTASTANDARD::SESSION_END")));
    EXPECT_FALSE(VantaTracking::isVantaStandardEvent(::Json::Value("VANTASTANDARD:")));
    EXPECT_FALSE(VantaTracking::isVantaStandardEvent(::Json::Value(10003)));
    EXPECT_FALSE(VantaTracking::isVantaStandardEvent(::Json::Value()));

    EXPECT_TRUE(VantaTracking::isEventType(::Json::Value(kVantaTrackingEventSessionEnd), ::Json::Value("VANTASTANDARD::SESSION_END")));
    EXPECT_FALSE(VantaTracking::isEventType(::Json::Value(kVantaTrackingEventSessionEnd), ::Json::Value("VANTASTANDARD::Session_End")));
    // The string "1" and the number 1 would be equal as texts, and the two nulls below are equal
    // as values. Neither pair matches, because both sides have to be strings.
    EXPECT_FALSE(VantaTracking::isEventType(::Json::Value("1"), ::Json::Value(1)));
    EXPECT_FALSE(VantaTracking::isEventType(::Json::Value(), ::Json::Value()));

    const std::set<std::string> starts = {kVantaTrackingEventAppStartNormal, kVantaTrackingEventAppResumeNormal};
    EXPECT_TRUE(VantaTracking::isEventTypeMemberOfSet(::Json::Value(kVantaTrackingEventAppResumeNormal), &starts));
    EXPECT_FALSE(VantaTracking::isEventTypeMemberOfSet(::Json::Value("vantastandard::appresume_normal"), &starts));
    // A null set counts as having no members, so callers may pass one.
    EXPECT_FALSE(VantaTracking::isEventTypeMemberOfSet(::Json::Value(kVantaTrackingEventAppResumeNormal), nullptr));
}

class VantaTargetedCrossPromotionTest : public ::testing::Test {
protected:
    void SetUp() override { mScope.Launch(); }

    // Reads the defaults directly and not through the component, so it shows what was really
    // saved. The result is null if no text is stored under the key, hence the isObject check
    // before its members are used.
    static ::Json::Value StoredTags() {
        const ::Json::Value text = VantaPersistenceService::getAppPersistence(kVantaStorageDocument)
                                       ->getValue(VantaTargetedCrossPromotionImpl::kDefaultsKey);
        return text.isString() ? VantaUtility::convertJSONStringToObject(text.asString()) : ::Json::Value();
    }
    // Writes the text as it is, without parsing it, which lets a test plant broken JSON.
    static void Store(const std::string& text) {
        VantaPersistenceService::getAppPersistence(kVantaStorageDocument)->setValue(::Json::Value(text), VantaTargetedCrossPromotionImpl::kDefaultsKey);
    }

    TestSupport::VantaScope mScope;
};

TEST_F(VantaTargetedCrossPromotionTest, TheFirstRunStoresFourNoTagsAndTheSessionDataReadTheCurrentOne) {
    std::shared_ptr<VantaTargetedCrossPromotion> tags = VantaTargetedCrossPromotion::getComponent();
    ASSERT_NE(tags, nullptr) << "registered by the core";
    EXPECT_EQ(tags->getTagValue(VantaTargetedCrossPromotion::kTagCurrent), "N");
    // A copy taken before any update, used below as the reference for "nothing changed".
    const ::Json::Value stored = StoredTags();
    ASSERT_TRUE(stored.isObject());
    // Together with the four names checked next, the size rules out any further tag.
    EXPECT_EQ(stored.size(), 4u);
    for (const char* name : {"SP", "OM", "FB", "OMCURRENT"}) EXPECT_EQ(stored[name], "N") << name;

    // The valid indexes are 0 to 3, so these are the nearest ones on either side. Reading gives no
    // value and updating is ignored.
    for (int32_t outside : {-1, 4}) {
        EXPECT_FALSE(tags->getTagName(outside).has_value()) << outside;
        EXPECT_FALSE(tags->getTagValue(outside).has_value()) << outside;
        tags->updateTag(outside, "Y");
    }
    EXPECT_EQ(StoredTags(), stored) << "an index outside the four changes nothing";
    tags->updateTag(0, "Y");
    EXPECT_EQ(StoredTags()["SP"], "Y") << "saved at once";
}

// The flag is built as name="value" with & between two tags: one tag gives SP="Y" with no &, and
// no tags give an empty text. JsonCpp keeps members sorted by name, so FB comes before SP in
// whatever order they were stored.
TEST_F(VantaTargetedCrossPromotionTest, StoredTagsAreReadBackAndTheFlagJoinsThemWithoutATrailingAmpersand) {
    const struct {
        const char* mStored;
        const char* mFlag;
    } cases[] = {
        {R"({"SP":"Y"})", R"(SP="Y")"},
        {R"({"FB":"N","SP":"Y"})", R"(FB="N"&SP="Y")"},
        {"{}", ""},
        // Not an object: no tags, rather than a value that is not a dictionary.
        {"[1,2]", ""},
        {"not json", ""},
    };
    for (const auto& c : cases) {
        // The text must be in place before setup, which reads it. Each row makes its own object,
        // so tags from the row before can't carry over.
        Store(c.mStored);
        VantaTargetedCrossPromotionImpl tags;
        tags.setup();
        EXPECT_EQ(tags.getTargetingFlag(), c.mFlag) << c.mStored;
        // No row stores the current tag, and it must stay without a value: the "N" defaults belong
        // to the first run and are not filled in for tags missing from a stored text.
        EXPECT_FALSE(tags.getTagValue(VantaTargetedCrossPromotion::kTagCurrent).has_value()) << c.mStored;
    }
}

} // namespace
