// The rule every amount from outside passes: full width, no negative gain, a ceiling per kind,
// times that stay within 64 bits once converted.
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

namespace {

using namespace Zazi::RivoriApp;
using OutsideKind = Zazi::Json::OutsideAmount::Kind;

TEST(OutsideAmountRule, AGainIsReadWholeAndKeptWithinItsKind) {
    struct Row {
        const char* mText;
        OutsideKind mKind;
        bool mPasses;
        int32_t mValue;
    };
    const Row rows[] = {
        {"500", OutsideKind::kCoins, true, 500},
        {"0", OutsideKind::kCoins, true, 0},
        {"-1", OutsideKind::kCoins, false, 0},
        {"99999999", OutsideKind::kCoins, true, 99999999},
        {"100000000", OutsideKind::kCoins, false, 0},
        // Low 32 bits 1215752191 and 500: neither may pass as such.
        {"99999999999", OutsideKind::kCoins, false, 0},
        {"4294967796", OutsideKind::kCoins, false, 0},
        {"9999", OutsideKind::kSpins, true, 9999},
        {"10000", OutsideKind::kSpins, false, 0},
        {"10000", OutsideKind::kEnergy, false, 0},
        {"-4", OutsideKind::kHelperUses, false, 0},
        {"2.5", OutsideKind::kCoins, false, 0},
        {"\"7\"", OutsideKind::kCoins, false, 0},
    };
    for (const Row& row : rows) {
        const std::string text = std::string(R"({"v":)") + row.mText + "}";
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        int32_t out = -7;
        const int64_t refusals = Zazi::Json::OutsideAmount::RefusalCount();
        EXPECT_EQ(Zazi::Json::OutsideAmount::ReadGain(Zazi::GameFoundation::JsonUtil::GetMember(Zazi::GameFoundation::JsonUtil::GetRootObject(&document), "v"),
                                          row.mKind, out, "test"), row.mPasses)
            << row.mText;
        EXPECT_EQ(out, row.mPasses ? row.mValue : -7) << row.mText << ": a refusal leaves the value alone";
        // Only an offered amount that does not pass is a refusal; an integer of the wrong kind of
        // node offers nothing.
        const bool offered = row.mText[0] != '"' && std::string(row.mText).find('.') == std::string::npos;
        EXPECT_EQ(Zazi::Json::OutsideAmount::RefusalCount() - refusals, !row.mPasses && offered ? 1 : 0) << row.mText;
    }
}

TEST(OutsideAmountRule, FactorsArePositiveFiniteAndBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double mValue;
        bool mPasses;
    };
    const Row rows[] = {{2.0, true}, {0.0, true}, {1000.0, true}, {-1.0, false}, {1e30, false}, {nan, false}, {inf, false}, {-inf, false}};
    for (const Row& row : rows) {
        double out = -7;
        EXPECT_EQ(Zazi::Json::OutsideAmount::Fraction(row.mValue, OutsideKind::kMultiplier, out, "test"), row.mPasses) << row.mValue;
        EXPECT_EQ(out, row.mPasses ? row.mValue : -7) << row.mValue;
    }
}

// A factor has a range of its own: finite, never below zero, not above the reader's own max; a
// refusal leaves the value alone and is counted once.
TEST(OutsideAmountRule, AFactorIsFiniteNeverNegativeAndWithinItsOwnRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double mValue;
        double mMax;
        bool mPasses;
    };
    const Row rows[] = {
        {0.5, 10.0, true},   {0.0, 10.0, true},   {10.0, 10.0, true},   {10.0001, 10.0, false}, {-0.5, 10.0, false},
        {-1e-300, 1.0, false}, {1e20, 1000.0, false}, {nan, 1000.0, false}, {inf, 1000.0, false}, {-inf, 1000.0, false},
        {0.95, 1.0, true},   {1.0, nan, false},
    };
    for (const Row& row : rows) {
        double out = -7;
        const int64_t refusals = Zazi::Json::OutsideAmount::RefusalCount();
        EXPECT_EQ(Zazi::Json::OutsideAmount::Factor(row.mValue, row.mMax, out, "test"), row.mPasses) << row.mValue;
        EXPECT_EQ(out, row.mPasses ? row.mValue : -7) << row.mValue;
        EXPECT_EQ(Zazi::Json::OutsideAmount::RefusalCount() - refusals, row.mPasses ? 0 : 1) << row.mValue;
    }
    // The node's form: a real or an integer at its full width; anything else offers nothing.
    for (const auto& [text, passes, value] : {std::tuple{"2.5", true, 2.5}, {"3", true, 3.0}, {"-2", false, 0.0},
                                              {"4294967297", false, 0.0}, {"\"2\"", false, 0.0}, {"1e999", false, 0.0}}) {
        const std::string json = std::string(R"({"v":)") + text + "}";
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, json.data(), json.size(), true);
        double out = -7;
        EXPECT_EQ(Zazi::Json::OutsideAmount::ReadFactor(
                      Zazi::GameFoundation::JsonUtil::GetMember(Zazi::GameFoundation::JsonUtil::GetRootObject(&document), "v"), 1000.0, out,
                      "test"),
                  passes)
            << text;
        EXPECT_EQ(out, passes ? value : -7) << text;
    }
}

