// The application machine and its base states over frames, with scripted views and states.
#include "shell/BaseGameFSM.h"
#include "shell/GameAppFSM.h"
#include "shell/GstBaseGameState.h"
#include "board/CoBaseView.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Zazi::GameFoundation::BaseState;
using Zazi::RivoriApp::GameAppFSM;
using Trace = std::vector<std::string>;

// A board view that traces its life cycle; it opens when activated, as a shown view does.
class FakeView : public Zazi::RivoriApp::CoBaseView {
public:
    // The trace is held by reference, so the vector must outlive the view; the tests declare it
    // before the state, whose views still write to it while they are deleted.
    FakeView(std::string name, Trace& trace) : mName(std::move(name)), mTrace(trace) {}
    ~FakeView() override { mTrace.push_back(mName + ".delete"); }
    void OnInit() override { mTrace.push_back(mName + ".init"); }
    void OnActivate() override {
        mTrace.push_back(mName + ".activate");
        Open();
    }
    void Tick(uint32_t nowMs, int32_t tickMs) override {
        CoBaseView::Tick(nowMs, tickMs);
        mTrace.push_back(mName + ".tick");
    }
    // The check has to come before the base call, while the view still counts as open. A view that
    // was never activated was never opened by OnActivate, so its closing leaves no trace.
    int32_t FinishClosing() override {
        // Closing at once: the views of a leaving state have no close transition.
        if (IsOpen()) mTrace.push_back(mName + ".close");
        return CoBaseView::FinishClosing();
    }
    void OnDeactivate() override { mTrace.push_back(mName + ".deactivate"); }
    void OnRelease() override { mTrace.push_back(mName + ".release"); }

private:
    std::string mName;
    Trace& mTrace;
};

// A state with three views built in BuildScene, loaded one per frame.
class ViewState : public Zazi::RivoriApp::GstBaseGameState {
public:
    explicit ViewState(Trace& trace, bool loadAll = false) : GstBaseGameState(loadAll), mTrace(trace) {}
    // The views are handed to the state as raw pointers and the state deletes them when it
    // unloads, so nothing here may keep or delete them.
    void BuildScene() override {
        AllocateSubStates(3);
        for (int32_t i = 0; i < 3; ++i) SetSubState(i, new FakeView("v" + std::to_string(i), mTrace));
    }
    void SetUp(bool create) override { mTrace.push_back(create ? "setup(1)" : "setup(0)"); }
    void Render() override { mTrace.push_back("render"); }

private:
    Trace& mTrace;
};

// Exposes one state under id 5. The machine only borrows the state, which lives on the test's
// stack; it is declared before the machine so that it is destroyed after it.
class TestMachine : public Zazi::RivoriApp::BaseGameFSM {
public:
    explicit TestMachine(BaseState* state) : mState(state) {}
    void Init() override { AddState(5, mState); }
    void Shutdown() override { RemoveState(5); }
    void OnLastStateFinished() override {}
    void Push() { ChangeState(5, true); }

private:
    BaseState* mState;
};

// Gives each test a message server of its own. The server must exist before a machine is reset,
// because GameAppFSM registers its handlers there, and it is destroyed after the test body's local
// machines are gone.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
    }
    void TearDown() override { Zazi::GameFoundation::GameMessaging::DestroyServer(); }
    // Delivery happens before the call returns: the tests read the machine's new state straight
    // after it without an update, and may pass the address of a local as payload.
    static void Send(uint32_t id, void* data = nullptr) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, data);
    }
};

using StateStagesTest = ServerFixture;

