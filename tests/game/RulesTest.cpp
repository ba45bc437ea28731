/*
 * Checks how JSON settings become game rules and how custom rules are saved again. BuildRules
 * fills a Rules from coefficient containers in the process-wide settings store, and
 * ApplyCustomRules then lays a CustomRules over it. In CustomRules the value -1 marks a number as
 * unset, so reading, applying and writing can pass over it, while the golden-mino switch is a
 * plain bool and takes part each time. The store tests add their containers before anything is
 * read, and the fixture destroys the store after each test so that no container reaches the next
 * one.
 */
#include "data/json/JsonDomNode.h"
#include "game/core/CustomRules.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zazi::Json::JsonDomNode;
using Zazi::Json::JsonDomObject;
using Zazi::RivoriCore::CustomRules;
using Zazi::RivoriCore::Rules;

namespace {

// Widens character by character, which is right only for ASCII; the JSON in these tests keeps to
// that.
std::u16string WidenRulesText(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Pairs a key with a pointer to the member it fills, so one table can both write the JSON and
// check the result.
struct IntCoefficient {
    const char* mKey; // below "CoreMechanicsCoefficients."
    int32_t Rules::*mField;
};

// Every plain integer coefficient and the field it fills.
const IntCoefficient kIntCoefficients[] = {
    {"FallTimePerRowMs", &Rules::mFallTimePerRowMs},
    {"LockTimeMs", &Rules::mLockTimeMs},
    {"FloatTimeMs", &Rules::mFloatTimeMs},
    {"MillisecondsPerLineDropSpeedOneTouch", &Rules::mOneTouchLineTimeMs},
    {"GravityDeltaTimeMs", &Rules::mGravityDeltaTimeMs},
    {"SpawnRow", &Rules::mSpawnRow},
    {"InitialQuadreloRainCount", &Rules::mInitialRainCount},
    {"AfterAllClearRainCount", &Rules::mAllClearRainCount},
    {"RainGravityDeltaTimeMs", &Rules::mRainGravityDeltaTimeMs},
    {"RainPeakSize", &Rules::mRainPeakSize},
    {"LinesClearedOnTopOut", &Rules::mLinesClearedOnTopOut},
    {"GameTimeInMs", &Rules::mGameTimeMs},
    {"InitialFrenzy", &Rules::mInitialFrenzy},
    {"FrenzyGarbageRows", &Rules::mFrenzyGarbageRows},
    {"FrenzySize", &Rules::mFrenzySize},
    {"FrenzyInvalidMoves", &Rules::mFrenzyInvalidMoves},
    {"FrenzyReset", &Rules::mFrenzyReset},
    {"FrenzyGapMinGaps", &Rules::mFrenzyGapMinGaps},
    {"FrenzyGapMaxGaps", &Rules::mFrenzyGapMaxGaps},
    {"FrenzyGapIncreaseInterval", &Rules::mFrenzyGapIncreaseInterval},
    {"PowerUpPace", &Rules::mPowerUpPace},
    {"GoldenMinoPace", &Rules::mGoldenMinoPace},
    {"GoldInInitialRainPerct", &Rules::mGoldInInitialRainPerct},
    {"GoldInRainIncreasePerct", &Rules::mGoldInRainIncreasePerct},
    {"GoldInInitialRainMaxPerct", &Rules::mGoldInInitialRainMaxPerct},
};

// The process-wide store with coefficient containers made for the test.
class RulesStoreTest : public ::testing::Test {
protected:
    // Containers stay in the store until it is destroyed, so without this a test expecting
    // defaults could find the coefficients of an earlier one.
    void TearDown() override { JsonSettingsStore::DestroyInstance(); }

    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }

    static void AddContainer(const char16_t* name, const std::string& json) {
        // The container is created here and handed to the store; the test keeps no pointer to it.
        Store()->AddContainer(new JsonSettingsStore::Container(WidenRulesText(json).c_str(), name));
    }

    // Each integer coefficient gets 100 + its position in the table.
    static std::string AllCoreCoefficients(bool leaveGold) {
        // The values are all different, so two coefficients read into each other's fields are
        // noticed: FallTimePerRowMs gets 100, LockTimeMs 101 and the last of the 25 entries 124.
        std::string json = "{";
        int32_t value = 100;
        for (const IntCoefficient& c : kIntCoefficients) json += "\"" + std::string(c.mKey) + "\": " + std::to_string(value++) + ", ";
        // Every entry above ends with a comma, so the switch has to come last to close the object
        // properly.
        json += std::string("\"GoldenMinoLeaveInMatrix\": ") + (leaveGold ? "true" : "false") + "}";
        return json;
    }

    // The finisher rain size sits in a container of its own, apart from the other coefficients.
    static void AddCoefficients() {
        AddContainer(u"CoreMechanicsCoefficients", AllCoreCoefficients(true));
        AddContainer(u"GameplayCoefficients", "{\"MinoRainFinisherSize\": 90}");
    }

    // An object node of a container, for the custom rules to read from or write into.
    static JsonDomNode* Object(const char16_t* containerName, const std::string& json) {
        AddContainer(containerName, json);
        // Some tests add "Custom" several times to one store and rely on getting the root of the
        // container just added; with an older one, later cases would check the wrong JSON.
        return Store()->GetRoot(containerName);
    }

    static std::vector<std::string> MemberNames(JsonDomNode* node) {
        std::vector<std::string> names;
        // The cast is unchecked, so the node must be an object. The names come out in stored
        // order, which lets a test compare the order of writing.
        for (const auto& member : static_cast<JsonDomObject*>(node)->mMembers) names.emplace_back(member.mName.c_str());
        return names;
    }
};

} // namespace

