/*
 * Checks how touches and keys travel from the listeners to their receivers, and how a clickable
 * component turns touches into press, drag, click and release. The touch listener walks priority
 * levels from low to high, newest receiver first within a level, and stops at the first one that
 * answers true. It follows one captured pointer at a time. The keyboard listener has no such stop.
 * Receivers write into a shared string, so each expectation checks both which calls were made and
 * their order.
 */
#include "app/ClickableComponent.h"
#include "app/DeviceInfo.h"
#include "app/KeyboardEventListener.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zazi::RivoriApp;

namespace {

// Appends "<name><event>@x,y" for each event it sees and answers as told.
class ScriptedReceiver : public IPointerReceiver {
public:
    // The log is borrowed, not owned, and several receivers share one so that their relative order
    // shows.
    ScriptedReceiver(char name, std::string* log) : mName(name), mLog(log) {}

    bool OnPointerDown(int32_t x, int32_t y) override { return Note('d', x, y); }
    bool OnPointerMove(int32_t x, int32_t y) override { return Note('m', x, y); }
    bool OnPointerUp(int32_t x, int32_t y) override { return Note('u', x, y); }
    bool OnPointerCancel(int32_t x, int32_t y) override { return Note('c', x, y); }

    // The answer to each event; true ends the walk before later receivers are asked.
    bool mConsumes = false;
    // Runs after the event is logged and before the answer is given, so it can change the listener
    // in the middle of a delivery.
    std::function<void()> mAction;

private:
    bool Note(char event, int32_t x, int32_t y) {
        *mLog += std::string(1, mName) + event + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
        if (mAction) mAction();
        return mConsumes;
    }
    char mName;
    std::string* mLog;
};

class TouchEventListenerTest : public ::testing::Test {
protected:
    void Down(int id, float x, float y) { mListener.OnPointerDown(nullptr, id, x, y); }
    void Move(int id, float x, float y) { mListener.OnPointerMove(nullptr, id, x, y); }
    void Up(int id, float x, float y) { mListener.OnPointerUp(nullptr, id, x, y); }
    void Cancel(int id, float x, float y) { mListener.OnPointerCancel(nullptr, id, x, y); }
    // Empties the log as well, so each expectation covers just the events since the previous Take.
    std::string Take() {
        std::string log = mLog;
        mLog.clear();
        return log;
    }

