// The tutorial views' animation state machine over a timeline of a small scene file and state
// files written by the asset generator's writer: the listener's events for each state and
// transition, the hooks a view overrides, and damaged state files.
#include "FsmFileWriter.h"
#include "app/AssetMisses.h"
#include "palo/scene/ActionManager.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/TimelineCache.h"
#include "screens/framework/FTUEFSMController.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Events = std::vector<std::pair<int, std::string>>;

// A node whose position is keyed over 60 frames, with six named ranges of ten frames.
const char* const kFsmTestScene = R"(
  <Animation Duration="60" Speed="1.0">
    <Timeline ActionTag="2" Property="Position">
      <Frame FrameIndex="0" X="0" Y="0"/>
      <Frame FrameIndex="60" X="60" Y="0"/>
    </Timeline>
  </Animation>
  <AnimationList>
    <AnimationInfo Name="a" StartIndex="0" EndIndex="10"/>
    <AnimationInfo Name="b" StartIndex="10" EndIndex="20"/>
    <AnimationInfo Name="c" StartIndex="20" EndIndex="30"/>
    <AnimationInfo Name="spin" StartIndex="30" EndIndex="40"/>
    <AnimationInfo Name="d" StartIndex="40" EndIndex="50"/>
    <AnimationInfo Name="e" StartIndex="50" EndIndex="60"/>
  </AnimationList>
  <ObjectData ctype="NodeObjectData" Name="Root" Tag="1" ActionTag="1">
    <Children>
    <AbstractNodeData ctype="NodeObjectData" Name="Part" Tag="2" ActionTag="2"/>
    </Children>
  </ObjectData>)";

// Counts the hooks a view would override, beside what the listener hears.
class CountingFsm : public FTUEFSMController {
public:
    // The counts go up before the base hook runs, and the base is still called, so the machine
    // behaves as it would without the override. A state that is turned down still moves both
    // counts, which is how a test sees an entry that the listener never heard.
    int mEnters = 0;
    int mExits = 0;

protected:
    void OnStateEnter(FSMState* state) override {
        ++mEnters;
        FTUEFSMController::OnStateEnter(state);
    }
    void OnStateExit(FSMState* state) override {
        ++mExits;
        FTUEFSMController::OnStateExit(state);
    }
};

struct FsmMissLog {
    // A plain static function with an untyped context: the pointer handed to SetListener must be a
    // vector of strings, since the cast here checks nothing. The kind and the number are dropped;
    // only the name is kept.
    static void Hear(Zazi::RivoriApp::AssetMisses::Kind, const char* name, int32_t, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
    }
};

class FTUEFSMControllerTest : public SceneLoaderTests::SceneLoaderTest {
protected:
    // The order matters: the timeline source is installed and the scene written before either is
    // asked for. The timeline is held in a plain pointer, so it is retained here and released in
    // the destructor. A failed load leaves a null pointer, which the tests assert on first. The
    // miss listener comes last, so mMisses does not record misses from loading the scene itself.
    FTUEFSMControllerTest() {
        palostudio::timeline::TimelineCache::installInSceneLoader();
        WriteScene("FsmTest/Machine.csb", kFsmTestScene);
        mTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline("FsmTest/Machine.csb"));
        if (mTimeline) mTimeline->retain();
        mNode = palo2d::CSLoader::createNode("FsmTest/Machine.csb");
        if (mNode) mScene->addChild(mNode);
        Zazi::RivoriApp::AssetMisses::SetListener(&FsmMissLog::Hear, &mMisses);
    }
    // The miss listener is taken off first, because its context points at mMisses, a member that
    // is destroyed once this body has run.
    ~FTUEFSMControllerTest() override {
        Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
        if (mNode) mNode->removeFromParent();
        if (mTimeline) mTimeline->release();
    }

    // Binds the machine to the node and reads the file made of these states.
    bool Load(FTUEFSMController& fsm, const std::vector<AssetGen::FsmStateSource>& states) {
        // The two texts "one" and "two" come before the states in the file. The loader has to step
        // over them to reach the state count, so each normal load also exercises the skipping.
        return LoadBytes(fsm, AssetGen::FsmFileBytes("test", {"one", "two"}, states));
    }
    bool LoadBytes(FTUEFSMController& fsm, const std::string& bytes) {
        WriteBytes("machine.fsm", bytes);
        // The timeline is bound before the file is read, and again on each load; a test that wants
        // a machine without one must unbind it after this call. The same file name is overwritten
        // each time.
        fsm.SetTimeline(mTimeline);
        return fsm.LoadFSM((mFolder / "machine.fsm").string().c_str(), mNode);
    }
    // The listener keeps a reference, not a copy, so the vector fills as events come and must live
    // as long as the listener may be called. Each event is also checked to carry the value 0.
    FSMListener Recorder(Events& events) {
        return [&events](int event, const kelvstl::string& name, int value) {
            EXPECT_EQ(value, 0);
            events.emplace_back(event, std::string(name.c_str()));
        };
    }
    // One frame of the UI engine's actions.
    void Frame(int count = 1) {
        // Only the action manager is ticked, not the director's main loop, so nothing is drawn and
        // time moves by exactly 1/60 s a call. A ten-frame range is thus over after roughly ten
        // calls.
        for (int i = 0; i < count; ++i) mDirector->getActionManager()->update(1.0f / 60.0f);
    }
    // The timeline plays as an action on mNode, so this count is above zero while a step plays and
    // falls to zero once the machine has stopped the node's actions.
    ssize_t RunningActions() const { return mDirector->getActionManager()->getNumberOfRunningActionsInTarget(mNode); }

    palostudio::timeline::ActionTimeline* mTimeline = nullptr;
    palo2d::Node* mNode = nullptr;
    std::vector<std::string> mMisses;
};

