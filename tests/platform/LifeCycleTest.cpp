/*
 * Sends raw life cycle, frame, memory and key messages through the server and checks what is
 * announced in return. Messages and listener calls are written to one shared trace, so the
 * expected lists also fix their order. In these traces an announcement has the id of its raw
 * message plus 0x100, as 0x40007 leads to 0x40107, and precedes the matching listener call. The
 * first fixture runs a life cycle of its own on a system that is initialised but not started. The
 * second starts the system with a test game and exercises the application's handlers.
 */
#include "PlatformFixture.h"

#include "data/io/AppFolders.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace PlatformTest;
using Zazi::Brasq::ILifeCycle;
using Zazi::Brasq::LifeCycle;
namespace MessageId = Zazi::Brasq::MessageId;

// A life cycle on a platform server of its own, with every message and listener call traced.
class LifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSystem.Init(nullptr));
        mServer = mSystem.GetMessageDispatcher();
        mTracer.Attach(mServer);
    }
    void TearDown() override {
        // The life cycle was given the system and its allocator, so it is shut down while both
        // still work.
        mLifeCycle.Shutdown();
        mTracer.Detach(mServer);
        mSystem.Shutdown();
    }

    // Starts the life cycle and forgets the start-up trace.
    void StartUp() {
        // The listener is added after Init and so misses the start-up calls. Clearing the trace
        // then removes the messages of start-up.
        mLifeCycle.Init(&mSystem, mSystem.GetAllocator());
        mLifeCycle.AddListener(&mListener);
        mTrace.clear();
    }

    // Posts the raw ids as the host does and runs one queue pass.
    Trace Run(std::initializer_list<uint32_t> ids) {
        mTrace.clear();
        // All ids are queued before the single pass. An announcement still appears in the trace
        // before the next raw id, which shows that it is sent at once and not put at the end of
        // the queue.
        for (uint32_t id : ids) mServer->MessagePost(id);
        mServer->ProcessQueue();
        return mTrace;
    }

    TestSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    // Declared before the tracer and the listener, which hold its address: members are destroyed
    // in reverse order, so the trace outlives them. For the same reason the life cycle, declared
    // last, goes before the listener it may still know.
    Trace mTrace;
    MessageTracer mTracer{&mTrace};
    LifeCycleRecorder mListener{&mTrace, "L"};
    LifeCycle mLifeCycle;
};

// The listener is added before Init here, to catch the start-up calls. No queue pass lies between
// Init and the checks, so the whole way from created to active has to happen inside Init.
TEST_F(LifeCycleTest, StartUpAnnouncesInitialisedForegroundActiveAtOnce) {
    mLifeCycle.AddListener(&mListener);
    EXPECT_EQ(mLifeCycle.GetState(), ILifeCycle::kStateCreated);
    mLifeCycle.Init(&mSystem, mSystem.GetAllocator());
    EXPECT_EQ(mLifeCycle.GetState(), ILifeCycle::kStateActive);
    EXPECT_EQ(mTrace, (Trace{"msg 0xA0007", "msg 0xA0107", "L initialised", "msg 0x80107", "L foreground",
                             "msg 0x20107", "L active"}));
    // A second start-up is ignored.
    EXPECT_EQ(Run({MessageId::kStartUp}), (Trace{"msg 0xA0007"}));
}

TEST_F(LifeCycleTest, BeforeStartUpOnlyTheStartUpIdCounts) {
    mLifeCycle.AddListener(&mListener);
    for (uint32_t id : {MessageId::kBecameActive, MessageId::kStopRequest, MessageId::kEnteredBackground}) {
        // Calls the handler directly, because the life cycle has not been initialised on a server
        // yet.
        mLifeCycle.HandleLifeCycleMessage(id, nullptr);
        EXPECT_EQ(mLifeCycle.GetState(), ILifeCycle::kStateCreated) << id;
    }
    EXPECT_TRUE(mTrace.empty());
}

struct Script {
    const char* mName;
    std::vector<uint32_t> mBefore;  // run first, trace not checked
    std::vector<uint32_t> mIds;
    Trace mExpected;
    // In the scripts below, 1 is the state after a stop, 3 the background and 5 active.
    int32_t mFinalState;
};

// LifeCycleTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class LifeCycleScriptTest : public LifeCycleTest, public ::testing::WithParamInterface<Script> {};

TEST_P(LifeCycleScriptTest, AnnouncesTheTransitionsOfEachScript) {
    const Script& script = GetParam();
    StartUp();
    // Each preparing id gets a queue pass of its own, whereas the ids under test share one pass.
    for (uint32_t id : script.mBefore) Run({id});
    mTrace.clear();
    for (uint32_t id : script.mIds) mServer->MessagePost(id);
    mServer->ProcessQueue();
    EXPECT_EQ(mTrace, script.mExpected);
    EXPECT_EQ(mLifeCycle.GetState(), script.mFinalState);
}

// Going down, skipped states are filled in: 0x60007 while active announces inactive and then
// background, and 0x7 while active adds stopped after those two. Going up, they are not: 0x20007
// in the background leads straight to active, and the 0x80007 that follows announces nothing. An
// ignored id still shows as its raw "msg" entry, because the tracer sees every message.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LifeCycleScriptTest,
    ::testing::Values(
        Script{"Home", {}, {0x40007, 0x60007},
               {"msg 0x40007", "msg 0x40107", "L inactive", "msg 0x60007", "msg 0x60107", "L background"}, 3},
        Script{"Return", {0x40007, 0x60007}, {0x80007, 0x20007},
               {"msg 0x80007", "msg 0x80107", "L foreground", "msg 0x20007", "msg 0x20107", "L active"}, 5},
        Script{"TwoActivationsAnnounceOnce", {0x40007}, {0x20007, 0x20007},
               {"msg 0x20007", "msg 0x20107", "L active", "msg 0x20007"}, 5},
        Script{"DeactivationInBackgroundIsIgnored", {0x60007}, {0x40007}, {"msg 0x40007"}, 3},
        Script{"BackgroundStraightAfterStartUp", {}, {0x60007},
               {"msg 0x60007", "msg 0x40107", "L inactive", "msg 0x60107", "L background"}, 3},
        Script{"AdvertisementThenActivation", {}, {0x40007, 0x60007, 0x20007, 0x80007},
               {"msg 0x40007", "msg 0x40107", "L inactive", "msg 0x60007", "msg 0x60107", "L background",
                "msg 0x20007", "msg 0x20107", "L active", "msg 0x80007"},
               5},
        Script{"StopFromActive", {}, {0x7},
               {"msg 0x7", "msg 0x40107", "L inactive", "msg 0x60107", "L background", "msg 0x107", "L stopped"}, 1},
        Script{"StopFromBackground", {0x60007}, {0x7}, {"msg 0x7", "msg 0x107", "L stopped"}, 1},
        Script{"NothingAfterStop", {0x7}, {0x20007, 0x80007, 0xA0007, 0x7},
               {"msg 0x20007", "msg 0x80007", "msg 0xA0007", "msg 0x7"}, 1}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.mName); });

class SelfRemovingListener : public LifeCycleRecorder {
public:
    SelfRemovingListener(Trace* trace, LifeCycle* lifeCycle) : LifeCycleRecorder(trace, "S"), mLifeCycle(lifeCycle) {}
    void OnLifeCycleInactive() override {
        // Records the call before leaving the list, so the trace shows that the listener was
        // reached once.
        LifeCycleRecorder::OnLifeCycleInactive();
        mLifeCycle->RemoveListener(this);
    }

private:
    LifeCycle* mLifeCycle;
};

// A single 0x60007 while active causes two announcements. S removes itself during the first, yet
// Z, which comes after it, must not be skipped in that same round. In the second, only Z is left
// to call.
TEST_F(LifeCycleTest, ListenerRemovedDuringAnAnnouncementIsSkippedAfterwards) {
    StartUp();
    SelfRemovingListener self(&mTrace, &mLifeCycle);
    LifeCycleRecorder last(&mTrace, "Z");
    mLifeCycle.RemoveListener(&mListener);
    mLifeCycle.AddListener(&self);
    mLifeCycle.AddListener(&last);
    EXPECT_EQ(Run({0x60007}), (Trace{"msg 0x60007", "msg 0x40107", "S inactive", "Z inactive", "msg 0x60107",
                                     "Z background"}));
}

