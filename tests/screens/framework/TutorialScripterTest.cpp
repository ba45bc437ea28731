// The scripter that plays a tutorial flow's steps on a screen, and the flow that owns them: steps
// run in order after their message and their delay in game time, a screen's own message ids stay
// its own, an absent server's step is skipped, and a flow that goes away while two screens play
// it leaves neither holding a step (the sanitizers see any step used after its flow).
#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::Scripting::FTUEFlow;
using Zazi::RivoriApp::Scripting::IFTUEScripter;
using Zazi::RivoriApp::Scripting::MenuFTUEScript;

// A screen that plays steps; like the real ones it passes its messages to its scripter first.
class ScriptedScreen : public IFTUEScripter {
public:
    // The base sees each message first and its answer is kept as a count in mReleased. The return
    // is false either way, so a test reads a release from the counter. A body that runs during the
    // base's call runs before either counter goes up.
    bool HandleMessage(unsigned int id, void* data) override {
        if (IFTUEScripter::HandleMessage(id, data)) ++mReleased;
        ++mHeard;
        return false;
    }
    int mReleased = 0;
    int mHeard = 0;
};

// A flow whose steps a test adds.
class RecordedFlow : public FTUEFlow {
public:
    // The list is borrowed: it belongs to the fixture, which outlives the flows its tests create.
    explicit RecordedFlow(std::vector<std::string>* ran) : mRan(ran) {}
    void Step(const char* screen, const char* name, int eventId = MenuFTUEScript::kNoEvent, int server = MenuFTUEScript::kGameServer,
              float delay = 0) {
        // The body captures the list's pointer and its own copy of the name, not the flow, so
        // running it reads nothing from the flow object.
        std::vector<std::string>* ran = mRan;
        const std::string label = name;
        AddScriptWithDelay(screen, eventId, server, delay, [ran, label] { ran->push_back(label); });
    }
    // Takes any body, for a step that does more than record its name, such as one that deletes its
    // flow.
    void Plain(const char* screen, int eventId, std::function<void()> body) { AddScript(screen, eventId, MenuFTUEScript::kGameServer, std::move(body)); }
    std::vector<std::string>* mRan;
};

// The test framework builds a new fixture for each test, so the record, the clock and the servers
// start afresh every time.
class TutorialScripterTest : public ::testing::Test {
protected:
    TutorialScripterTest() {
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, 1);
    }
    // Runs after the test's own screens and flows are gone, so those can still reach the servers
    // and game time while they are destroyed. The engine's server goes too, because one left
    // behind would break the next test that expects it absent.
    ~TutorialScripterTest() override {
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::RivoriCore::EngineMessaging::DestroyServer();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    static Zazi::Messaging::Server* Game() { return Zazi::GameFoundation::GameMessaging::GetServer(); }
    // Game time in steps of 30 ms.
    void Advance(int ms) {
        // Time moves in whole steps, so a length that is no multiple of 30 is rounded up:
        // Advance(2000) makes 67 updates, 2010 ms.
        for (int done = 0; done < ms; done += 30) {
            mNowMs += 30;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 30);
        }
    }
    // Queues all of the screen's steps before starting the first, so steps that wait for nothing
    // can follow each other inside RunNextScript. The flow is not touched after that call, since a
    // body may have deleted it.
    static void Play(IFTUEScripter& scripter, const FTUEFlow& flow, const char* screen) {
        for (MenuFTUEScript* step : flow.GetScriptsFor(screen)) scripter.QueueScript(step);
        scripter.RunNextScript();
    }
    int64_t mNowMs = 1;
    std::vector<std::string> mRan;
};

TEST_F(TutorialScripterTest, TheFlowNumbersItsStepsAndGivesEachScreenItsOwn) {
    RecordedFlow flow(&mRan);
    flow.Step("A", "a1");
    flow.Step("B", "b1");
    // B's step lies between A's two, so A holding ids 1 and 3 shows that the numbering runs over
    // the whole flow and not per screen.
    flow.Step("A", "a2", 955, MenuFTUEScript::kGameServer, -2.0f);
    EXPECT_EQ(flow.GetFinalScreen(), "A");
    ASSERT_EQ(flow.GetScriptsFor("A").size(), 2u);
    ASSERT_EQ(flow.GetScriptsFor("B").size(), 1u);
    EXPECT_EQ(flow.GetScriptsFor("A")[0]->GetId(), 1);
    EXPECT_EQ(flow.GetScriptsFor("B")[0]->GetId(), 2);
    EXPECT_EQ(flow.GetScriptsFor("A")[1]->GetId(), 3);
    EXPECT_EQ(flow.GetScriptsFor("A")[1]->GetDelay(), 0.0f) << "a negative delay is none";
    EXPECT_EQ(flow.GetScriptsFor("A")[1]->GetFlow(), &flow);
    EXPECT_TRUE(flow.HasScriptsFor("A"));
    EXPECT_FALSE(flow.HasScriptsFor("a")) << "names compare byte by byte";
    // A screen the flow doesn't know gets an empty list, so playing it queues nothing.
    EXPECT_TRUE(flow.GetScriptsFor("C").empty());
}

