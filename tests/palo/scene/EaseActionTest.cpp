// The ease actions: each hands its inner action the curve's value of its own progress, keeps
// the inner action's duration, and reverses into the class and parameter of its table.
#include "SceneTestFixtures.h"
#include "palo/scene/ActionEase.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/TweenCurve.h"
#include "support/ActionProbes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace PaloSceneTests {
namespace {

namespace tc = palo2d::tweencurve;
using palo2d::ActionEase;
using palo2d::ActionInterval;
using palo2d::Node;
using TestSupport::ActionLog;
using TestSupport::LoggingAction;

// Runs a table of ease actions through one shared test body. Each row holds a factory, the curve
// its ease must apply, and the class and curve expected after reversing. The body wraps a logging
// probe in the ease, lets the action manager step it, and compares the progress the probe last
// received with the row's curve. The reverse and the clone are then started and updated by hand,
// without the manager. Two further tests cover an ease whose control values are set after
// creation, and the cases where a reverse or a start is refused.
struct EaseCase {
    // Shown by the trace scope in the loop, so a failed check names its row, including the rate or
    // period where one matters.
    std::string name;
    // Called twice for each row: once with a probe, and once with null, which must give null back.
    std::function<ActionEase*(ActionInterval*)> make;
    // Results are compared for exact equality, so a row has to call the same curve function with
    // the same parameter that its action uses. A formula that is merely equivalent could differ in
    // the last bit and fail.
    std::function<float(float)> curve;
    // The class and curve of the reverse.
    const std::type_info* reverseType;
    // For the power eases the parameter changes too: in and out reverse to the reciprocal, so rate
    // 2 becomes 0.5 and rate 4 becomes 0.25, while in-out keeps its rate of 3.
    std::function<float(float)> reverseCurve;
};

std::vector<EaseCase> AllEases() {
    using namespace palo2d;
    // Turns a two-argument curve into the one-argument form the table stores. Both the function
    // pointer and the period are captured by value, because the returned lambda is still called
    // after this function has ended.
    auto period = [](float (*f)(float, float), float p) { return [f, p](float t) { return f(t, p); }; };
    // Two patterns of reversal appear in the rows. Exponential, sine, elastic, bounce and back
    // swap In with Out and keep InOut, whereas the quadratic, quartic, quintic, circle and cubic
    // classes reverse into themselves with the same curve. A new row must state which one applies.
    return {
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, [](float t) { return tc::powerIn(t, 2.0f); },
         &typeid(EaseIn), [](float t) { return tc::powerIn(t, 0.5f); }},
        {"EaseOut 4", [](ActionInterval* a) { return EaseOut::create(a, 4.0f); }, [](float t) { return tc::powerOut(t, 4.0f); },
         &typeid(EaseOut), [](float t) { return tc::powerOut(t, 0.25f); }},
        {"EaseInOut 3", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); },
         [](float t) { return tc::powerInOut(t, 3.0f); }, &typeid(EaseInOut), [](float t) { return tc::powerInOut(t, 3.0f); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, tc::expoIn, &typeid(EaseExponentialOut), tc::expoOut},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, tc::expoOut, &typeid(EaseExponentialIn), tc::expoIn},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, tc::expoInOut, &typeid(EaseExponentialInOut), tc::expoInOut},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, tc::sineIn, &typeid(EaseSineOut), tc::sineOut},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, tc::sineOut, &typeid(EaseSineIn), tc::sineIn},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, tc::sineInOut, &typeid(EaseSineInOut), tc::sineInOut},
        {"EaseElasticIn default", [](ActionInterval* a) { return EaseElasticIn::create(a); }, period(tc::elasticIn, 0.3f),
         &typeid(EaseElasticOut), period(tc::elasticOut, 0.3f)},
        {"EaseElasticOut 0.6", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.6f); }, period(tc::elasticOut, 0.6f),
         &typeid(EaseElasticIn), period(tc::elasticIn, 0.6f)},
        {"EaseElasticInOut 0", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.0f); }, period(tc::elasticInOut, 0.0f),
         &typeid(EaseElasticInOut), period(tc::elasticInOut, 0.0f)},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, tc::bounceIn, &typeid(EaseBounceOut), tc::bounceOut},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, tc::bounceOut, &typeid(EaseBounceIn), tc::bounceIn},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, tc::bounceInOut, &typeid(EaseBounceInOut), tc::bounceInOut},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, tc::backIn, &typeid(EaseBackOut), tc::backOut},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, tc::backOut, &typeid(EaseBackIn), tc::backIn},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, tc::backInOut, &typeid(EaseBackInOut), tc::backInOut},
        {"EaseQuadraticActionIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); }, tc::quadIn, &typeid(EaseQuadraticActionIn), tc::quadIn},
        {"EaseQuadraticActionOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); }, tc::quadOut, &typeid(EaseQuadraticActionOut), tc::quadOut},
        {"EaseQuadraticActionInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); }, tc::quadInOut, &typeid(EaseQuadraticActionInOut), tc::quadInOut},
        {"EaseQuarticActionIn", [](ActionInterval* a) { return EaseQuarticActionIn::create(a); }, tc::quartIn, &typeid(EaseQuarticActionIn), tc::quartIn},
        {"EaseQuarticActionInOut", [](ActionInterval* a) { return EaseQuarticActionInOut::create(a); }, tc::quartInOut, &typeid(EaseQuarticActionInOut), tc::quartInOut},
        {"EaseQuinticActionIn", [](ActionInterval* a) { return EaseQuinticActionIn::create(a); }, tc::quintIn, &typeid(EaseQuinticActionIn), tc::quintIn},
        {"EaseQuinticActionOut", [](ActionInterval* a) { return EaseQuinticActionOut::create(a); }, tc::quintOut, &typeid(EaseQuinticActionOut), tc::quintOut},
        {"EaseQuinticActionInOut", [](ActionInterval* a) { return EaseQuinticActionInOut::create(a); }, tc::quintInOut, &typeid(EaseQuinticActionInOut), tc::quintInOut},
        {"EaseCircleActionIn", [](ActionInterval* a) { return EaseCircleActionIn::create(a); }, tc::circIn, &typeid(EaseCircleActionIn), tc::circIn},
        {"EaseCircleActionOut", [](ActionInterval* a) { return EaseCircleActionOut::create(a); }, tc::circOut, &typeid(EaseCircleActionOut), tc::circOut},
        {"EaseCircleActionInOut", [](ActionInterval* a) { return EaseCircleActionInOut::create(a); }, tc::circInOut, &typeid(EaseCircleActionInOut), tc::circInOut},
        {"EaseCubicActionIn", [](ActionInterval* a) { return EaseCubicActionIn::create(a); }, tc::cubicIn, &typeid(EaseCubicActionIn), tc::cubicIn},
        {"EaseCubicActionOut", [](ActionInterval* a) { return EaseCubicActionOut::create(a); }, tc::cubicOut, &typeid(EaseCubicActionOut), tc::cubicOut},
        {"EaseCubicActionInOut", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); }, tc::cubicInOut, &typeid(EaseCubicActionInOut), tc::cubicInOut},
    };
}

