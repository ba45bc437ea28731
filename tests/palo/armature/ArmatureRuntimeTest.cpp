// The armature runtime without drawing: movement and frame events in their order, poses eased
// between key frames and blended in from the current pose, displays switched at key frames, a
// nested armature following its bone, and the failures and guards around them.
#include "ArmatureRuntimeFixtures.h"

#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/armature/Bone.h"
#include "palo/armature/DisplayManager.h"
#include "palo/armature/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using PaloArmatureTests::GeneratedArmature;
using palostudio::Armature;
using palostudio::Bone;

// Each test plays movements on one live "duo" and compares the log its two listeners fill. The
// data fixture is a member, so the records are registered before SetUp creates the armature and
// removed only after TearDown has released it.
class ArmatureRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mArmature = Armature::create("duo");
        ASSERT_NE(mArmature, nullptr);
        // The test keeps its own reference for as long as it uses the armature, and TearDown gives
        // it back.
        mArmature->retain();
        // Both listeners capture the fixture and write into its log, so they must not fire once
        // the fixture is gone.
        mArmature->getAnimation()->setMovementEventListener(
            [this](Armature*, palostudio::MovementEventType type, const kelvstl::string& id) {
                // The event type is used directly as an index, so the order of these names has to
                // match the enum's values.
                static const char* const kNames[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
                // The number after "@" is the count of updates begun so far: an event raised
                // inside play before any step reads "@0", one raised by the tenth update "@10".
                mEvents.push_back(std::string(kNames[type]) + " " + std::string(id.c_str()) + " @" +
                                  std::to_string(mStep));
            });
        mArmature->getAnimation()->setFrameEventListener(
            [this](Bone* bone, const kelvstl::string& name, int32_t keyFrame, int32_t current) {
                mEvents.push_back("frame " + std::string(name.c_str()) + " of " + std::string(bone->getName().c_str()) +
                                  " key " + std::to_string(keyFrame) + " at " + std::to_string(current) + " @" +
                                  std::to_string(mStep));
            });
    }

    void TearDown() override {
        if (mArmature != nullptr) mArmature->release();
    }

    // Advances the armature by whole sixtieths of a second. The counter goes up before the update,
    // so events raised during an update carry that update's number. A count of 0 changes nothing.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++mStep;
            mArmature->update(GeneratedArmature::kFrame);
        }
    }

    Bone* BoneNamed(const char* name) const { return mArmature->getBone(name); }
    // Element 12 of the column-major matrix is the x translation. It is measured in the armature's
    // space, so the leg's value includes the hip's.
    float WorldX(const char* name) const { return BoneNamed(name)->getNodeToArmatureTransform().m[12]; }

    GeneratedArmature mData;
    Armature* mArmature = nullptr;
    std::vector<std::string> mEvents;
    int mStep = 0;
};

TEST_F(ArmatureRuntimeTest, BuildsTheBoneTreeFromItsDescription) {
    Bone* hip = BoneNamed("hip");
    Bone* leg = BoneNamed("leg");
    ASSERT_NE(hip, nullptr);
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->getParentBone(), hip);
    ASSERT_EQ(mArmature->getRootBones().size(), 1u);
    EXPECT_EQ(mArmature->getRootBones()[0], hip);
    EXPECT_EQ(leg->getArmature(), mArmature);
    EXPECT_EQ(mArmature->getBoneDic().size(), 2u);
}

// With no blend-in, the start event is raised inside play itself. One round is 10 updates although
// the movement has 11 frames, because frames 0 to 10 span 10 intervals; "step" on frame 5
// therefore comes at updates 5 and 15.
TEST_F(ArmatureRuntimeTest, ALoopingMovementStartsBeforePlayReturnsThenRaisesFrameAndLoopEvents) {
    mArmature->getAnimation()->play("walk");
    EXPECT_EQ(mEvents, std::vector<std::string>{"START walk @0"});
    Step(20);
    const std::vector<std::string> expected{
        "START walk @0",
        "frame step of leg key 5 at 5 @5",
        "LOOP_COMPLETE walk @10",
        "frame step of leg key 5 at 5 @15",
        "LOOP_COMPLETE walk @20",
    };
    EXPECT_EQ(mEvents, expected);
}

