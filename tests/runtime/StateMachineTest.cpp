/*
 * Checks a stack-based state machine by the exact order of calls it makes on its states. States
 * and machine write to one shared trace, which a test clears after its setup and compares as a
 * single string. Most sequences sit in a table of steps run by one parameterised test; the tests
 * after it cover statuses, re-entrant changes and the stack's allocator. The last group covers the
 * loading manager, a process-wide object that redraws the loading state at a limited rate and is
 * told by the machine which state that is.
 */
#include "runtime/BaseFiniteStateMachine.h"
#include "runtime/BaseState.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/ILoadingStateObserver.h"

#include "engine3d/IrrlichtLoadingManager.h"
#include "support/RecordingState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using Zazi::GameFoundation::BaseFiniteStateMachine;
using Zazi::GameFoundation::BaseState;
using Zazi::GameFoundation::ILoadingStateObserver;
using Zazi::GameFoundation::IrrlichtLoadingManager;
using TestSupport::RecordingState;

namespace {

constexpr int32_t kA = 1;
constexpr int32_t kB = 2;
constexpr int32_t kC = 3;
constexpr int32_t kUnknown = 99;

// Supplies what the base machine leaves to a derived class: the lookup from id to state, the run
// status and the reaction to a finished last state. Tests steer all three through public fields.
class TestMachine : public BaseFiniteStateMachine {
public:
    TestMachine(std::vector<std::string>& trace, Zazi::Allocator::ICoreAllocator* allocator = nullptr)
        : BaseFiniteStateMachine(allocator), mTrace(trace) {}

    void OnLastStateFinished() override {
        mTrace.push_back("last");
        if (mOnLastFinished) mOnLastFinished();
    }
    // Returns null for an unmapped id, which the machine has to tolerate; the kUnknown steps rely
    // on this.
    BaseState* GetState(const int32_t& id) override {
        auto it = mStates.find(id);
        return it == mStates.end() ? nullptr : it->second;
    }
    int32_t GetRunStatus() override { return mRunStatus; }

    // Stacks an id above the current top; the state then starts over the next updates.
    void Push(int32_t id) {
        // The old top is marked covered before the new id goes on, since afterwards GetTopStateId
        // would name the new one. On an empty stack the lookup finds no state and nothing is
        // marked.
        if (BaseState* top = GetState(GetTopStateId())) top->SetCovered(true);
        mStateStack.push_back(id);
    }

    std::map<int32_t, BaseState*> mStates;
    int32_t mRunStatus = kRunStatusRunning;
    // Left empty, the finished state stays on the stack and is reported again at each update.
    std::function<void()> mOnLastFinished;

private:
    // Held by reference, so the trace must outlive the machine.
    std::vector<std::string>& mTrace;
};

// Kept outside the fixture so that a plain function can read it. The value carries over from one
// test to the next in the same process.
uint32_t gFakeNowMs = 0;
uint32_t FakeClockMs() { return gFakeNowMs; }

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() {
        mMachine.mStates = {{kA, &mA}, {kB, &mB}, {kC, &mC}};
    }
    // The manager outlives every test. Without this it would keep a pointer to a destroyed state
    // and go on reading the fake clock. The body runs before the members are destroyed, so the
    // states still exist here.
    ~StateMachineTest() override {
        IrrlichtLoadingManager::GetInstance()->ClearLoadingState();
        IrrlichtLoadingManager::GetInstance()->SetTimeSource(nullptr);
    }

    // kA starts fully inside ChangeState, whereas the pushed kB needs four updates: init, load,
    // start, enter. The trace is cleared so that a test sees only its own calls.
    void StartTwoRunning() {
        mMachine.ChangeState(kA, false);
        mMachine.Push(kB);
        for (int i = 0; i < 4; ++i) mMachine.Update(0, 16);
        mTrace.clear();
    }

    std::string Trace() const {
        std::string text;
        for (const std::string& entry : mTrace) text += (text.empty() ? "" : " ") + entry;
        return text;
    }