// A number written as text passes the same rule as one written as a number: no sign that takes,
// no value past its range at any length of digits (where only its low bits would fit, too).
TEST(OutsideAmountRule, ANumberInTextIsReadWholeAndKeptWithinItsRange) {
    struct Row {
        const char* mText;
        int64_t mUnit;
        bool mPasses;
        int32_t mValue;
        bool mRefused;
    };
    const Row gains[] = {
        {"5", 1000, true, 5000, false},          {" +7 bolts", 1, true, 7, false},     {"99999", 1000, true, 99999000, false},
        {"0", 1, true, 0, false},                {"-5", 1000, false, 0, true},         {"-0", 1, true, 0, false},
        {"100000", 1000, false, 0, true},        {"4294967297", 1, false, 0, true},    {"99999999999999999999999999", 1, false, 0, true},
        {"", 1, false, 0, false},                {"K", 1000, false, 0, false},         {"nan", 1, false, 0, false},
    };
    for (const Row& row : gains) {
        int32_t out = -7;
        const int64_t refusals = Zazi::Json::OutsideAmount::RefusalCount();
        EXPECT_EQ(Zazi::Json::OutsideAmount::TextGain(row.mText, row.mUnit, OutsideKind::kCoins, out, "test"), row.mPasses) << row.mText;
        EXPECT_EQ(out, row.mPasses ? row.mValue : -7) << row.mText;
        EXPECT_EQ(Zazi::Json::OutsideAmount::RefusalCount() - refusals, row.mRefused ? 1 : 0) << row.mText;
    }
    // A field's range may hold negatives; the age answer's does not.
    const Row fields[] = {
        {"13", 1, true, 13, false},         {"150", 1, true, 150, false},       {"151", 1, false, 0, true},
        {"4294967309", 1, false, 0, true},  {"-1", 1, false, 0, true},          {"abc", 1, false, 0, false},
    };
    for (const Row& row : fields) {
        int32_t out = -7;
        const int64_t refusals = Zazi::Json::OutsideAmount::RefusalCount();
        EXPECT_EQ(Zazi::Json::OutsideAmount::TextField(row.mText, 0, 150, out, "test"), row.mPasses) << row.mText;
        EXPECT_EQ(out, row.mPasses ? row.mValue : -7) << row.mText;
        EXPECT_EQ(Zazi::Json::OutsideAmount::RefusalCount() - refusals, row.mRefused ? 1 : 0) << row.mText;
    }
    // A field that may be negative: each end holds, one past either end does not, at any length.
    for (const auto& [text, passes] : {std::pair{"-40", true}, {"-2147483648", true}, {"2147483647", true},
                                       {"-2147483649", false}, {"2147483648", false}, {"-99999999999999999999", false}}) {
        int32_t out = 7;
        EXPECT_EQ(Zazi::Json::OutsideAmount::TextField(text, INT32_MIN, INT32_MAX, out, "test"), passes) << text;
        EXPECT_EQ(out, passes ? std::stoi(text) : 7) << text;
    }
    // A field kept in 64 bits: each end of the widest range holds, one past either end does not,
    // and neither does any longer text (which 64 bits could only hold as its low bits).
    for (const auto& [text, passes] : {std::pair{"-9223372036854775808", true}, {"9223372036854775807", true}, {"0", true},
                                       {"-9223372036854775809", false}, {"9223372036854775808", false}, {"18446744073709551617", false},
                                       {"-99999999999999999999999", false}, {"99999999999999999999999", false}}) {
        int64_t out = 7;
        EXPECT_EQ(Zazi::Json::OutsideAmount::TextField(text, INT64_MIN, INT64_MAX, out, "test"), passes) << text;
        EXPECT_EQ(out, passes ? std::stoll(text) : 7) << text;
    }
    // And within a narrower 64-bit range: one past its top, however written, is refused.
    for (const auto& [text, passes] : {std::pair{"4294967295", true}, {"4294967296", false}, {"-1", false}}) {
        int64_t out = 7;
        EXPECT_EQ(Zazi::Json::OutsideAmount::TextField(text, int64_t{0}, int64_t{UINT32_MAX}, out, "test"), passes) << text;
    }
}