class EaseActionTest : public SceneTest {
protected:
    // The probes of a test all write here through a pointer. It is not emptied between rows, so
    // checks look at the last entry and not at the total.
    ActionLog mLog;
};

TEST_F(EaseActionTest, EveryEasePassesItsCurveAndReversesAsItsTableSays) {
    // One node serves every row, so each ease has to be finished and gone from the manager before
    // the next row adds its own.
    Node* node = Node::create();
    for (const EaseCase& c : AllEases()) {
        SCOPED_TRACE(c.name);
        // With a duration of 2, an update of 0.5 advances the progress by exactly 0.25.
        LoggingAction* inner = LoggingAction::create("A", 2.0f, &mLog);
        ActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getDuration(), 2.0f);
        EXPECT_EQ(ease->getInnerAction(), inner) << "the action itself, not a copy";
        // Stepped by the manager: every second progress value reaches the inner action eased.
        Actions()->addAction(ease, node, false);
        // Five updates give five values because the first one after the start reports progress 0
        // whatever its time step; the next four add 0.5 / 2 = 0.25 each. These quarters are exact
        // in binary floating point, which lets the comparison below demand equality.
        for (float expectedT : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            Actions()->update(0.5f);
            EXPECT_EQ(inner->mLastProgress, c.curve(expectedT)) << "t " << expectedT;
        }
        // The update that reached progress 1 also removed the ease, so no extra update is needed
        // before this check.
        EXPECT_EQ(Actions()->getNumberOfRunningActionsInTarget(node), 0u);
        EXPECT_EQ(mLog.back(), "A stop") << "stopping an ease stops its inner action";
        // The ease hands its eased value straight to the inner action's update, so time is counted
        // in the ease alone.
        EXPECT_EQ(inner->getElapsed(), 0.0f) << "the inner action is never stepped";

        // The manager has dropped the ease by now, but the reverse and the clone are still made
        // from it, so it has to stay alive until the end of the row.
        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        // Applied to the dereferenced pointer, typeid gives the object's real class and not
        // ActionEase.
        EXPECT_EQ(typeid(*reversed), *c.reverseType);
        // The probe marks its own reverse with a tilde, so "A~" shows that the inner action was
        // reversed as well as the curve. The cast holds because the inner action is a probe here.
        EXPECT_EQ(static_cast<LoggingAction*>(reversed->getInnerAction())->mName, "A~");
        reversed->startWithTarget(node);
        // The argument is a progress value from 0 to 1, not seconds: 0.3 goes directly into the
        // curve.
        reversed->update(0.3f);
        EXPECT_EQ(static_cast<LoggingAction*>(reversed->getInnerAction())->mLastProgress, c.reverseCurve(0.3f));

        // A clone keeps the class and curve of the ease it came from, unlike the reverse. Its
        // result is read from its own inner action.
        ActionEase* copy = ease->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        copy->startWithTarget(node);
        copy->update(0.3f);
        EXPECT_EQ(static_cast<LoggingAction*>(copy->getInnerAction())->mLastProgress, c.curve(0.3f));

        EXPECT_EQ(c.make(nullptr), nullptr);
    }
}