    // Declared first because the states and the machine below bind to it; it is therefore also
    // destroyed last.
    std::vector<std::string> mTrace;
    RecordingState mA{"A", mTrace};
    RecordingState mB{"B", mTrace};
    RecordingState mC{"C", mTrace};
    TestMachine mMachine{mTrace};
};

// ---- Operation sequences and the calls they make -------------------------------------------

enum class Op { Change, ChangeLoading, Push, Pop, PopAll, Clear, Update, AnswerUpdate, AnswerEnter };

// mId is unused by operations that name no state, and mValue matters only to the Answer
// operations.
struct Step {
    Op mOp;
    int32_t mId = 0;
    int32_t mValue = 0;
};

Step Change(int32_t id) { return {Op::Change, id}; }
Step ChangeLoading(int32_t id) { return {Op::ChangeLoading, id}; }
Step Push(int32_t id) { return {Op::Push, id}; }
Step AnswerUpdate(int32_t id, int32_t status) { return {Op::AnswerUpdate, id, status}; }
Step AnswerEnter(int32_t id, int32_t status) { return {Op::AnswerEnter, id, status}; }
const Step kPop{Op::Pop};
const Step kPopAll{Op::PopAll};
const Step kClear{Op::Clear};
const Step kUpdate{Op::Update};

// The stack before the first step: nothing, kA running, or kA covered by a running kB.
enum class Setup { Empty, OneRunning, TwoRunning };

struct SequenceCase {
    const char* mName;
    Setup mSetup;
    std::vector<Step> mSteps;
    // Every machine operation ends with "|"; script steps add nothing.
    const char* mTrace;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.mName; }

class StateMachineSequence : public StateMachineTest, public ::testing::WithParamInterface<SequenceCase> {
protected:
    // Performs one step and closes it with "|", so the trace shows which operation caused which
    // calls.
    void Run(const Step& step) {
        // Null for kUnknown and for steps without an id, as 0 is not mapped. Only the Answer steps
        // dereference it, so they need a mapped id. The cast holds because the fixture maps
        // nothing but RecordingState objects.
        RecordingState* state = static_cast<RecordingState*>(mMachine.GetState(step.mId));
        switch (step.mOp) {
        case Op::Change: mMachine.ChangeState(step.mId, false); break;
        case Op::ChangeLoading: mMachine.ChangeState(step.mId, true); break;
        case Op::Push: mMachine.Push(step.mId); break;
        case Op::Pop: mMachine.PopState(); break;
        case Op::PopAll: mMachine.PopAllStates(); break;
        case Op::Clear: mMachine.Clear(); break;
        // The run status stays at running in these sequences, so Update has to return 0 each time.
        case Op::Update: EXPECT_EQ(mMachine.Update(0, 16), 0); break;
        // Returning here skips the "|", since no machine operation took place.
        case Op::AnswerUpdate: state->mUpdateAnswer = step.mValue; return;
        case Op::AnswerEnter: state->mEnterAnswer = step.mValue; return;
        }
        mTrace.push_back("|");
    }
};

TEST_P(StateMachineSequence, MakesExactlyTheseCalls) {
    const SequenceCase& c = GetParam();
    if (c.mSetup == Setup::OneRunning) {
        mMachine.ChangeState(kA, false);
        // Drops the start-up calls of kA, which one of the sequences checks by itself.
        mTrace.clear();
    } else if (c.mSetup == Setup::TwoRunning) {
        StartTwoRunning();
    }
    for (const Step& step : c.mSteps) Run(step);
    EXPECT_EQ(Trace(), c.mTrace);
}