// Each state is a name and its steps, each step an animation name and a loop flag. The names are
// ranges of the test scene, apart from "not-in-the-timeline"; only "spin" loops, so "looping" is
// the one state here that never ends by itself.
const std::vector<AssetGen::FsmStateSource> kFsmStates = {
    {"three", {{"a", 0}, {"b", 0}, {"c", 0}}},
    {"looping", {{"a", 0}, {"spin", 1}}},
    {"empty", {}},
    {"silent", {{"not-in-the-timeline", 0}, {"d", 0}}},
    {"other", {{"e", 0}}},
};

TEST_F(FTUEFSMControllerTest, AStateOfThreeStepsIsHeardEnteredStepByStepAndLeft) {
    ASSERT_NE(mTimeline, nullptr);
    ASSERT_NE(mNode, nullptr);
    CountingFsm fsm;
    ASSERT_TRUE(Load(fsm, kFsmStates));
    EXPECT_EQ(fsm.GetStateCount(), 5u);
    Events events;
    fsm.ChangeState("three", Recorder(events));
    EXPECT_EQ(events, (Events{{StateEntered, "three"}})) << "entered once its first step was started";
    EXPECT_TRUE(fsm.IsInState());
    EXPECT_EQ(fsm.GetCurrentStepAnimation(), "a");
    Frame();
    EXPECT_EQ(events.back(), (std::pair<int, std::string>(StepStarted, "a"))) << "the start is told on the timeline's next tick";
    Frame(60);
    // Three steps of ten frames need about 30 ticks, so the 61 run so far cover the whole state.
    // Finishing a step leads to the next one's start, and finishing the last leads to the exit.
    const Events expected = {{StateEntered, "three"}, {StepStarted, "a"}, {StepFinished, "a"}, {StepStarted, "b"}, {StepFinished, "b"},
                             {StepStarted, "c"},      {StepFinished, "c"}, {StateExited, "three"}};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(fsm.IsInState());
    EXPECT_EQ(fsm.mEnters, 1);
    EXPECT_EQ(fsm.mExits, 1);
    // The listener went with its state.
    Frame(20);
    EXPECT_EQ(events.size(), expected.size());
}