// Key 24 makes the variant ignore one deactivation; the second one takes effect. Key 30 has no
// such result. The fixture's own life cycle is never initialised here, so the states checked
// belong to the variant alone.
TEST_F(LifeCycleTest, VolumeKeyVariantIgnoresTheDeactivationAfterAVolumeKey) {
    Zazi::Brasq::LifeCycleIgnoreVolumeMessage variant;
    variant.Init(&mSystem, mSystem.GetAllocator());
    // A stack object will do, because MessageSend delivers before it returns and nothing is left
    // in the queue pointing to it.
    Zazi::Brasq::MessageKeyData key;
    key.mKeyCode = 24;
    mServer->MessageSend(MessageId::kRawKeyDown, &key);
    mServer->MessageSend(MessageId::kResigningActive);
    EXPECT_EQ(variant.GetState(), ILifeCycle::kStateActive);
    mServer->MessageSend(MessageId::kResigningActive);  // only the next one is ignored
    EXPECT_EQ(variant.GetState(), ILifeCycle::kStateInactive);
    // Back to active first, or the last check would find the inactive state left from the previous
    // step.
    mServer->MessageSend(MessageId::kBecameActive);
    key.mKeyCode = 30;
    mServer->MessageSend(MessageId::kRawKeyDown, &key);
    mServer->MessageSend(MessageId::kResigningActive);
    EXPECT_EQ(variant.GetState(), ILifeCycle::kStateInactive);
    // The variant is a local and has to be shut down before it goes out of scope, while the server
    // is still running.
    variant.Shutdown();
}

// The application module's handlers, through a started system and its test game.
class ApplicationHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        gGameRecord = GameRecord{};
        // The record is global and points into this fixture. TearDown resets it so that it does
        // not keep the address of a destroyed trace.
        gGameRecord.mTrace = &mTrace;
        mSystem.SetGameModuleRegistrar(&TestGameModule::Register);
        ASSERT_TRUE(mSystem.Init(nullptr));
        ASSERT_TRUE(mSystem.Start());
        mServer = mSystem.GetMessageDispatcher();
        mServer->ProcessQueue();
        mGame = static_cast<Zazi::Brasq::IApplication*>(mSystem.GetModuleManager()->CreateModuleById(1000000, 0));
        ASSERT_NE(mGame, nullptr);
        // Attached after start-up, the first queue pass and the creation of the game, so that none
        // of their messages are traced.
        mTracer.Attach(mServer);
        mTrace.clear();
    }
    void TearDown() override {
        mTracer.Detach(mServer);
        mSystem.GetModuleManager()->ReleaseModule(mGame);
        mSystem.Shutdown();
        gGameRecord = GameRecord{};
    }

    // Returns the trace of exactly one frame, dropping whatever was recorded before it.
    Trace Tick() {
        mTrace.clear();
        mServer->MessagePost(MessageId::kFrameTick);
        mServer->ProcessQueue();
        return mTrace;
    }

    TestSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    Zazi::Brasq::IApplication* mGame = nullptr;
    Trace mTrace;
    MessageTracer mTracer{&mTrace};
};

class UpdateRecorder : public Zazi::Brasq::IUpdateListener {
public:
    UpdateRecorder(Trace* trace, std::string name) : mTrace(trace), mName(std::move(name)) {}
    void OnUpdate(Zazi::Brasq::IApplication* application) override {
        mTrace->push_back(mName + " update");
        // Calling an empty std::function throws, so recorders without an action skip it.
        if (mAction) mAction(application);
    }
    std::function<void(Zazi::Brasq::IApplication*)> mAction;

private:
    Trace* mTrace;
    std::string mName;
};