TEST(OutsideAmountRule, AGainTimesAFactorChecksBothBeforeTheProduct) {
    struct Row {
        int64_t mGain;
        int64_t mFactor;
        bool mPasses;
        int32_t mValue;
    };
    const int64_t min = std::numeric_limits<int64_t>::min();
    const int64_t max = std::numeric_limits<int64_t>::max();
    const Row rows[] = {
        {250, 2, true, 500},           {250, 0, true, 0},          {99999999, 1, true, 99999999}, {250, 1000, true, 250000},
        {250, 1001, false, 0},         {250, -1, false, 0},        {-250, 2, false, 0},           {50000000, 2, false, 0},
        {250, 99999999999, false, 0},  {250, min, false, 0},       {min, 2, false, 0},            {max, max, false, 0},
        {99999999, 1000, false, 0},    {250, 4294967298, false, 0},
    };
    for (const Row& row : rows) {
        int32_t out = -7;
        EXPECT_EQ(Zazi::Json::OutsideAmount::Times(row.mGain, row.mFactor, OutsideKind::kCoins, out, "test"), row.mPasses) << row.mGain << " x " << row.mFactor;
        EXPECT_EQ(out, row.mPasses ? row.mValue : -7) << row.mGain << " x " << row.mFactor;
    }
}

TEST(OutsideAmountRule, AMomentConvertsToMillisecondsOnlyWhenItFits) {
    struct Row {
        int64_t mSeconds;
        bool mPasses;
    };
    const Row rows[] = {{1700086400, true}, {0, true}, {253402300799, true}, {253402300800, false}, {-1, false},
                        {std::numeric_limits<int64_t>::max(), false}, {std::numeric_limits<int64_t>::min(), false}};
    for (const Row& row : rows) {
        int64_t ms = -7;
        EXPECT_EQ(Zazi::Json::OutsideAmount::SecondsToMs(row.mSeconds, ms, "test"), row.mPasses) << row.mSeconds;
        EXPECT_EQ(ms, row.mPasses ? row.mSeconds * 1000 : -7) << row.mSeconds;
    }
    int64_t sum = 0;
    EXPECT_FALSE(__builtin_add_overflow(Zazi::Json::OutsideAmount::Ceiling(OutsideKind::kMilliseconds), Zazi::Json::OutsideAmount::Ceiling(OutsideKind::kMilliseconds), &sum))
        << "two moments add without overflow";
}


// The node reads beside the gain: a field in a range of its own, a moment, a factor; each whole,
// none wrapped into range by its low bits, a refusal leaving the value alone.
TEST(OutsideAmountRule, FieldsMomentsAndFactorsAreReadWholeWithinTheirRange) {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    struct Row {
        const char* mText;
        bool mField;  // within -10 .. 10
        bool mTime;   // as milliseconds
        bool mFraction;  // as a multiplier
    };
    const Row rows[] = {
        {"5", true, true, true},
        {"-5", true, false, false},
        {"11", false, true, true},
        {"4294967301", false, true, false},
        {"-4294967291", false, false, false},
        {"9223372036854775807", false, false, false},
        {"2.5", false, false, true},
        {"\"5\"", false, false, false},
    };
    for (const Row& row : rows) {
        const std::string text = std::string(R"({"v":)") + row.mText + "}";
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        const Zazi::Json::JsonDomNode* node = JsonUtil::GetMember(JsonUtil::GetRootObject(&document), "v");
        int32_t field = 77;
        int64_t time = 77;
        double fraction = 77.0;
        EXPECT_EQ(Zazi::Json::OutsideAmount::ReadField(node, -10, 10, field, "test"), row.mField) << row.mText;
        EXPECT_EQ(field == 77, !row.mField) << row.mText;
        EXPECT_EQ(Zazi::Json::OutsideAmount::ReadTime(node, OutsideKind::kMilliseconds, time, "test"), row.mTime) << row.mText;
        EXPECT_EQ(time == 77, !row.mTime) << row.mText;
        EXPECT_EQ(Zazi::Json::OutsideAmount::ReadFraction(node, OutsideKind::kMultiplier, fraction, "test"), row.mFraction) << row.mText;
        EXPECT_EQ(fraction == 77.0, !row.mFraction) << row.mText;
    }
    int32_t field = 0;
    EXPECT_TRUE(Zazi::Json::OutsideAmount::Field(INT32_MIN, INT64_MIN, INT64_MAX, field, "test")) << "a range wider than 32 bits is held to them";
    EXPECT_FALSE(Zazi::Json::OutsideAmount::Field(int64_t{INT32_MAX} + 1, INT64_MIN, INT64_MAX, field, "test"));
    EXPECT_EQ(field, INT32_MIN);
}