TEST_F(EaseActionTest, BezierEaseReversesItsControlValues) {
    LoggingAction* inner = LoggingAction::create("A", 1.0f, &mLog);
    // The pointer keeps its concrete type because setControlPoints is called on it below.
    auto* ease = palo2d::EaseBezierAction::create(inner);
    ease->startWithTarget(Node::create());
    ease->update(0.3f);
    EXPECT_NEAR(inner->mLastProgress, 0.3f, 1e-6f) << "linear until its control values are set";
    // Set after the start, the new values apply from the next update without starting again.
    ease->setControlPoints(0.0f, 0.2f, 0.9f, 1.0f);
    ease->update(0.3f);
    EXPECT_EQ(inner->mLastProgress, tc::bezier(0.0f, 0.2f, 0.9f, 1.0f, 0.3f));

    ActionEase* reversed = ease->reverse();
    reversed->startWithTarget(Node::create());
    reversed->update(0.3f);
    // The four control values come back in the opposite order: 0, 0.2, 0.9, 1 become 1, 0.9, 0.2,
    // 0.
    EXPECT_EQ(static_cast<LoggingAction*>(reversed->getInnerAction())->mLastProgress, tc::bezier(1.0f, 0.9f, 0.2f, 0.0f, 0.3f));
    ActionEase* copy = ease->clone();
    copy->startWithTarget(Node::create());
    copy->update(0.0f);
    EXPECT_EQ(static_cast<LoggingAction*>(copy->getInnerAction())->mLastProgress, 0.0f);
}

TEST_F(EaseActionTest, AnEaseAroundAnActionWithoutOppositeHasNone) {
    auto* ease = palo2d::EaseSineIn::create(palo2d::MoveTo::create(1.0f, palo2d::Vec2(10, 0)));
    ASSERT_NE(ease, nullptr);
    // MoveTo gives no reverse, and the ease passes that null on instead of wrapping it. Callers
    // must therefore check the result of reverse, even when the ease itself was created without
    // trouble.
    EXPECT_EQ(ease->reverse(), nullptr);
    // A start with no node is refused.
    ease->startWithTarget(nullptr);
    EXPECT_EQ(ease->getTarget(), nullptr);
}

} // namespace
} // namespace PaloSceneTests
