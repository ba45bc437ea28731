/*
 * Plays scripted touches and key presses into the touch, one-touch and keyboard controllers and
 * compares the engine messages that come out, with their integer payloads and in order. The
 * fixture puts up the engine and game message servers before a controller is used and registers a
 * recorder for the action ids. Taking the recorded list also empties it, so a check covers just
 * what was sent since the previous one. Touch times come from a global counter that the tests
 * advance by hand, while key repeats advance by the time passed to Update. Lock, pause and gate
 * messages travel the other way, from the tests to the controllers.
 */
#include "app/DeviceInfo.h"
#include "app/OneTouchController.h"
#include "app/RivoriKeyController.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchController.h"
#include "app/TouchEventListener.h"

#include "data/json/Zone.h"
#include "game/core/EngineMessages.h"
#include "game/core/OneInputTimeLimits.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace Zazi::RivoriApp;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;

namespace {

using Action = std::pair<uint32_t, int32_t>;
using Actions = std::vector<Action>;

// The payload is the second half of a recorded pair. A shift carries 1 to the right and 3 to the
// left, a soft drop 0 when it begins and 1 when it ends, and a pick the zero-based index of the
// choice.
constexpr uint32_t kShift = 1000, kRotate = 1001, kHardDrop = 1002, kSoftDrop = 1003, kPick = 1008,
                   kOneTouchInput = 1010, kHold = 1048, kFrenzy = 1150, kGhostPick = 1138;
// The tests send these to the controllers. The recorder is not registered for them, so they never
// appear in an expected list.
constexpr uint32_t kInputLocked = 60010, kInputUnlocked = 60011, kOneTouchGate = 1179;

// Copies each engine action's integer while the payload is alive.
class ActionRecorder : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        // A null payload is stored as INT32_MIN, so an action sent without data cannot pass for
        // one that carries 0. Other payloads are read as int32_t, so the recorder may be
        // registered only for ids whose data points at one.
        mActions.emplace_back(id, data ? *static_cast<const int32_t*>(data) : INT32_MIN);
        return true;
    }
    Actions Take() { return std::exchange(mActions, {}); }

private:
    Actions mActions;
};

// The time source is set as a plain function address with no object behind it, so the time has to
// live in a global.
uint64_t gNowMs = 0;
uint64_t ScriptedClock() { return gNowMs; }

// A game on a 640 x 1136 screen: shift step 56, vertical swipe 94, tap radius 20, wide zone 340,
// one-touch swipes 100 across and 118 down.
class InputControllersTest : public ::testing::Test {
protected:
    // The instance is dropped and the display size set before a test builds its controller,
    // because the pixel distances in the tests hold for this screen only.
    void SetUp() override {
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        gNowMs = 1000;
        TouchControllerBase::SetTimeSource(&ScriptedClock);
        ASSERT_TRUE(EngineMessaging::CreateServer());
        // The result decides whether TearDown destroys the game server.
        mCreatedGameServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        for (uint32_t id : {kShift, kRotate, kHardDrop, kSoftDrop, kPick, kOneTouchInput, kHold, kFrenzy, kGhostPick})
            EngineMessaging::GetServer()->AddHandler(&mRecorder, id);
    }
    void TearDown() override {
        // The recorder is a fixture member and dies with the test, so it leaves the server first.
        EngineMessaging::GetServer()->RemoveHandlerFromAll(&mRecorder);
        EngineMessaging::DestroyServer();
        if (mCreatedGameServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        TouchControllerBase::SetTimeSource(nullptr);
        RuntimeFeatureSet::DestroyInstance();
    }
    // The tests rely on delivery before the call returns: they check the effect on the next line
    // and pass the addresses of locals.
    static void SendEngine(uint32_t id, void* data = nullptr) { EngineMessaging::GetServer()->MessageSend(id, data); }

    ActionRecorder mRecorder;
    bool mCreatedGameServer = false;
};

TEST_F(InputControllersTest, HorizontalDragShiftsOneColumnPerStep) {
    TouchController touch;
    touch.Start();
    EXPECT_TRUE(touch.OnPointerDown(100, 500));
    EXPECT_TRUE(touch.OnPointerMove(300, 500));  // 200 pixels: three steps, 32 left over
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 1}, {kShift, 1}, {kShift, 1}}));
    // The remainder carries over from move to move: 32 + 23 = 55 here, and one more pixel makes
    // the 56 of a step. Counted from the press that is 224 = 4 x 56.
    touch.OnPointerMove(323, 500);  // 55: not yet
    EXPECT_EQ(mRecorder.Take(), Actions{});
    touch.OnPointerMove(324, 500);  // 56
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 1}}));
    // Shifts alone send nothing on release.
    touch.OnPointerUp(324, 500);
    EXPECT_EQ(mRecorder.Take(), Actions{});
}

