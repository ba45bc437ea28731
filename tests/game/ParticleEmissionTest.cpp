// The board's particle numbers apart from any quad: each emitter's stream follows the game's
// seed and its own key alone, and an emitter's births follow its settings.
#include "game/core/ParticleEmission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Zazi::RivoriCore::ParticleBirth;
using Zazi::RivoriCore::ParticleEmitterModel;
using Zazi::RivoriCore::ParticleField;
using Zazi::RivoriCore::ParticleSeed;
using Zazi::RivoriCore::ParticleStream;

// The stream comes in by reference, so the draws advance the caller's own stream and a second call
// on it carries on where the first one stopped, unless a new game has begun in between.
std::vector<uint32_t> Draws(ParticleStream& stream, int count) {
    std::vector<uint32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(stream.Next());
    return draws;
}

TEST(ParticleStreamTest, AStreamFollowsTheGamesSeedAndItsKeyAndStartsAgainWithEveryGame) {
    ParticleSeed::BeginGame(7);
    // a and b share a key but are separate objects. Each has to run through the sequence by
    // itself, so the draws from a must not use up those of b.
    ParticleStream a(0x100), b(0x100), other(0x101);
    const std::vector<uint32_t> first = Draws(a, 8);
    EXPECT_EQ(Draws(b, 8), first) << "one seed and key, one stream";
    EXPECT_NE(Draws(other, 8), first) << "the next key";
    // Drawing elsewhere moves nothing here.
    ParticleStream busy(0x100);
    // The draws are thrown away; what counts is that they happen. If streams of one key shared a
    // position, late would start 100 draws further on and miss the first eight.
    Draws(busy, 100);
    ParticleStream late(0x100);
    EXPECT_EQ(Draws(late, 8), first);
    // A new game of the same seed starts every stream again, whatever it drew before.
    ParticleSeed::BeginGame(7);
    // This is the same object that has already drawn eight values, not a rebuilt one. It must
    // notice the new game by itself; otherwise it would return its ninth to sixteenth draws here.
    EXPECT_EQ(Draws(a, 8), first);
    ParticleSeed::BeginGame(8);
    EXPECT_NE(Draws(a, 8), first) << "another seed";
}

TEST(ParticleStreamTest, UnnamedKeysCountAgainInEveryGame) {
    ParticleSeed::BeginGame(3);
    const uint32_t first = ParticleSeed::NextUnnamedKey();
    const uint32_t second = ParticleSeed::NextUnnamedKey();
    EXPECT_NE(first, second);
    // kFirstUnnamed is the lower bound for keys handed out by the counter. The first key after
    // BeginGame is held against it, and the later key only has to differ from the first.
    EXPECT_GE(first, Zazi::RivoriCore::ParticleKeys::kFirstUnnamed);
    ParticleSeed::BeginGame(3);
    EXPECT_EQ(ParticleSeed::NextUnnamedKey(), first);
}

