// Instant and composite actions stepped by the real action manager with explicit frame times:
// the order in which the parts are started, updated (with what progress) and stopped.
#include "SceneTestFixtures.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "support/ActionProbes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::FiniteTimeAction;
using palo2d::Node;
using palo2d::Sequence;
using palo2d::Spawn;
using TestSupport::ActionLog;
using TestSupport::LoggingAction;
using TestSupport::LoggingCall;

// The tests share one call log and two helpers: Run drives an action through the manager, and
// Running tells whether it is still there afterwards. Exact log comparison makes a missing, extra
// or reordered call fail the test.
class CompositeActionTest : public SceneTest {
protected:
    // Runs the action on a fresh node and steps the manager once per delta.
    Node* Run(palo2d::Action* action, const std::vector<float>& deltas) {
        Node* node = Node::create();
        // The last argument adds the action unpaused. The first step of a timed action reports
        // progress 0 whatever its delta, so an action of one second needs a first delta to begin
        // and then a full second of further ones.
        Actions()->addAction(action, node, false);
        for (float dt : deltas) Actions()->update(dt);
        return node;
    }
    // A finished action is taken off its node by the manager, so 0 means done and 1 means still
    // running. The cast lets the count be compared with plain int literals.
    int Running(Node* node) const { return static_cast<int>(Actions()->getNumberOfRunningActionsInTarget(node)); }

    // The logging actions are given this log's address and write to it as they run, so a test with
    // several runs clears it before the next one.
    ActionLog mLog;
};

TEST_F(CompositeActionTest, CallFuncRunsOnceWhenRunAndItsReverseCallsTheSameFunction) {
    int runs = 0;
    palo2d::CallFunc* call = palo2d::CallFunc::create([&runs] { ++runs; });
    Node* node = Run(call, {0.1f, 0.1f});
    // The second delta must not call the function again: the action is finished after its first
    // step.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Running(node), 0);
    Run(call->reverse(), {0.1f});
    Run(call->clone(), {0.1f});
    // One call from the original, one from the reverse and one from the clone make three. All of
    // them share the captured counter.
    EXPECT_EQ(runs, 3);

    Node* quiet = Run(palo2d::CallFunc::create(nullptr), {0.1f});
    EXPECT_EQ(Running(quiet), 0) << "an empty function finishes normally";

    palo2d::ExtraAction* extra = palo2d::ExtraAction::create();
    EXPECT_TRUE(extra->isDone());
    EXPECT_EQ(extra->getDuration(), 0.0f);
    Node* untouched = Run(extra, {0.1f});
    EXPECT_EQ(untouched->getPosition3D().x, 0.0f);
    EXPECT_EQ(Running(untouched), 0);
}