TEST_F(RulesStoreTest, BuildRulesReadsEveryCoefficient) {
    AddCoefficients();
    Rules rules;
    // No coefficient supplies the multiplier, so a value set beforehand shows that BuildRules puts
    // it back to 0.
    rules.mGoldenMinoPayoutMultiplier = 4.0;
    BuildRules(rules);
    // Counts through the table in the same order as AllCoreCoefficients, so both start at 100 and
    // must change together.
    int32_t value = 100;
    for (const IntCoefficient& c : kIntCoefficients) EXPECT_EQ(value++, rules.*c.mField) << c.mKey;
    EXPECT_EQ(90, rules.mFinisherRainSize);
    EXPECT_TRUE(rules.mGoldenMinoLeaveInMatrix);
    EXPECT_EQ(0.0, rules.mGoldenMinoPayoutMultiplier);
}

TEST_F(RulesStoreTest, MissingCoefficientsTakeTheirDefaults) {
    AddContainer(u"CoreMechanicsCoefficients", "{}");
    Rules rules;
    // The fields start with values other than their defaults, so a missing key that merely left
    // its field alone would be noticed.
    rules.mLockTimeMs = 7;
    rules.mFinisherRainSize = 3;
    rules.mGoldenMinoLeaveInMatrix = true;
    rules.mGoldInInitialRainPerct = 9;
    BuildRules(rules);
    for (const IntCoefficient& c : kIntCoefficients) EXPECT_EQ(0, rules.*c.mField) << c.mKey;
    // Not every default is zero: the finisher size falls back to 160.
    EXPECT_EQ(160, rules.mFinisherRainSize) << "no GameplayCoefficients container at all";
    EXPECT_FALSE(rules.mGoldenMinoLeaveInMatrix);
}

TEST_F(RulesStoreTest, CustomLockTimeChangesOnlyTheLockDelay) {
    AddCoefficients();
    Rules built;
    BuildRules(built);
    CustomRules custom;
    custom.Read(Object(u"Custom", "{\"LockTimeMs\": 300}"));

    // Works on a copy, so the built rules remain for comparison: the lock time goes from 101 to
    // 300 and the other fields must match.
    Rules rules = built;
    ApplyCustomRules(rules, custom);
    EXPECT_EQ(300, rules.mLockTimeMs);
    for (const IntCoefficient& c : kIntCoefficients) {
        if (c.mField == &Rules::mLockTimeMs) continue;
        EXPECT_EQ(built.*c.mField, rules.*c.mField) << c.mKey;
    }
    EXPECT_EQ(built.mFinisherRainSize, rules.mFinisherRainSize);
    // The coefficients had set the switch to true and the custom JSON does not mention it. A bool
    // has no unset value, so applying the custom rules turns it off.
    EXPECT_FALSE(rules.mGoldenMinoLeaveInMatrix) << "custom rules always carry the golden-mino switch";
}