TEST_F(InputControllersTest, TurningBackCountsFromTheTurningPoint) {
    TouchController touch;
    touch.Start();
    touch.OnPointerDown(300, 500);
    touch.OnPointerMove(380, 500);  // one step, 24 left over
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 1}}));
    touch.OnPointerMove(379, 500);  // one pixel back drops the 24 and counts itself
    touch.OnPointerMove(325, 500);  // 55 to the left of the turning point: not a step yet
    EXPECT_EQ(mRecorder.Take(), Actions{});
    // 380 - 324 = 56, measured from the furthest point reached. Had the 24 been kept, the step to
    // the left would have come only at x 300, which is 56 left of 356.
    touch.OnPointerMove(324, 500);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 3}}));
}

TEST_F(InputControllersTest, DownwardDragSoftDropsAndAQuickReleaseHardDrops) {
    struct Case {
        uint64_t heldMs;
        Actions onRelease;
    };
    // Up to 249 ms counts as quick. A quick release first ends the soft drop and then sends the
    // hard drop; from 250 ms on it just ends the soft drop.
    const Case cases[] = {
        {0, {{kSoftDrop, 1}, {kHardDrop, 0}}},
        {249, {{kSoftDrop, 1}, {kHardDrop, 0}}},
        {250, {{kSoftDrop, 1}}},
    };
    for (const Case& c : cases) {
        TouchController touch;
        touch.Start();
        touch.OnPointerDown(300, 300);
        // If the time ran from the press, these 5000 ms would make each case a long hold and no
        // hard drop would follow.
        gNowMs += 5000;  // the clock restarts when the swipe passes the threshold
        // 93 pixels down, one short of the vertical swipe of 94 that the next move reaches.
        touch.OnPointerMove(300, 393);
        EXPECT_EQ(mRecorder.Take(), Actions{}) << c.heldMs;
        touch.OnPointerMove(300, 394);
        EXPECT_EQ(mRecorder.Take(), (Actions{{kSoftDrop, 0}})) << c.heldMs;
        touch.OnPointerMove(300, 600);  // soft drop is switched on once
        EXPECT_EQ(mRecorder.Take(), Actions{}) << c.heldMs;
        gNowMs += c.heldMs;
        touch.OnPointerUp(300, 600);
        EXPECT_EQ(mRecorder.Take(), c.onRelease) << c.heldMs;
    }
}

TEST_F(InputControllersTest, QuickUpwardFlickHoldsThePiece) {
    for (uint64_t held : {uint64_t{100}, uint64_t{300}}) {
        TouchController touch;
        touch.Start();
        touch.OnPointerDown(300, 800);
        // 94 pixels up, exactly the threshold. Whether this becomes a hold depends on the time
        // until the release, so nothing can be sent before then.
        touch.OnPointerMove(300, 706);
        gNowMs += held;
        touch.OnPointerUp(300, 700);
        // A flick sends the hold with -1, whereas the hold keys in the key map test send it with
        // 0.
        const Actions expected = held <= 249 ? Actions{{kHold, -1}} : Actions{};
        EXPECT_EQ(mRecorder.Take(), expected) << held;
    }
}