TEST_F(CompositeActionTest, SequencesAsTables) {
    // The sequence is built by a function, not stored ready-made, so that each case gets fresh
    // actions that write to the log passed in.
    struct Case {
        const char* label;
        std::function<Sequence*(ActionLog*)> make;
        std::vector<float> deltas;
        ActionLog expected;
        bool doneAtEnd;
    };
    // A sequence turns its own progress into that of the current part. With two parts of one
    // second the border is at 0.5: deltas of 0.5 give 0, 0.25, 0.5, 0.75 and 1, and at 0.5 A gets
    // its final 1 and stop before B starts at 0. In the second case 1.5 of 2 seconds is 0.75,
    // which is halfway through B.
    const std::vector<Case> cases = {
        {"two halves",
         [](ActionLog* log) { return Sequence::create(LoggingAction::create("A", 1, log), LoggingAction::create("B", 1, log), nullptr); },
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         {"A start", "A 0", "A 0.5", "A 1", "A stop", "B start", "B 0", "B 0.5", "B 1", "B stop"},
         true},
        {"a whole share passed in one frame still ends the first part",
         [](ActionLog* log) { return Sequence::create(LoggingAction::create("A", 1, log), LoggingAction::create("B", 1, log), nullptr); },
         {0.0f, 1.5f},
         {"A start", "A 0", "A 1", "A stop", "B start", "B 0.5"},
         false},
        {"zero-length members around a timed one",
         [](ActionLog* log) {
             // Callbacks add no length, so A fills the whole range. The call before it runs at
             // progress 0, and both calls after it run at progress 1, in the same step that stops
             // A.
             return Sequence::create(LoggingCall("a", log), LoggingAction::create("A", 1, log), LoggingCall("b", log),
                                     LoggingCall("c", log), nullptr);
         },
         {0.5f, 0.5f, 0.5f, 0.5f},
         {"a call", "A start", "A 0", "A 0.5", "A 1", "A stop", "b call", "c call"},
         true},
        {"only callbacks: each runs once, done on the second step",
         [](ActionLog* log) { return Sequence::create(LoggingCall("a", log), LoggingCall("b", log), LoggingCall("c", log), nullptr); },
         {0.1f, 0.1f},
         {"a call", "b call", "c call"},
         true},
        {"a delay then a callback: the callback runs on the step that reaches 1",
         [](ActionLog* log) { return Sequence::create(palo2d::DelayTime::create(1), LoggingCall("a", log), nullptr); },
         {0.5f, 0.5f, 0.4f},
         {},
         false},
        {"the delay's last step",
         [](ActionLog* log) { return Sequence::create(palo2d::DelayTime::create(1), LoggingCall("a", log), nullptr); },
         {0.5f, 0.5f, 0.5f},
         {"a call"},
         true},
        {"one action alone is paired with nothing",
         [](ActionLog* log) { return Sequence::create(LoggingAction::create("A", 1, log), nullptr); },
         {1.0f, 1.0f},
         {"A start", "A 0", "A 1", "A stop"},
         true},
        {"the list ends at its first null",
         [](ActionLog* log) {
             // Reading stops at the null in the middle, so B is never part of the sequence and no
             // closing null is needed after it.
             return Sequence::create(LoggingAction::create("A", 1, log), nullptr, LoggingAction::create("B", 1, log));
         },
         {1.0f, 1.0f},
         {"A start", "A 0", "A 1", "A stop"},
         true},
        {"from a vector of three",
         [](ActionLog* log) {
             // The lengths 1, 2 and 1 put the borders at 0.25 and 0.75 of four seconds. The third
             // step is at 0.5, which is half of B.
             kelvstl::vector<FiniteTimeAction*> list = {LoggingAction::create("A", 1, log), LoggingAction::create("B", 2, log),
                                                        LoggingAction::create("C", 1, log)};
             return Sequence::create(list);
         },
         {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
         {"A start", "A 0", "A 1", "A stop", "B start", "B 0", "B 0.5", "B 1", "B stop", "C start", "C 0", "C 1",
          "C stop"},
         true},
        {"reversed: the parts swap and each is reversed",
         [](ActionLog* log) {
             // In the log a name with ~ belongs to a reversed part, so a part passed through
             // unreversed would show.
             return Sequence::create(LoggingAction::create("A", 1, log), LoggingAction::create("B", 1, log), nullptr)->reverse();
         },
         {1.0f, 1.0f, 1.0f},
         {"B~ start", "B~ 0", "B~ 1", "B~ stop", "A~ start", "A~ 0", "A~ 1", "A~ stop"},
         true},
        {"cloned: the parts are copies",
         [](ActionLog* log) {
             // The mark ' in the log stands for a clone. The second delta covers both parts at
             // once, so B' starts and goes straight to 1, with no update at 0.
             return Sequence::create(LoggingAction::create("A", 1, log), LoggingAction::create("B", 1, log), nullptr)->clone();
         },
         {2.0f, 2.0f},
         {"A' start", "A' 0", "A' 1", "A' stop", "B' start", "B' 1", "B' stop"},
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        mLog.clear();
        Sequence* sequence = test.make(&mLog);
        // Stops here on a refused sequence, before a null action reaches the manager.
        ASSERT_NE(sequence, nullptr);
        Node* node = Run(sequence, test.deltas);
        EXPECT_EQ(mLog, test.expected);
        EXPECT_EQ(Running(node), test.doneAtEnd ? 0 : 1);
        // All cases step the same manager. A sequence left halfway, as in the cases that are not
        // done at the end, would go on logging during the next case. The running count has to be
        // read before this.
        Actions()->removeAllActionsFromTarget(node);
    }
}

TEST_F(CompositeActionTest, SequenceDurationsAndRefusals) {
    LoggingAction* a = LoggingAction::create("A", 1.5f, &mLog);
    LoggingAction* b = LoggingAction::create("B", 0.5f, &mLog);
    EXPECT_FLOAT_EQ(Sequence::create(a, b, nullptr)->getDuration(), 2.0f);
    // A lone callback has length 0, but the sequence around it reports the smallest interval
    // length instead of 0.
    EXPECT_EQ(Sequence::create(palo2d::CallFunc::create(nullptr), nullptr)->getDuration(), palo2d::ActionInterval::MIN_DURATION);
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(a, nullptr), nullptr);
    EXPECT_EQ(Sequence::create(kelvstl::vector<FiniteTimeAction*>{}), nullptr);
    // A null inside a vector refuses the whole list, unlike the argument form, where the first
    // null just ends it.
    EXPECT_EQ(Sequence::create(kelvstl::vector<FiniteTimeAction*>{a, nullptr, b}), nullptr);

    // A start with no node is refused and changes nothing.
    Sequence* sequence = Sequence::create(a, b, nullptr);
    sequence->startWithTarget(nullptr);
    EXPECT_EQ(sequence->getTarget(), nullptr);
    // 0.75 is exactly the border between the parts, 1.5 of 2 seconds, so a started sequence would
    // have run A to its end and begun B here.
    sequence->update(0.75f);
    EXPECT_TRUE(mLog.empty()) << "a sequence that never started drives no part";
}

TEST_F(CompositeActionTest, ProgressMovingBackUndoesTheSecondPart) {
    Sequence* sequence = Sequence::create(LoggingAction::create("A", 1, &mLog), LoggingAction::create("B", 1, &mLog), nullptr);
    Node* node = Node::create();
    // The sequence is driven by hand, without the manager, so that its progress can be set
    // backwards.
    sequence->startWithTarget(node);
    // 0.75 lies past the border at 0.5, so A is started, set to 1 and stopped although no earlier
    // update reached it, and B begins at 0.5.
    sequence->update(0.75f);
    // Going back over the border first sets B to 0 and stops it, then starts A again at 0.25 / 0.5
    // = 0.5. The final stop therefore reaches A, not B.
    sequence->update(0.25f);
    sequence->stop();
    const ActionLog expected = {"A start", "A 1",    "A stop", "B start", "B 0.5", "B 0",
                                "B stop",  "A start", "A 0.5", "A stop"};
    EXPECT_EQ(mLog, expected);
}

TEST_F(CompositeActionTest, SpawnsOfUnequalLengthsWaitAfterTheShorterPart) {
    Spawn* spawn = Spawn::create(LoggingAction::create("A", 1, &mLog), LoggingAction::create("B", 3, &mLog), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    // The spawn's progress is 0, 1/3, 2/3 and 1. A and its two-second wait fill the same three
    // seconds, so A reaches 1 at the second step and the later steps fall into the wait.
    Node* node = Run(spawn, {1.0f, 1.0f, 1.0f, 1.0f});
    // The shorter part, now the first part of a sequence with the wait, starts at the first
    // update; it ends at a third of the spawn and is stopped once, when it is left.
    const ActionLog expected = {"B start", "A start", "A 0", "B 0", "A 1", "A stop", "B 0.3333", "B 0.6667", "B 1", "B stop"};
    EXPECT_EQ(mLog, expected);
    EXPECT_EQ(Running(node), 0);

    // Reversed, the wait comes first: the shorter part starts two seconds in and ends with the
    // longer one.
    mLog.clear();
    // A~ is still the current part when the spawn ends, so its stop comes after the last update of
    // B~ and not right after its own, as it did above.
    Run(Spawn::create(LoggingAction::create("A", 1, &mLog), LoggingAction::create("B", 3, &mLog), nullptr)->reverse(),
        {1.0f, 1.0f, 1.0f, 1.0f});
    const ActionLog reversed = {"B~ start", "B~ 0", "B~ 0.3333", "A~ start", "A~ 0",   "B~ 0.6667",
                                "A~ 1",     "B~ 1", "A~ stop",   "B~ stop"};
    EXPECT_EQ(mLog, reversed);

    // Equal lengths change nothing; one action alone is paired with a wait as long as it is.
    mLog.clear();
    Run(Spawn::create(LoggingAction::create("A", 2, &mLog), nullptr), {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(mLog, (ActionLog{"A start", "A 0", "A 0.5", "A 1", "A stop"}));
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(nullptr, palo2d::DelayTime::create(1)), nullptr);
}

TEST_F(CompositeActionTest, RepeatForeverCarriesTheOvershootIntoTheNextPass) {
    struct Case {
        const char* label;
        float dt;
        int steps;
        ActionLog expected;
    };
    // In the first case the fourth step reaches 1.2: A gets 1, is started again, is updated at 0
    // and then takes the 0.2 left over. Landing exactly on the end leaves 0, hence the second "A
    // 0" in the next case. A step of 2.5 leaves 0.5, and the full pass in between is not logged.
    // No restart logs a stop.
    const std::vector<Case> cases = {
        {"steps of 0.4", 0.4f, 5, {"A start", "A 0", "A 0.4", "A 0.8", "A 1", "A start", "A 0", "A 0.2", "A 0.6"}},
        {"steps that land on the end", 0.5f, 4, {"A start", "A 0", "A 0.5", "A 1", "A start", "A 0", "A 0", "A 0.5"}},
        {"a step of more than two passes keeps only the remainder", 2.5f, 2, {"A start", "A 0", "A 1", "A start", "A 0", "A 0.5"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        mLog.clear();
        auto* repeat = palo2d::RepeatForever::create(LoggingAction::create("A", 1, &mLog));
        // The parentheses make a vector of test.steps equal deltas. Braces would be read as a list
        // of two values.
        Node* node = Run(repeat, std::vector<float>(test.steps, test.dt));
        EXPECT_EQ(mLog, test.expected);
        EXPECT_FALSE(repeat->isDone());
        EXPECT_EQ(repeat->getDuration(), 0.0f);
        EXPECT_EQ(Running(node), 1);
        // The repetition reports the elapsed time of its current pass, not the total over all
        // passes.
        EXPECT_EQ(repeat->getElapsed(), static_cast<LoggingAction*>(repeat->getInnerAction())->getElapsed());
        // An endless action never leaves the manager by itself and would log into the next case.
        Actions()->removeAllActionsFromTarget(node);
    }
    EXPECT_EQ(palo2d::RepeatForever::create(nullptr), nullptr);

    // Inside a sequence an endless repetition is only updated, which it ignores.
    mLog.clear();
    // The repetition has length 0, so the sequence passes it in its first step: R is started but
    // gets no progress, and the callback follows at once.
    Run(Sequence::create(palo2d::RepeatForever::create(LoggingAction::create("R", 1, &mLog)), LoggingCall("after", &mLog), nullptr),
        {0.1f, 0.1f});
    EXPECT_EQ(mLog, (ActionLog{"R start", "after call"}));
}

TEST_F(CompositeActionTest, TargetedActionsDriveTheirOwnNode) {
    Node* other = Node::create();
    LoggingAction* inner = LoggingAction::create("A", 1, &mLog);
    auto* targeted = palo2d::TargetedAction::create(other, inner);
    Node* node = Run(targeted, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(mLog, (ActionLog{"A start", "A 0", "A 0.5", "A 1", "A stop"}));
    // The wrapped action works on the node given at creation, while the manager counts the wrapper
    // under the node it was added to.
    EXPECT_EQ(inner->getOriginalTarget(), other);
    EXPECT_EQ(targeted->getTarget(), node) << "its own target stays set after stop";
    EXPECT_EQ(Running(node), 0);

    // Around a callback every update is passed on, so it runs twice.
    mLog.clear();
    // The two steps have progress 0 and 1, and the callback fires on each update whatever its
    // value.
    Run(palo2d::TargetedAction::create(other, LoggingCall("f", &mLog)), {0.1f, 0.1f});
    EXPECT_EQ(mLog, (ActionLog{"f call", "f call"}));

    EXPECT_EQ(palo2d::TargetedAction::create(other, nullptr), nullptr) << "refused instead of read through null";
    mLog.clear();
    // Reversing the wrapper reverses the wrapped action, as the ~ in the log shows.
    Run(palo2d::TargetedAction::create(other, inner)->reverse(), {1.0f, 1.0f});
    EXPECT_EQ(mLog, (ActionLog{"A~ start", "A~ 0", "A~ 1", "A~ stop"}));
}

TEST_F(CompositeActionTest, DelayOfZeroIsDoneOnItsSecondStep) {
    auto* delay = palo2d::DelayTime::create(0);
    EXPECT_EQ(delay->getDuration(), palo2d::ActionInterval::MIN_DURATION);
    Node* node = Run(delay, {0.1f});
    // The first step counts as 0 seconds, which is still below the smallest length, so the delay
    // is done only after the next one.
    EXPECT_EQ(Running(node), 1);
    Actions()->update(0.1f);
    EXPECT_EQ(Running(node), 0);
    EXPECT_EQ(palo2d::DelayTime::create(2)->reverse()->getDuration(), 2.0f);
}

} // namespace
} // namespace PaloSceneTests
