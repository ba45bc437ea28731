// The nine particle presets as the board views build their emitters from them: the table's
// values, the screen-class factor on gravity, velocity and spawn height, and 0 outside 0..8.
#include "game/core/ParticlePreset.h"

#include <gtest/gtest.h>

namespace {

using Zazi::RivoriApp::ParticlePreset;

// Expected values at factor 1. Gravity and velocity are floats here, so the test multiplies them
// by the factor first and casts to an integer afterwards, the type it compares the getters in.
struct PresetRow {
    int32_t mRateMin, mRateMax, mLifeMin, mLifeMax, mSpread;
    float mGravityX, mGravityY, mVelocityX, mVelocityY;
};

// The presets' table, one row per preset.
constexpr PresetRow kPresets[ParticlePreset::kCount] = {
    {600, 600, 300, 1000, 0, 0, 10, 30, 30},   {100, 100, 300, 350, 0, 0, 0, 50, 50},
    {100, 100, 250, 500, 0, 0, 0, 30, 30},     {300, 300, 750, 1000, 5, 0, 0, 25, 25},
    {150, 200, 250, 500, 0, 0, 0, 0, -60},     {10, 200, 500, 600, 0, 0, -13, 0, -10},
    {100, 200, 500, 500, 45, 0, 0, 50, 50},    {300, 300, 250, 300, 0, 0, 0, 300, 300},
    {4, 8, 10000, 18000, 0, 1, 1, 20, 20},
};

TEST(ParticlePresetTest, EveryPresetGivesItsValuesScaledByTheScreenClass) {
    for (int32_t factor : {1, 2, 4}) {
        for (int32_t preset = 0; preset < ParticlePreset::kCount; ++preset) {
            // The preset number is the row index, so the order of the rows matters: moving a row
            // would hold its values against another preset.
            const PresetRow& row = kPresets[preset];
            SCOPED_TRACE(testing::Message() << "preset " << preset << ", factor " << factor);
            // Rates, lives and spread take no factor, so the same numbers are expected again in
            // each round of the outer loop.
            EXPECT_EQ(ParticlePreset::GetRateMin(preset), row.mRateMin);
            EXPECT_EQ(ParticlePreset::GetRateMax(preset), row.mRateMax);
            EXPECT_EQ(ParticlePreset::GetLifeMin(preset), row.mLifeMin);
            EXPECT_EQ(ParticlePreset::GetLifeMax(preset), row.mLifeMax);
            EXPECT_EQ(ParticlePreset::GetSpread(preset), row.mSpread);
            // The table holds whole numbers, so the cast cuts nothing off. For preset 5, the
            // vertical gravity at factor 4 is -13 * 4 = -52.
            EXPECT_EQ(ParticlePreset::GetGravity(preset, ParticlePreset::kHorizontal, factor), static_cast<int32_t>(row.mGravityX * factor));
            EXPECT_EQ(ParticlePreset::GetGravity(preset, ParticlePreset::kVertical, factor), static_cast<int32_t>(row.mGravityY * factor));
            EXPECT_EQ(ParticlePreset::GetVelocity(preset, ParticlePreset::kHorizontal, factor), static_cast<int32_t>(row.mVelocityX * factor));
            EXPECT_EQ(ParticlePreset::GetVelocity(preset, ParticlePreset::kVertical, factor), static_cast<int32_t>(row.mVelocityY * factor));
        }
    }
    // The worked values of the screen class 640 to 1079 pixels wide.
    EXPECT_EQ(ParticlePreset::GetGravity(5, ParticlePreset::kVertical, 2), -26);
    // Written out as plain numbers, these do not depend on the table or the formula above: -10 * 2
    // = -20 here, and 1 * 2 = 2 for both axes of preset 8.
    EXPECT_EQ(ParticlePreset::GetVelocity(5, ParticlePreset::kVertical, 2), -20);
    EXPECT_EQ(ParticlePreset::GetGravity(8, ParticlePreset::kHorizontal, 2), 2);
    EXPECT_EQ(ParticlePreset::GetGravity(8, ParticlePreset::kVertical, 2), 2);
}

TEST(ParticlePresetTest, OnlyTheFullWidthPresetsHaveASpawnArea) {
    for (int32_t factor : {1, 2, 4}) {
        // The width of preset 0 is the screen width passed in, whatever the factor.
        EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(0, ParticlePreset::kHorizontal, 750, factor), 750.0f) << "unscaled";
        // Preset 8 spawns over five thirds of the width: 750 * 5 / 3 = 1250, again without the
        // factor.
        EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(8, ParticlePreset::kHorizontal, 750, factor), 1250.0f);
        // A width that three does not divide shows the rounding. 640 * 5 = 3200, and 3200 / 3 is
        // cut to 1066; cutting 640 / 3 to 213 first would end at 1065.
        EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(8, ParticlePreset::kHorizontal, 640, factor), 1066.0f) << "integer thirds";
        // The height does follow the factor, giving 35, 70 and 140 for 1, 2 and 4.
        EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(0, ParticlePreset::kVertical, 750, factor), 35.0f * factor);
        EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(8, ParticlePreset::kVertical, 750, factor), 35.0f * factor);
        // Presets 1 to 7 lie between the two wide ones and get 0 on both axes, even though the
        // width passed in is not 0.
        for (int32_t preset = 1; preset < 8; ++preset) {
            EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(preset, ParticlePreset::kHorizontal, 750, factor), 0.0f) << preset;
            EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(preset, ParticlePreset::kVertical, 750, factor), 0.0f) << preset;
        }
    }
}

TEST(ParticlePresetTest, APresetOutsideTheTableGivesZeroEverywhere) {
    // -1 and 9 are the direct neighbours of the valid range 0 to 8, where a bound that is off by
    // one would show; 1000 lies far outside.
    for (int32_t preset : {-1, 9, 1000}) {
        EXPECT_EQ(ParticlePreset::GetRateMin(preset), 0) << preset;
        EXPECT_EQ(ParticlePreset::GetRateMax(preset), 0) << preset;
        EXPECT_EQ(ParticlePreset::GetLifeMin(preset), 0) << preset;
        EXPECT_EQ(ParticlePreset::GetLifeMax(preset), 0) << preset;
        EXPECT_EQ(ParticlePreset::GetSpread(preset), 0) << preset;
        for (int32_t axis : {0, 1}) {
            EXPECT_EQ(ParticlePreset::GetGravity(preset, axis, 2), 0) << preset;
            EXPECT_EQ(ParticlePreset::GetVelocity(preset, axis, 2), 0) << preset;
            // Width and factor are both non-zero, so the 0 can only come from the preset being out
            // of range.
            EXPECT_FLOAT_EQ(ParticlePreset::GetSpawnSize(preset, axis, 750, 2), 0.0f) << preset;
        }
    }
}

} // namespace