TEST_F(FTUEFSMControllerTest, ChangingStateTellsTheOldListenerItsExitBeforeTheNewStateStarts) {
    ASSERT_NE(mTimeline, nullptr);
    FTUEFSMController fsm;
    ASSERT_TRUE(Load(fsm, kFsmStates));
    Events old;
    Events fresh;
    Events order;
    fsm.ChangeState("three", [&](int event, const kelvstl::string& name, int) {
        old.emplace_back(event, name.c_str());
        order.emplace_back(event, std::string("old:") + name.c_str());
    });
    // Three ticks are enough for the start of "a" to be told but well short of its ten frames.
    // That is why the old listener later gets its exit with no StepFinished before it.
    Frame(3);
    fsm.ChangeState("other", [&](int event, const kelvstl::string& name, int) {
        fresh.emplace_back(event, name.c_str());
        order.emplace_back(event, std::string("new:") + name.c_str());
    });
    Frame(30);
    EXPECT_EQ(old, (Events{{StateEntered, "three"}, {StepStarted, "a"}, {StateExited, "three"}}));
    EXPECT_EQ(fresh, (Events{{StateEntered, "other"}, {StepStarted, "e"}, {StepFinished, "e"}, {StateExited, "other"}}));
    ASSERT_GE(order.size(), 4u);
    // Entries 0 and 1 are the old state's entry and first start, so 2 and 3 are the two sides of
    // the change. The shared list is needed because the separate ones cannot show which came
    // first.
    EXPECT_EQ(order[2], (std::pair<int, std::string>(StateExited, "old:three")));
    EXPECT_EQ(order[3], (std::pair<int, std::string>(StateEntered, "new:other")));
}

TEST_F(FTUEFSMControllerTest, SkippingFinishingAndStoppingEndStepsAsCalled) {
    ASSERT_NE(mTimeline, nullptr);
    FTUEFSMController fsm;
    ASSERT_TRUE(Load(fsm, kFsmStates));
    EXPECT_FALSE(fsm.SkipToLastStep()) << "no state";
    EXPECT_FALSE(fsm.FinishCurrentStep()) << "no state";
    Events events;
    fsm.ChangeState("three", Recorder(events));
    ASSERT_TRUE(fsm.SkipToLastStep());
    // No tick has run since the state was entered, so the starts of "a" and "b" were never told;
    // their ends are told all the same. A listener must therefore not count on a StepStarted
    // before each StepFinished.
    EXPECT_EQ(events, (Events{{StateEntered, "three"}, {StepFinished, "a"}, {StepFinished, "b"}}));
    EXPECT_EQ(fsm.GetCurrentStepAnimation(), "c") << "the last step is left playing";
    events.clear();
    EXPECT_TRUE(fsm.SkipToLastStep()) << "already on the last step";
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(fsm.FinishCurrentStep());
    EXPECT_EQ(events, (Events{{StepFinished, "c"}, {StateExited, "three"}}));
    EXPECT_FALSE(fsm.IsInState());

    // A looping step holds its state until it is stopped: the listener hears its end and the exit
    // at once, and the node's actions stop.
    events.clear();
    fsm.ChangeState("looping", Recorder(events));
    // 120 ticks are ten frames of "a" and then about eleven rounds of "spin", so a loop that ended
    // after one round would have left the state by now.
    Frame(120);
    EXPECT_TRUE(fsm.IsInState());
    EXPECT_EQ(fsm.GetCurrentStepAnimation(), "spin");
    EXPECT_GT(RunningActions(), 0);
    events.clear();
    fsm.StopState();
    EXPECT_EQ(events, (Events{{StepFinished, "spin"}, {StateExited, "looping"}}));
    EXPECT_FALSE(fsm.IsInState());
    EXPECT_EQ(RunningActions(), 0);
    fsm.StopState();
    EXPECT_EQ(events.size(), 2u) << "stopping no state does nothing";
}

// The listener hears nothing in these cases, yet the enter and exit hooks still run once each, so
// a view that pairs work in them stays balanced.
TEST_F(FTUEFSMControllerTest, StatesThatCannotPlayAreEnteredAndLeftAtOnceWithoutAWord) {
    ASSERT_NE(mTimeline, nullptr);
    struct Row {
        const char* state;
        bool bindTimeline;
    };
    // Three different reasons not to play: a name that is not in the file, a state without steps,
    // and a good state with no timeline bound.
    const Row rows[] = {{"no-such-state", true}, {"empty", true}, {"three", false}};
    for (const Row& row : rows) {
        CountingFsm fsm;
        ASSERT_TRUE(Load(fsm, kFsmStates));
        // Load has just bound the timeline, so it can only be taken away after it.
        if (!row.bindTimeline) fsm.SetTimeline(nullptr);
        Events events;
        fsm.ChangeState(row.state, Recorder(events));
        Frame(40);
        EXPECT_TRUE(events.empty()) << row.state;
        EXPECT_FALSE(fsm.IsInState()) << row.state;
        EXPECT_EQ(fsm.mEnters, 1) << row.state;
        EXPECT_EQ(fsm.mExits, 1) << row.state;
        EXPECT_FALSE(fsm.FinishCurrentStep()) << row.state;
    }
}