// A gain stops at the kind's one ceiling: the excess is refused (and counted), a gain below zero
// pays nothing (it never takes), and a balance already past the ceiling gains nothing and loses
// nothing.
TEST(OutsideAmountRule, AGainStopsAtTheCeilingOfItsKind) {
    struct Row {
        int64_t mHeld;
        int64_t mChange;
        int64_t mTaken;
        bool mRefused;
    };
    const int64_t ceiling = Zazi::Json::OutsideAmount::Ceiling(OutsideKind::kCoins);
    const Row rows[] = {
        {0, 500, 500, false},
        {ceiling - 500, 500, 500, false},
        {99990000, 100000, ceiling - 99990000, true},
        {ceiling, 1, 0, true},
        {ceiling + 50, 10, 0, true},
        {500, -800, 0, true},
        {500, INT64_MIN, 0, true},
        {0, 0, 0, false},
        {-20, 30, 30, false},
        {0, INT64_MAX, ceiling, true},
    };
    for (const Row& row : rows) {
        const int64_t refusals = Zazi::Json::OutsideAmount::RefusalCount();
        EXPECT_EQ(Zazi::Json::OutsideAmount::GainUpToCeiling(row.mHeld, row.mChange, OutsideKind::kCoins, "test"), row.mTaken)
            << row.mHeld << " + " << row.mChange;
        EXPECT_EQ(Zazi::Json::OutsideAmount::RefusalCount() - refusals, row.mRefused ? 1 : 0) << row.mHeld << " + " << row.mChange;
    }
}

// The record's form of the rule, kept apart from the gains': a range per kind, clamped in place
// when asked, every balance looked at.
TEST(OutsideAmountRecord, ARecordsBalancesLieWithinTheirKindsRange) {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    const struct {
        const char16_t* mRecord;
        bool mHeld;
        // A top-level balance and its value once clamped (none: nothing to look at there).
        const char* mMember;
        int64_t mClamped;
    } rows[] = {
        {uR"({"Coins": 5, "Spins": 0, "Trophies": 99999})", true, "Coins", 5},
        {uR"({"Coins": -5})", false, "Coins", 0},
        {uR"({"Coins": 4294967301})", false, "Coins", 99999999},
        {uR"({"Spins": 10000})", false, "Spins", 9999},
        {uR"({"Trophies": -9223372036854775808})", false, "Trophies", 0},
        {uR"({"LevelData": {"CurrentXp": -2}})", false, nullptr, 0},
        {uR"({"HelperInventory": [{"Id": 1, "Quantity": 7}, {"Id": 2, "Quantity": -7}]})", false, nullptr, 0},
        {uR"({"Coins": "lots", "Energy": 2.5e300})", true, nullptr, 0},
    };
    for (const auto& row : rows) {
        for (bool clamp : {false, true}) {
            JsonSettingsStore::Container record(row.mRecord, u"R");
            ASSERT_NE(record.GetRoot(), nullptr);
            EXPECT_EQ(Zazi::Json::OutsideAmount::RecordInRange(record.GetRoot(), clamp, "test"), row.mHeld);
            // Refused without clamp, the record is as it came; clamped, it now holds.
            if (clamp) EXPECT_TRUE(Zazi::Json::OutsideAmount::RecordInRange(record.GetRoot(), false, "test"));
            int64_t value = 0;
            if (row.mMember && clamp) {
                EXPECT_TRUE(JsonUtil::GetInt64(JsonUtil::GetMember(record.GetRoot(), row.mMember), value));
                EXPECT_EQ(value, row.mClamped) << row.mMember;
            }
        }
    }
}

} // namespace
