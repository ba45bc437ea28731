// The armature records: their defaults, copies, the change between two key frames, and the
// retaining lists and name-ordered maps they are kept in.
#include "palo/armature/ArmatureData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace palostudio;

TEST(ArmatureRecords, ANewKeyFrameLastsOneFrameAndTweensLinearly) {
    FrameData frame;
    EXPECT_EQ(frame.duration, 1);
    EXPECT_EQ(frame.tweenEasing, 0);
    EXPECT_TRUE(frame.tweenFrame);
    EXPECT_EQ(frame.displayIndex, 0);
    EXPECT_EQ(frame.blendFunc.src, 1u);     // GL_ONE
    EXPECT_EQ(frame.blendFunc.dst, 0x303u); // GL_ONE_MINUS_SRC_ALPHA
    EXPECT_EQ(frame.scaleX, 1.0f);
    EXPECT_EQ(frame.a, 255);
    EXPECT_EQ(DisplayData().displayType, DisplayData::kNone);
    EXPECT_EQ(ArmatureData().dataVersion, 0.1f);
    EXPECT_EQ(TextureData().pivotX, 0.5f);
}

TEST(ArmatureRecords, TheChangeBetweenKeyFrames) {
    struct Case {
        const char* name;
        float fromSkew, toSkew;
        bool limit;
        float tweenRotation;
        double expectedSkewX;
    };
    const double twoPi = 2 * M_PI;
    const Case cases[] = {
        {"within half a turn", 0.1f, 0.5f, true, 0, 0.4},
        {"the short way round", 0.1f, 6.2f, true, 0, 6.1 - twoPi},
        {"the long way without the limit", 0.1f, 6.2f, false, 0, 6.1},
        {"down the short way", 6.2f, 0.1f, true, 0, twoPi - 6.1},
        // Two and a half turns apart: brought into range by whole turns, not left at 1.5 turns.
        {"beyond three half turns", 0.0f, float(2.5 * twoPi), true, 0, -0.5 * twoPi},
        {"one extra turn", 0.0f, 0.5f, true, 1, 0.5 + twoPi},
    };
    for (const Case& c : cases) {
        FrameData from;
        FrameData to;
        from.skewX = from.skewY = c.fromSkew;
        to.skewX = to.skewY = c.toSkew;
        to.tweenRotation = c.tweenRotation;
        FrameData change;
        change.subtract(&from, &to, c.limit);
        EXPECT_NEAR(change.skewX, c.expectedSkewX, 1e-5) << c.name;
        // The y skew turns the other way for extra turns.
        const double expectedY = c.expectedSkewX - 2 * c.tweenRotation * twoPi;
        EXPECT_NEAR(change.skewY, expectedY, 1e-5) << c.name;
        if (c.limit) EXPECT_LE(std::fabs(change.skewX - c.tweenRotation * twoPi), M_PI + 1e-5) << c.name;
    }
}

TEST(ArmatureRecords, ColourChangesOnlyWhenARecordUsesColour) {
    FrameData from;
    FrameData to;
    from.a = 200;
    to.a = 100;
    to.x = 5;
    from.x = 2;
    FrameData change;
    change.subtract(&from, &to, false);
    EXPECT_FALSE(change.useColor);
    EXPECT_EQ(change.a, 0);
    EXPECT_EQ(change.r, 0);
    EXPECT_EQ(change.x, 3.0f);
    to.useColor = true;
    change.subtract(&from, &to, false);
    EXPECT_TRUE(change.useColor);
    EXPECT_EQ(change.a, -100);
    EXPECT_EQ(change.r, 0);
    // Extreme channels from a file wrap instead of overflowing.
    from.r = -2147483647 - 1;
    to.r = 2147483647;
    change.subtract(&from, &to, false);
    EXPECT_EQ(change.r, -1);
    EXPECT_EQ(change.getColor().a, static_cast<uint8_t>(-100));
}

TEST(ArmatureRecords, AFrameCopyTakesTimingAndEasingButNotItsPlaceOrNames) {
    FrameData source;
    source.x = 4;
    source.duration = 7;
    source.frameIndex = 30;
    source.eventName = "step";
    source.easingParams = {0.1f, 0.2f, 0.3f};
    source.blendFunc = palo2d::BlendFunc::ADDITIVE;
    FrameData copy;
    copy.easingParams = {9.0f};
    copy.copy(&source);
    EXPECT_EQ(copy.x, 4.0f);
    EXPECT_EQ(copy.duration, 7);
    EXPECT_EQ(copy.getEasingParamCount(), 3);
    EXPECT_EQ(copy.easingParams[2], 0.3f);
    EXPECT_EQ(copy.blendFunc, palo2d::BlendFunc::ADDITIVE);
    EXPECT_EQ(copy.frameIndex, 0);
    EXPECT_EQ(copy.eventName, "");
    source.easingParams.clear();
    copy.copy(&source);
    EXPECT_EQ(copy.getEasingParamCount(), 0);

    SpriteDisplayData sprite;
    sprite.displayName = "arm.png";
    sprite.skinData.x = 3;
    SpriteDisplayData spriteCopy;
    spriteCopy.copy(&sprite);
    EXPECT_EQ(spriteCopy.displayName, "arm.png");
    EXPECT_EQ(spriteCopy.skinData.x, 3.0f);
}

TEST(ArmatureRecords, MapsKeepOneRecordPerNameInByteOrder) {
    ArmatureData armature;
    auto* first = new BoneData();
    first->name = "arm";
    first->retain(); // The test's own look at it.
    armature.addBoneData(first);
    first->release();
    for (const char* name : {"body", "arm2", "Zed"}) {
        auto* bone = new BoneData();
        bone->name = name;
        armature.addBoneData(bone);
        bone->release();
    }
    auto* second = new BoneData();
    second->name = "arm";
    armature.addBoneData(second);
    second->release();
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the replaced bone was released";
    first->release();
    EXPECT_EQ(armature.getBoneData("arm"), second);
    armature.addBoneData(second); // Storing the record already held keeps it alive.
    EXPECT_EQ(armature.getBoneData("arm"), second);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    std::vector<std::string> order;
    for (const auto& entry : armature.getBones()) order.push_back(entry.first.c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"Zed", "arm", "arm2", "body"}));
    EXPECT_EQ(armature.getBoneData("ARM"), nullptr);

    AnimationData animation;
    for (int i = 0; i < 2; ++i) {
        auto* movement = new MovementData();
        movement->name = "walk";
        movement->duration = i;
        animation.addMovement(movement);
        movement->release();
    }
    EXPECT_EQ(animation.getMovement("walk")->duration, 1);
    EXPECT_EQ(animation.getMovementNames().size(), 2u);
    EXPECT_EQ(animation.getMovements().size(), 1u);

    MovementBoneData track;
    EXPECT_EQ(track.getFrameData(0), nullptr) << "no frame past the end";
}

} // namespace