TEST_F(InputControllersTest, ShiftEndsASoftDropAndAnUpwardSwipeToo) {
    TouchController touch;
    touch.Start();
    touch.OnPointerDown(300, 300);
    touch.OnPointerMove(300, 400);
    // 60 pixels across is more than one step of 56, so the soft drop is switched off before the
    // shift goes out. The release that follows adds nothing, as the next list shows.
    touch.OnPointerMove(360, 400);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kSoftDrop, 0}, {kSoftDrop, 1}, {kShift, 1}}));
    touch.OnPointerUp(360, 400);
    touch.OnPointerDown(300, 300);
    touch.OnPointerMove(300, 400);
    // Moving back up from y 400 passes the upward threshold and ends the soft drop. Both upward
    // moves are checked together, which shows that it is ended once and not again at y 200. No
    // hold appears, since the finger is not lifted.
    touch.OnPointerMove(300, 300);
    touch.OnPointerMove(300, 200);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kSoftDrop, 0}, {kSoftDrop, 1}}));
}

TEST_F(InputControllersTest, TapsRotateByTheirSideAndWidenThatSide) {
    TouchController touch;
    touch.Start();
    ASSERT_NE(touch.GetLeftZone(), nullptr);
    // Both zone ids are also key codes in the key map test, with the same rotations: 0xF045 sends
    // 1 and 0xF043 sends 0.
    EXPECT_EQ(touch.GetLeftZone()->mId, 0xF045);
    EXPECT_EQ(touch.GetRightZone()->mId, 0xF043);
    EXPECT_EQ(touch.GetLeftZone()->GetWidth(), 300);
    EXPECT_EQ(touch.GetRightZone()->mLeft, 300);
    // The boundary belongs to both; the left zone is asked first.
    touch.OnPointerDown(300, 500);
    touch.OnPointerUp(300, 500);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kRotate, 1}}));
    EXPECT_EQ(touch.GetLeftZone()->GetWidth(), 340);
    // 320 lay in the right zone alone while the left one was 300 wide. The tap before widened the
    // left zone to 340, so now both contain the point and the left one answers.
    touch.OnPointerDown(320, 500);
    touch.OnPointerUp(320, 500);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kRotate, 1}}));
    // 341 is just past the widened left zone, so the right zone gets the tap and rotates the other
    // way.
    touch.OnPointerDown(341, 500);
    touch.OnPointerUp(341, 500);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kRotate, 0}}));
    EXPECT_EQ(touch.GetRightZone()->mLeft, 300);
    // A wobble within the tap radius is still a tap.
    touch.OnPointerDown(600, 500);
    // 12 across and 16 down is a distance of sqrt(144 + 256) = 20, so the tap radius itself still
    // counts as a tap.
    touch.OnPointerMove(612, 516);
    touch.OnPointerUp(612, 516);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kRotate, 0}}));
}

TEST_F(InputControllersTest, LastMoveLongerThanATapSendsNothing) {
    TouchController touch;
    touch.Start();
    touch.OnPointerDown(100, 500);
    // 15 across is short of the 56 for a shift and 30 down is short of the 94 for a swipe, so no
    // gesture starts.
    touch.OnPointerMove(115, 530);  // 33 pixels: more than a tap, less than any gesture
    touch.OnPointerUp(115, 530);
    EXPECT_EQ(mRecorder.Take(), Actions{});
}

TEST_F(InputControllersTest, LockedInputIsConsumedButSendsNothing) {
    TouchController touch;
    touch.Start();
    SendEngine(kInputLocked);
    EXPECT_TRUE(touch.IsBlocked());
    EXPECT_TRUE(touch.OnPointerDown(100, 100));
    // Unlocked, 300 pixels would be five shifts. The call still returns true, so a locked
    // controller keeps claiming the touch.
    EXPECT_TRUE(touch.OnPointerMove(400, 100));
    EXPECT_TRUE(touch.OnPointerUp(400, 100));
    EXPECT_TRUE(touch.OnPointerCancel(400, 100));
    EXPECT_EQ(mRecorder.Take(), Actions{});
    SendEngine(kInputUnlocked);
    touch.OnPointerDown(100, 100);
    touch.OnPointerUp(100, 100);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kRotate, 1}}));
}

TEST_F(InputControllersTest, ControllerBehindTheButtonsGetsTouchesThroughTheListener) {
    TouchEventListener listener;
    TouchController touch;
    touch.Start();
    ASSERT_TRUE(listener.AddReceiver(&touch, TouchEventListener::kLowestPriority));
    listener.OnPointerDown(nullptr, 4, 100.5f, 500.2f);
    // 160.9 - 100.5 is a little over 60, enough for one step of 56 however the fractions become
    // whole pixels.
    listener.OnPointerMove(nullptr, 4, 160.9f, 500.0f);
    listener.OnPointerUp(nullptr, 4, 160.9f, 500.0f);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 1}}));
}

