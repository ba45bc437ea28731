// Frame animation: split times from the frames' delay units, the frame a sprite shows at given
// times while the action manager steps the animation, loops, long steps that show several frames
// (each announcing its user data), restoring the former frame, reversing and the cache.
#include "SpriteTestFixtures.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrame.h"

#include <string>
#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::Animate;
using palo2d::Animation;
using palo2d::AnimationFrame;
using palo2d::Sprite;
using palo2d::SpriteFrame;

class AnimationTest : public SpriteRecordingTest {
protected:
    void SetUp() override {
        SpriteRecordingTest::SetUp();
        AssetGen::SheetOptions options;
        WriteSheet("walk", {Picture(SheetBlock("f0.png", 4, 4, 0xFFFF0000)), Picture(SheetBlock("f1.png", 5, 4, 0xFF00FF00)),
                            Picture(SheetBlock("f2.png", 6, 4, 0xFF0000FF)), Picture(SheetBlock("rest.png", 7, 4, 0xFFFFFFFF))},
                   options);
        Frames()->addSpriteFramesWithFile("walk.plist");
        // The order matters: tests take an index into mFrames as the number in the frame's name.
        for (const char* name : {"f0.png", "f1.png", "f2.png"}) mFrames.push_back(Frames()->getSpriteFrameByName(name));
        mSprite = Sprite::createWithSpriteFrameName("rest.png");
        // Keeps the sprite past the autorelease pool; TearDown gives this reference back.
        mSprite->retain();
        // Actions of a node step only while it is in the running scene.
        mSprite->onEnter();
    }
    void TearDown() override {
        mSprite->onExit();
        // The manager holds the sprite while it has actions, so they go before the release;
        // otherwise a test that ends mid-animation would leave the sprite alive.
        mDirector->getActionManager()->removeAllActionsFromTarget(mSprite);
        mSprite->release();
        SpriteRecordingTest::TearDown();
    }

    // Frames with the given delay units; the frame named "f1.png" carries user data when asked.
    Animation* Made(const std::vector<float>& units, float delay, unsigned loops, bool userData = false) {
        kelvstl::vector<AnimationFrame*> frames;
        for (size_t i = 0; i < units.size(); ++i) {
            palo2d::ValueMap info;
            if (userData) info["index"] = palo2d::Value(static_cast<int>(i));
            // Frames wrap round when there are more units than pictures: with four units the last
            // shows f0.png again, while its index stays 3.
            frames.push_back(AnimationFrame::create(mFrames[i % mFrames.size()], units[i], info));
        }
        return Animation::create(frames, delay, loops);
    }
    // The name of the frame the sprite shows.
    std::string Showing() const {
        for (const char* name : {"f0.png", "f1.png", "f2.png", "rest.png"}) {
            // Compares by identity, so another SpriteFrame object with the same rectangle does not
            // match and the answer is "?".
            if (mSprite->getSpriteFrame() == Frames()->getSpriteFrameByName(name)) return name;
        }
        return "?";
    }
    void Step(float seconds) { mDirector->getActionManager()->update(seconds); }

    std::vector<SpriteFrame*> mFrames;
    Sprite* mSprite = nullptr;
};

TEST_F(AnimationTest, SplitTimesComeFromTheDelayUnits) {
    Animation* even = Animation::createWithSpriteFrames({mFrames[0], mFrames[1], mFrames[2]}, 0.1f, 1);
    EXPECT_FLOAT_EQ(even->getTotalDelayUnits(), 3);
    EXPECT_FLOAT_EQ(even->getDuration(), 0.3f);
    Animate* animate = Animate::create(even);
    ASSERT_NE(animate, nullptr);
    ASSERT_EQ(animate->getSplitTimes().size(), 3u);
    // A split time is the share of one loop at which a frame begins: with three equal units the
    // second starts at 1/3 and the third at 2/3.
    EXPECT_FLOAT_EQ(animate->getSplitTimes()[1], 1.0f / 3);
    EXPECT_FLOAT_EQ(animate->getSplitTimes()[2], 2.0f / 3);

    // Four units in all, so the frames start at 0, 1/4 and 3/4 of the loop, and the duration is 4
    // * 0.1.
    Animate* uneven = Animate::create(Made({1, 2, 1}, 0.1f, 1));
    EXPECT_FLOAT_EQ(uneven->getDuration(), 0.4f);
    EXPECT_FLOAT_EQ(uneven->getSplitTimes()[0], 0.0f);
    EXPECT_FLOAT_EQ(uneven->getSplitTimes()[1], 0.25f);
    EXPECT_FLOAT_EQ(uneven->getSplitTimes()[2], 0.75f);
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    // Without length (no delay) the split times are 0 rather than a division by zero, and the
    // only update shows every frame through to the last.
    Animate* instant = Animate::create(Made({1, 1, 1}, 0.0f, 1));
    for (float split : instant->getSplitTimes()) EXPECT_EQ(split, 0.0f);
    instant->startWithTarget(mSprite);
    instant->update(1.0f);
    EXPECT_EQ(Showing(), "f2.png");
}