TEST_F(FTUEFSMControllerTest, AStepTheTimelineLacksStaysSilentUntilFinishedByACall) {
    ASSERT_NE(mTimeline, nullptr);
    FTUEFSMController fsm;
    ASSERT_TRUE(Load(fsm, kFsmStates));
    Events events;
    fsm.ChangeState("silent", Recorder(events));
    Frame(60);
    // Sixty ticks would have finished any ten-frame step. With no range to play there is no start
    // and no end to tell, so the machine waits on this step.
    EXPECT_EQ(events, (Events{{StateEntered, "silent"}}));
    EXPECT_EQ(fsm.GetCurrentStepAnimation(), "not-in-the-timeline");
    EXPECT_TRUE(fsm.FinishCurrentStep());
    Frame(30);
    // The missing step gets its StepFinished from the call, without a StepStarted, and the machine
    // then goes on to "d", which plays through within the 30 ticks and closes the state.
    EXPECT_EQ(events, (Events{{StateEntered, "silent"}, {StepFinished, "not-in-the-timeline"}, {StepStarted, "d"}, {StepFinished, "d"},
                              {StateExited, "silent"}}));
}

TEST_F(FTUEFSMControllerTest, AListenerMayEnterTheNextStateFromTheExitOfTheLast) {
    ASSERT_NE(mTimeline, nullptr);
    FTUEFSMController fsm;
    ASSERT_TRUE(Load(fsm, kFsmStates));
    Events next;
    fsm.ChangeState("other", [&](int event, const kelvstl::string&, int) {
        // ChangeState is called here from inside the machine's own exit call. The machine must not
        // clear its state or stop the node's actions after this returns, or it would undo the
        // state just entered.
        if (event == StateExited) fsm.ChangeState("looping", Recorder(next));
    });
    Frame(40);
    EXPECT_TRUE(fsm.IsInState()) << "the state entered on the way out keeps playing";
    EXPECT_EQ(fsm.GetCurrentStepAnimation(), "spin");
    EXPECT_GT(RunningActions(), 0);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), (std::pair<int, std::string>(StateEntered, "looping")));
}

TEST_F(FTUEFSMControllerTest, PausingHoldsTheNodeAndAPlayedStepClearsTheMark) {
    ASSERT_NE(mTimeline, nullptr);
    FTUEFSMController fsm;
    ASSERT_TRUE(Load(fsm, kFsmStates));
    Events events;
    fsm.ChangeState("three", Recorder(events));
    fsm.Pause();
    EXPECT_TRUE(fsm.IsPaused());
    Frame(60);
    // The one event is StateEntered, told within ChangeState itself. The pause came before the
    // first tick, so not even the start of "a" was told.
    EXPECT_EQ(events.size(), 1u) << "a paused node's timeline does not advance";
    fsm.Resume();
    EXPECT_FALSE(fsm.IsPaused());
    Frame(12);
    // Twelve ticks after resuming pass the end of the ten-frame "a", so its start and end join the
    // entry, which makes at least three events.
    EXPECT_GT(events.size(), 2u);
    fsm.Pause();
    // Finishing the step while paused plays the next one, and it is that play, not a call to
    // Resume, that clears the mark.
    fsm.FinishCurrentStep();
    EXPECT_FALSE(fsm.IsPaused()) << "playing a step clears the paused mark";
}

TEST_F(FTUEFSMControllerTest, ALaterStateOfTheSameNameTakesTheEarliersPlace) {
    ASSERT_NE(mTimeline, nullptr);
    FTUEFSMController fsm;
    ASSERT_TRUE(Load(fsm, {{"twice", {{"a", 0}}}, {"twice", {{"e", 0}, {"d", 0}}}}));
    const FSMState* state = fsm.FindState("twice");
    ASSERT_NE(state, nullptr);
    // Two steps show that the later state replaced the earlier one; had its steps been added to
    // the first state's, there would be three.
    ASSERT_EQ(state->mSteps.size(), 2u);
    EXPECT_EQ(state->mSteps[0]->mAnimation, "e");
    EXPECT_EQ(state->mSteps[1]->mLoop, 0);
}

