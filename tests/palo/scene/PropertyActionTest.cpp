// Property actions on real nodes, stepped by the action manager with explicit frame times.
#include "SceneTestFixtures.h"
#include "palo/scene/ActionEase.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"

#include <gtest/gtest.h>

#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::Node;
using palo2d::Vec2;
using palo2d::Vec3;

// Puts actions on plain nodes and compares the node's properties after known amounts of time. The
// first step of an action counts as time zero whatever its dt, so an action of one second needs
// five steps of 0.25. Tests that look at the middle of an action use that step up with
// update(0.0f) and then advance by 0.5. RunToEnd serves where only the end matters, and a few
// tests call startWithTarget and update directly, without the manager.
class PropertyActionTest : public SceneTest {
protected:
    // Runs the action on the node and steps the manager by dt until it is done (at most a
    // hundred frames).
    void RunToEnd(palo2d::Action* action, Node* node, float dt = 0.25f) {
        Actions()->addAction(action, node, false);
        // The limit on frames makes an action that never ends fail the check below instead of
        // hanging the test.
        for (int i = 0; i < 100 && Actions()->getNumberOfRunningActionsInTarget(node) > 0; ++i) Actions()->update(dt);
        EXPECT_EQ(Actions()->getNumberOfRunningActionsInTarget(node), 0u);
    }
};

// Both skews are set and checked, as the action has to turn the two axes alike.
TEST_F(PropertyActionTest, RotateToTakesTheShortWayRound) {
    struct Case {
        float start, destination, end;
    };
    // A difference of more than half a turn goes the other way: 0 to 270 becomes -90. Exactly half
    // a turn is kept as it is, so 10 to 190 ends at 190. The end is therefore the destination only
    // up to whole turns.
    const Case cases[] = {
        // The start is reduced below a turn before the difference is taken, and the node moves
        // from the reduced start: 350 to 10 ends at 370, -400 to 10 goes from -40 to 10.
        {350, 10, 370}, {0, 270, -90}, {10, 190, 190}, {-400, 0, 0}, {-400, 10, 10}, {720, 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.destination);
        Node* node = Node::create();
        node->setRotationSkewX(c.start);
        node->setRotationSkewY(c.start);
        auto* rotate = palo2d::RotateTo::create(1.0f, c.destination);
        RunToEnd(rotate, node);
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.end);
        EXPECT_FLOAT_EQ(node->getRotationSkewY(), c.end);
        // An action with an absolute goal does not know where to return to, so it has no reverse.
        EXPECT_EQ(rotate->reverse(), nullptr);
    }
    Node* node = Node::create();
    node->setRotationSkewX(350);
    Actions()->addAction(palo2d::RotateTo::create(1.0f, 10), node, false);
    // This step only starts the action; the next one then stands at exactly half of its time.
    Actions()->update(0.0f);
    Actions()->update(0.5f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 360.0f) << "halfway: +10 of the +20";
    Actions()->removeAllActionsFromTarget(node);
}

TEST_F(PropertyActionTest, RotateByAndItsReverse) {
    Node* node = Node::create();
    auto* rotate = palo2d::RotateBy::create(1.0f, 90);
    RunToEnd(rotate, node);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 90);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 90);
    RunToEnd(rotate->reverse(), node);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 0);
    // The form with two angles turns the axes separately, and the clone has to carry both. The
    // reverse above brought the node back to 0, so the result equals the angles themselves.
    RunToEnd(palo2d::RotateBy::create(1.0f, 30, -45)->clone(), node);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), -45);
}

TEST_F(PropertyActionTest, MovesAddUpAndFollowHandMadeOffsets) {
    Node* node = Node::create();
    Actions()->addAction(palo2d::MoveBy::create(1.0f, Vec2(100, 0)), node, false);
    // Two actions write the same position in each frame. Each has to add its own share to what it
    // finds; if it set start plus progress, the node would end at 100.
    Actions()->addAction(palo2d::MoveBy::create(1.0f, Vec2(100, 0)), node, false);
    for (int i = 0; i < 5; ++i) Actions()->update(0.25f);
    EXPECT_FLOAT_EQ(node->getPosition3D().x, 200.0f) << "two moves at once add up";

    Node* pushed = Node::create();
    Actions()->addAction(palo2d::MoveBy::create(1.0f, Vec2(100, 50)), pushed, false);
    Actions()->update(0.0f);
    Actions()->update(0.5f);
    // At half time x is 50 and the push makes it 57. The second half adds the remaining 50, which
    // gives 107.
    pushed->setPosition3D(Vec3(pushed->getPosition3D().x + 7, pushed->getPosition3D().y, 0));
    Actions()->update(0.5f);
    EXPECT_FLOAT_EQ(pushed->getPosition3D().x, 107.0f) << "the hand-made offset stays and the full delta is travelled";
    EXPECT_FLOAT_EQ(pushed->getPosition3D().y, 50.0f);

    Node* raised = Node::create();
    raised->setPosition3D(Vec3(0, 0, 5));
    auto* move = palo2d::MoveTo::create(1.0f, Vec2(10, 20));
    RunToEnd(move, raised);
    EXPECT_FLOAT_EQ(raised->getPosition3D().x, 10.0f);
    EXPECT_FLOAT_EQ(raised->getPosition3D().y, 20.0f);
    EXPECT_FLOAT_EQ(raised->getPosition3D().z, 0.0f) << "the 2D form moves to z 0";
    EXPECT_EQ(move->reverse(), nullptr);

    Node* back = Node::create();
    // The reverse is made from a separate action that never ran, so the negated offset must come
    // from the delta given at creation.
    RunToEnd(palo2d::Sequence::create(palo2d::MoveBy::create(1.0f, Vec2(30, -10)), palo2d::MoveBy::create(1.0f, Vec2(30, -10))->reverse(), nullptr),
             back);
    EXPECT_FLOAT_EQ(back->getPosition3D().x, 0.0f);
    EXPECT_FLOAT_EQ(back->getPosition3D().y, 0.0f);
}

