/*
 * Feeds raw touches to the touch-screen module and checks the pointer events that come out. Raw
 * posts a touch under a key, the module turns it into a pointer with its own growing id, and Pump
 * delivers the queue and takes the collected lines. Cancels caused by a size or orientation change
 * that is sent or set directly land in the trace without a pass, so those tests read mTrace
 * itself.
 */
#include "PlatformFixture.h"

#include "platform/IDisplay.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "platform/TouchScreen.h"

#include <gtest/gtest.h>

namespace {

using namespace PlatformTest;
using Zazi::Brasq::ITouchscreen;
using Zazi::Brasq::MessagePointer;
namespace MessageId = Zazi::Brasq::MessageId;
namespace TouchId = Zazi::Brasq::TouchId;

// Writes "down 1 10 20" and the like; can remove itself on a chosen call.
class PointerRecorder : public Zazi::Brasq::IPointerListener {
public:
    PointerRecorder(Trace* trace, std::string name) : mTrace(trace), mName(std::move(name)) {}
    void OnPointerDown(ITouchscreen*, int32_t id, float x, float y) override { Add("down", id, x, y); }
    void OnPointerMove(ITouchscreen*, int32_t id, float x, float y) override { Add("move", id, x, y); }
    void OnPointerUp(ITouchscreen* source, int32_t id, float x, float y) override {
        Add("up", id, x, y);
        // Changes the listener list in the middle of the call that goes through it.
        if (mRemoveOnUp) source->RemovePointerListener(this);
    }
    void OnPointerCancel(ITouchscreen*, int32_t id, float x, float y) override { Add("cancel", id, x, y); }

    bool mRemoveOnUp = false;

private:
    void Add(const char* kind, int32_t id, float x, float y) {
        char line[96];
        std::snprintf(line, sizeof(line), "%s%s %d %g %g", mName.c_str(), kind, id, x, y);
        mTrace->push_back(line);
    }
    Trace* mTrace;
    std::string mName;
};

// The touch-screen module on a started platform system; raw touches are posted as the GL view
// posts them and delivered with one queue pass.
class TouchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSystem.Init(nullptr));
        ASSERT_TRUE(mSystem.Start());
        // The default count is 0, and with 0 no module can be created, so the count is raised
        // before registration.
        mSystem.GetProperties().SetString("sys.touchScreenCount", "1");
        Zazi::Brasq::TouchScreenLinux::Register();
        mModule = mSystem.GetModuleManager()->CreateModuleById(TouchId::kModuleId, 0);
        ASSERT_NE(mModule, nullptr);
        mTouch = static_cast<ITouchscreen*>(mModule);
        mTouch->AddPointerListener(&mRecorder);
    }
    void TearDown() override {
        // The module goes back to its manager before the shutdown ends that manager; it is null
        // when SetUp stopped early.
        if (mModule) mSystem.GetModuleManager()->ReleaseModule(mModule);
        mSystem.Shutdown();
    }

    // Queues one raw touch; nothing happens before Pump. The source defaults to the touch screen's
    // own id, since touches from another source are ignored, and key is the caller's name for the
    // finger, not the id listeners see.
    void Raw(uint32_t id, uint32_t key, float x, float y, int32_t source = TouchId::kModuleId) {
        auto* message = Zazi::Brasq::MessageRC::Create<MessagePointer>(mSystem.GetMessageAllocator(), "test");
        message->mSourceModuleId = source;
        message->mX = x;
        message->mY = y;
        message->mPointerId = key;
        mSystem.GetMessageDispatcher()->MessagePost(id, message, 0, nullptr);
    }
    Trace Pump() {
        mSystem.GetMessageDispatcher()->ProcessQueue();
        Trace trace;
        trace.swap(mTrace);
        return trace;
    }
    void SendSize(int32_t width, int32_t height) {
        // Sent at once rather than posted, so the message may live on the stack; the module's
        // reaction is in mTrace when this returns.
        Zazi::Brasq::MessageCoord2i size(nullptr);
        size.mX = width;
        size.mY = height;
        mSystem.GetMessageDispatcher()->MessageSend(Zazi::Brasq::DisplayId::kSizeChanged, &size, nullptr);
    }

    TestSystem mSystem;
    Zazi::Brasq::IModule* mModule = nullptr;
    ITouchscreen* mTouch = nullptr;
    Trace mTrace;
    PointerRecorder mRecorder{&mTrace, ""};
};

