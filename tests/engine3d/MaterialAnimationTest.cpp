/*
 * Samples texture-matrix and vertex-colour animations at chosen engine times and checks the key
 * they land on, the value they write and whether they still play. The texture fixture's three keys
 * differ only in x translation, so one float tells which key was shown. An animation takes its
 * play range from its keys in reset(), and its first sample only sets the reference for later
 * steps, so positions are elapsed time, not engine time. The last test of each kind goes through a
 * mesh buffer and the shared registry, and removes its entry at the end.
 */
#include "engine3d/device/EngineTimer.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/MaterialAnimations.h"

#include <CMeshBuffer.h>
#include <SMaterial.h>
#include <gtest/gtest.h>

using namespace Zazi::Engine3D;

namespace {

irr::core::matrix4 Translated(float x) {
    irr::core::matrix4 matrix;
    matrix.setTranslation(irr::core::vector3df(x, 0.0f, 0.0f));
    return matrix;
}

// Keys A, B, C at 0, 500 and 1000 ms, told apart by their x translation 1, 2, 3.
struct TextureFixture : ::testing::Test {
    // reset() comes after the keys because the play range, 0 to 1000 here, is taken from them.
    TextureFixture() {
        animation->KeyTimes = {0, 500, 1000};
        animation->KeyMatrices = {Translated(1), Translated(2), Translated(3)};
        animation->reset();
    }
    ~TextureFixture() override { animation->drop(); }

    // The key shown at engine time now, by its x translation; 0 when nothing was written.
    float At(uint32_t now) {
        // The translation starts at 0, which no key uses, so a sample that writes nothing cannot
        // pass for key A.
        irr::core::matrix4 matrix;
        matrix.setTranslation(irr::core::vector3df(0.0f, 0.0f, 0.0f));
        animation->getTextureMatrix(now, matrix);
        return matrix.getTranslation().X;
    }