TEST_F(StateStagesTest, AStateEntersLoadsActivatesAndStartsOverFrames) {
    Trace trace;
    ViewState state(trace);
    TestMachine machine(&state);
    machine.Reset();
    machine.Start();
    machine.Push();
    // Each row pairs the status after one update with what that update traced. The status stays 4
    // while views are still to load, becomes 5 with the last one, 6 after activation and 0 from
    // the first render. The frame that enters the state loads no view, and the first rendered
    // frame does not tick the views yet.
    const std::vector<std::pair<int32_t, Trace>> frames = {
        {4, {"setup(1)"}},
        {4, {"v0.init"}},
        {4, {"v1.init"}},
        {5, {"v2.init"}},
        {6, {"v0.activate", "v1.activate", "v2.activate"}},
        {0, {"render"}},
        {0, {"v0.tick", "v1.tick", "v2.tick", "render"}},
    };
    // Progress is the share of loaded views in whole percent, rounded down: one of three gives 33,
    // two give 66, three give 100.
    const std::vector<int32_t> progress = {0, 33, 66, 100, 100, 100, 100};
    for (size_t i = 0; i < frames.size(); ++i) {
        // Without clearing, a row would also be compared with the calls of the frames before it.
        trace.clear();
        machine.Update(1000 + static_cast<int32_t>(i) * 33, 33);
        EXPECT_EQ(state.GetStatus(), frames[i].first) << "frame " << i;
        EXPECT_EQ(trace, frames[i].second) << "frame " << i;
        EXPECT_EQ(state.GetProgress(), progress[i]) << "frame " << i;
    }
    EXPECT_TRUE(state.IsSubscribed());
    // One load frame for each of the three views; the frame that only ran the setup is not
    // counted.
    EXPECT_EQ(state.GetLoadFrameCount(), 3);

    // Leaving: exit closes and deactivates the views, unload releases and deletes them.
    trace.clear();
    machine.Stop();
    // Closing and deactivating each go over all the views before the next step begins, while
    // release and delete run as a pair view by view. The state's own setup(0) comes last, when the
    // views no longer exist.
    EXPECT_EQ(trace, (Trace{"v0.close", "v1.close", "v2.close", "v0.deactivate", "v1.deactivate", "v2.deactivate",
                            "v0.release", "v0.delete", "v1.release", "v1.delete", "v2.release", "v2.delete",
                            "setup(0)"}));
    EXPECT_FALSE(state.IsSubscribed());
    // Leaving brings the status, load count and view slots back to where they were before the
    // state was entered.
    EXPECT_EQ(state.GetStatus(), BaseState::kStatusCreated);
    EXPECT_EQ(state.GetLoadFrameCount(), 0);
    EXPECT_FALSE(state.HasSubState(0));
    machine.Clear();
}

TEST_F(StateStagesTest, LoadAllInitialisesEveryViewInOneFrame) {
    Trace trace;
    ViewState state(trace, true);
    TestMachine machine(&state);
    machine.Reset();
    machine.Start();
    machine.Push();
    // The first update only enters the state, so its trace is dropped and the next update is the
    // first one that loads.
    machine.Update(0, 33);
    trace.clear();
    machine.Update(33, 33);
    EXPECT_EQ(trace, (Trace{"v0.init", "v1.init", "v2.init"}));
    EXPECT_EQ(state.GetStatus(), BaseState::kStatusLoaded);
    machine.Clear();
}

