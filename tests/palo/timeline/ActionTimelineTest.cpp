// How screens play a timeline: named ranges once, a number of extra times or endlessly, with the
// started callback once per pass and the finished callback once at the end of the last pass (never
// for an endless play); clones that play on their own; timelines bound by the nodes' action tags.
#include "TimelineFixtures.h"

#include "palo/scene/ActionManager.h"
#include "palo/timeline/Timeline.h"

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace PaloTimelineTests;

// Ranges "A" (0 to 10) and "B" (5 to 20) over a position timeline of the node tagged 4.
const char kRanges[] = R"(<Animation Duration="20" Speed="1.0"><Timeline ActionTag="4" Property="Position">
    <Frame FrameIndex="0" X="0" Y="0"/><Frame FrameIndex="20" X="200" Y="0"/></Timeline></Animation>
  <AnimationList><AnimationInfo Name="A" StartIndex="0" EndIndex="10"/>
    <AnimationInfo Name="B" StartIndex="5" EndIndex="20"/></AnimationList>)";

class ActionTimelineTest : public TimelineTest {
protected:
    // An action playing on a tagged node, with both callbacks writing to the log.
    ActionTimeline* Playing(const std::string& name, int loop, palo2d::Node** node = nullptr) {
        palo2d::Node* target = Tagged(palo2d::Node::create(), 4);
        mScene->addChild(target);
        ActionTimeline* action = Timeline(kRanges);
        target->runAction(action);
        action->play(name.c_str(), loop);
        action->setAnimationStartedCallback([this](kelvstl::string range) { mLog.push_back("started " + std::string(range.c_str())); });
        action->setAnimationFinishedCallback([this, action](kelvstl::string range) {
            mLog.push_back("finished " + std::string(range.c_str()) + (action->isPlaying() ? " playing" : ""));
        });
        if (node) *node = target;
        return action;
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(mLog.begin(), mLog.end(), line)); }
};

TEST_F(ActionTimelineTest, AnnouncesEachPassOnceAndTheEndOfTheLastPassOnce) {
    // Steps of two frames, as the game's 30 frames per second make them: a pass of range A is
    // five steps to its end frame and a sixth that passes it; 60 steps hold ten passes.
    const struct {
        int loop;
        int started;
        int finished;
    } kPlays[] = {{0, 1, 1}, {1, 2, 1}, {3, 4, 1}, {-1, 10, 0}};
    for (const auto& play : kPlays) {
        mLog.clear();
        ActionTimeline* action = Playing("A", play.loop);
        for (int i = 0; i < 60; ++i) Advance(action, 2);
        const std::string row = "loop " + std::to_string(play.loop);
        EXPECT_EQ(Count("started A"), play.started) << row;
        EXPECT_EQ(Count("finished A"), play.finished) << row << ": the play has stopped when it hears its end";
        EXPECT_EQ(action->isPlaying(), play.finished == 0) << row;
        if (play.finished) EXPECT_EQ(action->getCurrentFrame(), 10) << row;
    }
}

TEST_F(ActionTimelineTest, ThePlayEndsOnItsEndFrameAndAnEndlessPlayRestartsWithoutIt) {
    palo2d::Node* node = nullptr;
    ActionTimeline* once = Playing("A", 0, &node);
    std::vector<int> lastFrames;
    once->setLastFrameListener([&lastFrames, once] { lastFrames.push_back(once->getCurrentFrame()); });
    Advance(once, 8);
    Advance(once, 8);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f) << "frame 10, the range's end";
    EXPECT_EQ(lastFrames, std::vector<int>{10});
    EXPECT_EQ(mLog, (std::vector<std::string>{"started A", "finished A"}));

    mLog.clear();
    ActionTimeline* endless = Playing("A", -1, &node);
    Advance(endless, 8);
    Advance(endless, 8);
    EXPECT_TRUE(endless->isPlaying());
    EXPECT_EQ(endless->getCurrentFrame(), 0) << "the restart skips frames 9 and 10";
    EXPECT_FLOAT_EQ(node->getPosition().x, 0.0f);
}