// The argument of exit depends on the path. ChangeState gives 0 to a running state and 1 to one
// that has finished; PopState, PopAllStates and Clear give 1; a finished state popped by Update
// gets 0. With ChangeLoading, the old state keeps updating while the new one does init and load,
// one per update, and then waits. Once the old state answers 2, it exits and the new one starts in
// the same update, then enters in the next.
const SequenceCase kSequences[] = {
    {"ChangeFromEmptyStartsAtOnce", Setup::Empty, {Change(kA), kUpdate},
     "A.init A.load A.start A.enter A.draw | A.update A.draw |"},
    {"ChangeExitsRunningStateAsUnfinished", Setup::OneRunning, {Change(kB), kUpdate},
     "A.exit(0) A.reset B.init B.load B.start B.enter B.draw | B.update B.draw |"},
    {"FinishedBottomStateIsToldEachFrameUntilReplaced", Setup::OneRunning,
     {AnswerUpdate(kA, 1), kUpdate, kUpdate, Change(kB), kUpdate},
     "A.update A.draw last | last | A.exit(1) A.reset B.init B.load B.start B.enter B.draw | B.update B.draw |"},
    {"PushedStateStartsOneStagePerUpdate", Setup::OneRunning, {Push(kB), kUpdate, kUpdate, kUpdate, kUpdate, kUpdate},
     "| A.bg B.init | A.bg B.load | A.bg B.start | A.bg B.enter B.draw | A.bg B.update B.draw |"},
    {"BackgroundUpdatesRunFromJustBelowTheTopDown", Setup::TwoRunning, {Push(kC), kUpdate},
     "| B.bg A.bg C.init |"},
    {"FinishedTopIsPoppedAndTheStateBelowStepsInTheSameUpdate", Setup::TwoRunning, {AnswerUpdate(kB, 1), kUpdate},
     "A.bg B.update B.draw B.exit(0) B.reset A.resume A.update A.draw |"},
    {"UpdateAnswering2AlsoFinishes", Setup::TwoRunning, {AnswerUpdate(kB, 2), kUpdate},
     "A.bg B.update B.draw B.exit(0) B.reset A.resume A.update A.draw |"},
    {"ChangedStateEnteringWith2IsPoppedAtTheNextUpdate", Setup::TwoRunning, {AnswerEnter(kC, 2), Change(kC), kUpdate},
     "B.exit(0) B.reset C.init C.load C.start C.enter C.draw | C.exit(0) C.reset A.resume A.update A.draw |"},
    {"StagedStateEnteringWith2IsPoppedAtOnce", Setup::OneRunning,
     {AnswerEnter(kB, 2), Push(kB), kUpdate, kUpdate, kUpdate, kUpdate},
     "| A.bg B.init | A.bg B.load | A.bg B.start | A.bg B.enter B.draw B.exit(0) B.reset A.resume A.update A.draw |"},
    {"PopStateExitsTheTopAndLeavesTheLastOne", Setup::TwoRunning, {kPop, kPop, kUpdate},
     "B.exit(1) B.reset A.resume | | A.update A.draw |"},
    {"PopAllExitsFromTheTopDown", Setup::TwoRunning, {kPopAll, kUpdate}, "B.exit(1) B.reset A.exit(1) A.reset | |"},
    {"ClearExitsFromTheTopDown", Setup::TwoRunning, {kClear, kUpdate}, "B.exit(1) B.reset A.exit(1) A.reset | |"},
    {"LoadingStateRunsUntilItAnswers2", Setup::OneRunning,
     {ChangeLoading(kB), kUpdate, kUpdate, kUpdate, AnswerUpdate(kA, 2), kUpdate, kUpdate, kUpdate},
     "| A.update A.draw B.init | A.update A.draw B.load | A.update A.draw | "
     "A.update A.draw A.exit(1) A.reset B.start | B.enter B.draw | B.update B.draw |"},
    {"ChangeAtOnceEndsTheLoadingState", Setup::OneRunning, {ChangeLoading(kB), kUpdate, Change(kC), kUpdate},
     "| A.update A.draw B.init | B.exit(0) B.reset A.exit(1) A.reset C.init C.load C.start C.enter C.draw | "
     "C.update C.draw |"},
    {"NewLoadingStateEndsThePreviousOne", Setup::OneRunning, {ChangeLoading(kB), kUpdate, ChangeLoading(kC), kUpdate},
     "| A.update A.draw B.init | A.exit(1) A.reset | B.update B.draw C.init |"},
    {"IdsWithoutStatesAreSkipped", Setup::Empty, {Change(kUnknown), kUpdate, Change(kA), Push(kUnknown), kUpdate, kPop},
     "| | A.init A.load A.start A.enter A.draw | | | A.resume |"},
};