// The 10 frames of "run" give the length here, so the loop event comes with update 10. The final
// count of 2 shows that nothing else was raised on the way.
TEST_F(ArmatureRuntimeTest, AMovementOfTheDefaultTweenDurationLoopsOverItsOwnLength) {
    mArmature->getAnimation()->play("run", 0, 1);
    EXPECT_EQ(mEvents, std::vector<std::string>{"START run @0"});
    Step(10);
    EXPECT_EQ(mEvents.back(), "LOOP_COMPLETE run @10");
    EXPECT_EQ(mEvents.size(), 2u);
}

// The start event waits for the blend-in, at update 4, and completion follows 10 updates later, at
// 4 + 10 = 14. The checks one update before each event pin the exact frame, and the last 30
// updates show that a finished movement raises nothing more.
TEST_F(ArmatureRuntimeTest, AOnceOnlyMovementCompletesAfterItsBlendInAndTweenDuration) {
    // "rest": a blend-in of 4 frames, then 10 frames.
    mArmature->getAnimation()->play("rest");
    EXPECT_TRUE(mEvents.empty());
    Step(3);
    EXPECT_TRUE(mEvents.empty());
    Step(1);
    EXPECT_EQ(mEvents, std::vector<std::string>{"START rest @4"});
    Step(9);
    EXPECT_EQ(mEvents.size(), 1u);
    Step(1);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"START rest @4", "COMPLETE rest @14"}));
    EXPECT_TRUE(mArmature->getAnimation()->isComplete());
    Step(30);
    EXPECT_EQ(mEvents.size(), 2u);
}

TEST_F(ArmatureRuntimeTest, PosesFollowTheKeyFramesEasingAndTheParentBone) {
    mArmature->getAnimation()->play("swing");
    struct Row {
        int step;
        // Hip: 100 x q^2 (curve 4, quadratic in); leg: 50 x q linearly, on top of the hip.
        float hip;
        float leg;
    };
    // Worked for step 8: q is 0.8, the hip is at 100 x 0.64 = 64, and the leg adds 50 x 0.8 = 40
    // on top, giving 104.
    const Row rows[] = {{0, 0.0f, 0.0f}, {2, 4.0f, 14.0f}, {5, 25.0f, 50.0f}, {8, 64.0f, 104.0f}, {10, 100.0f, 150.0f}};
    for (const Row& row : rows) {
        // Steps by the difference to the previous row. The first row steps 0 times and so checks
        // the pose that play itself has set.
        Step(row.step - mStep);
        EXPECT_NEAR(WorldX("hip"), row.hip, 1e-3f) << "step " << row.step;
        EXPECT_NEAR(WorldX("leg"), row.leg, 1e-3f) << "step " << row.step;
    }
    // The frame event of the last key frame comes before the movement event of the same update.
    const std::vector<std::string> events{"START swing @0", "frame land of leg key 10 at 10 @10", "COMPLETE swing @10"};
    EXPECT_EQ(mEvents, events);
    // Updates after completion leave the bone on its last pose.
    Step(5);
    EXPECT_NEAR(WorldX("hip"), 100.0f, 1e-3f);
}

// The hip is first brought to x 100, so that the blend into "rest", whose first key frame is at x
// 0, has a distance to cover.
TEST_F(ArmatureRuntimeTest, ABlendInEasesFromTheCurrentPoseWithAQuarterSine) {
    mArmature->getAnimation()->play("swing");
    Step(10);
    ASSERT_NEAR(WorldX("hip"), 100.0f, 1e-3f);
    mArmature->getAnimation()->play("rest");
    // Starting the blend must not move the bone: the current pose is where it begins, and the
    // first change comes with the next update.
    EXPECT_NEAR(WorldX("hip"), 100.0f, 1e-3f);
    // 100 - 100 sin(k/4 x pi/2) after k of the 4 blend-in frames.
    const float expected[] = {61.731657f, 29.289322f, 7.6120467f, 0.0f};
    for (int k = 1; k <= 4; ++k) {
        Step();
        EXPECT_NEAR(WorldX("hip"), expected[k - 1], 1e-3f) << "blend frame " << k;
    }
}

