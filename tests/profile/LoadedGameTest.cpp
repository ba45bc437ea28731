// Another player's recorded game checked before use, battle tier keys and the avatar name.
#include "PlayerRecordFixture.h"

#include "profile/player/LoadedGameRecord.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::LoadedGameRecord;
using Result = Zazi::RivoriApp::LoadedGameRecord::Result;

// Feeds recorded games as JSON text to LoadedGameRecord::Read and checks both the verdict and the
// values kept, then goes through the profile for the same record, the tier keys and the avatar
// name. Ids in a record are judged against the helper table filled in SetUp, so it must be filled
// before a read: 5, 9 and 12 serve as power-ups, 40 as a finisher, and other ids are unknown. The
// profile tests place their text in store containers instead of calling Read.
class LoadedGameTest : public PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        mHelpers.Add(5, 100, true);
        mHelpers.Add(9, 100, true);
        mHelpers.Add(12, 100, true);
        mHelpers.Add(40, 300, false);  // a finisher
    }
    // The length excludes the terminating zero, so the empty string is read as zero bytes.
    Result ReadText(const char* text) { return mRecord.Read(text, std::strlen(text), &mHelpers); }
    LoadedGameRecord mRecord;
};

TEST_F(LoadedGameTest, RecordsAreCheckedMemberByMember) {
    // kNothing means there is no game to judge: text that does not parse, a root that is no
    // object, or a size of 0 or missing. That is settled before the members, which is why size 0
    // with the unknown id 77 is kNothing and not kInvalid. Once a size is given, one bad member
    // refuses the whole record, and a size written as text counts as bad.
    const struct {
        const char* text;
        Result expected;
    } cases[] = {
        {R"({"size": 10, "powerups": [{"id": 5}, {"id": 9}], "finisher": 40})", Result::kValid},
        {R"({"size": 10})", Result::kValid},
        {R"({"size": 0, "powerups": [{"id": 77}]})", Result::kNothing},
        {R"({"powerups": [{"id": 5}]})", Result::kNothing},
        {R"([1, 2])", Result::kNothing},
        {R"({"size": 10, )", Result::kNothing},
        {"", Result::kNothing},
        {R"({"size": "10"})", Result::kInvalid},
        {R"({"size": 10, "powerups": [{"id": 5}, {"id": 9}, {"id": 77}]})", Result::kInvalid},  // unknown id
        {R"({"size": 10, "powerups": [{"id": 40}]})", Result::kInvalid},  // a finisher is no power-up
        {R"({"size": 10, "powerups": [{"id": 5}, {"id": 9}, {"id": 12}, {"id": 5}]})", Result::kInvalid},
        {R"({"size": 10, "powerups": [5]})", Result::kInvalid},
        {R"({"size": 10, "powerups": [{"id": -5}]})", Result::kInvalid},
        {R"({"size": 10, "powerups": {"id": 5}})", Result::kInvalid},
        {R"({"size": 10, "finisher": 5})", Result::kInvalid},  // a power-up is no finisher
        {R"({"size": 10, "finisher": -2})", Result::kInvalid},
        {R"({"size": 10, "finisher": -1})", Result::kValid},
        {R"({"size": 10, "holds": 5})", Result::kInvalid},
        {R"({"size": 10, "holds": -1})", Result::kInvalid},
        {R"({"size": 10, "extendedNext": 2})", Result::kInvalid},
        {R"({"size": 10, "hasgoldenMinos": true})", Result::kInvalid},
        {R"({"size": 10, "goldbagSize": 5, "goldenMinosInBag": 6})", Result::kInvalid},
        {R"({"size": 10, "goldbagSize": 5, "goldenMinosInBag": 5})", Result::kValid},
        {R"({"size": 10, "goldbagSize": 1001})", Result::kInvalid},
        {R"({"size": 10, "seed": 4294967296})", Result::kInvalid},
        {R"({"size": 10, "data": 7})", Result::kInvalid},
        {R"({"size": 10, "rules": []})", Result::kInvalid},
        {R"({"size": 10, "singlePlayerGamesPlayed": -1})", Result::kInvalid},
        {R"({"size": 10, "wildcardpowerups": [{"id": 5}, {"id": -1}, {"id": 9}]})", Result::kValid},
        {R"({"size": 10, "wildcardpowerups": [{"id": -2}]})", Result::kInvalid},
        {R"({"size": 10, "wildcardpowerups": [{"id": 5}, {"id": 5}, {"id": 5}, {"id": 5}]})", Result::kInvalid},
        {R"({"size": 10, "wildcardpowerups": [5]})", Result::kInvalid},
        {R"({"size": 10, "wildcardpowerups": [{}]})", Result::kInvalid},
        {R"({"size": 10, "wildcardpowerups": {"id": 5}})", Result::kInvalid},
    };
    // Some rows sit right at a limit: 5 golden minos fit a bag of 5 while 6 do not, and seed
    // 4294967296 is one past 32 bits, where truncation would give an ordinary 0. An id of -1
    // stands for an empty choice in "finisher" and "wildcardpowerups", but -2 is refused in both.
    for (const auto& c : cases) EXPECT_EQ(ReadText(c.text), c.expected) << c.text;
}

