// The reward item read from JSON objects of the data store, and the power-up-of-the-week record
// against the player's profile.
#include "animations/RewardItem.h"
#include "data/json/JsonDomNode.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace RA = Zazi::RivoriApp;

// The rows line up by index with the expected cases in the first test. The fourth has all three
// keys, but with a number where text belongs and text where numbers belong. The first and last
// quantities lie outside the 32-bit range, so a read through an int32_t would change them.
constexpr const char16_t* kRewardBands = uR"({
"rewards": [
  {"type": "coins", "uId": 7, "quantity": 5000000000},
  {"type": "powerup", "uId": -3, "quantity": 2},
  {},
  {"type": 12, "uId": "x", "quantity": "many"},
  {"type": "gems", "uId": 1, "quantity": -9000000000}
]})";

class RewardItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        ASSERT_NE(store, nullptr);
        // The container's name becomes the first part of the path, so the array is found as
        // "RewardBandsTest.rewards".
        store->AddContainer(new JsonSettingsStore::Container(kRewardBands, u"RewardBandsTest"));
        mRewards = store->GetArray(u"RewardBandsTest.rewards");
        ASSERT_NE(mRewards, nullptr);
    }
    // Both singletons go, so the next test starts without this one's containers or profile.
    void TearDown() override {
        JsonSettingsStore::DestroyInstance();
        RA::UserProfile::DestroyInstance();
    }
    Zazi::Json::JsonDomArray* mRewards = nullptr;
};

TEST_F(RewardItemTest, EachRewardIsReadWithItsWholeQuantityAndMissingOrMistypedKeysGiveDefaults) {
    struct Case {
        const char* type;
        int32_t uId;
        int64_t quantity;
    };
    const Case cases[] = {
        {"coins", 7, 5000000000LL},    // above 2^31 - 1: all 64 bits
        {"powerup", -3, 2},
        {"", 0, 0},                    // an empty object
        {"", 0, 0},                    // keys of other kinds
        {"gems", 1, -9000000000LL},
    };
    // A fatal check, because the loop indexes mElements by the table's size.
    ASSERT_EQ(mRewards->mElements.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        RA::RewardItem item;
        // These leftovers make sure that the expected "" and 0 are written by the read itself and
        // are not just what the constructor left.
        item.mType = "left over";
        item.mUId = 99;
        item.mQuantity = 99;
        RA::ReadRewardItem(item, mRewards->mElements[i]);
        EXPECT_EQ(std::string(item.mType.c_str()), cases[i].type) << i;
        EXPECT_EQ(item.mUId, cases[i].uId) << i;
        EXPECT_EQ(item.mQuantity, cases[i].quantity) << i;
    }
}

TEST_F(RewardItemTest, ThePowerUpOfTheWeekReadsAsLockedUntilRefreshedAfterItsUnlock) {
    RA::PowerUpOfTheWeekRecord record;
    // The record's own address is merely a non-null value to clear; it must not be dereferenced as
    // a FervoHelper.
    record.SetDefinition(reinterpret_cast<Zazi::VududaDezor::FervoHelper*>(&record));
    EXPECT_EQ(record.Clear().GetDefinition(), nullptr);
    EXPECT_EQ(record.GetUnlocked(), 0);
    // The player's unlocks as the profile keeps them; the week's power-up is unlocked by 1029.
    auto playerWith = [](const char16_t* unlocks) {
        // The whole store is replaced, so unlocks from an earlier call cannot linger beside the
        // new ones.
        JsonSettingsStore::DestroyInstance();
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(unlocks, u"PlayerData"));
    };
    RA::NetworkUserProfile* profile = RA::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(profile, nullptr);
    playerWith(uR"({"Unlocks": [{"Id": 1017}, {"Id": 1030}]})");
    EXPECT_EQ(record.RefreshUnlocked(), 0);
    playerWith(uR"({"Unlocks": [{"Id": 1017}, {"Id": 1029}]})");
    EXPECT_EQ(record.GetUnlocked(), 0) << "read only when refreshed";
    EXPECT_EQ(record.RefreshUnlocked(), 1);
    // The unlock can be lost again: a refresh against an empty list takes the value from 1 back to
    // 0.
    playerWith(uR"({"Unlocks": []})");
    EXPECT_EQ(record.RefreshUnlocked(), 0);
}

} // namespace