// The names become part of the test names, so they must be unique and contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, StateMachineSequence, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.mName; });

// ---- Machine edges ---------------------------------------------------------------------------

TEST_F(StateMachineTest, EmptyStackReadsNoStateAndUpdateCallsNothing) {
    EXPECT_EQ(mMachine.GetTopStateId(), BaseFiniteStateMachine::kNoState);
    // A status other than running has no effect while the stack is empty: Update still returns 0.
    mMachine.mRunStatus = 5;
    EXPECT_EQ(mMachine.Update(0, 16), 0);
    EXPECT_FALSE(mMachine.PopState());
    EXPECT_TRUE(mTrace.empty());
}

TEST_F(StateMachineTest, UpdateReturnsTheRunStatusWhileNotRunning) {
    mMachine.ChangeState(kA, false);
    mTrace.clear();
    mMachine.mRunStatus = 4;
    // With a state on the stack the same kind of status is passed straight back, and the state
    // gets neither update nor draw.
    EXPECT_EQ(mMachine.Update(0, 16), 4);
    EXPECT_TRUE(mTrace.empty());
}

TEST_F(StateMachineTest, StatusesFollowTheStagesAndResetClearsLoadValues) {
    mMachine.ChangeState(kA, false);
    mMachine.Push(kB);
    EXPECT_TRUE(mA.IsCovered());
    // One status for each update after the push, because a pushed state advances by a single stage
    // at a time.
    const int32_t expected[] = {BaseState::kStatusInitialised, BaseState::kStatusLoaded, BaseState::kStatusStarted,
                                BaseState::kStatusRunning};
    for (int32_t status : expected) {
        mMachine.Update(0, 16);
        EXPECT_EQ(mB.GetStatus(), status);
    }
    mB.SetProgress(40);
    mB.mUpdateAnswer = BaseState::kStatusFinished;
    // kB answers finished, so this one update pops and resets it. Its progress falls from 40 to 0,
    // and kA is uncovered and becomes the top again.
    mMachine.Update(0, 16);
    EXPECT_EQ(mB.GetStatus(), BaseState::kStatusCreated);
    EXPECT_EQ(mB.GetProgress(), 0);
    EXPECT_FALSE(mA.IsCovered());
    EXPECT_EQ(mMachine.GetTopStateId(), kA);
}

TEST_F(StateMachineTest, RestartLeavesAndEntersAgainWithoutLoading) {
    mMachine.ChangeState(kA, false);
    // Restart makes no init or load call and no reset, so this value has to survive it.
    mA.SetProgress(70);
    mTrace.clear();
    mA.Restart();
    EXPECT_EQ(Trace(), "A.exit(1) A.start A.enter");
    EXPECT_EQ(mA.GetStatus(), BaseState::kStatusRunning);
    EXPECT_EQ(mA.GetProgress(), 70);
}

TEST_F(StateMachineTest, StateThatChangesTheMachineFromItsUpdateStaysReset) {
    // Its late answer must neither revive it nor finish the state that replaced it.
    mMachine.ChangeState(kA, false);
    mTrace.clear();
    // The change happens while kA is still inside its own update call. kA is exited and reset and
    // kB fully started before that call returns its answer.
    mA.mOnUpdate = [this] { mMachine.ChangeState(kB, false); };
    mA.mUpdateAnswer = BaseState::kStatusFinished;
    EXPECT_EQ(mMachine.Update(0, 16), 0);
    // There is no A.draw, as kA was reset during its update, and no B.update, as kB waits for the
    // next one.
    EXPECT_EQ(Trace(), "A.update A.exit(0) A.reset B.init B.load B.start B.enter B.draw");
    EXPECT_EQ(mA.GetStatus(), BaseState::kStatusCreated);
    EXPECT_EQ(mB.GetStatus(), BaseState::kStatusRunning);
    // The finished answer came from kA and must not be credited to kB, which is now on top.
    EXPECT_FALSE(mMachine.IsTopStateFinished());
    mTrace.clear();
    mMachine.Update(0, 16);
    EXPECT_EQ(Trace(), "B.update B.draw");
}

