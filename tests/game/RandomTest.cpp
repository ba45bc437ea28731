/*
 * Checks the random generator's arithmetic, ranges, clock seeding and saved state, then the
 * pass-through piece filter and the line goal that is never reached. Expected draws are fixed
 * numbers or come from a second generator with the same seed, so a change to the sequence shows up
 * at once. Saved state passes through a field group that must be marked valid before it is read.
 */
#include "data/savegame/SGEntry.h"
#include "game/core/GeneratorFilter.h"
#include "game/core/QuadrelBag.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/RivoriRand.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

using Zazi::RivoriCore::RivoriRand;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;

namespace {

struct RandGroup {
    SGFieldGroup mGroup{u"RivoriRand", nullptr};
    RandGroup() {
        mGroup.AddField(u"Seed", SGEntryType::Int);
        mGroup.AddField(u"InitialSeed", SGEntryType::Int);
    }
};

} // namespace

TEST(RivoriRand, NextFollowsTheGeneratorFromSeedOne) {
    RivoriRand random(1);
    // High words of seed * 214013 + 2531011, worked out independently.
    const uint32_t expected[] = {0, 136, 167315, 20685, 193545};
    // Each step keeps the low 32 bits as the next seed and returns the high ones. Seed 1 gives
    // 2745024, so the draw is 0 and the new seed 2745024; the step after that gives 587473352323,
    // whose high word is 136.
    for (uint32_t value : expected) EXPECT_EQ(value, random.Next());
    EXPECT_EQ(1u, random.GetInitialSeed());
    EXPECT_NE(1u, random.GetSeed());
}

TEST(RivoriRand, RangeEdges) {
    RivoriRand random(1);
    EXPECT_EQ(5, random.Range(5, 5));
    EXPECT_EQ(1u, random.GetSeed()) << "an empty range must not draw";
    // Both ends are inclusive, so this range has seven values.
    EXPECT_EQ(0, random.Range(0, 6)) << "the first draw from seed 1 is 0";

    // The whole 32-bit range wraps the span to zero; it must not divide by it.
    random.SetSeed(2);
    const uint32_t draw = RivoriRand(2).Next();
    // The sum is done unsigned so that it wraps instead of overflowing. From seed 2 the step gives
    // 2959037, which fits in 32 bits, so the draw is 0 and the result INT32_MIN.
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(INT32_MIN) + draw), random.Range(INT32_MIN, INT32_MAX));

    random.SetSeed(7);
    for (int i = 0; i < 200; ++i) {
        const int32_t v = random.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
    }
}

TEST(RivoriRand, SeedFromClockUsesWholeSeconds) {
    RivoriRand random;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_EQ(random.GetSeed(), random.GetInitialSeed());
    // The wide tolerance allows for a slow run, yet a seed in milliseconds would still miss it by
    // far.
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(random.GetSeed()), 120.0);
}

TEST(RivoriRand, SaveAndRestoreContinuesTheSequence) {
    RandGroup saved;
    RivoriRand original(12345);
    // Drawing first makes the current seed differ from the initial one, so a save that mixed up
    // the two fields would be noticed.
    original.Next();
    original.Next();
    original.Serialize(&saved.mGroup);
    EXPECT_TRUE(saved.mGroup.IsValid());

    RivoriRand restored(99);
    restored.Unserialize(&saved.mGroup);
    EXPECT_EQ(original.GetSeed(), restored.GetSeed());
    EXPECT_EQ(12345u, restored.GetInitialSeed());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(original.Next(), restored.Next());
}

TEST(RivoriRand, UnwrittenOrIncompleteGroupsLeaveTheState) {
    RandGroup unwritten;
    // Setting a field does not mark the group as written, so the 77 must be ignored.
    unwritten.mGroup.FindField(u"Seed")->SetInt(77);
    RivoriRand random(5);
    random.Unserialize(&unwritten.mGroup);
    EXPECT_EQ(5u, random.GetSeed());
    EXPECT_EQ(5u, random.GetInitialSeed());

    // A layout without the fields: nothing to read, nothing to write, no crash.
    SGFieldGroup bare(u"RivoriRand", nullptr);
    // Marked valid so that Unserialize gets past that check and has to cope with the absent fields
    // themselves.
    bare.SetValid(true);
    random.Unserialize(&bare);
    random.Serialize(&bare);
    random.Unserialize(nullptr);
    EXPECT_EQ(5u, random.GetSeed());
}

namespace {

// Hands out consecutive numbers from 3, so a result shows both that the filter drew from it and
// how often.
class CountingGenerator : public Zazi::RivoriCore::IQuadrelGenerator {
public:
    int32_t Next() override { return mNext++; }
    void Reset() override { mNext = 0; }
    void Unserialize(SGFieldGroup*) override {}
    void Serialize(SGFieldGroup*) override {}
    int32_t GetCount() const override { return mNext; }
    int32_t mNext = 3;
};

} // namespace

TEST(GeneratorFilter, PassesKindsThrough) {
    Zazi::RivoriCore::NoGeneratorFilter filter;
    CountingGenerator generator;
    EXPECT_EQ(3, filter.Filter(&generator));
    EXPECT_EQ(4, filter.Filter(&generator));
    // Without a generator the filter returns -1, the value for no piece.
    EXPECT_EQ(-1, filter.Filter(nullptr));
}

TEST(LineGoal, NoLineGoalNeverEndsAGame) {
    Zazi::RivoriCore::NoLineGoal goal(1);
    Zazi::RivoriCore::RivoriLineGoal& base = goal;
    EXPECT_EQ(1, base.GetLevel());
    EXPECT_EQ(1, base.GetStartLevel());
    base.OnNewPiece();
    base.OnLinesCleared(4);
    base.Reset();
    EXPECT_EQ(0, base.IsGoalReached());
    base.SetLevel(4);
    EXPECT_EQ(4, base.GetLevel());
    // SetLevel moves the start level along with the current one.
    EXPECT_EQ(4, base.GetStartLevel());
}