TEST_F(TouchScreenTest, PointerIdsGrowAndAreNeverReused) {
    Raw(TouchId::kRawDown, 0xA, 10, 20);
    Raw(TouchId::kRawDown, 0xB, 30, 40);
    Raw(TouchId::kRawUp, 0xA, 11, 21);
    // The key is the same as before, yet the new touch gets id 3: a key stands for a pointer just
    // while the finger is down.
    Raw(TouchId::kRawDown, 0xA, 50, 60);
    EXPECT_EQ(Pump(), (Trace{"down 1 10 20", "down 2 30 40", "up 1 11 21", "down 3 50 60"}));
    EXPECT_EQ(mTouch->GetPointerCount(), 2u);
    EXPECT_TRUE(mTouch->IsPointerDown(3));
    EXPECT_FALSE(mTouch->IsPointerDown(1));
    float x = -1;
    float y = -1;
    // A failed lookup leaves x as it was, hence the -1.
    EXPECT_FALSE(mTouch->GetPointerPosition(1, &x, &y));
    EXPECT_EQ(x, -1);
    EXPECT_TRUE(mTouch->GetPointerPosition(2, &x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST_F(TouchScreenTest, MovesSendOnlyChangesAndAnUnknownKeyStartsAPointer) {
    Raw(TouchId::kRawMove, 0xC, 5, 5);  // never went down: a new pointer
    Raw(TouchId::kRawMove, 0xC, 5, 5);  // same place: nothing
    Raw(TouchId::kRawMove, 0xC, 7, 5);
    Raw(TouchId::kRawUp, 0xD, 1, 1);      // not down: ignored
    Raw(TouchId::kRawCancel, 0xC, 8, 9);  // one touch cancelled at the reported place
    EXPECT_EQ(Pump(), (Trace{"down 1 5 5", "move 1 7 5", "cancel 1 8 9"}));
}

TEST_F(TouchScreenTest, RawTouchesFromAnotherSourceAreIgnored) {
    Raw(TouchId::kRawDown, 0xA, 10, 20, 999);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(mTouch->GetPointerCount(), 0u);
}

TEST_F(TouchScreenTest, JumpRuleSplitsAFarMoveIntoUpAndNewDown) {
    // Distance is the horizontal plus the vertical step, and only more than the threshold counts
    // as a jump. The old pointer is lifted at its last known place, (105, 105), and a new one with
    // id 2 starts at the new place.
    mTouch->SetJumpThreshold(10);
    Raw(TouchId::kRawDown, 0xA, 100, 100);
    Raw(TouchId::kRawMove, 0xA, 105, 105);  // 10: still a move
    Raw(TouchId::kRawMove, 0xA, 111, 110);  // 6 + 5 = 11: a jump
    Raw(TouchId::kRawMove, 0xA, 112, 110);
    EXPECT_EQ(Pump(), (Trace{"down 1 100 100", "move 1 105 105", "up 1 105 105", "down 2 111 110", "move 2 112 110"}));
    // A negative threshold switches the rule off, so even this long way stays a move.
    mTouch->SetJumpThreshold(-1);
    Raw(TouchId::kRawMove, 0xA, 500, 500);
    EXPECT_EQ(Pump(), (Trace{"move 2 500 500"}));
}

TEST_F(TouchScreenTest, OrientationTurnsPositions) {
    SendSize(640, 960);
    // With x = 10, y = 20, width 640 and height 960, code 2 gives (y, 639 - x) = (20, 629), code 4
    // gives (639 - x, 959 - y) = (629, 939) and code 8 gives (959 - y, x) = (939, 10). Codes 1 and
    // 16 leave the point alone. The %d is filled with the pointer id.
    struct Case {
        int32_t mOrientation;
        const char* mDown;
    };
    // (10, 20) on a 640 x 960 surface.
    const Case cases[] = {{1, "down %d 10 20"}, {2, "down %d 20 629"}, {4, "down %d 629 939"}, {8, "down %d 939 10"},
                          {16, "down %d 10 20"}};
    // Each round uses up one id, so the five cases take 1 to 5 and the next pointer is 6.
    int32_t id = 0;
    for (const Case& c : cases) {
        mTouch->SetOrientation(c.mOrientation);
        Raw(TouchId::kRawDown, 0xA, 10, 20);
        Raw(TouchId::kRawUp, 0xA, 10, 20);
        const Trace trace = Pump();
        ASSERT_EQ(trace.size(), 2u) << c.mOrientation;
        char expected[64];
        std::snprintf(expected, sizeof(expected), c.mDown, ++id);
        EXPECT_EQ(trace[0], expected) << c.mOrientation;
    }
    mTouch->SetOrientation(4);
    Raw(TouchId::kRawDown, 0xB, 0, 0);
    EXPECT_EQ(Pump(), (Trace{"down 6 639 959"}));
    // A new orientation code cancels the pointers first.
    mTouch->SetOrientation(1);
    EXPECT_EQ(mTrace, (Trace{"cancel 6 639 959"}));
}

TEST_F(TouchScreenTest, SizeChangeCancelsInIdOrderOnceAndStoresTheSize) {
    SendSize(640, 1136);
    // Ids follow the order of arrival, so 0xC is 1, 0xA is 2 and 0xB is 3; the cancels below come
    // in that order and not by key. Pointer 1 is cancelled where it last moved, at (4, 4).
    Raw(TouchId::kRawDown, 0xC, 3, 3);
    Raw(TouchId::kRawDown, 0xA, 1, 1);
    Raw(TouchId::kRawDown, 0xB, 2, 2);
    Raw(TouchId::kRawMove, 0xC, 4, 4);
    Pump();
    SendSize(1136, 640);
    EXPECT_EQ(mTrace, (Trace{"cancel 1 4 4", "cancel 2 1 1", "cancel 3 2 2"}));
    mTrace.clear();
    SendSize(1136, 640);
    EXPECT_TRUE(mTrace.empty());
    float width = 0;
    float height = 0;
    mTouch->GetSurfaceSize(&width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
}

TEST_F(TouchScreenTest, CancelAllAndDisplayOrientationDropEveryPointer) {
    Raw(TouchId::kRawDown, 0xA, 1, 1);
    Raw(TouchId::kRawDown, 0xB, 2, 2);
    // The zeros are not used as a position: the pointers are cancelled where they last were.
    Raw(TouchId::kRawCancelAll, 0, 0, 0);
    Raw(TouchId::kRawMove, 0xB, 9, 9);  // forgotten by the cancel: a new pointer
    EXPECT_EQ(Pump(), (Trace{"down 1 1 1", "down 2 2 2", "cancel 1 1 1", "cancel 2 2 2", "down 3 9 9"}));
    Zazi::Brasq::MessageOrientation orientation(nullptr);
    mSystem.GetMessageDispatcher()->MessageSend(Zazi::Brasq::DisplayId::kOrientationChanged, &orientation, nullptr);
    EXPECT_EQ(mTrace, (Trace{"cancel 3 9 9"}));
}

TEST_F(TouchScreenTest, SuspensionCancelsAndUsesUpIdsWithoutEvents) {
    Raw(TouchId::kRawDown, 0xA, 1, 1);
    Raw(TouchId::kRawDown, 0xB, 2, 2);
    Pump();
    mSystem.GetMessageDispatcher()->MessagePost(MessageId::kResigningActive, nullptr, 0, nullptr);
    EXPECT_EQ(Pump(), (Trace{"cancel 1 1 1", "cancel 2 2 2"}));
    // Touches during the suspension raise no events and are not counted, but they still use up ids
    // 3 and 4, so the first one afterwards is 5.
    Raw(TouchId::kRawDown, 0xC, 3, 3);
    Raw(TouchId::kRawDown, 0xD, 4, 4);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(mTouch->GetPointerCount(), 0u);
    mSystem.GetMessageDispatcher()->MessagePost(MessageId::kBecameActive, nullptr, 0, nullptr);
    Raw(TouchId::kRawDown, 0xE, 5, 5);
    EXPECT_EQ(Pump(), (Trace{"down 5 5 5"}));
}

TEST_F(TouchScreenTest, ProcessedMessagesCarryThePointer) {
    struct Seen : Zazi::Messaging::IHandler {
        // The handler is added just for the four pointer messages, so the cast needs no check of
        // the id.
        bool HandleMessage(unsigned int id, void* data) override {
            const auto* pointer = static_cast<const MessagePointer*>(data);
            char line[64];
            std::snprintf(line, sizeof(line), "%s %u %d %g %g", Hex(id).c_str(), pointer->mPointerId,
                          pointer->mSourceModuleId, pointer->mX, pointer->mY);
            mLines.push_back(line);
            return true;
        }
        Trace mLines;
    } seen;
    auto* server = mSystem.GetMessageDispatcher();
    for (uint32_t id : {TouchId::kPointerDown, TouchId::kPointerMove, TouchId::kPointerUp, TouchId::kPointerCancel})
        server->AddHandler(&seen, id, false, 0);
    Raw(TouchId::kRawDown, 0xA, 1, 2);
    Raw(TouchId::kRawMove, 0xA, 3, 4);
    Raw(TouchId::kRawUp, 0xA, 5, 6);
    Raw(TouchId::kRawDown, 0xB, 7, 8);
    // Pointer 2 is cancelled at its last place, (7, 8). Like the other processed messages, this
    // one carries the pointer id and module id 1000 instead of the raw key.
    Raw(TouchId::kRawCancelAll, 0, 0, 0);
    Pump();
    server->RemoveHandlerFromAll(&seen);
    EXPECT_EQ(seen.mLines, (Trace{"0x6010F 1 1000 1 2", "0x4010F 1 1000 3 4", "0x8010F 1 1000 5 6",
                                  "0x6010F 2 1000 7 8", "0x10F 2 1000 7 8"}));
}

TEST_F(TouchScreenTest, ListenerRemovingItselfDuringUpIsNotCalledAgain) {
    PointerRecorder leaving(&mTrace, "b:");
    PointerRecorder staying(&mTrace, "c:");
    leaving.mRemoveOnUp = true;
    mTouch->AddPointerListener(&leaving);
    mTouch->AddPointerListener(&staying);
    mTouch->AddPointerListener(&staying);  // once only
    // Listeners are called in the order they were added. When "b:" leaves during the up, "c:"
    // behind it must still get its own, and the second down reaches just two listeners.
    Raw(TouchId::kRawDown, 0xA, 1, 1);
    Raw(TouchId::kRawUp, 0xA, 1, 1);
    Raw(TouchId::kRawDown, 0xA, 2, 2);
    EXPECT_EQ(Pump(), (Trace{"down 1 1 1", "b:down 1 1 1", "c:down 1 1 1", "up 1 1 1", "b:up 1 1 1", "c:up 1 1 1",
                             "down 2 2 2", "c:down 2 2 2"}));
    // It is local and still listed, so it must leave before it goes out of scope; the other one
    // has already left by itself.
    mTouch->RemovePointerListener(&staying);
}

TEST_F(TouchScreenTest, RectQueriesAreInclusive) {
    Raw(TouchId::kRawDown, 0xA, 10, 20);
    Pump();
    // A rectangle of zero size at the pointer's own place still contains it, since both edges
    // count. Pointer 2 does not exist, so no rectangle holds it.
    EXPECT_TRUE(mTouch->IsPointerInRect(1, 10, 20, 10, 20));
    EXPECT_FALSE(mTouch->IsPointerInRect(1, 11, 20, 30, 30));
    EXPECT_FALSE(mTouch->IsPointerInRect(2, 0, 0, 100, 100));
    EXPECT_TRUE(mTouch->IsAnyPointerInRect(0, 0, 10, 20));
    EXPECT_FALSE(mTouch->IsAnyPointerInRect(0, 0, 9, 20));
    EXPECT_EQ(mTouch->GetMaxPointerCount(), 5);
}

TEST(TouchScreenRegistration, NoTouchScreenMeansNoModule) {
    TestSystem system;
    ASSERT_TRUE(system.Init(nullptr));
    ASSERT_TRUE(system.Start());
    system.GetProperties().SetString("sys.touchScreenCount", "0");
    Zazi::Brasq::TouchScreenLinux::Register();
    EXPECT_EQ(system.GetModuleManager()->CreateModuleById(TouchId::kModuleId, 0), nullptr);
    system.Shutdown();
}

} // namespace