TEST(ParticleEmitterModelTest, BirthsFollowTheSettings) {
    ParticleSeed::BeginGame(11);
    // One row is one emitter set-up. The row with equal life bounds covers a range of a single
    // value, and the uneven spawn sizes would show width and height being swapped.
    struct Case {
        const char* mName;
        int32_t mDirection;
        int32_t mLifeMin, mLifeMax;
        int32_t mSpawnWidth, mSpawnHeight;
    };
    const Case cases[] = {
        {"fixed velocity, one life", ParticleEmitterModel::kDirectionNone, 300, 300, 40, 10},
        {"away from the emitter", ParticleEmitterModel::kRepel, 300, 350, 300, 30},
        {"towards the emitter", ParticleEmitterModel::kAttract, 100, 500, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ParticleEmitterModel::Settings settings;
        settings.mLifeMin = c.mLifeMin;
        settings.mLifeMax = c.mLifeMax;
        settings.mGravity = {0.0f, 5.0f};
        settings.mDirection = c.mDirection;
        settings.mStrength = 50.0f;
        ParticleEmitterModel emitter(settings, 0x300);
        emitter.SetPosition(100.0f, 200.0f);
        emitter.SetSpawnArea(c.mSpawnWidth, c.mSpawnHeight);
        // This velocity has length 5, while the strength is 50. A directed emitter that kept the
        // set velocity would therefore fail the length check below.
        emitter.SetVelocity(3.0f, -4.0f);
        for (int i = 0; i < 50; ++i) {
            const ParticleBirth birth = emitter.NextBirth();
            // Born inside the spawn rectangle around the emitter.
            EXPECT_GE(birth.mPosition.x, 100.0f - c.mSpawnWidth / 2.0f);
            // The lower edge belongs to the rectangle and the upper edge does not. In the first
            // case, x lies from 80 up to but not including 120, and y from 195 up to but not
            // including 205.
            EXPECT_LT(birth.mPosition.x, 100.0f + c.mSpawnWidth / 2.0f);
            EXPECT_GE(birth.mPosition.y, 200.0f - c.mSpawnHeight / 2.0f);
            EXPECT_LT(birth.mPosition.y, 200.0f + c.mSpawnHeight / 2.0f);
            EXPECT_GE(birth.mLifeMs, c.mLifeMin);
            // Unlike the position, the life may reach its upper bound. With 300 and 300, a range
            // that left out its end would hold no value at all.
            EXPECT_LE(birth.mLifeMs, c.mLifeMax);
            EXPECT_EQ(birth.mAcceleration, settings.mGravity) << "the gravity accelerates them";
            // The offset from the emitter to the birth, which gives the line a directed particle
            // has to fly along.
            const float dx = birth.mPosition.x - 100.0f, dy = birth.mPosition.y - 200.0f;
            if (c.mDirection == ParticleEmitterModel::kDirectionNone) {
                EXPECT_EQ(birth.mVelocity, (Zazi::RivoriCore::ParticleVec{3.0f, -4.0f}));
            } else if (dx * dx + dy * dy > 1.0f) {
                // Births within one unit of the emitter skip these checks. At the emitter itself
                // the offset is zero, so the product below would be 0 and satisfy neither strict
                // comparison. The tolerance takes up float rounding in the length.
                EXPECT_NEAR(std::hypot(birth.mVelocity.x, birth.mVelocity.y), 50.0f, 1e-3f) << "at the strength";
                // The sign of the dot product tells the direction. An offset of (8, 6) repelled at
                // strength 50 gives the velocity (40, 30) and 320 + 180 = 500; attracted, the
                // velocity is (-40, -30) and the result -500.
                const float along = birth.mVelocity.x * dx + birth.mVelocity.y * dy;
                if (c.mDirection == ParticleEmitterModel::kRepel) EXPECT_GT(along, 0.0f) << "away";
                else EXPECT_LT(along, 0.0f) << "towards";
            }
        }
    }
}

TEST(ParticleEmitterModelTest, ADrawnScaleLiesBetweenTheTwoAndStaysFixed) {
    ParticleSeed::BeginGame(5);
    ParticleEmitterModel::Settings settings;
    settings.mLifeMin = settings.mLifeMax = 100;
    settings.mRandomScale = true;
    ParticleEmitterModel emitter(settings, 0x301);
    // With mRandomScale set, the two pairs act as the bounds of one draw and not as the start and
    // end of a change over the particle's life.
    emitter.SetScale(1.0f, 1.0f, 3.0f, 3.0f);
    bool varied = false;
    // Drawn scales are at least 1, so -1 can stand for "no birth yet" and keeps the first pass
    // from counting as a change.
    float previous = -1.0f;
    for (int i = 0; i < 20; ++i) {
        const ParticleBirth birth = emitter.NextBirth();
        EXPECT_GE(birth.mStartScale.x, 1.0f);
        EXPECT_LT(birth.mStartScale.x, 3.0f);
        EXPECT_EQ(birth.mStartScale.x, birth.mStartScale.y) << "one scale for both axes";
        EXPECT_FALSE(Zazi::RivoriCore::ParticleState::FromBirth(birth).mScaleAnimated);
        // Comparing neighbours is enough: if any two of the twenty scales differ, some pair in a
        // row differs as well.
        varied = varied || (previous >= 0.0f && previous != birth.mStartScale.x);
        previous = birth.mStartScale.x;
    }
    EXPECT_TRUE(varied) << "the scale is drawn per particle";
}

TEST(ParticleFieldTest, ParticlesMoveAgeAndLeaveAndABurstPastTheFieldReusesTheOldest) {
    ParticleField field(3);
    ParticleBirth birth;
    birth.mPosition = {10.0f, 20.0f};
    birth.mVelocity = {0.0f, 100.0f};
    birth.mAcceleration = {0.0f, 10.0f};
    birth.mLifeMs = 100;
    field.Spawn(birth);
    // Half the life of 100 ms passes, so the particle must still be there for the checks that
    // follow.
    field.Step(50);
    ASSERT_EQ(field.GetLiveCount(), 1);
    // The acceleration is added once a step, then the particle moves over the step.
    EXPECT_FLOAT_EQ(field.GetLive()[0].mVelocity.y, 110.0f);
    // The velocity is raised to 110 first, and 110 * 0.05 s = 5.5. Moving before accelerating
    // would give 5.0, and scaling the acceleration by the step time would give a velocity of
    // 100.5.
    EXPECT_FLOAT_EQ(field.GetLive()[0].mPosition.y, 20.0f + 5.5f);
    // The age now equals the life exactly, and that already ends the particle.
    field.Step(50);
    EXPECT_EQ(field.GetLiveCount(), 0) << "its life is over";
    field.Clear();
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) {
        birth.mPosition.x = x;
        field.Spawn(birth);
    }
    // The list follows the slots and not the order of birth, so the newest particle comes first:
    // 4, 2, 3. This needs the first spawn after Clear to land in the first slot.
    const std::vector<Zazi::RivoriCore::ParticleState> live = field.GetLive();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].mPosition.x, 4.0f) << "the fourth took the first's place";
    EXPECT_EQ(live[1].mPosition.x, 2.0f);
    EXPECT_EQ(live[2].mPosition.x, 3.0f);
}