TEST_F(PropertyActionTest, ScaleToSetsEveryAxis) {
    Node* node = Node::create();
    // Starts away from 1 to show that the form with two factors also brings z to 1, while the form
    // with one factor applies it to z as well.
    node->setScaleZ(4.0f);
    RunToEnd(palo2d::ScaleTo::create(1.0f, 2.0f, 3.0f), node);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.0f);
    RunToEnd(palo2d::ScaleTo::create(1.0f, 0.5f)->clone(), node);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 0.5f);
}

// Opacity is a whole number, so each intermediate value loses its fraction.
TEST_F(PropertyActionTest, FadesTruncateAndReversedFadesReturnToTheirStart) {
    Node* node = Node::create();
    Actions()->addAction(palo2d::FadeTo::create(1.0f, 0), node, false);
    Actions()->update(0.0f);
    Actions()->update(0.5f);
    EXPECT_EQ(node->getOpacity(), 127) << "127.5 truncated";
    Actions()->update(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);

    node->setOpacity(100);
    auto* fadeIn = palo2d::FadeIn::create(1.0f);
    std::vector<int> seen;
    // The reverse is made before the fade has started, when the opacity of 100 is not yet known to
    // it. It can end at 100 only by asking the original for its start when its own turn comes.
    palo2d::Sequence* there = palo2d::Sequence::create(fadeIn, fadeIn->reverse(), nullptr);
    Actions()->addAction(there, node, false);
    for (int i = 0; i < 9; ++i) {
        Actions()->update(0.25f);
        seen.push_back(node->getOpacity());
    }
    // From 100 to 255 a quarter of the way is 38.75, so the values are 138.75, 177.5 and 216.25,
    // each cut down. The way back passes the same points, and nine steps cover two seconds plus
    // the step at time zero.
    EXPECT_EQ(seen, (std::vector<int>{100, 138, 177, 216, 255, 216, 177, 138, 100}));

    node->setOpacity(40);
    // A clone has to keep the fixed end of its kind: 0 for the fade out and 255 for the fade in.
    RunToEnd(palo2d::FadeOut::create(1.0f)->clone(), node);
    EXPECT_EQ(node->getOpacity(), 0);
    RunToEnd(palo2d::FadeIn::create(1.0f)->clone(), node);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(palo2d::FadeTo::create(1.0f, 9)->reverse(), nullptr);
}

TEST_F(PropertyActionTest, AReversedFadeOutlivesTheFadeItWasMadeFrom) {
    // The reversed fade reads the original's start opacity when it starts: the original is made
    // and let go in an earlier frame, so it lives only through the link.
    Node* node = Node::create();
    // The pool is emptied further down, so the node and the reversed fade each need a reference
    // held by the test.
    node->retain();
    node->setOpacity(90);
    palo2d::FadeOut* original = palo2d::FadeOut::create(1.0f);
    RunToEnd(original, node);
    EXPECT_EQ(node->getOpacity(), 0);
    palo2d::FadeTo* reversed = original->reverse();
    reversed->retain();
    // Drops the pool's hold on the original. The manager let go of it when it finished, so what
    // the next run reads is there only if the reversed fade holds a reference.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    RunToEnd(reversed, node);
    EXPECT_EQ(node->getOpacity(), 90);
    reversed->release();
    node->release();

    // A fade made by reverse from a fade that never started goes to its own end.
    Node* fresh = Node::create();
    fresh->setOpacity(0);
    // There is no recorded start to return to here, so the reverse of a fade out goes to full
    // opacity.
    RunToEnd(palo2d::FadeOut::create(1.0f)->reverse(), fresh);
    EXPECT_EQ(fresh->getOpacity(), 255);
}