// A display index is not interpolated. It holds its value up to the next key frame, so update 4
// still shows display 0 and update 5 shows display 1; the loop back to the start at update 10
// brings display 0 again.
TEST_F(ArmatureRuntimeTest, KeyFramesSwitchTheBonesDisplay) {
    palostudio::DisplayManager* legDisplays = BoneNamed("leg")->getDisplayManager();
    mArmature->getAnimation()->play("walk");
    EXPECT_EQ(legDisplays->getCurrentDisplayIndex(), 0);
    Step(4);
    EXPECT_EQ(legDisplays->getCurrentDisplayIndex(), 0);
    Step(1);
    EXPECT_EQ(legDisplays->getCurrentDisplayIndex(), 1);
    Step(5);
    EXPECT_EQ(legDisplays->getCurrentDisplayIndex(), 0);
}

TEST_F(ArmatureRuntimeTest, ANestedArmatureFollowsItsBoneAndPlaysTheKeyFramesMovement) {
    Bone* hip = BoneNamed("hip");
    mArmature->getAnimation()->play("swing");
    Armature* tail = hip->getChildArmature();
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->getParentBone(), hip);
    // The hip's first key frame names "wag", and the nested armature has taken it over by the time
    // play returns, without an update.
    EXPECT_EQ(tail->getAnimation()->getCurrentMovementID(), "wag");
    Bone* tip = tail->getBone("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_NEAR(tip->getNodeToArmatureTransform().m[12], 7.0f, 1e-3f);
    // Hip at 100 x q^2, the tip at 7 + 20 q in the hip's space.
    Step(5);
    // At q = 0.5 the hip is at 25 and the tip at 7 + 10 = 17 within it. The nested bone's
    // transform thus already includes the outer bone, and both armatures have advanced by the same
    // updates.
    EXPECT_NEAR(tip->getNodeToArmatureTransform().m[12], 25.0f + 17.0f, 1e-3f);
    Step(3);
    EXPECT_NEAR(tip->getNodeToArmatureTransform().m[12], 64.0f + 23.0f, 1e-3f);

    // The extra reference keeps the nested armature alive after the bone lets go of it, so that
    // its parent pointer can still be read.
    tail->retain();
    hip->setChildArmature(nullptr);
    EXPECT_EQ(tail->getParentBone(), nullptr);
    tail->release();
}

TEST_F(ArmatureRuntimeTest, AJumpRaisesNoFrameEventsAndStaysFiniteInAOneFrameMovement) {
    mArmature->getAnimation()->play("walk");
    // Drops the start event, so the log holds only what the jump itself might raise.
    mEvents.clear();
    mArmature->getAnimation()->gotoAndPlay(5);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_NEAR(mArmature->getAnimation()->getCurrentPercent(), 0.5f, 1e-6f);
    // The frames of "walk" run from 0 to 10, so 11 and -1 are both out of range. Such a jump is
    // ignored and the position stays at 5 / 10 = 0.5.
    mArmature->getAnimation()->gotoAndPlay(11);
    mArmature->getAnimation()->gotoAndPlay(-1);
    EXPECT_NEAR(mArmature->getAnimation()->getCurrentPercent(), 0.5f, 1e-6f);

    palostudio::AnimationData* moves = palostudio::ArmatureDataManager::getInstance()->getAnimationData("duo");
    // Both key frames sit on frame 0, so the distance between them is zero. Dividing by it would
    // give an infinity or NaN, which would spread into the bone's transform.
    PaloArmatureTests::AddTrack(PaloArmatureTests::AddMovement(moves, "blink", 1, 0, 1, true), "hip",
                                {{0, 3.0f}, {0, 3.0f}});
    mArmature->getAnimation()->play("blink");
    mArmature->getAnimation()->gotoAndPlay(0);
    Step(2);
    EXPECT_TRUE(std::isfinite(mArmature->getAnimation()->getCurrentPercent()));
    EXPECT_TRUE(std::isfinite(BoneNamed("hip")->getTween()->getCurrentPercent()));
    EXPECT_TRUE(std::isfinite(WorldX("hip")));
}