TEST_F(ActionTimelineTest, CallbacksNameTheFirstRangeByNameThatHoldsTheFrame) {
    ActionTimeline* action = Playing("B", 0);
    for (int i = 0; i < 20; ++i) Advance(action, 2);
    // B starts at frame 5, which A holds too and A sorts first; its end, 20, only B holds.
    EXPECT_EQ(mLog, (std::vector<std::string>{"started A", "finished B"}));
}

TEST_F(ActionTimelineTest, AnUnknownNameLeavesThePlayRunningAndCallbacksSetWhileIdleWaitForTheNextPlay) {
    ActionTimeline* action = Playing("B", 0);
    Advance(action, 3);
    action->play("C", 0);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getStartFrame(), 5);
    for (int i = 0; i < 20; ++i) Advance(action, 2);
    ASSERT_FALSE(action->isPlaying());
    mLog.clear();
    // Armed now, heard only at the end of the next play.
    action->setAnimationFinishedCallback([this](kelvstl::string range) { mLog.push_back("finished " + std::string(range.c_str())); });
    for (int i = 0; i < 5; ++i) Advance(action, 2);
    EXPECT_TRUE(mLog.empty());
    action->play("A", 0);
    for (int i = 0; i < 10; ++i) Advance(action, 2);
    EXPECT_EQ(mLog, (std::vector<std::string>{"started A", "finished A"}));
}

TEST_F(ActionTimelineTest, ASpeedOfZeroNeverAdvancesAndSetCurrentFrameStaysInsideTheRange) {
    ActionTimeline* action = Playing("A", 0);
    action->setTimeSpeed(0.0f);
    for (int i = 0; i < 30; ++i) Advance(action, 2);
    EXPECT_EQ(action->getCurrentFrame(), 0);
    EXPECT_TRUE(mLog.empty());
    action->setCurrentFrame(11);
    EXPECT_EQ(action->getCurrentFrame(), 0);
    action->setCurrentFrame(7);
    EXPECT_EQ(action->getCurrentFrame(), 7);
}

TEST_F(ActionTimelineTest, ClonesOfOneFilePlayOnTheirOwn) {
    palo2d::Node* first = nullptr;
    palo2d::Node* second = nullptr;
    ActionTimeline* playing = Playing("B", 0, &first);
    ActionTimeline* idle = Playing("A", 0, &second);
    idle->pause();
    mLog.clear();
    for (int i = 0; i < 3; ++i) Advance(playing, 2);
    EXPECT_EQ(playing->getCurrentFrame(), 11);
    EXPECT_EQ(idle->getCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(first->getPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(second->getPosition().x, 0.0f);
    // A fresh clone starts with no callbacks, no target and no play.
    ActionTimeline* fresh = playing->clone();
    EXPECT_EQ(fresh->getTarget(), nullptr);
    EXPECT_FALSE(fresh->isPlaying());
    EXPECT_TRUE(fresh->hasAnimationInfo("A"));
    EXPECT_NE(fresh->getTimelines()[0], playing->getTimelines()[0]);
    EXPECT_EQ(fresh->getTimelines()[0]->getNode(), nullptr);
}

TEST_F(ActionTimelineTest, TimelinesBindToTheLastNodeInDepthFirstOrderThatCarriesTheirTag) {
    palo2d::Node* root = palo2d::Node::create();
    palo2d::Node* early = Tagged(palo2d::Node::create(), 4);
    palo2d::Node* untagged = palo2d::Node::create();
    palo2d::Node* late = Tagged(palo2d::Node::create(), 4);
    root->addChild(early);
    root->addChild(untagged);
    // Below a node without the component: still searched.
    untagged->addChild(late);
    mScene->addChild(root);
    ActionTimeline* action = Timeline(kRanges);
    root->runAction(action);
    action->gotoFrameAndPause(10);
    EXPECT_FLOAT_EQ(late->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(early->getPosition().x, 0.0f);
    EXPECT_EQ(action->getTag(), root->getTag());
}

// Every timeline of a tag binds to its node, in the original and in a clone, however many the
// tag holds: a few are copied onto the stack while they bind, more onto the heap.
TEST_F(ActionTimelineTest, EveryTimelineOfATagBindsInTheOriginalAndInItsClone) {
    for (const int count : {1, 15, 16, 17, 40}) {
        SCOPED_TRACE(count);
        std::string sections = R"(<Animation Duration="20" Speed="1.0">)";
        for (int i = 0; i < count; ++i) {
            sections += R"(<Timeline ActionTag="4" Property="Position"><Frame FrameIndex="0" X=")" + std::to_string(i) +
                        R"(" Y="0"/></Timeline>)";
        }
        sections += "</Animation>";
        ActionTimeline* original = Timeline(sections);
        ActionTimeline* copy = original->clone();
        for (ActionTimeline* action : {original, copy}) {
            palo2d::Node* root = palo2d::Node::create();
            palo2d::Node* tagged = Tagged(palo2d::Node::create(), 4);
            root->addChild(tagged);
            mScene->addChild(root);
            root->runAction(action);
            ASSERT_EQ(action->getTimelines().size(), static_cast<size_t>(count));
            for (palostudio::timeline::Timeline* timeline : action->getTimelines()) EXPECT_EQ(timeline->getNode(), tagged);
        }
    }
}

TEST_F(ActionTimelineTest, FrameEndCallbacksRunInKeyOrderEachTimeTheFrameIsApplied) {
    ActionTimeline* action = Playing("A", 1);
    std::vector<std::string> heard;
    action->addFrameEndCallback(4, "b", [&heard] { heard.push_back("b"); });
    action->addFrameEndCallback(4, "a", [&heard] { heard.push_back("a"); });
    action->addFrameEndCallback(4, "gone", [&heard] { heard.push_back("gone"); });
    action->removeFrameEndCallback(4, "gone");
    action->setAnimationEndCallback("A", [&heard] { heard.push_back("end of A"); });
    for (int i = 0; i < 12; ++i) Advance(action, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "end of A", "a", "b", "end of A"}));
}

} // namespace