TEST_F(LoadedGameTest, ValidRecordCarriesItsValues) {
    ASSERT_EQ(ReadText(R"({"size": 3, "seed": -17, "data": "abc", "powerups": [{"id": 9}, {"id": 5}],
                          "extendedNext": 1, "hasgoldenMinos": 1, "goldbagSize": 8, "goldenMinosInBag": 2,
                          "singlePlayerGamesPlayed": 41, "rules": {}})"),
              Result::kValid);
    // The JSON above leaves out "holds" and "finisher", so these two lines check defaults, not
    // values read.
    EXPECT_EQ(mRecord.mHolds, 1);  // absent: one hold slot
    EXPECT_EQ(mRecord.mFinisher, -1);
    EXPECT_EQ(mRecord.mSeed, -17);
    EXPECT_EQ(mRecord.mData, "abc");
    ASSERT_EQ(mRecord.mPowerUpCount, 2);
    // Power-ups keep the order of the record, 9 before 5; they are not sorted by id.
    EXPECT_EQ(mRecord.mPowerUps[0], 9);
    EXPECT_EQ(mRecord.mPowerUps[1], 5);
    // The flags are written as the numbers 0 and 1; a JSON true is refused, as the table in the
    // previous test shows for "hasgoldenMinos".
    EXPECT_TRUE(mRecord.mExtendedNext);
    EXPECT_TRUE(mRecord.mGoldenMinos);
    EXPECT_EQ(mRecord.mGoldBagSize, 8);
    EXPECT_EQ(mRecord.mGoldenMinosInBag, 2);
    EXPECT_EQ(mRecord.mSinglePlayerGamesPlayed, 41);
    // An empty rules object still counts as having rules; what matters is that the member is there
    // and is an object.
    EXPECT_TRUE(mRecord.mHasRules);
    // A record written before the wild card's power-ups were kept: none.
    EXPECT_EQ(std::vector<int32_t>(std::begin(mRecord.mWildCardPowerUps), std::end(mRecord.mWildCardPowerUps)),
              (std::vector<int32_t>{-1, -1, -1}));
    // A second record object, so the picks cannot be mixed up with values left from the first
    // read.
    LoadedGameRecord picks;
    const char* text = R"({"size": 3, "wildcardpowerups": [{"id": 12}, {"id": -1}, {"id": 9}]})";
    ASSERT_EQ(picks.Read(text, std::strlen(text), &mHelpers), Result::kValid);
    // The -1 in the middle keeps its place: the position in the array is the slot, so the list is
    // not closed up to 12, 9.
    EXPECT_EQ(std::vector<int32_t>(std::begin(picks.mWildCardPowerUps), std::end(picks.mWildCardPowerUps)),
              (std::vector<int32_t>{12, -1, 9}));
}

TEST_F(LoadedGameTest, HelpersOfTheFetchedGame) {
    // The game is JSON inside a JSON string, hence the escaped quotes: the container is parsed
    // first, then the text of "gameData" on its own.
    AddContainer(u"LoadedGameData", uR"({"gameData": "{\"size\": 4, \"finisher\": 40, \"powerups\": [{\"id\": 12}, {\"id\": 5}]}"})");
    // The finisher comes first, followed by the power-ups in record order.
    EXPECT_EQ(mProfile->GetLoadedGameHelpers(), (std::vector<int32_t>{40, 12, 5}));
    AddContainer(u"LoadedGameData", uR"({"gameData": "{\"size\": 4, \"powerups\": [{\"id\": 12}, {\"id\": 99}]}"})");
    // Id 99 is unknown, which invalidates the record as a whole; the good id 12 is not returned by
    // itself.
    EXPECT_TRUE(mProfile->GetLoadedGameHelpers().empty());
    AddContainer(u"LoadedGameData", u"{}");
    EXPECT_TRUE(mProfile->GetLoadedGameHelpers().empty());
}

TEST_F(LoadedGameTest, TierKeys) {
    // The name ends at the first dash, and the rest must be a whole number that fits the division,
    // otherwise the division is 0. "A-2-3" gives "A" and the rest "2-3", which is no number, so 0;
    // the eleven digits of "Gold-99999999999" do not fit 32 bits, so 0 again.
    const struct {
        const char* key;
        const char* name;
        int32_t division;
    } cases[] = {
        {"Gold-3", "Gold", 3}, {"Gold", "Gold", 0},        {"Silver-12", "Silver", 12}, {"Gold-", "Gold", 0},
        {"Gold-x", "Gold", 0}, {"Gold-99999999999", "Gold", 0}, {"", "", 0},        {"A-2-3", "A", 0},
    };
    for (const auto& c : cases) {
        kelvstl::string name;
        // Starts at -1 so that an expected 0 proves the split wrote the division and did not just
        // leave it alone.
        int32_t division = -1;
        Zazi::RivoriApp::SplitTierKey(kelvstl::string(c.key), name, division);
        EXPECT_EQ(name, c.name) << c.key;
        EXPECT_EQ(division, c.division) << c.key;
    }
    SetPlayerData(uR"({"Tier": "Gold-3", "PrevTier": "Bronze"})");
    EXPECT_EQ(mProfile->GetCurrentTierDivision(), 3);
    // "Bronze" has no dash, so its division is 0 through the same split.
    EXPECT_EQ(mProfile->GetPreviousTierDivision(), 0);
}

TEST_F(LoadedGameTest, EmptyAvatarNameGivesTheDefaultName) {
    // The member is present but empty, and that is treated as having no name.
    SetPlayerData(uR"({"AvatarName": ""})");
    // Without a loaded language the string id answers for itself.
    EXPECT_EQ(mProfile->GetAvatarName(), "STRID_CORE_DEFAULT_PLAYERNAME");
    SetPlayerData(uR"({"AvatarName": "Mira"})");
    EXPECT_EQ(mProfile->GetAvatarName(), "Mira");
}

} // namespace
} // namespace PlayerRecordTesting