// A failed play clears the current movement data but does not stop what is running: "walk" still
// closes its round at update 10, and the event still carries its name.
TEST_F(ArmatureRuntimeTest, AnUnknownMovementKeepsThePreviousOnePlaying) {
    mArmature->getAnimation()->play("walk");
    mArmature->getAnimation()->play("nothing");
    EXPECT_EQ(mArmature->getAnimation()->getCurrentMovementData(), nullptr);
    Step(10);
    EXPECT_EQ(mEvents.back(), "LOOP_COMPLETE walk @10");
}

TEST_F(ArmatureRuntimeTest, ListsPlayTheirMovementsOneAfterAnother) {
    mArmature->getAnimation()->playWithNames({"swing", "rest"}, -1, false);
    Step(10);
    // The list has moved on to "rest" in the same update that completes "swing", although the
    // start event of "rest" is raised only after its blend-in, 4 updates later.
    EXPECT_EQ(mArmature->getAnimation()->getCurrentMovementID(), "rest");
    Step(14);
    // The next movement starts inside the clock advance that completes the last one, before the
    // old tweens reach their last key frame: "land" is not raised.
    const std::vector<std::string> expected{"START swing @0", "COMPLETE swing @10", "START rest @14",
                                            "COMPLETE rest @24"};
    EXPECT_EQ(mEvents, expected);
    // The list is played without looping, so nothing follows its last movement.
    Step(20);
    EXPECT_EQ(mEvents.size(), expected.size());
}

// The scale is set after play and must still reach tweens that are already running. At 2 frames
// per update, the 10 frames of "walk" take 5 updates.
TEST_F(ArmatureRuntimeTest, TheSpeedScaleReachesEveryTween) {
    mArmature->getAnimation()->play("walk");
    mArmature->getAnimation()->setSpeedScale(2.0f);
    EXPECT_EQ(BoneNamed("leg")->getTween()->getProcessScale(), 2.0f);
    EXPECT_EQ(BoneNamed("hip")->getTween()->getProcessScale(), 2.0f);
    Step(5);
    EXPECT_EQ(mEvents.back(), "LOOP_COMPLETE walk @5");
}

// Creation fails with null in two ways: no record has the name, or the records exist but the
// animation holds no movement.
TEST(ArmatureInitTest, AnUnknownNameOrAnArmatureWithoutMovementsIsRefused) {
    GeneratedArmature data;
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    auto* bare = new palostudio::ArmatureData();
    bare->name = "bare";
    PaloArmatureTests::AddBone(bare, "only", "", {});
    auto* noMoves = new palostudio::AnimationData();
    palostudio::ArmatureDataManager* manager = palostudio::ArmatureDataManager::getInstance();
    manager->addArmatureData("bare", bare);
    manager->addAnimationData("bare", noMoves);
    bare->release();
    noMoves->release();
    EXPECT_EQ(Armature::create("bare"), nullptr);
    // The data fixture removes only its own records, so "bare" has to be taken out here or it
    // would stay in the shared manager for later tests.
    manager->removeArmatureData("bare");
    manager->removeAnimationData("bare");
}