// Particles that outlive the ones before them in the field keep moving, however many slots in
// front of them have emptied, and a burst over live slots counts each particle once.
TEST(ParticleFieldTest, TheLiveBehindEmptiedSlotsKeepMovingAndOverwrittenSlotsCountOnce) {
    ParticleField field(4);
    ParticleBirth birth;
    birth.mVelocity = {0.0f, 100.0f};
    for (int32_t lifeMs : {50, 50, 500, 500}) {
        birth.mLifeMs = lifeMs;
        field.Spawn(birth);
    }
    field.Step(50);
    ASSERT_EQ(field.GetLiveCount(), 2) << "the first two have lived their life";
    // Counting starts at 2 because one step has already run. At 100 units per second, a step of 50
    // ms adds 5, so y is 10 after the second step and 15 after the third.
    for (int32_t step = 2; step <= 3; ++step) {
        field.Step(50);
        const std::vector<Zazi::RivoriCore::ParticleState> live = field.GetLive();
        ASSERT_EQ(live.size(), 2u);
        for (const Zazi::RivoriCore::ParticleState& particle : live) {
            EXPECT_FLOAT_EQ(particle.mPosition.y, 5.0f * static_cast<float>(step)) << "step " << step;
        }
    }
    // Six more: two fill the emptied slots, four replace the oldest.
    for (int32_t i = 0; i < 6; ++i) field.Spawn(birth);
    // Two live particles plus six spawns would read 8 if overwriting a slot also raised the count.
    // The field has four slots, so the count and the list must both stop at 4.
    EXPECT_EQ(field.GetLiveCount(), 4);
    EXPECT_EQ(field.GetLive().size(), 4u);
    field.Clear();
    EXPECT_EQ(field.GetLiveCount(), 0);
    // Stepping a cleared field must not bring back particles whose data may still lie in the
    // slots.
    field.Step(50);
    EXPECT_TRUE(field.GetLive().empty());
}

} // namespace