    TouchEventListener mListener;
    std::string mLog;
    ScriptedReceiver mA{'A', &mLog};
    ScriptedReceiver mB{'B', &mLog};
    ScriptedReceiver mC{'C', &mLog};
};

TEST_F(TouchEventListenerTest, LevelsInOrderAndNewestFirstWithinALevel) {
    ASSERT_TRUE(mListener.AddReceiver(&mA, 3));
    ASSERT_TRUE(mListener.AddReceiver(&mB, 8));
    ASSERT_TRUE(mListener.AddReceiver(&mC, 8));
    Down(1, 5, 6);
    EXPECT_EQ(Take(), "Ad@5,6 Cd@5,6 Bd@5,6 ");
    // C was added after B, so it comes first on level 8, and its answer now keeps the move from B.
    mC.mConsumes = true;
    Move(1, 7, 8);
    EXPECT_EQ(Take(), "Am@7,8 Cm@7,8 ");
    // A sits on the lower level 3, so consuming there cuts off the whole of level 8.
    mA.mConsumes = true;
    Up(1, 9, 9);
    EXPECT_EQ(Take(), "Au@9,9 ");
}

TEST_F(TouchEventListenerTest, AnUnconsumedDownStillCapturesThePointer) {
    mListener.AddReceiver(&mA, 0);
    Down(1, 10, 10);
    EXPECT_TRUE(mListener.IsPointerDown());
    Down(2, 50, 50);  // a second finger is not followed
    Move(2, 51, 51);  // nor are its moves
    Move(1, 11, 11);
    Up(2, 52, 52);    // its release clears the pointer-down flag, nothing more
    EXPECT_FALSE(mListener.IsPointerDown());
    // Still delivered although the pointer-down flag is already false: delivery follows the
    // captured id, not the flag.
    Up(1, 12, 12);
    Move(1, 13, 13);  // after the release nothing is tracked
    EXPECT_EQ(Take(), "Ad@10,10 Am@11,11 Au@12,12 ");
    Down(2, 20, 20);  // the next finger is captured afresh
    Cancel(2, 21, 21);
    EXPECT_EQ(Take(), "Ad@20,20 Ac@21,21 ");
}

TEST_F(TouchEventListenerTest, DisabledListenerDropsEverythingAndEnablingStartsAfresh) {
    mListener.AddReceiver(&mA, 0);
    Down(1, 1, 1);
    // The move, the up and the second down that follow are dropped, not queued, so they do not
    // appear after enabling either.
    mListener.SetEnabled(false);
    Move(1, 2, 2);
    Up(1, 3, 3);
    Down(2, 4, 4);
    EXPECT_EQ(Take(), "Ad@1,1 ");
    EXPECT_TRUE(mListener.IsPointerDown());  // the up came while disabled
    mListener.SetEnabled(true);
    // Pointer 1 never went up, yet the next down is captured.
    Down(3, 5, 5);
    Move(3, 6, 6);
    EXPECT_EQ(Take(), "Ad@5,5 Am@6,6 ");
}

TEST_F(TouchEventListenerTest, CoordinatesAreTruncatedTowardZero) {
    mListener.AddReceiver(&mA, 0);
    // Each value tells truncation from another rounding: -0.7 would floor to -1, -3.99 would round
    // to -4 and 1079.999 would round to 1080.
    Down(1, 10.9f, -0.7f);
    Move(1, -3.99f, 1079.999f);
    EXPECT_EQ(Take(), "Ad@10,0 Am@-3,1079 ");
}

TEST_F(TouchEventListenerTest, RegistrationKeepsOneEntryPerLevelAndRefusesBadPriorities) {
    EXPECT_TRUE(mListener.AddReceiver(&mA, 2));
    // A repeat on the same level still answers true but adds no entry, which the two calls logged
    // below confirm: one for level 2 and one for level 5.
    EXPECT_TRUE(mListener.AddReceiver(&mA, 2));
    EXPECT_TRUE(mListener.AddReceiver(&mA, 5));  // a second level is allowed
    EXPECT_FALSE(mListener.AddReceiver(nullptr, 0));
    // Levels are 0 to 8: anything else would index past them.
    EXPECT_FALSE(mListener.AddReceiver(&mB, 9));
    EXPECT_FALSE(mListener.AddReceiver(&mB, -1));
    EXPECT_FALSE(mListener.AddReceiver(&mB, 1 << 20));
    EXPECT_FALSE(mListener.IsRegistered(&mB));
    Down(1, 0, 0);
    EXPECT_EQ(Take(), "Ad@0,0 Ad@0,0 ");  // once per level
    EXPECT_TRUE(mListener.IsRegistered(&mA));
    mListener.RemoveReceiver(&mC);  // not registered: nothing changes
    // One call takes the receiver off both of its levels, so the move that follows reaches nobody.
    mListener.RemoveReceiver(&mA);
    EXPECT_FALSE(mListener.IsRegistered(&mA));
    Move(1, 1, 1);
    EXPECT_EQ(Take(), "");
}

TEST_F(TouchEventListenerTest, ReceiversMayChangeTheListsDuringADelivery) {
    mListener.AddReceiver(&mB, 4);
    mListener.AddReceiver(&mA, 4);
    // A, offered first, removes B (not called afterwards) and adds C (waits for the next event).
    mA.mAction = [&] {
        mListener.RemoveReceiver(&mB);
        mListener.AddReceiver(&mC, 4);
        // Makes the change happen once; the up below reaches A again and would otherwise repeat
        // it. It comes last because it discards the function that is running.
        mA.mAction = nullptr;
    };
    Down(1, 0, 0);
    EXPECT_EQ(Take(), "Ad@0,0 ");
    Up(1, 0, 0);
    EXPECT_EQ(Take(), "Cu@0,0 Au@0,0 ");
    // A receiver removing itself mid-delivery is not called twice.
    mC.mAction = [&] { mListener.RemoveReceiver(&mC); };
    // C removes itself while being called, and the walk must still go on to A behind it.
    Down(2, 0, 0);
    EXPECT_EQ(Take(), "Cd@0,0 Ad@0,0 ");
}

TEST_F(TouchEventListenerTest, PassedDownReachesOnlyTheReceiversAfterTheSender) {
    mListener.AddReceiver(&mA, 1);
    mListener.AddReceiver(&mB, 3);
    mListener.AddReceiver(&mC, 3);  // walked before B
    // The walk resumes after C on level 3, so B gets the down, while A on level 1 comes before the
    // sender and is left out.
    mListener.PassPointerDown(&mC, 7, 8);
    EXPECT_EQ(Take(), "Bd@7,8 ");
    EXPECT_TRUE(mListener.IsPointerDown());
    mListener.PassPointerDown(&mA, 1, 2);
    EXPECT_EQ(Take(), "Cd@1,2 Bd@1,2 ");
    ScriptedReceiver stranger('S', &mLog);
    // A sender that is not registered has no place in the walk, so nobody is called.
    mListener.PassPointerDown(&stranger, 0, 0);
    EXPECT_EQ(Take(), "");
    mListener.SetEnabled(false);
    mListener.PassPointerDown(&mA, 0, 0);
    EXPECT_EQ(Take(), "");
}

// A square button from (100, 100) to (200, 200) that logs its hooks.
class TestButton : public ClickableComponent {
public:
    explicit TestButton(std::string* log) : mLog(log) {}
    // The edges count as inside, on all four sides.
    bool HitTest(int32_t x, int32_t y) override { return x >= 100 && x <= 200 && y >= 100 && y <= 200; }
    bool IsActive() override { return mActive; }
    bool IsHidden() override { return mHidden; }
    void OnPress() override { *mLog += "press "; }
    void OnRelease() override { *mLog += "release "; }
    void OnDrag(int32_t, int32_t) override { *mLog += "drag "; }
    void OnClick() override { *mLog += "click "; }