// One reaction to the last state finishing. The reaction takes the machine as an argument because
// the table is built before any fixture exists.
struct LastFinishedCase {
    const char* mName;
    std::function<void(TestMachine&)> mReaction;
    const char* mTrace;
    int32_t mTopAfter;
};

void PrintTo(const LastFinishedCase& c, std::ostream* os) { *os << c.mName; }

class StateMachineLastFinished : public StateMachineTest, public ::testing::WithParamInterface<LastFinishedCase> {};

TEST_P(StateMachineLastFinished, DerivedMachineDecidesWhatFollows) {
    mMachine.ChangeState(kA, false);
    mTrace.clear();
    mA.mUpdateAnswer = BaseState::kStatusFinished;
    // The machine calls this from within Update, after kA's update and draw, so the reaction
    // changes the stack in the middle of that update.
    mMachine.mOnLastFinished = [this] { GetParam().mReaction(mMachine); };
    EXPECT_EQ(mMachine.Update(0, 16), 0);
    EXPECT_EQ(Trace(), GetParam().mTrace);
    EXPECT_EQ(mMachine.GetTopStateId(), GetParam().mTopAfter);
}

// After PopAllStates the stack is empty and the update ends there. After ChangeState the loop goes
// on with kB, which therefore gets its first update and draw in the same call that started it.
INSTANTIATE_TEST_SUITE_P(
    Reactions, StateMachineLastFinished,
    ::testing::Values(
        LastFinishedCase{"PopAllEndsTheUpdate", [](TestMachine& m) { m.PopAllStates(); },
                         "A.update A.draw last A.exit(1) A.reset", BaseFiniteStateMachine::kNoState},
        LastFinishedCase{"ReplacementStepsInTheSameUpdate", [](TestMachine& m) { m.ChangeState(kB, false); },
                         "A.update A.draw last A.exit(1) A.reset B.init B.load B.start B.enter B.draw B.update B.draw",
                         kB}),
    [](const ::testing::TestParamInfo<LastFinishedCase>& info) { return info.param.mName; });

// A heap that counts what passes through it, to see the stack move between allocators.
class StackCountingAllocator : public Zazi::Allocator::ICoreAllocator {
public:
    // The overloads below all pass through here, so each allocation is counted exactly once.
    void* Alloc(uint32_t size, const char*, uint32_t) override {
        ++mAllocs;
        return std::malloc(size);
    }
    // The last two arguments are ignored; a block has whatever alignment malloc gives.
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t, uint32_t) override {
        return Alloc(size, name, flags);
    }
    void Free(void* block, uint32_t) override {
        // Null is not counted, so mFrees equals mAllocs exactly when every block has come back.
        if (block) ++mFrees;
        std::free(block);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& p, uint32_t flags) override {
        return Alloc(size, p.mName, flags);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& p, uint32_t flags, uint32_t,
                     uint32_t) override {
        return Alloc(size, p.mName, flags);
    }
    int mAllocs = 0;
    int mFrees = 0;
};

TEST_F(StateMachineTest, ResetMovesTheStackToTheMachineAllocator) {
    StackCountingAllocator first;
    StackCountingAllocator second;
    {
        TestMachine machine(mTrace, &first);
        // Only the pointers are copied: this machine drives the fixture's own states.
        machine.mStates = mMachine.mStates;
        EXPECT_EQ(machine.GetAllocator(), &first);
        machine.ChangeState(kA, false);
        machine.Push(kB);
        // Reset is called after this, and the checks below look at the result: the stack's memory
        // has moved to the new allocator.
        machine.SetAllocator(&second);
        machine.Reset();
        // Every block from the first allocator is back, although the machine is still alive and
        // its stack is not empty.
        EXPECT_EQ(first.mFrees, first.mAllocs);
        EXPECT_GT(second.mAllocs, 0);
        // Reset keeps the ids and their order: kB is still on top and popping it reveals kA.
        EXPECT_EQ(machine.GetTopStateId(), kB);
        EXPECT_TRUE(machine.PopState());
        EXPECT_EQ(machine.GetTopStateId(), kA);
    }
    // The machine is gone by now. Both allocators are declared outside its scope because its
    // destructor still frees through them.
    EXPECT_EQ(second.mFrees, second.mAllocs);
}