TEST_F(FTUEFSMControllerTest, DamagedStateFilesAreRefusedWholeAndLeaveTheStatesAsTheyWere) {
    ASSERT_NE(mTimeline, nullptr);
    const std::string good = AssetGen::FsmFileBytes("test", {"x"}, kFsmStates);
    // Every cut of a good file ends inside a value or a text.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        FTUEFSMController fsm;
        // A fresh machine with one known state is loaded for each cut, so a loader that cleared or
        // half filled its states before failing would show in the count or in the lookup of
        // "kept".
        ASSERT_TRUE(Load(fsm, {{"kept", {{"a", 0}}}}));
        // Cleared after the good load, so that the single miss counted below belongs to the
        // damaged file alone.
        mMisses.clear();
        EXPECT_FALSE(LoadBytes(fsm, good.substr(0, cut))) << "cut at " << cut;
        EXPECT_EQ(fsm.GetStateCount(), 1u) << "cut at " << cut;
        EXPECT_NE(fsm.FindState("kept"), nullptr) << "cut at " << cut;
        EXPECT_EQ(mMisses.size(), 1u) << "cut at " << cut;
    }
    auto text = [](const std::string& value) {
        std::string out;
        AssetGen::AppendFsmText(out, value);
        return out;
    };
    auto word = [](int32_t value) {
        std::string out;
        AssetGen::AppendFsmInt(out, value);
        return out;
    };
    // The longest text that still loads; the next row adds one byte to test the other side of the
    // limit.
    const std::string longest(FTUEFSMController::kMaxTextLength, 'n');
    struct Row {
        const char* what;
        std::string bytes;
        bool loads;
        size_t states;
    };
    // The rows build files by hand in the order the loader reads: a name, the count of texts to
    // skip, those texts, the state count, then per state its name, step count and steps, each a
    // text and a loop number. With the skip count -3 nothing is skipped, so the following 1 is
    // read as the state count and "s" loads with its step "a". Large counts fail because the file
    // has no such data behind them.
    const Row rows[] = {
        {"a state name of 4096 bytes", text("m") + word(0) + word(1) + text(longest) + word(0), true, 1},
        {"a text longer than the buffer", text("m") + word(0) + word(1) + text(longest + "n") + word(0), false, 0},
        {"a negative text length", word(-5) + std::string(16, 'x'), false, 0},
        {"a text running past the end", word(40) + std::string(20, 'x'), false, 0},
        {"more skipped texts than the file holds", text("m") + word(0x7FFFFFFF), false, 0},
        {"more states than the file holds", text("m") + word(0) + word(1000), false, 0},
        {"more steps than the file holds", text("m") + word(0) + word(1) + text("s") + word(0x40000000), false, 0},
        {"a negative skipped-text count is none", text("m") + word(-3) + word(1) + text("s") + word(1) + text("a") + word(0), true, 1},
        {"a state count below 1 is none", text("m") + word(0) + word(-7), true, 0},
        {"a step count below 1 is none", text("m") + word(0) + word(1) + text("s") + word(-1), true, 1},
    };
    for (const Row& row : rows) {
        FTUEFSMController fsm;
        mMisses.clear();
        EXPECT_EQ(LoadBytes(fsm, row.bytes), row.loads) << row.what;
        EXPECT_EQ(fsm.GetStateCount(), row.states) << row.what;
        // A refused file is reported exactly once and a loaded one not at all, even when it loads
        // with no states.
        EXPECT_EQ(mMisses.size(), row.loads ? 0u : 1u) << row.what;
    }
    FTUEFSMController missing;
    mMisses.clear();
    missing.SetTimeline(mTimeline);
    EXPECT_FALSE(missing.LoadFSM((mFolder / "no-such.fsm").string().c_str(), mNode));
    EXPECT_EQ(missing.GetStateCount(), 0u);
    EXPECT_EQ(mMisses.size(), 1u) << "a missing state file is an asset miss";
}

} // namespace