    bool mActive = true;
    bool mHidden = false;
    std::string* mLog;
};

class ClickableComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropped so that the next instance is built from the display size set below, not from an
        // earlier test's.
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);  // drag distance 20 pixels
    }
    void TearDown() override { RuntimeFeatureSet::DestroyInstance(); }
    std::string mLog;
    TestButton mButton{&mLog};
};

TEST_F(ClickableComponentTest, ReleaseOutsideTheHitAreaDoesNotClick) {
    EXPECT_TRUE(mButton.OnPointerDown(150, 150));
    EXPECT_TRUE(mButton.IsPressed());
    // The up is consumed because the button was pressed, even though it lands outside and gives no
    // click.
    EXPECT_TRUE(mButton.OnPointerUp(300, 300));
    EXPECT_EQ(mLog, "press release ");
    EXPECT_FALSE(mButton.IsPressed());
}

TEST_F(ClickableComponentTest, FarDragStillClicksWhenReleasedInside) {
    mButton.OnPointerDown(110, 110);
    mButton.OnPointerMove(130, 110);  // 20 pixels: not yet beyond the drag distance
    EXPECT_FALSE(mButton.IsDragged());
    // 131 - 110 is 21, the first distance beyond the limit of 20. OnDrag is called for the shorter
    // move too, which is why the log has three drags.
    mButton.OnPointerMove(131, 110);
    EXPECT_TRUE(mButton.IsDragged());
    mButton.OnPointerMove(400, 900);
    EXPECT_TRUE(mButton.OnPointerUp(190, 190));
    // The click hook runs before the release hook. Leaving the hit area on the way does not end
    // the press.
    EXPECT_EQ(mLog, "press drag drag drag click release ");
    EXPECT_FALSE(mButton.IsDragged());
}