    CTextureAnimation* animation = new CTextureAnimation();
};

TEST_F(TextureFixture, ResetPlaysTheKeyRangeLoopingAtRealSpeed) {
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_TRUE(animation->isLooped());
    EXPECT_EQ(animation->getStartTime(), 0);
    EXPECT_EQ(animation->getEndTime(), 1000);
    EXPECT_EQ(animation->getLoopCount(), -1);
    EXPECT_FLOAT_EQ(animation->getSpeed(), 1.0f);
    // Both lookups stay inside the keys: index 7 gives the last key's time, and a time of 5000
    // gives the last index. findKeyIndex() picks the last key at or before the time, so 499 is
    // still key 0 and 500 is already key 1.
    EXPECT_EQ(animation->getKeyTime(1), 500u);
    EXPECT_EQ(animation->getKeyTime(7), 1000u);
    EXPECT_EQ(animation->findKeyIndex(499), 0u);
    EXPECT_EQ(animation->findKeyIndex(500), 1u);
    EXPECT_EQ(animation->findKeyIndex(5000), 2u);
}

// Each sample moves the position by the time since the one before: 700 - 100 gives 600, and 1300 -
// 700 adds 600 more. 1200 is past the end, so the range length of 1000 is taken off. Matrices are
// not blended: 600 shows exactly key B.
TEST_F(TextureFixture, LoopedPlayWrapsAtTheEnd) {
    EXPECT_EQ(At(100), 1.0f); // the first step only records the time
    EXPECT_EQ(At(700), 2.0f); // current 600
    EXPECT_EQ(At(1300), 1.0f); // current 1200 wraps to 200
    EXPECT_EQ(animation->getCurrentTime(), 200);
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(TextureFixture, UnloopedPlayStopsAtTheEnd) {
    animation->setLooped(false);
    EXPECT_EQ(At(100), 1.0f);
    EXPECT_EQ(At(1300), 3.0f);
    EXPECT_EQ(animation->getCurrentTime(), 1000);
    EXPECT_FALSE(animation->isPlaying());
    // A stopped animation still writes its matrix: At() starts from a fresh one, and 3 comes back.
    EXPECT_EQ(At(1400), 3.0f);
}

TEST_F(TextureFixture, CountedLoopsEndClampedAfterTheLastPass) {
    animation->setLoopCount(2);
    animation->play();
    EXPECT_EQ(animation->getLoopsLeft(), 2);
    EXPECT_EQ(At(100), 1.0f);
    EXPECT_EQ(At(1200), 1.0f); // current 1100 wraps to 100: the second pass
    EXPECT_EQ(animation->getLoopsLeft(), 1);
    // Another 1000 ms takes the position from 100 to 1100, but this was the last pass, so it is
    // clamped to 1000 and shows key C instead of wrapping.
    EXPECT_EQ(At(2200), 3.0f);
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(TextureFixture, OneLongStepCountsEveryPassItCrosses) {
    animation->setLoopCount(3);
    animation->play();
    At(100);
    EXPECT_EQ(At(2600), 2.0f); // current 2500: two wraps to 500
    EXPECT_EQ(animation->getLoopsLeft(), 1);
    // 500 plus 600 crosses the end for the third time, which uses up the last pass.
    EXPECT_EQ(At(3200), 3.0f);
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(TextureFixture, NegativeSpeedStartsAtTheEndAndRunsBackwards) {
    // With a negative speed play() has to begin at the end time. The key choice does not turn
    // round with the direction: at 700 the last key at or before it is still B.
    animation->setSpeed(-1.0f);
    animation->play();
    EXPECT_EQ(animation->getCurrentTime(), 1000);
    EXPECT_EQ(At(100), 3.0f);
    EXPECT_EQ(At(400), 2.0f);   // current 700
    EXPECT_EQ(At(1050), 1.0f);  // current 50
    EXPECT_EQ(At(1250), 2.0f);  // current -150 wraps to 850
}

TEST_F(TextureFixture, SetCurrentTimeClampsToTheRange) {
    animation->setCurrentTime(-5);
    EXPECT_EQ(animation->getCurrentTime(), 0);
    animation->setCurrentTime(5000);
    EXPECT_EQ(animation->getCurrentTime(), 1000);
}

TEST_F(TextureFixture, CloneCopiesKeysAndPlayStateButWaitsForReset) {
    animation->setSpeed(2.0f);
    animation->setCurrentTime(600);
    // The inner cast gives null if the clone is no texture animation, and the assertion below then
    // ends the test before the pointer is used.
    auto* copy = static_cast<CTextureAnimation*>(dynamic_cast<ITextureAnimation*>(animation->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getKeyCount(), 3u);
    EXPECT_EQ(copy->getCurrentTime(), 600);
    EXPECT_FLOAT_EQ(copy->getSpeed(), 2.0f);
    EXPECT_TRUE(copy->isPlaying());
    irr::core::matrix4 untouched;
    // 9 is no key's translation, so finding it unchanged shows that the copy writes nothing before
    // its reset().
    untouched.setTranslation(irr::core::vector3df(9.0f, 0.0f, 0.0f));
    copy->getTextureMatrix(100, untouched);
    EXPECT_EQ(untouched.getTranslation().X, 9.0f);
    copy->reset();
    copy->getTextureMatrix(100, untouched);
    EXPECT_EQ(untouched.getTranslation().X, 1.0f);
    copy->drop();
}

TEST(TextureAnimationTest, WithoutKeysNothingIsWritten) {
    auto* animation = new CTextureAnimation();
    animation->reset();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getKeyTime(3), 0u);
    irr::core::matrix4 matrix;
    matrix.setTranslation(irr::core::vector3df(4.0f, 0.0f, 0.0f));
    animation->getTextureMatrix(500, matrix);
    EXPECT_EQ(matrix.getTranslation().X, 4.0f);
    animation->drop();
}

TEST(TextureAnimationTest, OneKeyHoldsItsValue) {
    auto* animation = new CTextureAnimation();
    animation->KeyTimes = {300};
    animation->KeyMatrices = {Translated(5)};
    animation->reset();
    irr::core::matrix4 matrix;
    animation->getTextureMatrix(100, matrix);
    // Two samples are needed, as the first only records the time. The range runs from 300 to 300,
    // so the 800 ms step has nowhere to go.
    animation->getTextureMatrix(900, matrix);
    EXPECT_EQ(animation->getCurrentTime(), 300);
    EXPECT_EQ(matrix.getTranslation().X, 5.0f);
    animation->drop();
}

// One track for vertex 0 from 00000000 at 0 ms to FFFFFFFF at 1000 ms, sampled at a set time.
uint32_t SampleRamp(bool linear, int32_t time) {
    auto* animation = new CColorAnimation();
    animation->addKey(0, 0, 0x00000000u, linear);
    animation->addKey(0, 1000, 0xFFFFFFFFu, false);
    animation->reset();
    // With playing off, taking a sample cannot move the position set on the next line.
    animation->setPlaying(false);
    animation->setCurrentTime(time);
    uint32_t color = 0x12345678u;
    animation->getColor(1, 0, color);
    animation->drop();
    return color;
}

TEST(ColorAnimationTest, LinearKeysBlendAndSteppedKeysHold) {
    struct Case {
        bool linear;
        int32_t time;
        uint32_t expected;
    };
    // The key used is the last one strictly before the time, so at 1000 it is still the first key.
    // Blended, it has reached the second colour in full; stepped, it keeps its own 00000000.
    const Case cases[] = {
        {true, 0, 0x00000000u},    {true, 500, 0x7F7F7F7Fu},  {true, 1000, 0xFFFFFFFFu},
        {false, 0, 0x00000000u},   {false, 500, 0x00000000u}, {false, 1000, 0x00000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleRamp(c.linear, c.time), c.expected) << "linear " << c.linear << " at " << c.time;
}

TEST(ColorAnimationTest, KeysAreSortedAndATimeAlreadyThereIsReplaced) {
    auto* animation = new CColorAnimation();
    animation->addKey(4, 800, 0xFF000000u, false);
    animation->addKey(4, 200, 0xFF0000FFu, true);
    animation->addKey(4, 800, 0xFFFFFFFFu, true);
    animation->addKey(9, 100, 0xFF00FF00u, false);
    animation->reset();
    EXPECT_EQ(animation->getKeyCount(0), 2u);
    EXPECT_EQ(animation->getKeyTime(0, 0), 200);
    // Key getters take the track's number, not the vertex: vertex 4 has track 0 here. A key index
    // past the end gives the last key, while an unknown track gives 0.
    EXPECT_EQ(animation->getKeyTime(0, 5), 800);
    EXPECT_EQ(animation->getTracks()[0].Colors[1], 0xFFFFFFFFu);
    EXPECT_EQ(animation->getTracks()[0].Linear[1], 1);
    EXPECT_EQ(animation->getKeyCount(7), 0u);
    EXPECT_EQ(animation->getKeyTime(7, 0), 0);
    EXPECT_EQ(animation->findKeyIndex(0, 800), 0u); // strictly before
    EXPECT_EQ(animation->findKeyIndex(0, 801), 1u);
    // The range spans every track.
    EXPECT_EQ(animation->getStartTime(), 100);
    EXPECT_EQ(animation->getEndTime(), 800);
    animation->drop();
}

TEST(ColorAnimationTest, AppliedToABufferOnlyVerticesWithTracksChange) {
    EngineTimer timer;
    auto* buffer = new irr::scene::SMeshBuffer();
    buffer->Vertices.set_used(3);
    for (irr::u32 i = 0; i < 3; ++i) buffer->Vertices[i].Color = irr::video::SColor(0xFF101010u);
    auto* animation = new CColorAnimation();
    animation->addKey(1, 0, 0xFF000000u, true);
    animation->addKey(1, 1000, 0xFF0000FFu, false);
    animation->reset();
    AcquireMaterialAnimations(buffer).SetColor(animation);

    timer.setTime(100);
    ApplyColorAnimation(timer.getTime(), buffer);
    EXPECT_EQ(buffer->Vertices[1].Color.color, 0xFF000000u);
    timer.setTime(600); // current 500
    // Worked through for alpha: 0.5 x 255 truncates to 127, and 127.5 + 127 = 254.5 truncates to
    // 254, which is FE. Blue is 127.5 + 0, so 127 or 7F.
    ApplyColorAnimation(timer.getTime(), buffer);
    // Each channel is truncate(0.5 x next + truncate(0.5 x this)): equal alphas of FF give FE.
    EXPECT_EQ(buffer->Vertices[1].Color.color, 0xFE00007Fu);
    EXPECT_EQ(buffer->Vertices[0].Color.color, 0xFF101010u);
    EXPECT_EQ(buffer->Vertices[2].Color.color, 0xFF101010u);
    // A second draw in the same millisecond sees no time change.
    ApplyColorAnimation(timer.getTime(), buffer);
    EXPECT_EQ(animation->getCurrentTime(), 500);

    // The registry outlives the test and holds a reference to the buffer, so the entry has to go
    // for drop() to free it.
    MaterialAnimationRegistry::Get().Remove(buffer);
    animation->drop();
    buffer->drop();
}

TEST(TextureAnimationTest, SettingAMaterialWritesTheLayerMatrix) {
    auto* buffer = new irr::scene::SMeshBuffer();
    auto* animation = new CTextureAnimation();
    animation->KeyTimes = {0, 500, 1000};
    animation->KeyMatrices = {Translated(1), Translated(2), Translated(3)};
    animation->reset();
    AcquireMaterialAnimations(buffer).SetTexture(1, animation);
    irr::video::SMaterial material;
    // The first call only sets the reference time; the second, 600 ms later, lands on key B. The
    // matrix goes into the material passed in, at the layer the animation was set for, and layer 0
    // stays identity.
    ApplyTextureAnimations(100, buffer, material);
    ApplyTextureAnimations(700, buffer, material);
    EXPECT_EQ(material.getTextureMatrix(1).getTranslation().X, 2.0f);
    EXPECT_TRUE(material.getTextureMatrix(0).isIdentity());
    MaterialAnimationRegistry::Get().Remove(buffer);
    animation->drop();
    buffer->drop();
}

} // namespace