TEST_F(InputControllersTest, OneTouchReleasesReportInputUntilTheGateCloses) {
    OneTouchController oneTouch;
    // False means the touch is not claimed: this controller watches the input, whereas
    // TouchController answers true.
    EXPECT_FALSE(oneTouch.OnPointerDown(100, 100));
    EXPECT_FALSE(oneTouch.OnPointerMove(300, 100));
    EXPECT_EQ(oneTouch.GetDirection(), Zazi::RivoriCore::kDirectionRight);
    EXPECT_FALSE(oneTouch.OnPointerUp(300, 100));
    EXPECT_EQ(mRecorder.Take(), (Actions{{kOneTouchInput, 0}}));
    EXPECT_EQ(oneTouch.GetDirection(), Zazi::RivoriCore::kDirectionNone);

    // The gate message carries a single byte, 0 to close and 1 to open. It is sent here on the
    // game server and below on the engine server, and the controller obeys it on both.
    uint8_t closed = 0;
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(kOneTouchGate, &closed);
    EXPECT_TRUE(oneTouch.IsBlocked());
    oneTouch.OnPointerDown(100, 100);
    oneTouch.OnPointerUp(100, 100);
    // The end of a power-up phase does not open a closed gate.
    SendEngine(kInputUnlocked);
    // With the gate open a cancel reports input just as a release does, so silence here proves
    // that the gate is still closed.
    oneTouch.OnPointerCancel(100, 100);
    EXPECT_EQ(mRecorder.Take(), Actions{});
    uint8_t open = 1;
    SendEngine(kOneTouchGate, &open);
    oneTouch.OnPointerCancel(100, 100);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kOneTouchInput, 0}}));
}

TEST_F(InputControllersTest, OneTouchDragsAreClassifiedByTheirThresholds) {
    OneTouchController oneTouch;
    using Zazi::RivoriCore::Direction;
    using enum Zazi::RivoriCore::Direction;
    struct Case {
        int32_t dx, dy;
        Direction direction;
    };
    // The thresholds are inclusive, and y grows downwards. In the last case both distances are
    // long enough and the vertical one is longer, yet left wins: the horizontal distance has
    // precedence.
    const Case cases[] = {{-100, 0, kDirectionLeft}, {-99, 0, kDirectionNone},   {100, 0, kDirectionRight},
                          {0, -118, kDirectionUp},   {0, -117, kDirectionNone},  {0, 118, kDirectionDown},
                          {-120, 200, kDirectionLeft}};
    for (const Case& c : cases) {
        oneTouch.OnPointerDown(320, 568);
        oneTouch.OnPointerMove(320 + c.dx, 568 + c.dy);
        EXPECT_EQ(oneTouch.GetDirection(), c.direction) << c.dx << "," << c.dy;
        oneTouch.OnPointerUp(320 + c.dx, 568 + c.dy);
    }
}