TEST_F(RulesStoreTest, CustomValuesReachTheirRules) {
    CustomRules custom;
    // The keys carry the values 1 to 17 in order. The custom key for the game time is GameTimeMs,
    // while the coefficient is called GameTimeInMs.
    custom.Read(Object(u"Custom",
                       "{\"FallTimePerRowMs\": 1, \"FloatTimeMs\": 2, \"MillisecondsPerLineDropSpeedOneTouch\": 3,"
                       " \"GravityDeltaTimeMs\": 4, \"InitialQuadreloRainCount\": 5, \"AfterAllClearRainCount\": 6,"
                       " \"GameTimeMs\": 7, \"InitialFrenzy\": 8, \"FrenzyGarbageRows\": 9, \"FrenzySize\": 10,"
                       " \"FrenzyInvalidMoves\": 11, \"FrenzyReset\": 12, \"FrenzyGapMinGaps\": 13,"
                       " \"FrenzyGapMaxGaps\": 14, \"FrenzyGapIncreaseInterval\": 15, \"PowerUpPace\": 16,"
                       " \"DropSpeed\": 17, \"GoldenMinoLeaveInMatrix\": true}"));
    Rules rules;
    // Custom rules have no value for the spawn row, so whatever the rules held before must
    // survive.
    rules.mSpawnRow = 21;
    ApplyCustomRules(rules, custom);
    // Must list the fields in the order of the JSON keys above, because position i is expected to
    // hold i + 1.
    const int32_t got[] = {rules.mFallTimePerRowMs, rules.mFloatTimeMs, rules.mOneTouchLineTimeMs,
                           rules.mGravityDeltaTimeMs, rules.mInitialRainCount, rules.mAllClearRainCount,
                           rules.mGameTimeMs, rules.mInitialFrenzy, rules.mFrenzyGarbageRows, rules.mFrenzySize,
                           rules.mFrenzyInvalidMoves, rules.mFrenzyReset, rules.mFrenzyGapMinGaps,
                           rules.mFrenzyGapMaxGaps, rules.mFrenzyGapIncreaseInterval, rules.mPowerUpPace};
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(i + 1, got[i]) << "position " << i;
    EXPECT_EQ(21, rules.mSpawnRow);
    EXPECT_TRUE(rules.mGoldenMinoLeaveInMatrix);
    // The drop speed is checked on the custom rules themselves, as it is not among the fields
    // carried into Rules.
    EXPECT_EQ(17, custom.mDropSpeed);
}

TEST_F(RulesStoreTest, PayoutMultiplierAppliesOnlyWhenPositive) {
    struct Case {
        const char* mJson;
        double mExpected;
    };
    const Case cases[] = {
        {"{\"GoldenMinoPayoutMultiplier\": 0}", 0.0},
        {"{\"GoldenMinoPayoutMultiplier\": -2.5}", 0.0},
        {"{\"GoldenMinoPayoutMultiplier\": 1.5}", 1.5},
        {"{\"GoldenMinoPayoutMultiplier\": 2}", 2.0},
    };
    for (const Case& c : cases) {
        CustomRules custom;
        custom.Read(Object(u"Custom", c.mJson));
        // A fresh Rules has a multiplier of 0, so 0 and -2.5 leave it at 0, while 1.5 and the
        // integer 2 replace it.
        Rules rules;
        ApplyCustomRules(rules, custom);
        EXPECT_EQ(c.mExpected, rules.mGoldenMinoPayoutMultiplier) << c.mJson;
    }
}