TEST_F(ApplicationHandlersTest, FrameTickUpdatesEveryListenerOutsideTheBackground) {
    UpdateRecorder added(&mTrace, "added");
    UpdateRecorder adder(&mTrace, "adder");
    // Changes the listener list while it is being walked, so the walk has to cope with a list that
    // grows under it.
    adder.mAction = [&](Zazi::Brasq::IApplication* application) { application->AddUpdateListener(&added); };
    mGame->AddUpdateListener(&adder);
    // A listener added during the pass is called in the same frame.
    EXPECT_EQ(Tick(), (Trace{"msg 0x11", "msg 0x111", "game update", "adder update", "added update"}));

    // Both are removed, since the adder would otherwise add the other again on every tick and
    // appear in the traces below.
    mGame->RemoveUpdateListener(&adder);
    mGame->RemoveUpdateListener(&added);
    mServer->MessagePost(MessageId::kEnteredBackground);
    mServer->ProcessQueue();
    EXPECT_EQ(Tick(), (Trace{"msg 0x11"}));  // no update in the background
    mServer->MessagePost(MessageId::kEnteringForeground);
    mServer->ProcessQueue();
    EXPECT_EQ(Tick(), (Trace{"msg 0x11", "msg 0x111", "game update"}));  // inactive still updates
}

class MemoryRecorder : public Zazi::Brasq::IMemoryListener {
public:
    explicit MemoryRecorder(Trace* trace) : mTrace(trace) {}
    void OnLowMemory(Zazi::Brasq::IApplication*) override { mTrace->push_back("low memory"); }

private:
    Trace* mTrace;
};

// The raw 0xB is announced as 0x10B before the listener is called.
TEST_F(ApplicationHandlersTest, MemoryWarningReachesMemoryListeners) {
    MemoryRecorder memory(&mTrace);
    mGame->AddMemoryListener(&memory);
    mServer->MessagePost(MessageId::kMemoryWarning);
    mServer->ProcessQueue();
    EXPECT_EQ(mTrace, (Trace{"msg 0xB", "msg 0x10B", "low memory"}));
    mGame->RemoveMemoryListener(&memory);
}

TEST_F(ApplicationHandlersTest, ApplicationAnswersVersionAndTimeFromTheSystem) {
    // Without the property the version code is -1. The values set below are found although the
    // game already exists, so they are read at each call and not stored at creation.
    EXPECT_EQ(mGame->GetApplicationVersionCode(), -1);
    mSystem.GetProperties().SetInt("sys.applicationVersionCode", 361);
    mSystem.GetProperties().SetString("sys.applicationVersion", "3.6.1");
    EXPECT_EQ(mGame->GetApplicationVersionCode(), 361);
    EXPECT_STREQ(mGame->GetApplicationVersion(), "3.6.1");
    EXPECT_EQ(mGame->GetLifeCycle(), mSystem.GetLifeCycle());
    EXPECT_FALSE(mGame->HandlesSystemKey());
    EXPECT_GT(mGame->GetTime(), 0u);
    // A second initialisation makes no second set of handlers: one update per tick.
    auto* game = static_cast<Zazi::Brasq::Application*>(mGame);
    game->Init(&mSystem, game->GetModuleInfo(), mSystem.GetAllocator());
    EXPECT_EQ(Tick(), (Trace{"msg 0x11", "msg 0x111", "game update"}));
}

// The same key is sent twice, first while inactive, where the system must keep running, then while
// active, where it stops with exit code 0.
TEST_F(ApplicationHandlersTest, SystemKeyQuitsOnlyWhileActive) {
    mServer->MessagePost(MessageId::kResigningActive);
    mServer->ProcessQueue();
    mServer->MessageSend(MessageId::kSystemKey);
    // Gives a quit that was only queued the chance to act, so that IsRunning is not checked too
    // early.
    mServer->ProcessQueue();
    EXPECT_TRUE(mSystem.IsRunning());
    mServer->MessagePost(MessageId::kBecameActive);
    mServer->ProcessQueue();
    mServer->MessageSend(MessageId::kSystemKey);
    mServer->ProcessQueue();
    EXPECT_FALSE(mSystem.IsRunning());
    EXPECT_EQ(mSystem.GetExitCode(), 0);
}

} // namespace