TEST_F(InputControllersTest, KeyMapSendsTheActionsOfItsKeys) {
    RivoriKeyController keys;
    struct Case {
        int32_t key;
        Actions down;
        Actions up;
    };
    // Soft-drop keys alone send something on release, the 1 that ends the drop. The digits pick by
    // position: '1' gives 0, '9' gives 8 and '0' gives 9. Key code 0 has an action of its own, so
    // zero must not be used to mean that no key was pressed.
    const Case cases[] = {
        {SDLK_LEFT, {{kShift, 3}}, {}},
        {SDLK_RIGHT, {{kShift, 1}}, {}},
        {SDLK_DOWN, {{kSoftDrop, 0}}, {{kSoftDrop, 1}}},
        {SDLK_UP, {{kHardDrop, 0}}, {}},
        {SDLK_x, {{kRotate, 0}}, {}},
        {SDLK_z, {{kRotate, 1}}, {}},
        {SDLK_c, {{kHold, 0}}, {}},
        {SDLK_RETURN, {{kRotate, 0}}, {}},
        {'*', {{kRotate, 1}}, {}},
        {'#', {{kRotate, 0}}, {}},
        {0, {{kRotate, 1}}, {}},
        {22, {{kHardDrop, 0}}, {}},
        {23, {{kSoftDrop, 0}}, {{kSoftDrop, 1}}},
        {24, {{kShift, 3}}, {}},
        {25, {{kShift, 1}}, {}},
        {0xF042, {{kHold, 0}}, {}},
        {0xF043, {{kRotate, 0}}, {}},
        {0xF044, {{kSoftDrop, 0}}, {{kSoftDrop, 1}}},
        {0xF045, {{kRotate, 1}}, {}},
        {0xF046, {{kShift, 3}}, {}},
        {0xF047, {{kRotate, 0}}, {}},
        {0xF048, {{kShift, 1}}, {}},
        {0xF049, {{kRotate, 1}}, {}},
        {0xF04A, {{kHardDrop, 0}}, {}},
        {0xF04B, {{kRotate, 0}}, {}},
        {'0', {{kPick, 9}}, {}},
        {'1', {{kPick, 0}}, {}},
        {'5', {{kPick, 4}}, {}},
        {'9', {{kPick, 8}}, {}},
        // Keys without an action send nothing, not a frenzy action.
        {65, {}, {}},
        {SDLK_ESCAPE, {}, {}},
        {SDLK_a, {}, {}},
        {-1, {}, {}},
    };
    for (const Case& c : cases) {
        keys.OnKeyDown(c.key);
        EXPECT_EQ(mRecorder.Take(), c.down) << "down " << c.key;
        keys.OnKeyUp(c.key);
        EXPECT_EQ(mRecorder.Take(), c.up) << "up " << c.key;
    }
}

// A held shift or soft-drop key acts again after the delay and then at the rate; the other keys
// act once however long they are held, and a released key stops.
TEST_F(InputControllersTest, HeldShiftAndSoftDropKeysRepeatAfterADelay) {
    struct Case {
        int32_t key;
        Action action;
        bool repeats;
    };
    const Case cases[] = {
        {SDLK_LEFT, {kShift, 3}, true},    {SDLK_RIGHT, {kShift, 1}, true}, {SDLK_DOWN, {kSoftDrop, 0}, true},
        {0xF046, {kShift, 3}, true},       {0xF044, {kSoftDrop, 0}, true},  {SDLK_UP, {kHardDrop, 0}, false},
        {SDLK_x, {kRotate, 0}, false},     {SDLK_c, {kHold, 0}, false},
    };
    for (const Case& c : cases) {
        RivoriKeyController keys;
        keys.OnKeyDown(c.key);
        EXPECT_EQ(mRecorder.Take(), Actions{c.action}) << c.key;
        // The times add up over the calls, because Update is given the milliseconds since the last
        // one. For a key that does not repeat, the expected list is empty at each step.
        const auto after = [&](int64_t ms, int times) {
            keys.Update(0, ms);
            EXPECT_EQ(mRecorder.Take(), Actions(c.repeats ? times : 0, c.action)) << c.key << " after " << ms << " ms";
        };
        after(169, 0);
        after(1, 1);   // 170 ms: the delay
        after(49, 0);
        after(1, 1);   // 220 ms: one interval on
        after(100, 2); // 270 and 320 ms, in one long frame
        keys.OnKeyUp(c.key);
        // Letting go of a soft-drop key sends its ending 1, which is thrown away here so that the
        // last check sees repeats only.
        mRecorder.Take();
        after(1000, 0);
    }
}