TEST_F(ClickableComponentTest, CancelReleasesWithoutAClick) {
    mButton.OnPointerDown(150, 150);
    EXPECT_TRUE(mButton.OnPointerCancel(150, 150));
    EXPECT_EQ(mLog, "press release ");
    // The first cancel ended the press, so a second one finds nothing to release and is passed on.
    EXPECT_FALSE(mButton.OnPointerCancel(150, 150));
}

TEST_F(ClickableComponentTest, InactiveOrMissedDownsPassOnUnlessBlocking) {
    mButton.mActive = false;
    EXPECT_FALSE(mButton.OnPointerDown(150, 150));
    mButton.mActive = true;
    EXPECT_FALSE(mButton.OnPointerDown(10, 10));
    // No press began, so the move and the up are refused as well and stay available to receivers
    // behind.
    EXPECT_FALSE(mButton.OnPointerMove(20, 20));
    EXPECT_FALSE(mButton.OnPointerUp(20, 20));
    EXPECT_EQ(mLog, "");
}

TEST_F(ClickableComponentTest, BlockingComponentSwallowsMissesUntilHidden) {
    std::string order;
    TouchEventListener listener;
    ScriptedReceiver behind('Z', &order);
    listener.AddReceiver(&behind, 8);
    // Level 2 is asked before level 8, so the button can keep touches from the receiver behind it.
    listener.AddReceiver(&mButton, 2);
    mButton.SetBlocksTouches(true);
    listener.OnPointerDown(nullptr, 1, 10, 10);  // misses the button, swallowed
    // The up must be swallowed too, or the receiver behind would log a release without a down. It
    // also frees the capture for pointer 2.
    listener.OnPointerUp(nullptr, 1, 10, 10);
    EXPECT_EQ(order, "");
    mButton.mHidden = true;
    listener.OnPointerDown(nullptr, 2, 10, 10);
    EXPECT_EQ(order, "Zd@10,10 ");
    // Swallowing a miss is not a press: no hook has run.
    EXPECT_EQ(mLog, "");
}

// Logs "<name><event><key>" for each key event.
class KeyLog : public IKeyboardReceiver {
public:
    KeyLog(char name, std::string* log) : mName(name), mLog(log) {}
    void OnKeyDown(int32_t key) override { *mLog += std::string(1, mName) + "d" + std::to_string(key) + " "; }
    void OnKeyUp(int32_t key) override { *mLog += std::string(1, mName) + "u" + std::to_string(key) + " "; }
    void OnKeyRepeat(int32_t key) override { *mLog += std::string(1, mName) + "r" + std::to_string(key) + " "; }

private:
    char mName;
    std::string* mLog;
};

TEST(KeyboardEventListenerTest, EveryReceiverSeesEveryKeyInRegistrationOrder) {
    std::string log;
    KeyLog first('1', &log);
    KeyLog second('2', &log);
    KeyboardEventListener listener;
    listener.AddReceiver(&first);
    listener.AddReceiver(&second);
    // Neither the repeated receiver nor the null one adds an entry: each key is logged once per
    // receiver, and first keeps its original place.
    listener.AddReceiver(&first);
    listener.AddReceiver(nullptr);
    listener.OnKeyDown(nullptr, 65);
    listener.OnKeyRepeat(nullptr, 65);
    listener.OnKeyUp(nullptr, 65);
    EXPECT_EQ(log, "1d65 2d65 1r65 2r65 1u65 2u65 ");
    EXPECT_TRUE(listener.IsRegistered(&second));
    // A single removal is enough even though first was added twice.
    listener.RemoveReceiver(&first);
    log.clear();
    listener.OnKeyDown(nullptr, 13);
    EXPECT_EQ(log, "2d13 ");
}

} // namespace