// ---- The loading manager ----------------------------------------------------------------------

TEST_F(StateMachineTest, LoadingManagerIsOneInstance) {
    IrrlichtLoadingManager* manager = IrrlichtLoadingManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(IrrlichtLoadingManager::GetInstance(), manager);
}

TEST_F(StateMachineTest, LoadingManagerRedrawsAtMostEvery20MsOnTheGridOfTheFirstFrame) {
    IrrlichtLoadingManager* manager = IrrlichtLoadingManager::GetInstance();
    manager->SetTimeSource(&FakeClockMs);
    EXPECT_FALSE(manager->RefreshLoadingScreen()); // nothing to draw yet

    struct Tick {
        uint32_t mNowMs;
        bool mDraws;
        uint32_t mStamp;
    };
    // The first refresh with a state draws at once and sets the stamp that later frames are
    // measured from.
    manager->SetLoadingState(&mA);
    // Up to 20 ms after the stamp (20 included) nothing is drawn; a frame later than that is
    // stamped on the 20 ms grid of the first one.
    const Tick ticks[] = {{1000, true, 1000}, {1010, false, 1000}, {1020, false, 1000}, {1021, true, 1020},
                          {1040, false, 1020}, {1087, true, 1080}, {1100, false, 1080}, {1101, true, 1100}};
    for (const Tick& tick : ticks) {
        gFakeNowMs = tick.mNowMs;
        EXPECT_EQ(manager->RefreshLoadingScreen(), tick.mDraws) << "at " << tick.mNowMs;
        EXPECT_EQ(manager->GetLastRefreshTime(), tick.mStamp) << "at " << tick.mNowMs;
    }
    // One draw for each of the four ticks marked true.
    EXPECT_EQ(Trace(), "A.draw A.draw A.draw A.draw");

    // The spacing asked for is not the one applied.
    gFakeNowMs = 1105;
    // Only 5 ms have passed since the stamp of 1100. A spacing of 1 would allow the draw, yet the
    // 20 ms still apply.
    EXPECT_FALSE(manager->RefreshLoadingScreen(1));

    // Another state keeps the pace; clearing starts afresh, so the next state shows at once.
    manager->SetLoadingState(&mB);
    gFakeNowMs = 1110;
    // 1110 is 10 ms after the stamp, which setting a different state did not reset.
    EXPECT_FALSE(manager->RefreshLoadingScreen());
    manager->ClearLoadingState();
    EXPECT_EQ(manager->GetLastRefreshTime(), 0u);
    EXPECT_FALSE(manager->RefreshLoadingScreen());
    manager->SetLoadingState(&mB);
    // The clock still reads 1110. This draws only because clearing removed the stamp of 1100.
    EXPECT_TRUE(manager->RefreshLoadingScreen());
    EXPECT_EQ(mTrace.back(), "B.draw");
}

TEST_F(StateMachineTest, LoadingManagerStampsAFrame47MsLateOnTheGrid) {
    IrrlichtLoadingManager* manager = IrrlichtLoadingManager::GetInstance();
    manager->SetTimeSource(&FakeClockMs);
    manager->SetLoadingState(&mA);
    gFakeNowMs = 1000;
    EXPECT_TRUE(manager->RefreshLoadingScreen());
    gFakeNowMs = 1047;
    EXPECT_TRUE(manager->RefreshLoadingScreen());
    // 47 ms hold two whole steps of 20, giving 1000 + 40. Stamping on the grid keeps a late frame
    // from shifting those that follow.
    EXPECT_EQ(manager->GetLastRefreshTime(), 1040u);
}