TEST_F(AnimationTest, TheSpriteShowsTheFrameOfTheTime) {
    // Delays 0.1, 0.2, 0.1: f1 from 0.1 s, f2 from 0.3 s.
    mSprite->runAction(Animate::create(Made({1, 2, 1}, 0.1f, 1)));
    struct Moment {
        float step;
        const char* showing;
    };
    // The opening step of 0 uses up the delta that a start drops, so the sums are true times: 0,
    // 0.05, 0.11, 0.21, 0.29, 0.31, 0.36, 0.46. They pass close by the borders at 0.1 and 0.3 but
    // avoid landing on them, where float rounding would decide.
    const Moment moments[] = {{0.0f, "f0.png"}, {0.05f, "f0.png"}, {0.06f, "f1.png"}, {0.1f, "f1.png"},
                              {0.08f, "f1.png"}, {0.02f, "f2.png"}, {0.05f, "f2.png"}, {0.1f, "f2.png"}};
    float time = 0;
    for (const Moment& moment : moments) {
        Step(moment.step);
        time += moment.step;
        EXPECT_EQ(Showing(), moment.showing) << "at " << time << " s";
    }
    EXPECT_EQ(mDirector->getActionManager()->getNumberOfRunningActionsInTarget(mSprite), 0) << "done after 0.4 s";
}

TEST_F(AnimationTest, LoopsStartOverAndTheLastUpdateEndsOnTheLastFrame) {
    Animate* animate = Animate::create(Made({1, 1, 1}, 0.1f, 2));
    animate->startWithTarget(mSprite);
    // Progress covers both loops, so it is doubled and the whole part dropped: 0.4 gives 0.8, past
    // the split at 2/3, and 0.6 gives 1.2, which is 0.2 into the second loop.
    animate->update(0.4f);  // first loop at 0.8: up to f2
    EXPECT_EQ(Showing(), "f2.png");
    animate->update(0.6f);  // second loop at 0.2: f0 only
    EXPECT_EQ(Showing(), "f0.png");
    EXPECT_EQ(animate->getCurrentFrameIndex(), 0);
    // Doubled, this is exactly 2, whose fraction is 0; the end must still show the last frame and
    // not wrap to the first.
    animate->update(1.0f);
    EXPECT_EQ(Showing(), "f2.png");
}

TEST_F(AnimationTest, ALongStepShowsEveryFrameInOrderWithItsEvent) {
    std::vector<int> announced;
    palo2d::EventDispatcher* dispatcher = mDirector->getEventDispatcher();
    dispatcher->setEnabled(true);
    palo2d::EventListenerCustom* listener = dispatcher->addCustomEventListener("PLAnimationFrameDisplayedNotification", [&](palo2d::EventCustom* event) {
        const auto* info = static_cast<AnimationFrame::DisplayedEventInfo*>(event->getUserData());
        EXPECT_EQ(info->target, mSprite);
        announced.push_back(info->userInfo->at("index").asInt());
    });
    Animate* animate = Animate::create(Made({1, 1, 1, 1}, 0.1f, 1, true));
    animate->startWithTarget(mSprite);
    animate->update(0.0f);
    // With splits at 0, 0.25, 0.5 and 0.75, this one update passes the last three, so frames 1, 2
    // and 3 are each shown and announced in turn.
    animate->update(0.9f);
    EXPECT_EQ(announced, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(animate->getCurrentFrameIndex(), 3);
    // The listener refers to the local vector, so it must be gone before this test returns.
    dispatcher->removeEventListener(listener);
}

TEST_F(AnimationTest, TheFormerFrameComesBackAndBlendingNeverChanges) {
    Animation* animation = Made({1, 1}, 0.1f, 1);
    animation->setRestoreOriginalFrame(true);
    const palo2d::BlendFunc additive = palo2d::BlendFunc::ADDITIVE;
    mSprite->setBlendFunc(additive);
    mSprite->runAction(Animate::create(animation));
    // Uses up the dropped first delta. Then 0.15 of 0.2 seconds is progress 0.75, in the second
    // frame, and a further 0.1 passes the end, where the frame from before the animation returns.
    Step(0.0f);
    Step(0.15f);
    EXPECT_EQ(Showing(), "f1.png");
    EXPECT_TRUE(mSprite->getBlendFunc() == additive);
    Step(0.1f);
    EXPECT_EQ(Showing(), "rest.png");
    EXPECT_TRUE(mSprite->getBlendFunc() == additive);
}

TEST_F(AnimationTest, ReverseAndCloneAndTheCache) {
    Animate* animate = Animate::create(Made({1, 3}, 0.1f, 1));
    Animate* reversed = animate->reverse();
    ASSERT_NE(reversed, nullptr);
    const auto& frames = reversed->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Each frame keeps its own delay when the order is turned round, so units 1, 3 become 3, 1 and
    // the second frame starts at 3/4.
    EXPECT_FLOAT_EQ(frames[0]->getDelayUnits(), 3);
    EXPECT_NE(frames[0]->getSpriteFrame(), mFrames[1]) << "the reverse holds copies of the frames";
    EXPECT_TRUE(frames[0]->getSpriteFrame()->getRect().equals(mFrames[1]->getRect()));
    EXPECT_FLOAT_EQ(reversed->getSplitTimes()[1], 0.75f);

    Animate* copy = animate->clone();
    EXPECT_EQ(copy->getAnimation()->getFrames()[0], animate->getAnimation()->getFrames()[0]) << "clones share frames";
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.4f);

    // Loading the sheet of that name registers frames, not an animation, so the lookup finds
    // nothing and answers null.
    EXPECT_EQ(palo2d::AnimationCache::getInstance()->getAnimation("walk"), nullptr);
}

} // namespace
} // namespace PaloSceneTests