TEST_F(InputControllersTest, TheShiftKeyPressedLastRepeatsAndNothingRepeatsWhilePaused) {
    RivoriKeyController keys;
    keys.OnKeyDown(SDLK_LEFT);
    // 200 ms covers the delay of 170 but not the further 50 for a second repeat, so the list holds
    // the press and one repeat.
    keys.Update(0, 200);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 3}, {kShift, 3}}));
    // Right over a held Left: Right's own delay, then Right.
    keys.OnKeyDown(SDLK_RIGHT);
    keys.Update(0, 169);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 1}}));
    keys.Update(0, 1);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 1}}));
    // Right let go while Left is still down: Left again, after a fresh delay.
    keys.OnKeyUp(SDLK_RIGHT);
    keys.Update(0, 169);
    EXPECT_EQ(mRecorder.Take(), Actions{});
    keys.Update(0, 1);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 3}}));
    // The pause holds the repeat where it was.
    Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
    ASSERT_NE(game, nullptr);
    game->MessageSend(RivoriKeyController::kGameMsgPaused, nullptr);
    keys.Update(0, 1000);
    EXPECT_EQ(mRecorder.Take(), Actions{});
    game->MessageSend(RivoriKeyController::kGameMsgPauseCleared, nullptr);
    // The 1000 ms of the pause do not count. The last repeat came exactly at its delay, so one
    // interval of 50 ms brings the next.
    keys.Update(0, 50);
    EXPECT_EQ(mRecorder.Take(), (Actions{{kShift, 3}}));
    keys.OnKeyUp(SDLK_LEFT);
    keys.Update(0, 1000);
    EXPECT_EQ(mRecorder.Take(), Actions{});
}

TEST_F(InputControllersTest, SpacePicksTheLastOfferedPlacementNeverPastIt) {
    RivoriKeyController keys;
    Zazi::RivoriCore::OneInputTimeLimits* limits = Zazi::RivoriCore::OneInputTimeLimits::GetInstance();
    ASSERT_NE(limits, nullptr);
    // The limits object is shared by the whole process, so the override found here is put back at
    // the end.
    const int32_t saved = limits->GetChoiceQuantityOverride();
    for (int32_t quantity : {1, 3, 4}) {
        limits->SetChoiceQuantityOverride(quantity);
        keys.OnKeyDown(SDLK_SPACE);
        EXPECT_EQ(mRecorder.Take(), (Actions{{kPick, quantity - 1}})) << quantity;
    }
    limits->SetChoiceQuantityOverride(saved);
}

// In one-touch play the picks go to the ghosts, which take them as taps (space asks for the last
// ghost a key takes, whatever the count on offer); the other keys act as in swipe play.
TEST_F(InputControllersTest, OneTouchKeysPickThroughTheGhostsAndTheOtherKeysAreUnchanged) {
    RivoriKeyController keys;
    keys.SetPicksThroughGhosts(true);
    Zazi::RivoriCore::OneInputTimeLimits* limits = Zazi::RivoriCore::OneInputTimeLimits::GetInstance();
    ASSERT_NE(limits, nullptr);
    const int32_t saved = limits->GetChoiceQuantityOverride();
    // With three on offer, space in swipe play would send 2. Getting -1 shows that the count is
    // not consulted here.
    limits->SetChoiceQuantityOverride(3);
    const std::pair<int32_t, Actions> cases[] = {
        {'1', {{kGhostPick, 0}}}, {'9', {{kGhostPick, 8}}}, {'0', {{kGhostPick, 9}}},
        {SDLK_SPACE, {{kGhostPick, -1}}}, {SDLK_UP, {{kHardDrop, 0}}}, {SDLK_a, {}},
    };
    for (const auto& [key, expected] : cases) {
        keys.OnKeyDown(key);
        EXPECT_EQ(mRecorder.Take(), expected) << key;
        keys.OnKeyUp(key);
        mRecorder.Take();
    }
    keys.SetPicksThroughGhosts(false);
    keys.OnKeyDown('1');
    EXPECT_EQ(mRecorder.Take(), (Actions{{kPick, 0}}));
    limits->SetChoiceQuantityOverride(saved);
}

TEST_F(InputControllersTest, NothingIsSentWhileNoGameRuns) {
    RivoriKeyController keys;
    // One controller exists before the server goes and the other is built without one, so both
    // situations are covered.
    EngineMessaging::GetServer()->RemoveHandlerFromAll(&mRecorder);
    EngineMessaging::DestroyServer();
    keys.OnKeyDown(SDLK_LEFT);
    TouchController touch;
    touch.Start();
    touch.OnPointerDown(1, 1);
    touch.OnPointerUp(1, 1);
    EXPECT_EQ(mRecorder.Take(), Actions{});
    // TearDown calls through GetServer without a null check, so a server has to exist again by
    // then.
    ASSERT_TRUE(EngineMessaging::CreateServer());
}

} // namespace