TEST_F(StateMachineTest, LoadingStateIsHandedToTheManagerUntilTheNextStateStarts) {
    IrrlichtLoadingManager* manager = IrrlichtLoadingManager::GetInstance();
    manager->SetTimeSource(&FakeClockMs);
    mMachine.ChangeState(kA, false);
    // kA is already running and now serves as the loading state while kB is prepared, so both the
    // machine and the manager must name kA.
    mMachine.ChangeState(kB, true);
    EXPECT_EQ(mMachine.GetLoadingState(), &mA);
    EXPECT_EQ(manager->GetLoadingState(), &mA);

    mMachine.Update(0, 16); // B initialises
    mTrace.clear();
    // Adds to whatever an earlier test left in the clock. When this test runs alone the clock
    // begins at 0, and 1000 takes it beyond the 20 ms spacing.
    gFakeNowMs += 1000;
    // The manager draws kA by itself here, between two machine updates, and calls nothing else on
    // it.
    EXPECT_TRUE(manager->RefreshLoadingScreen());
    EXPECT_EQ(Trace(), "A.draw");

    mMachine.Update(0, 16); // B loads
    mA.mUpdateAnswer = BaseState::kStatusFinishedNow;
    mMachine.Update(0, 16); // A is done, B starts
    // kB has started but not entered; entering takes one more update. The loading state is already
    // gone from both the machine and the manager at this point.
    EXPECT_EQ(mB.GetStatus(), BaseState::kStatusStarted);
    EXPECT_EQ(mMachine.GetLoadingState(), nullptr);
    EXPECT_EQ(manager->GetLoadingState(), nullptr);
}

TEST_F(StateMachineTest, ClearAndPopAllTakeTheLoadingStateFromTheManager) {
    IrrlichtLoadingManager* manager = IrrlichtLoadingManager::GetInstance();
    // The second pass uses the same machine and states, so it also needs Clear to have left an
    // empty stack and reset states.
    for (bool popAll : {false, true}) {
        mMachine.ChangeState(kA, false);
        mMachine.ChangeState(kB, true);
        ASSERT_EQ(manager->GetLoadingState(), &mA);
        if (popAll) {
            mMachine.PopAllStates();
        } else {
            mMachine.Clear();
        }
        EXPECT_EQ(manager->GetLoadingState(), nullptr);
        EXPECT_EQ(mMachine.GetLoadingState(), nullptr);
        // The loading state is also exited and reset, not merely forgotten by the manager.
        EXPECT_EQ(mA.GetStatus(), BaseState::kStatusCreated);
    }
}

// The machine knows only the observer interface: whatever registers is told, and with nobody
// registered the machine keeps its loading state to itself.
TEST_F(StateMachineTest, LoadingStateGoesToWhicheverObserverIsRegistered) {
    // Stores just the pointer it was last given, enough to see what the machine reports.
    struct Observer : ILoadingStateObserver {
        void SetLoadingState(BaseState* state) override { mState = state; }
        void ClearLoadingState() override { mState = nullptr; }
        BaseState* GetLoadingState() const override { return mState; }
        BaseState* mState = nullptr;
    } observer;
    // The registration is shared by the whole process, so the previous observer is kept for the
    // end of the test.
    ILoadingStateObserver* const previous = Zazi::GameFoundation::GetLoadingStateObserver();

    Zazi::GameFoundation::SetLoadingStateObserver(&observer);
    mMachine.ChangeState(kA, false);
    mMachine.ChangeState(kB, true);
    EXPECT_EQ(observer.mState, &mA);
    mMachine.Clear();
    EXPECT_EQ(observer.mState, nullptr);

    // From here no observer is registered, so the machine must cope with a null one both when it
    // sets and when it clears its loading state.
    Zazi::GameFoundation::SetLoadingStateObserver(nullptr);
    mMachine.ChangeState(kA, false);
    mMachine.ChangeState(kB, true);
    EXPECT_EQ(mMachine.GetLoadingState(), &mA);
    mMachine.Clear();
    EXPECT_EQ(mMachine.GetLoadingState(), nullptr);

    // The local observer must not stay registered after it is destroyed, and later tests expect
    // the manager to be told again. The checks above are EXPECTs, which carry on after a failure,
    // so a failed one does not skip this line.
    Zazi::GameFoundation::SetLoadingStateObserver(previous);
}

} // namespace