TEST_F(TutorialScripterTest, StepsWithoutMessageOrDelayRunBackToBackInOneCall) {
    RecordedFlow flow(&mRan);
    flow.Step("S", "first");
    flow.Step("S", "second");
    flow.Step("S", "third");
    ScriptedScreen screen;
    Play(screen, flow, "S");
    // No time has been advanced and no message sent: the whole queue ran inside Play.
    EXPECT_EQ(mRan, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(screen.GetCurrentScript(), nullptr);
    EXPECT_EQ(screen.GetQueuedCount(), 0u);
}

TEST_F(TutorialScripterTest, AStepRunsItsDelayAfterItsMessageAndIgnoresTheMessageMeanwhile) {
    RecordedFlow flow(&mRan);
    flow.Step("S", "after", 955, MenuFTUEScript::kGameServer, 0.5f);
    flow.Step("S", "next");
    ScriptedScreen screen;
    Play(screen, flow, "S");
    // The scripter itself registered the screen for 955 when the step became current; the test
    // added no handler.
    EXPECT_TRUE(Game()->IsHandlerRegistered(&screen, 955));
    EXPECT_FALSE(screen.HandleMessage(956, nullptr) && screen.mReleased) << "another id changes nothing";
    EXPECT_EQ(screen.mReleased, 0);
    Game()->MessageSend(955);
    EXPECT_EQ(screen.mReleased, 1);
    EXPECT_FALSE(Game()->IsHandlerRegistered(&screen, 955)) << "the scripter stops listening once released";
    EXPECT_TRUE(screen.IsDelayRunning());
    // The delay is given in seconds and counted in milliseconds: 0.5 becomes 500, untouched until
    // game time moves.
    EXPECT_EQ(screen.GetDelayRemainingMs(), 500);
    EXPECT_TRUE(screen.IsRegistered());
    // A second 955 during the delay is not the step's.
    EXPECT_FALSE(static_cast<IFTUEScripter&>(screen).HandleMessage(955, nullptr));
    Advance(450);
    EXPECT_TRUE(mRan.empty()) << "450 ms of the 500";
    // Two more steps bring the total to 510 ms, past the 500. The second step has neither message
    // nor delay, so it runs in the same update.
    Advance(60);
    EXPECT_EQ(mRan, (std::vector<std::string>{"after", "next"}));
    EXPECT_FALSE(screen.IsRegistered()) << "the scripter leaves game time it joined for the delay";
}

TEST_F(TutorialScripterTest, AMessageTheScreenHandlesItselfKeepsTheScreensRegistration) {
    RecordedFlow flow(&mRan);
    flow.Step("S", "tapped", 440);
    ScriptedScreen screen;
    // The screen joins both the message and game time before the play starts, so the scripter
    // finds them already there and must not remove them when its step is done.
    Game()->AddHandler(&screen, 440, false, 0);
    screen.Register();
    Play(screen, flow, "S");
    Game()->MessageSend(440);
    EXPECT_EQ(mRan, (std::vector<std::string>{"tapped"}));
    EXPECT_TRUE(Game()->IsHandlerRegistered(&screen, 440)) << "the screen's own handler stays";
    EXPECT_TRUE(screen.IsRegistered()) << "the screen's own game time stays";
    Game()->MessageSend(440);
    EXPECT_EQ(mRan.size(), 1u);

    // Stopping the screen's queue leaves its own message ids alone too.
    RecordedFlow later(&mRan);
    // The first step is current and waits on 900, which the scripter registered; the second is
    // still queued behind it on 440, which the screen registered. Stopping must take away only the
    // former.
    later.Step("S", "waits", 900);
    later.Step("S", "queued", 440);
    Play(screen, later, "S");
    screen.StopScripts();
    EXPECT_FALSE(Game()->IsHandlerRegistered(&screen, 900));
    EXPECT_TRUE(Game()->IsHandlerRegistered(&screen, 440));
    EXPECT_TRUE(screen.IsRegistered());
}

TEST_F(TutorialScripterTest, StoppingDuringADelayMeansTheBodyNeverRuns) {
    RecordedFlow flow(&mRan);
    flow.Step("S", "never", MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, 1.0f);
    ScriptedScreen screen;
    Play(screen, flow, "S");
    EXPECT_TRUE(screen.IsDelayRunning());
    Advance(300);
    screen.StopScripts();
    EXPECT_FALSE(screen.IsRegistered());
    Advance(2000);
    // The screen has left game time, so Advance no longer reaches it. This direct call shows that
    // no delay is left inside it either.
    screen.Update(mNowMs, 30);
    EXPECT_TRUE(mRan.empty());
}

TEST_F(TutorialScripterTest, ATouchEndsTheDelayThatWaitsForIt) {
    RecordedFlow flow(&mRan);
    flow.Step("S", "touched", MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, MenuFTUEScript::kUntilTouched);
    ScriptedScreen screen;
    Play(screen, flow, "S");
    // Nearly 25 days in milliseconds, so the 3000 advanced below come nowhere near its end.
    EXPECT_EQ(screen.GetDelayRemainingMs(), 2147483000);
    Advance(3000);
    EXPECT_TRUE(mRan.empty());
    screen.ClearDelay();
    // The body is looked for after one more update, which gives the step a turn to run once its
    // delay is cleared.
    Advance(30);
    EXPECT_EQ(mRan, (std::vector<std::string>{"touched"}));
}

TEST_F(TutorialScripterTest, AStepOnAnAbsentServerIsSkippedAndAnotherNumberWaitsForTheScreen) {
    RecordedFlow flow(&mRan);
    flow.Step("S", "engine", 60008, MenuFTUEScript::kEngineServer);
    flow.Step("S", "forwarded", 77, 5);
    flow.Step("S", "last");
    ScriptedScreen screen;
    ASSERT_EQ(Zazi::RivoriCore::EngineMessaging::GetServer(), nullptr);
    Play(screen, flow, "S");
    EXPECT_TRUE(mRan.empty());
    ASSERT_NE(screen.GetCurrentScript(), nullptr);
    EXPECT_EQ(screen.GetCurrentScript()->GetEventId(), 77) << "the engine's step was skipped";
    EXPECT_FALSE(Game()->IsHandlerRegistered(&screen, 77)) << "server 5 names no server";
    // With no server to deliver it, the message is handed to the screen directly. That releases
    // the second step, and the third follows in the same call.
    screen.HandleMessage(77, nullptr);
    EXPECT_EQ(mRan, (std::vector<std::string>{"forwarded", "last"}));

    // With the engine's server there, its step waits for the engine's message.
    Zazi::RivoriCore::EngineMessaging::CreateServer();
    mRan.clear();
    // The same flow is played a second time. Only the first step runs on the engine's message, as
    // the second waits for 77 again.
    Play(screen, flow, "S");
    EXPECT_TRUE(Zazi::RivoriCore::EngineMessaging::GetServer()->IsHandlerRegistered(&screen, 60008));
    Zazi::RivoriCore::EngineMessaging::Send(60008);
    EXPECT_EQ(mRan, (std::vector<std::string>{"engine"}));
}

TEST_F(TutorialScripterTest, AFlowDeletedWhileTwoScreensPlayItLeavesNeitherHoldingAStep) {
    auto flow = std::make_unique<RecordedFlow>(&mRan);
    flow->Step("Menu", "menu waits", 955, MenuFTUEScript::kGameServer, 0.2f);
    flow->Step("Menu", "menu after");
    flow->Step("Popup", "popup delays", MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, 1.0f);
    flow->Step("Popup", "popup after");
    ScriptedScreen menu;
    ScriptedScreen popup;
    Play(menu, *flow, "Menu");
    Play(popup, *flow, "Popup");
    // Moves the menu's step from waiting for its message to its 200 ms delay, so both screens hold
    // a current step in mid-delay and another in the queue when the flow goes.
    Game()->MessageSend(955);
    EXPECT_TRUE(menu.IsDelayRunning());
    EXPECT_TRUE(popup.IsDelayRunning());
    flow.reset();
    EXPECT_EQ(menu.GetCurrentScript(), nullptr);
    EXPECT_EQ(popup.GetCurrentScript(), nullptr);
    EXPECT_EQ(menu.GetQueuedCount(), 0u);
    EXPECT_EQ(popup.GetQueuedCount(), 0u);
    EXPECT_FALSE(menu.IsRegistered());
    EXPECT_FALSE(popup.IsRegistered());
    // Longer than both delays, 200 and 1000 ms, and the message is then sent again, so a step
    // still held by either screen would show up in the record.
    Advance(2000);
    Game()->MessageSend(955);
    EXPECT_TRUE(mRan.empty());
}

TEST_F(TutorialScripterTest, ABodyThatEndsItsOwnFlowStopsThePlayCleanly) {
    std::unique_ptr<RecordedFlow> flow = std::make_unique<RecordedFlow>(&mRan);
    RecordedFlow* raw = flow.get();
    // The flow is captured by reference so that the body can delete it, and with it the step being
    // run. The record is written first, because the captures may be gone once the flow is.
    raw->Plain("S", MenuFTUEScript::kNoEvent, [&flow, this] {
        mRan.push_back("ends the flow");
        flow.reset();
    });
    raw->Step("S", "never");
    ScriptedScreen screen;
    Play(screen, *raw, "S");
    EXPECT_EQ(mRan, (std::vector<std::string>{"ends the flow"}));
    EXPECT_EQ(screen.GetQueuedCount(), 0u);
}

} // namespace