TEST(ArmatureBoneTest, TheBoneTreeKeepsEachChildOnceAndRemovesWholeSubtrees) {
    Bone* root = Bone::create("root");
    Bone* child = Bone::create("child");
    Bone* grandchild = Bone::create("grandchild");
    root->addChildBone(child);
    // Adding the same child again must not list it twice.
    root->addChildBone(child);
    child->addChildBone(grandchild);
    EXPECT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(child->getParentBone(), root);
    // With the second argument true, the removal goes down the tree: the grandchild is detached
    // from the child as well, not only the child from the root.
    root->removeChildBone(child, true);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_TRUE(child->getChildren().empty());
    EXPECT_EQ(child->getParentBone(), nullptr);
    EXPECT_EQ(grandchild->getParentBone(), nullptr);
    // The bones are used without a reference of the test's own, so the pool is emptied only after
    // the last check on them.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ArmatureBoneTest, TheDisplayManagerKeepsAHiddenStateAndHidesForIndexesPastItsList) {
    GeneratedArmature data;
    Armature* armature = Armature::create("duo");
    ASSERT_NE(armature, nullptr);
    palostudio::DisplayManager* legDisplays = armature->getBone("leg")->getDisplayManager();
    ASSERT_EQ(legDisplays->getDecorativeDisplayList().size(), 2u);
    legDisplays->setVisible(false);
    EXPECT_FALSE(legDisplays->isVisible());
    // A hidden manager still accepts a switch, and its index moves to 1. The list has two entries,
    // so index 2 is past its end: the current index becomes -1, and a lookup there answers null.
    legDisplays->changeDisplayWithIndex(1, false);
    EXPECT_EQ(legDisplays->getCurrentDisplayIndex(), 1);
    legDisplays->changeDisplayWithIndex(2, false);
    EXPECT_EQ(legDisplays->getCurrentDisplayIndex(), -1);
    EXPECT_EQ(legDisplays->getDecorativeDisplayByIndex(2), nullptr);
}

TEST(ArmatureBoneTest, WithVersionPointThreeKeyFramesAreOffsetsFromTheSetUpPose) {
    GeneratedArmature data;
    palostudio::ArmatureData* duo = palostudio::ArmatureDataManager::getInstance()->getArmatureData("duo");
    // The version and the set-up pose are changed in the registered records themselves, before the
    // armature is created from them.
    duo->dataVersion = 0.3f;
    palostudio::BoneData* hipData = duo->getBoneData("hip");
    hipData->x = 10.0f;
    hipData->scaleX = 2.0f;
    Armature* armature = Armature::create("duo");
    ASSERT_NE(armature, nullptr);
    Bone* hip = armature->getBone("hip");
    hip->setPositionXY(3.0f, 4.0f);
    hip->setScaleX(1.5f);
    // Tween data at (5, 0) with scale 1: world (15 + 3, 0 + 4) with scale 2 x 1.5.
    hip->getTweenData()->x = 5.0f;
    hip->getTweenData()->scaleX = 1.0f;
    // Plain writes to the tween data's fields tell the bone nothing, so it is marked as changed by
    // hand before the update works out its world pose.
    hip->setTransformChanged(true);
    hip->update(0.0f);
    EXPECT_FLOAT_EQ(hip->getWorldInfo()->x, 18.0f);
    EXPECT_FLOAT_EQ(hip->getWorldInfo()->y, 4.0f);
    EXPECT_FLOAT_EQ(hip->getWorldInfo()->scaleX, 3.0f);
}

// A fresh process counts as complete and paused at once, so it is not playing until something
// starts it. The test owns the initial reference and releases it at the end.
TEST(AnimationProcessTest, ANewProcessIsPausedCompleteAndAtItsStart) {
    palostudio::Tween* tween = new palostudio::Tween();
    EXPECT_EQ(tween->getReferenceCount(), 1u);
    EXPECT_TRUE(tween->isPause());
    EXPECT_TRUE(tween->isComplete());
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_EQ(tween->getCurrentPercent(), 0.0f);
    EXPECT_EQ(tween->getProcessScale(), 1.0f);
    EXPECT_EQ(tween->getLoopType(), 1);
    EXPECT_EQ(tween->getTweenEasing(), 0);
    EXPECT_EQ(tween->getAnimationInterval(), 0.016666668f);
    EXPECT_EQ(tween->getRawDuration(), 0);
    EXPECT_EQ(tween->getCurrentFrameIndex(), 0);
    EXPECT_EQ(tween->getBone(), nullptr);
    EXPECT_EQ(tween->getMovementBoneData(), nullptr);
    EXPECT_EQ(tween->getAnimation(), nullptr);
    EXPECT_EQ(tween->getFrameEasing(), 0);
    EXPECT_EQ(tween->getFromIndex(), 0);
    EXPECT_EQ(tween->getToIndex(), 0);
    EXPECT_FALSE(tween->hasPassedLastFrame());
    tween->release();
}

} // namespace