// Without a loading screen a frame goes on loading views until its budget is spent; without a
// budget it loads one.
TEST_F(StateStagesTest, ALoadBudgetLoadsMoreViewsInAFrame) {
    struct Case {
        int32_t mBudgetMs;
        Trace mFirstLoadFrame;
    };
    // The budget of 60000 ms is a whole minute, far more than three fake views need, so the
    // outcome does not depend on the speed of the computer running the test.
    const Case cases[] = {
        {0, {"v0.init"}},
        {60000, {"v0.init", "v1.init", "v2.init"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mBudgetMs);
        // The budget is static and so shared by all states, not only the one made below.
        Zazi::RivoriApp::GstBaseGameState::SetLoadBudgetMs(c.mBudgetMs);
        Trace trace;
        ViewState state(trace);
        TestMachine machine(&state);
        machine.Reset();
        machine.Start();
        machine.Push();
        machine.Update(0, 33);
        trace.clear();
        machine.Update(33, 33);
        EXPECT_EQ(trace, c.mFirstLoadFrame);
        machine.Clear();
    }
    // Put back to 0 so that later tests again load one view per frame. The loop checks with EXPECT
    // only, so a failed case does not return before this line.
    Zazi::RivoriApp::GstBaseGameState::SetLoadBudgetMs(0);
}

TEST_F(StateStagesTest, AnInactiveMachineDoesNothing) {
    Trace trace;
    ViewState state(trace);
    TestMachine machine(&state);
    machine.Reset();
    // The state is pushed but Start was not called, so the update must not even enter it: no setup
    // is traced.
    machine.Push();
    machine.Update(0, 33);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(state.GetStatus(), BaseState::kStatusCreated);
    machine.Clear();
}

TEST_F(StateStagesTest, StateTableLooksUpInIdOrderAndRecordsUnknownIds) {
    Trace trace;
    ViewState a(trace);
    ViewState b(trace);
    TestMachine machine(&a);
    // Reset is not called here, so Init has not added id 5 and the table starts empty.
    machine.AddState(9, &b);
    machine.AddState(9, &a);  // an id already present keeps its state
    EXPECT_EQ(machine.GetState(9), &b);
    EXPECT_EQ(machine.GetState(4), nullptr);
    // The two entries are 9 and 4: looking up the unknown id 4 recorded it without a state.
    EXPECT_EQ(machine.GetStateTableSize(), 2u);
    EXPECT_EQ(machine.RemoveState(9), &b);
    // The first removal handed back the state and took it out of the table, so a second one finds
    // nothing.
    EXPECT_EQ(machine.RemoveState(9), nullptr);
}

using GameAppFSMTest = ServerFixture;

TEST_F(GameAppFSMTest, AfterResetTheMachineIsActiveWithAnEmptyStack) {
    GameAppFSM machine;
    machine.Reset();
    machine.Start();
    EXPECT_TRUE(machine.IsActive());
    // With nothing stacked the top id reads -999, a value outside the valid ids 0 to 2.
    EXPECT_EQ(machine.GetTopStateId(), -999);
    EXPECT_EQ(machine.Update(0, 33), 0);
    EXPECT_EQ(machine.GetTopStateId(), -999);
    machine.Stop();
    machine.Clear();
}

TEST_F(GameAppFSMTest, StartMessagesEnterGamePlayAndStopLeavesIt) {
    for (uint32_t id : {11u, 12u, 192u, 193u, 215u}) {
        GameAppFSM machine;
        machine.Reset();
        // There is no call to Start: the message itself activates the machine and stacks the
        // game-play state, before any update has run.
        Send(id);
        EXPECT_TRUE(machine.IsActive()) << id;
        EXPECT_EQ(machine.GetTopStateId(), GameAppFSM::kStateGamePlay) << id;
        BaseState* play = machine.GetState(GameAppFSM::kStateGamePlay);
        ASSERT_NE(play, nullptr);
        // The game-play state loads its views one per frame.
        for (int i = 0; i < 60 && play->GetStatus() != BaseState::kStatusRunning; ++i) machine.Update(i * 33, 33);
        // The loop above stops after 60 updates, so a state that never gets to running fails here
        // instead of hanging the test.
        EXPECT_EQ(play->GetStatus(), BaseState::kStatusRunning) << id;
        Send(GameAppFSM::kMsgLeaveGamePlay);
        EXPECT_FALSE(machine.IsActive()) << id;
        EXPECT_EQ(machine.GetTopStateId(), -999) << id;
        // The state object outlives its leaving and is deleted by Clear, so the pointer must be
        // read before that call.
        EXPECT_EQ(play->GetStatus(), BaseState::kStatusCreated) << id;
        machine.Clear();
    }
}

TEST_F(GameAppFSMTest, OtherIdsInTheRangeDoNothing) {
    GameAppFSM machine;
    machine.Reset();
    // The machine is registered for 245 as well, so being subscribed to an id is not enough to
    // start it; it also has to be one of the start messages.
    Send(13);
    Send(245);
    EXPECT_FALSE(machine.IsActive());
    EXPECT_EQ(machine.GetTopStateId(), -999);
    machine.Clear();
}

TEST_F(GameAppFSMTest, RestartRunsExitActivateAndStartWithoutReloading) {
    GameAppFSM machine;
    machine.Reset();
    Send(GameAppFSM::kMsgLoadedIntoGame);
    auto* play = static_cast<Zazi::RivoriApp::GstBaseGameState*>(machine.GetState(GameAppFSM::kStateGamePlay));
    for (int i = 0; i < 60 && play->GetStatus() != BaseState::kStatusRunning; ++i) machine.Update(i * 33, 33);
    // The restart is only worth checking from a running, subscribed state, so the test ends here
    // if loading did not get that far.
    ASSERT_TRUE(play->IsSubscribed());
    const int32_t loads = play->GetLoadFrameCount();
    Send(GameAppFSM::kMsgRestartState);
    // No update runs between the message and this check, so the whole restart takes place inside
    // the message.
    EXPECT_EQ(play->GetStatus(), BaseState::kStatusRunning);
    EXPECT_TRUE(play->IsSubscribed());
    // Unloading sets the count back to 0 and loading raises it, so an unchanged count shows that
    // the views stayed loaded.
    EXPECT_EQ(play->GetLoadFrameCount(), loads);
    machine.Stop();
    machine.Clear();
}

TEST_F(GameAppFSMTest, APendingIdIsOverriddenByTheNextStartMessage) {
    GameAppFSM machine;
    machine.Reset();
    int32_t boot = GameAppFSM::kStateBoot;
    Send(GameAppFSM::kMsgSetPendingState, &boot);
    // Setting the pending id only stores it; the switch waits for SwitchToPendingState or a start
    // message.
    EXPECT_EQ(machine.GetPendingState(), GameAppFSM::kStateBoot);
    Send(GameAppFSM::kMsgLoadedIntoGame);
    EXPECT_EQ(machine.GetTopStateId(), GameAppFSM::kStateGamePlay);
    // The start message replaced the boot id with game play and used it up in the switch, so
    // nothing is left to switch to later.
    EXPECT_EQ(machine.GetPendingState(), GameAppFSM::kNoPendingState);
    // A set-pending message without its payload changes nothing.
    Send(GameAppFSM::kMsgSetPendingState, nullptr);
    EXPECT_EQ(machine.GetPendingState(), GameAppFSM::kNoPendingState);
    machine.Stop();
    machine.Clear();
}

TEST_F(GameAppFSMTest, OnlyIdsZeroToTwoAreSwitchedTo) {
    GameAppFSM machine;
    machine.Reset();
    machine.Start();
    // The ids 3 and -1 lie just outside the two ends of the valid range 0 to 2. A refused switch
    // answers -999, while the accepted pause id below answers -1.
    int32_t invalid = 3;
    Send(GameAppFSM::kMsgSetPendingState, &invalid);
    EXPECT_EQ(machine.SwitchToPendingState(), -999);
    invalid = -1;
    Send(GameAppFSM::kMsgSetPendingState, &invalid);
    EXPECT_EQ(machine.SwitchToPendingState(), -999);
    int32_t pause = GameAppFSM::kStatePause;
    Send(GameAppFSM::kMsgSetPendingState, &pause);
    EXPECT_EQ(machine.SwitchToPendingState(), -1);
    // No state object exists for the pause id: updating does nothing.
    EXPECT_EQ(machine.GetTopStateId(), GameAppFSM::kStatePause);
    EXPECT_EQ(machine.Update(0, 33), 0);
    machine.Stop();
    machine.Clear();
}

TEST_F(GameAppFSMTest, TheBootStateFinishesOnItsFirstUpdate) {
    GameAppFSM machine;
    machine.Reset();
    machine.Start();
    int32_t boot = GameAppFSM::kStateBoot;
    Send(GameAppFSM::kMsgSetPendingState, &boot);
    machine.SwitchToPendingState();
    // Several updates are given because a state may pass through its entry stages before its own
    // first update.
    for (int i = 0; i < 5; ++i) machine.Update(i * 33, 33);
    EXPECT_TRUE(machine.IsTopStateFinished());
    machine.Stop();
    machine.Clear();
}

TEST_F(GameAppFSMTest, ClearUnsubscribesAndDeletesTheStates) {
    GameAppFSM machine;
    machine.Reset();
    auto* server = Zazi::GameFoundation::GameMessaging::GetServer();
    // The ids 246 and 352 are registered besides those from 11 to 245; 247 is checked to show that
    // the range does not simply run on.
    EXPECT_TRUE(server->IsHandlerRegistered(&machine, 246));
    EXPECT_TRUE(server->IsHandlerRegistered(&machine, 352));
    EXPECT_TRUE(server->IsHandlerRegistered(&machine, 11));
    EXPECT_TRUE(server->IsHandlerRegistered(&machine, 245));
    EXPECT_FALSE(server->IsHandlerRegistered(&machine, 246 + 1));
    machine.Clear();
    for (uint32_t id : {11u, 128u, 245u, 246u, 352u}) EXPECT_FALSE(server->IsHandlerRegistered(&machine, id)) << id;
    // Clear has already taken the state out of the table, so there is nothing left to hand back.
    EXPECT_EQ(machine.RemoveState(GameAppFSM::kStateGamePlay), nullptr);
}

TEST_F(GameAppFSMTest, ASecondResetKeepsTheStatesItMade) {
    GameAppFSM machine;
    machine.Reset();
    BaseState* play = machine.GetState(GameAppFSM::kStateGamePlay);
    machine.Reset();
    // The same pointer shows that the second Reset made no new state in place of the first, which
    // the table would then have lost.
    EXPECT_EQ(machine.GetState(GameAppFSM::kStateGamePlay), play);
    // Restarting with nothing stacked adds no entry to the table.
    const size_t entries = machine.GetStateTableSize();
    Send(GameAppFSM::kMsgRestartState);
    // A lookup of an unknown id adds an entry, so a restart that looked up the empty stack's -999
    // would make the table grow.
    EXPECT_EQ(machine.GetStateTableSize(), entries);
    machine.Clear();
}

// The calls are static and need neither a machine nor a message server, so this test does without
// the fixture.
TEST(GameAppFSMNames, StateNamesAndValidIds) {
    EXPECT_STREQ(GameAppFSM::GetStateName(0), "BootAppState");
    EXPECT_STREQ(GameAppFSM::GetStateName(1), "GamePlayState");
    EXPECT_STREQ(GameAppFSM::GetStateName(2), "PauseState");
    EXPECT_STREQ(GameAppFSM::GetStateName(3), "");
    EXPECT_TRUE(GameAppFSM::IsValidStateId(2));
    // The same bounds decide which pending ids SwitchToPendingState accepts: 2 is the last valid
    // id, 3 and -1 are the nearest invalid ones.
    EXPECT_FALSE(GameAppFSM::IsValidStateId(3));
    EXPECT_FALSE(GameAppFSM::IsValidStateId(-1));
}

} // namespace