// The switches act during Read, so the results are checked on CustomRules without applying it.
// "Always" puts 3 over the given size of 50 and also sets the initial frenzy, the invalid moves
// and the largest gap. "Never" changes only the size, so an InitialFrenzy of 4 stays. A switch of
// 0 does nothing, and the fields remain at -1.
TEST_F(RulesStoreTest, FrenzySwitches) {
    struct Case {
        const char* mJson;
        int32_t mSize, mInitial, mInvalidMoves, mGapMax;
    };
    const Case cases[] = {
        {"{\"FrenzyAlwaysOn\": 1, \"FrenzySize\": 50}", 3, 3, 9999, 1},
        {"{\"FrenzyNeverOn\": 1, \"InitialFrenzy\": 4}", 999999, 4, -1, -1},
        // Both: "never" is applied last.
        {"{\"FrenzyAlwaysOn\": 1, \"FrenzyNeverOn\": 1}", 999999, 3, 9999, 1},
        {"{\"FrenzyAlwaysOn\": 0, \"FrenzyNeverOn\": 0}", -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        CustomRules custom;
        custom.Read(Object(u"Custom", c.mJson));
        EXPECT_EQ(c.mSize, custom.mFrenzySize) << c.mJson;
        EXPECT_EQ(c.mInitial, custom.mInitialFrenzy) << c.mJson;
        EXPECT_EQ(c.mInvalidMoves, custom.mFrenzyInvalidMoves) << c.mJson;
        EXPECT_EQ(c.mGapMax, custom.mFrenzyGapMaxGaps) << c.mJson;
    }
}

TEST_F(RulesStoreTest, ReadKeepsMissingKeysAndZeroesWrongTypes) {
    CustomRules custom;
    custom.Read(Object(u"First", "{\"LockTimeMs\": 250, \"FloatTimeMs\": 40, \"GoldenMinoLeaveInMatrix\": true}"));
    // The second read goes into the same object. A key with a value of the wrong type counts as
    // present and gives 0, so the 40 is lost, while the absent LockTimeMs keeps its 250. Keys are
    // matched letter for letter, so RequriedNumOfPowerUps has to be spelled as it is here.
    custom.Read(Object(u"Second", "{\"FloatTimeMs\": \"slow\", \"GoldenMinoPayoutMultiplier\": \"x\","
                                  " \"RequriedNumOfPowerUps\": 2, \"FinisherRequired\": 1}"));
    EXPECT_EQ(250, custom.mLockTimeMs);
    EXPECT_EQ(0, custom.mFloatTimeMs);
    EXPECT_EQ(0.0, custom.mGoldenMinoPayoutMultiplier);
    EXPECT_FALSE(custom.mGoldenMinoLeaveInMatrix) << "reset before every read";
    EXPECT_EQ(2, custom.mRequiredNumOfPowerUps);
    EXPECT_EQ(1, custom.mFinisherRequired);

    // A null node and an array node are both ignored, leaving the values of the earlier reads in
    // place.
    custom.Read(nullptr);
    custom.Read(Object(u"Array", "{\"list\": [1, 2]}")->AsJsonDomObject()->mMembers[0].mNode);
    EXPECT_EQ(250, custom.mLockTimeMs) << "no object, nothing read";
}

TEST_F(RulesStoreTest, WritingFreshCustomRulesGivesOnlyTheGoldenSwitch) {
    JsonDomNode* object = Object(u"Out", "{}");
    // Every number in a fresh object is -1 and is skipped, so only the bool is written.
    CustomRules().Write(object);
    EXPECT_EQ(std::vector<std::string>{"GoldenMinoLeaveInMatrix"}, MemberNames(object));
    // Starts as true, so the false checked below must have come from the store.
    bool leave = true;
    EXPECT_TRUE(Store()->TryGetBool(u"GoldenMinoLeaveInMatrix", leave, object));
    EXPECT_FALSE(leave);
}

TEST_F(RulesStoreTest, WriteOrderAndRoundTrip) {
    CustomRules custom;
    int32_t CustomRules::*const ints[] = {
        &CustomRules::mFallTimePerRowMs,   &CustomRules::mLockTimeMs,        &CustomRules::mFloatTimeMs,
        &CustomRules::mOneTouchLineTimeMs, &CustomRules::mDropSpeed,         &CustomRules::mGravityDeltaTimeMs,
        &CustomRules::mInitialRainCount,   &CustomRules::mAllClearRainCount, &CustomRules::mGameTimeMs,
        &CustomRules::mInitialFrenzy,      &CustomRules::mFrenzyGarbageRows, &CustomRules::mFrenzySize,
        &CustomRules::mFrenzyInvalidMoves, &CustomRules::mFrenzyReset,       &CustomRules::mFrenzyGapMinGaps,
        &CustomRules::mFrenzyGapMaxGaps,   &CustomRules::mFrenzyGapIncreaseInterval,
        &CustomRules::mPowerUpPace,        &CustomRules::mRequiredPowerupId1, &CustomRules::mRequiredPowerupId2,
        &CustomRules::mRequiredPowerupId3, &CustomRules::mForceNoPowerups,   &CustomRules::mFinisherChoiceModeEnabled,
        &CustomRules::mRequiredNumOfPowerUps, &CustomRules::mFinisherRequired};
    int32_t value = 1;
    // Gives the 25 fields the values 1 to 25. None of them is -1, so a field absent from the
    // output was left out on purpose and not because it was unset.
    for (auto field : ints) custom.*field = value++;
    custom.mGoldenMinoPayoutMultiplier = 2.5;
    custom.mGoldenMinoLeaveInMatrix = true;

    // An object that already holds some of the keys, one of them with another type.
    JsonDomNode* object = Object(u"Out", "{\"LockTimeMs\": 9, \"GoldenMinoPayoutMultiplier\": 1}");
    custom.Write(object);
    // LockTimeMs was there with the same type and keeps its place at the front. The multiplier was
    // there as an integer, so it is replaced by a new member and appears where Write reaches it,
    // near the end.
    const std::vector<std::string> expected = {
        "LockTimeMs", "FallTimePerRowMs", "FloatTimeMs", "MillisecondsPerLineDropSpeedOneTouch", "DropSpeed",
        "GravityDeltaTimeMs", "InitialQuadreloRainCount", "AfterAllClearRainCount", "GameTimeMs", "InitialFrenzy",
        "FrenzyGarbageRows", "FrenzySize", "FrenzyInvalidMoves", "FrenzyReset", "FrenzyGapMinGaps",
        "FrenzyGapMaxGaps", "FrenzyGapIncreaseInterval", "PowerUpPace", "RequiredPowerupId1", "RequiredPowerupId2",
        "RequiredPowerupId3", "ForceNoPowerups", "FinisherChoiceModeEnabled", "GoldenMinoPayoutMultiplier",
        "GoldenMinoLeaveInMatrix"};
    EXPECT_EQ(expected, MemberNames(object)) << "existing keys are overwritten in place, not repeated";
    // The integer 1 must have given way to a double node, which 2.5 needs to survive.
    EXPECT_EQ(JsonDomNode::kKindDouble, Store()->FindNode(u"GoldenMinoPayoutMultiplier", object)->mKind);

    CustomRules restored;
    restored.Read(object);
    for (auto field : ints) {
        // These two were set to 24 and 25 but are read and never written, so a saved and reloaded
        // set of rules has them unset again.
        if (field == &CustomRules::mRequiredNumOfPowerUps || field == &CustomRules::mFinisherRequired)
            EXPECT_EQ(-1, restored.*field) << "not written";
        else
            EXPECT_EQ(custom.*field, restored.*field);
    }
    EXPECT_EQ(2.5, restored.mGoldenMinoPayoutMultiplier);
    EXPECT_TRUE(restored.mGoldenMinoLeaveInMatrix);
}

// Needs no store, so it runs without the fixture. Clear brings numbers back to -1 and the switch
// to false, the same unset values that Read and Write rely on.
TEST(CustomRules, ClearUnsetsEverythingButTheTexts) {
    CustomRules custom;
    custom.mLockTimeMs = 5;
    custom.mFinisherRequired = 1;
    custom.mGoldenMinoPayoutMultiplier = 3.0;
    custom.mGoldenMinoLeaveInMatrix = true;
    custom.mTexts.emplace_back("hello");
    custom.Clear();
    EXPECT_EQ(-1, custom.mLockTimeMs);
    EXPECT_EQ(-1, custom.mFinisherRequired);
    EXPECT_EQ(-1.0, custom.mGoldenMinoPayoutMultiplier);
    EXPECT_FALSE(custom.mGoldenMinoLeaveInMatrix);
    // The text added before Clear is still there, so a caller that wants the texts gone must empty
    // them itself.
    ASSERT_EQ(1u, custom.mTexts.size());
}