TEST_F(PropertyActionTest, TintToTruncatesEachChannel) {
    Node* node = Node::create();
    node->setColor(palo2d::Color3B(255, 0, 100));
    Actions()->addAction(palo2d::TintTo::create(1.0f, 0, 255, 100), node, false);
    Actions()->update(0.0f);
    Actions()->update(0.5f);
    // Red falls from 255 and green rises from 0; both stand at 127.5 and are cut to 127. Blue
    // begins at its goal and must not drift.
    EXPECT_EQ(node->getColor().r, 127);
    EXPECT_EQ(node->getColor().g, 127);
    EXPECT_EQ(node->getColor().b, 100);
    Actions()->update(0.5f);
    EXPECT_EQ(node->getColor().r, 0);
    EXPECT_EQ(node->getColor().g, 255);
}

TEST_F(PropertyActionTest, OpacityAndColourUnderAnOvershootingEaseStopAtTheirLimits) {
    // A back ease goes beyond its end near the end of its out form and below its start near the
    // beginning of its in form; the channel values then leave 0..255.
    struct Case {
        const char* label;
        float t;
        bool in;
        uint8_t from, to, expected;
    };
    // Early in the in form the progress is negative, so the value moves away from its goal: a fade
    // from 255 to 0 rises above 255, and one from 0 to 255 falls below 0. Neither fits into a
    // byte, so the limit has to come before the conversion.
    const Case cases[] = {
        {"above 255 near the end of an out ease", 0.75f, false, 0, 255, 255},
        {"below 0 early in an in ease", 0.4f, true, 255, 0, 255},
        {"below 0 early in an in ease fading up", 0.4f, true, 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Node* node = Node::create();
        node->setOpacity(c.from);
        node->setColor(palo2d::Color3B(c.from, c.from, c.from));
        auto* fade = palo2d::FadeTo::create(1.0f, c.to);
        auto* tint = palo2d::TintTo::create(1.0f, c.to, c.to, c.to);
        // The cast gives both branches the common base type, which the conditional operator needs
        // for two unrelated pointer types.
        palo2d::ActionEase* easedFade =
            c.in ? static_cast<palo2d::ActionEase*>(palo2d::EaseBackIn::create(fade)) : palo2d::EaseBackOut::create(fade);
        palo2d::ActionEase* easedTint =
            c.in ? static_cast<palo2d::ActionEase*>(palo2d::EaseBackIn::create(tint)) : palo2d::EaseBackOut::create(tint);
        easedFade->startWithTarget(node);
        easedTint->startWithTarget(node);
        // Called directly, update takes the fraction of the whole action, so the ease is tested at
        // exactly this point and not at one set by frame times.
        easedFade->update(c.t);
        easedTint->update(c.t);
        EXPECT_EQ(node->getOpacity(), c.expected);
        EXPECT_EQ(node->getColor().r, c.expected);
    }
}

TEST_F(PropertyActionTest, ActionFloatReportsItsEnds) {
    std::vector<float> values;
    auto* counter = palo2d::ActionFloat::create(1.0f, 0.0f, 10.0f, [&values](float v) { values.push_back(v); });
    RunToEnd(counter, Node::create());
    // The start value is reported too, by the step at time zero, so one second in quarters makes
    // five calls.
    EXPECT_EQ(values, (std::vector<float>{0.0f, 2.5f, 5.0f, 7.5f, 10.0f}));
    values.clear();
    RunToEnd(counter->reverse(), Node::create(), 0.5f);
    EXPECT_EQ(values, (std::vector<float>{10.0f, 5.0f, 0.0f}));
    values.clear();
    // Steps of 0.3 do not divide the second: the times are 0, 0.3, 0.6, 0.9 and then 1.2, which is
    // held at the end. The comparison below is exact, so the last call has to deliver 0.7 itself
    // and not a sum that is off by rounding.
    RunToEnd(palo2d::ActionFloat::create(1.0f, 0.1f, 0.7f, [&values](float v) { values.push_back(v); })->clone(), Node::create(), 0.3f);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 0.7f) << "exactly the end value";
    // Without a callback the action still has to run its time and finish.
    RunToEnd(palo2d::ActionFloat::create(1.0f, 0.0f, 1.0f, nullptr), Node::create());
}

TEST_F(PropertyActionTest, WithoutATargetNothingChanges) {
    auto* move = palo2d::MoveBy::create(1.0f, Vec2(5, 5));
    auto* fade = palo2d::FadeTo::create(1.0f, 0);
    auto* tint = palo2d::TintTo::create(1.0f, 0, 0, 0);
    auto* scale = palo2d::ScaleTo::create(1.0f, 3.0f);
    auto* rotate = palo2d::RotateBy::create(1.0f, 5.0f);
    // There is nothing to compare in this loop; each action has to get through start, update and
    // step with a null target.
    for (palo2d::ActionInterval* action : std::vector<palo2d::ActionInterval*>{move, fade, tint, scale, rotate}) {
        action->startWithTarget(nullptr);
        action->update(0.5f);
        action->step(0.5f);
    }
    Node* node = Node::create();
    move->startWithTarget(node);
    move->stop();
    // After stop the action no longer has a target, so even an update to its end leaves the node
    // at 0.
    move->update(1.0f);
    EXPECT_EQ(node->getPosition3D().x, 0.0f);
}

} // namespace
} // namespace PaloSceneTests
