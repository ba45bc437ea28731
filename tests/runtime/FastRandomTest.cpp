#include "runtime/FastRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

using Zazi::StdC::FastRandom;

// Worked by hand from the default state for the first value:
//   s4 = 0x9e353f7d + 0x6fdf3b64 = 0x0e147ae1, carry 1
//   s3 = 0x0702c49c + 0x0e147ae1 + 1 = 0x15173f7e, carry 0
//   s2 = 0xc624dd2f + 0x15173f7e = 0xdb3c1cad, carry 0
//   s1 = 0x883126e9 + 0xdb3c1cad = 0x636d4396, carry 1
//   s0 = 0xf22d0e56 + 0x636d4396 + 1 = 0x559a51ed
// and on in the same way for the rest.
TEST(FastRandomTest, FollowsTheGoldenSequences) {
    struct Case {
        uint32_t mSeed;
        uint32_t mValues[5];
    };
    const Case cases[] = {
        {0, {0x559a51ed, 0x274ea7f5, 0xe827f7e0, 0x76b65632, 0x7f1b3feb}},
        {12345, {0x559b7343, 0x27529ca2, 0xe8328458, 0x76ce1240, 0x7f4ab807}},
        // The step counter starts at 0xffffffff: its wrap on the first draw carries into s4.
        {0x9020c49b, {0xb65eed8f, 0xf9fec8ae, 0x6f52f9ce, 0x66d71a8a, 0x5f5cc89c}},
    };
    for (const Case& c : cases) {
        FastRandom random(c.mSeed);
        for (uint32_t expected : c.mValues) EXPECT_EQ(random.NextUint32(), expected) << "seed " << c.mSeed;
    }
    FastRandom byDefault;
    EXPECT_EQ(byDefault.NextUint32(), 0x559a51edu);
}

// A million draws carry between the words in every way a sum can (a carry into a sum that
// equals its addend among them), so one slip in the carries moves the millionth value.
TEST(FastRandomTest, TheMillionthDrawIsTheGoldenOne) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0x3324c6c7u}, {0x9020c49bu, 0x35444e29u}, {0xffffffffu, 0xafff5b83u}};
    for (const auto& [seed, expected] : cases) {
        FastRandom random(seed);
        uint32_t value = 0;
        for (int i = 0; i < 1000000; ++i) value = random.NextUint32();
        EXPECT_EQ(value, expected) << "seed " << std::hex << seed;
    }
}

TEST(FastRandomTest, EqualSeedsGiveEqualSequences) {
    FastRandom a(77);
    FastRandom b(77);
    FastRandom zero(0);
    FastRandom byDefault;
    FastRandom other(78);
    int differences = 0;
    for (int i = 0; i < 10000; ++i) {
        const uint32_t value = a.NextUint32();
        ASSERT_EQ(value, b.NextUint32());
        ASSERT_EQ(zero.NextUint32(), byDefault.NextUint32());
        differences += value != other.NextUint32() ? 1 : 0;
    }
    EXPECT_GT(differences, 9900);
}

TEST(FastRandomTest, GlobalGeneratorRunsTheDefaultSequence) {
    const uint32_t first = Zazi::StdC::GlobalRandomUint32();
    const uint32_t second = Zazi::StdC::GlobalRandomUint32();
    // Other code in this process may have drawn before; find where the global one stands.
    FastRandom reference;
    bool found = false;
    for (int i = 0; i < 100000 && !found; ++i) {
        if (reference.NextUint32() == first) found = reference.NextUint32() == second;
    }
    EXPECT_TRUE(found);
}

TEST(FastRandomTest, FloatsStayBelowOne) {
    const float belowOne = std::nextafter(1.0f, 0.0f);
    const std::pair<uint32_t, float> cases[] = {
        {0, 0.0f},
        {1, 2.3283064365386963e-10f},
        {0x100, 5.9604644775390625e-08f},
        {0x80000000u, 0.5f},
        {0xffffff7fu, belowOne},  // rounds down to 0xffffff00 on its own
        {0xffffff80u, belowOne},  // would round up to 1.0
        {0xfffffffeu, belowOne},
        {0xffffffffu, belowOne},
    };
    for (const auto& [raw, expected] : cases) EXPECT_EQ(FastRandom::ToUnitFloat(raw), expected) << std::hex << raw;

    // Scaled to a count, every draw is a valid index.
    FastRandom random(3);
    for (int i = 0; i < 100000; ++i) {
        const float value = random.NextFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        ASSERT_LT(static_cast<int>(value * 7.0f), 7);
    }
}

} // namespace