namespace {

using namespace PaloTimelineTests;

// A nested file's timeline runs on its own node; the outer timeline's inner-action frames start
// or pause it, never past the outer timeline's end.
TEST_F(ActionTimelineTest, InnerActionFramesPlayOrPauseTheNestedTimelineWithinTheOuterOne) {
    palo2d::Node* root = palo2d::Node::create();
    root->setTag(1);
    palo2d::Node* nested = Tagged(palo2d::Node::create(), 9);
    nested->setTag(5);
    root->addChild(nested);
    mScene->addChild(root);
    ActionTimeline* inner = Timeline(R"(<Animation Duration="40"><Timeline ActionTag="77" Property="Alpha"><Frame Value="1"/></Timeline>
        </Animation><AnimationList><AnimationInfo Name="walk" StartIndex="10" EndIndex="20"/></AnimationList>)");
    nested->runAction(inner);
    ActionTimeline* outer = Timeline(R"(<Animation Duration="30"><Timeline ActionTag="9" Property="ActionValue">
        <Frame FrameIndex="0" InnerActionType="2" SingleFrameIndex="7"/>
        <Frame FrameIndex="10" InnerActionType="0" CurrentAnimationName="-- ALL --"/>
        <Frame FrameIndex="20" InnerActionType="1" CurrentAnimationName="walk"/></Timeline></Animation>)");
    root->runAction(outer);
    ASSERT_EQ(inner->getTag(), 5) << "a timeline takes its node's tag";

    outer->gotoFrameAndPause(0);
    EXPECT_EQ(inner->getCurrentFrame(), 7);
    EXPECT_FALSE(inner->isPlaying());
    // The whole nested timeline, cut to the 20 frames the outer one has left.
    outer->gotoFrame(10);
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_EQ(inner->getStartFrame(), 0);
    EXPECT_EQ(inner->getEndFrame(), 20);
    outer->gotoFrame(20);
    EXPECT_EQ(inner->getStartFrame(), 10);
    EXPECT_EQ(inner->getEndFrame(), 20);
    // Played once: it ends after its range.
    for (int i = 0; i < 10; ++i) Advance(inner, 2);
    EXPECT_FALSE(inner->isPlaying());

    // A node without a nested timeline is left alone.
    nested->stopAllActions();
    outer->gotoFrame(0);
    EXPECT_EQ(nested->getActionManager()->getNumberOfRunningActionsInTarget(nested), 0);
}

} // namespace
