// The script runner and its rules: how calls group into rules, when a rule fires (once, all its
// decisions at one evaluation), the script clock with its named events, the decisions on the
// player record and on messages, and the actions on values, properties and messages.
#include "app/DeviceInfo.h"
#include "game/core/EngineMessages.h"
#include "palo/scene/Node.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/IDecision.h"
#include "tutorial/ProfileScriptFactory.h"
#include "tutorial/ScriptActions.h"
#include "tutorial/ScriptDecisions.h"
#include "tutorial/ScriptRule.h"
#include "tutorial/ScriptingManagerBase.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::Scripting;

// A decision whose answer the test sets; it counts how often it was asked and reset.
class AnswerProbe : public IDecision {
public:
    // Both pointers may be null: without a log the probe answers silently, and without a counter
    // its destruction goes uncounted.
    AnswerProbe(bool answer, std::vector<std::string>* log, const char* name, int* destroyed = nullptr)
        : mAnswer(answer), mLog(log), mName(name), mDestroyed(destroyed) {}
    ~AnswerProbe() override {
        if (mDestroyed) ++*mDestroyed;
    }
    // Logs before answering, so the log also shows a decision that was asked and said no.
    bool Check() override {
        if (mLog) mLog->push_back(std::string("ask ") + mName);
        return mAnswer;
    }
    // Leaves mAnswer as it is. A probe set to true is still true after a reset, unlike a decision
    // that remembers a message.
    void Reset() override {
        if (mLog) mLog->push_back(std::string("reset ") + mName);
    }
    bool mAnswer;
    // Borrowed, not owned: the log has to outlive the probe and the rule that holds it.
    std::vector<std::string>* mLog;
    const char* mName;
    int* mDestroyed;
};

// An action that writes its name into the log.
class NameProbe : public IAction {
public:
    // The log must not be null here, because Run writes to it unchecked. The counter may be.
    NameProbe(std::vector<std::string>* log, const char* name, int* destroyed = nullptr)
        : mLog(log), mName(name), mDestroyed(destroyed) {}
    ~NameProbe() override {
        if (mDestroyed) ++*mDestroyed;
    }
    void Run() override { mLog->push_back(std::string("run ") + mName); }
    std::vector<std::string>* mLog;
    const char* mName;
    int* mDestroyed;
};

// The runner as a script uses it; Advance moves the game-time stamp the clock reads.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(nullptr));
        // Gives the game time a first stamp of 1000 before a test makes a runner, since a runner
        // counts the time from its own making.
        TimeManager::GetInstance()->Update(mNowMs, 0);
        // The record for the property decisions: a number, a text, and no Coins, which stands for
        // the missing property.
        JsonSettingsStore::GetInstance()->AddContainer(
            new JsonSettingsStore::Container(u"{\"Level\": 5, \"Name\": \"Ada\", \"Unlocks\": []}", u"PlayerData"));
    }
    void TearDown() override {
        JsonSettingsStore::DestroyInstance();
        TimeManager::DestroyInstance();
        // Runs after each test, including those that never created an engine server.
        Zazi::RivoriCore::EngineMessaging::DestroyServer();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
    }
    // One game-time step of ms, then the script's update.
    void Advance(ScriptingManagerBase& runner, int ms) {
        // Update needs both the new stamp and the length of the step. Moving mNowMs first keeps
        // the two in agreement.
        mNowMs += ms;
        TimeManager::GetInstance()->Update(mNowMs, ms);
        runner.UpdateScript();
    }
    // Reaches the game's server alone. Tests that need the engine's server send to it directly.
    static void Send(uint32_t id, void* data = nullptr) { Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, data); }

    int64_t mNowMs = 1000;
    std::vector<std::string> mLog;
};

using Log = std::vector<std::string>;

// Decisions are asked in order and the asking stops at the first no, but the reset then goes to
// all of them. With A false and B true the log reads ask A, reset A, reset B.
TEST_F(ScriptRunnerTest, ARuleRunsItsActionsOnlyWhenEveryDecisionHoldsAndForgetsOtherwise) {
    struct Case {
        const char* name;
        std::vector<bool> answers;
        Log expected;
        bool fired;
    };
    const Case cases[] = {
        {"no decisions: the actions run at the first evaluation", {}, {"run X", "run Y"}, true},
        {"all hold", {true, true}, {"ask A", "ask B", "run X", "run Y"}, true},
        {"the second fails: nothing runs and both are reset",
         {true, false},
         {"ask A", "ask B", "reset A", "reset B"},
         false},
        {"the first fails: the second is not asked", {false, true}, {"ask A", "reset A", "reset B"}, false},
    };
    const char* const names[] = {"A", "B"};
    for (const Case& c : cases) {
        Log log;
        ScriptRule rule;
        // The rule takes over the new probes, so nothing is deleted here.
        for (size_t i = 0; i < c.answers.size(); ++i) rule.AddDecision(new AnswerProbe(c.answers[i], &log, names[i]));
        rule.AddAction(new NameProbe(&log, "X"));
        rule.AddAction(new NameProbe(&log, "Y"));
        // Evaluate's result and IsFired have to agree: the first tells of this evaluation, the
        // second is what the rule remembers.
        EXPECT_EQ(rule.Evaluate(), c.fired) << c.name;
        EXPECT_EQ(rule.IsFired(), c.fired) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(ScriptRunnerTest, ARuleOwnsItsDecisionsAndActions) {
    int destroyed = 0;
    {
        // The inner scope ends the rule's life before the count is checked.
        ScriptRule rule;
        for (const char* name : {"A", "B", "C"}) rule.AddDecision(new AnswerProbe(true, nullptr, name, &destroyed));
        for (const char* name : {"X", "Y"}) rule.AddAction(new NameProbe(&mLog, name, &destroyed));
        // Lives on the stack and is never added, as the rule would delete it. It has no counter,
        // so it does not disturb the total.
        AnswerProbe outsider(true, nullptr, "D");
        EXPECT_FALSE(rule.HasDecision(&outsider));
    }
    // Three decisions and two actions, each destroyed exactly once.
    EXPECT_EQ(destroyed, 5);
}

TEST_F(ScriptRunnerTest, ADecisionAfterAnActionBeginsTheNextRule) {
    ScriptingManagerBase runner;
    // A, B, X, Y, C, Z: two rules, the first with two decisions and two actions.
    runner.AddDecision(new AnswerProbe(false, &mLog, "A"));
    runner.AddDecision(new AnswerProbe(true, &mLog, "B"));
    runner.AddAction(new NameProbe(&mLog, "X"));
    runner.AddAction(new NameProbe(&mLog, "Y"));
    runner.AddDecision(new AnswerProbe(true, &mLog, "C"));
    runner.AddAction(new NameProbe(&mLog, "Z"));
    // An ASSERT, since GetRule(1) below needs the second rule to exist.
    ASSERT_EQ(runner.GetRuleCount(), 2u);
    EXPECT_EQ(runner.GetRule(0)->GetDecisionCount(), 2u);
    EXPECT_EQ(runner.GetRule(0)->GetActionCount(), 2u);
    EXPECT_EQ(runner.GetRule(1)->GetDecisionCount(), 1u);
    EXPECT_EQ(runner.GetRule(1)->GetActionCount(), 1u);
    // Rules are evaluated on every update even before the runner is started; a rule fires once.
    runner.UpdateScript();
    runner.UpdateScript();
    // Two updates, yet Z runs once: its rule is done after firing. The first rule never fires
    // because A says no, so it is tried again at each update, which is why A is asked twice.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "run Z"), 1);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "run X"), 0);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "ask A"), 2);
}

// Without an earlier decision the action gets a rule with no conditions, which holds at its first
// evaluation.
TEST_F(ScriptRunnerTest, AnActionWithNoRuleStartsOneThatFires) {
    ScriptingManagerBase runner;
    runner.AddAction(new NameProbe(&mLog, "X"));
    ASSERT_EQ(runner.GetRuleCount(), 1u);
    runner.UpdateScript();
    EXPECT_EQ(mLog, Log{"run X"});
}

// The comparison is strict. With a delay of 90, three steps of 30 bring the clock to 90, which is
// not past it; the fourth brings it to 120, and the event comes due.
TEST_F(ScriptRunnerTest, NamedEventsComeDueStrictlyAfterTheirTimeOnTheScriptClock) {
    struct Case {
        const char* name;
        int delayMs;
        std::vector<int> steps; // game-time steps after the event was set
        bool paused;
        bool raised;
    };
    const Case cases[] = {
        {"a delay of 0 needs the clock to move once", 0, {}, false, false},
        {"a delay of 0 comes due at the first step", 0, {30}, false, true},
        {"exactly at its time it is not yet due", 90, {30, 30, 30}, false, false},
        {"one step past its time it is", 90, {30, 30, 30, 30}, false, true},
        {"while paused the clock stands", 30, {30, 30, 30}, true, false},
    };
    for (const Case& c : cases) {
        ScriptingManagerBase runner;
        runner.Start();
        runner.SetPaused(c.paused);
        runner.IfDelayExpired(u"go");
        runner.AddAction(new NameProbe(&mLog, c.name));
        // Adds a second action to the same rule, one that sets another event. The event "go" is
        // set directly on the next line, at clock 0, so its due time equals its delay.
        runner.DoSetDelay(u"armed", 0);
        runner.RaiseEventAfter(u"go", c.delayMs);
        // The log belongs to the fixture and still holds the previous case's entry.
        mLog.clear();
        for (int step : c.steps) Advance(runner, step);
        // With no steps there would be no update at all, and the case would pass without having
        // evaluated anything.
        if (c.steps.empty()) runner.UpdateScript();
        // The event and the rule waiting for it are checked apart, so a failure shows which of the
        // two went wrong.
        EXPECT_EQ(runner.IsEventRaised(u"go"), c.raised) << c.name;
        EXPECT_EQ(!mLog.empty(), c.raised) << c.name;
    }
}

TEST_F(ScriptRunnerTest, TheClockRunsOnlyOnceStartedAndStandsWhilePaused) {
    ScriptingManagerBase runner;
    Advance(runner, 100);
    // The step before Start does not move the script clock, but its time is not lost: the first
    // started update counts 100 from before and 100 of its own, which makes 200.
    EXPECT_EQ(runner.GetClockMs(), 0);
    runner.Start();
    // The first started update counts the game time since the runner was made.
    Advance(runner, 100);
    EXPECT_EQ(runner.GetClockMs(), 200);
    runner.SetPaused(true);
    Advance(runner, 100);
    // The 100 that passed during the pause are not added.
    EXPECT_EQ(runner.GetClockMs(), 200);
    // A paused script still fires the rules whose decisions hold.
    runner.IfTrue();
    runner.AddAction(new NameProbe(&mLog, "X"));
    Advance(runner, 30);
    EXPECT_EQ(mLog, Log{"run X"});
    // Reset leaves the clock and the pause flag.
    runner.Reset();
    // Reset drops the rules and the started flag, so a runner used again needs new rules and
    // another Start.
    EXPECT_FALSE(runner.IsStarted());
    EXPECT_EQ(runner.GetRuleCount(), 0u);
    EXPECT_EQ(runner.GetClockMs(), 200);
    EXPECT_TRUE(runner.IsPaused());
}

TEST_F(ScriptRunnerTest, AMessageThatComesBeforeTheDelayIsForgotten) {
    ScriptingManagerBase runner;
    runner.Start();
    // The call returns the runner, so the second decision joins the same rule, and both have to
    // hold at one evaluation.
    runner.IfEventRaised(955)->IfDelayExpired(u"wait");
    runner.AddAction(new NameProbe(&mLog, "fired"));
    runner.RaiseEventAfter(u"wait", 60);
    // The clock is still at 0 and the delay is 60, so the rule is evaluated, fails on the delay
    // and resets, which wipes out the message.
    Send(955);
    EXPECT_TRUE(mLog.empty());
    // The clock is now 90, past 60, so the delay holds from here on and the message is the part
    // still missing.
    Advance(runner, 90);
    EXPECT_TRUE(mLog.empty()) << "the early message was forgotten, the update does not fire the rule";
    Send(955);
    // The delay had already expired, so this second message completes the rule within the send.
    EXPECT_EQ(mLog, Log{"run fired"});
    Send(955);
    EXPECT_EQ(mLog, Log{"run fired"}) << "a rule fires once";
}

TEST_F(ScriptRunnerTest, AnEventDecisionFiresItsRuleInsideTheDispatch) {
    ScriptingManagerBase runner;
    // The second argument is compared with the first byte of the message's payload, so a message
    // without a payload cannot match.
    runner.IfEventRaised(1049, 2);
    runner.AddAction(new NameProbe(&mLog, "first"));
    runner.IfEventRaised(1081);
    runner.AddAction(new NameProbe(&mLog, "second"));
    uint8_t other = 3;
    uint8_t expected = 2;
    Send(1049, &other);
    Send(1049, nullptr);
    EXPECT_TRUE(mLog.empty()) << "another first byte, or no payload, does not count";
    Send(1049, &expected);
    EXPECT_EQ(mLog, Log{"run first"});
    // Sent again to show that the first rule stays quiet after firing, while the second still
    // waits for its own message.
    Send(1049, &expected);
    Send(1081);
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(mLog, (Log{"run first", "run second"}));
}

TEST_F(ScriptRunnerTest, AnEventDecisionListensOnTheEngineServerThatExistsWhenItIsMade) {
    // Has to come before the rule is built, because the decision signs up with the servers there
    // are at that moment.
    ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
    {
        ScriptingManagerBase runner;
        runner.IfEventRaised(1171);
        runner.AddAction(new NameProbe(&mLog, "frenzy"));
        Zazi::RivoriCore::EngineMessaging::GetServer()->MessageSend(1171);
        EXPECT_EQ(mLog, Log{"run frenzy"});
    }
    // Gone with its runner: the servers no longer call it.
    Zazi::RivoriCore::EngineMessaging::GetServer()->MessageSend(1171);
    // The same message goes to both servers after the runner is gone. A handler left behind on
    // either would be called on a destroyed decision.
    Send(1171);
    EXPECT_EQ(mLog, Log{"run frenzy"});
}

// A missing property fails both comparisons: Coins is neither above -1 nor below 1. A text passes
// both, since it is there and reads as 0.
TEST_F(ScriptRunnerTest, PropertyDecisionsReadThePlayerRecord) {
    struct Case {
        const char* name;
        // Held as a plain pointer, so the loop deletes each decision after its check.
        IDecision* decision;
        bool holds;
    };
    const Case cases[] = {
        {"has Level", new IfHasProperty(u"Level"), true},
        {"has Coins (missing)", new IfHasProperty(u"Coins"), false},
        {"doesn't have Coins", new IfDoesntHaveProperty(u"Coins"), true},
        {"doesn't have Level", new IfDoesntHaveProperty(u"Level"), false},
        {"Level > 4", new IfPropertyGreaterThan(u"Level", 4), true},
        {"Level > 5 (equal)", new IfPropertyGreaterThan(u"Level", 5), false},
        {"Level < 6", new IfPropertyLessThan(u"Level", 6), true},
        {"Level < 5 (equal)", new IfPropertyLessThan(u"Level", 5), false},
        {"Coins > -1 (missing)", new IfPropertyGreaterThan(u"Coins", -1), false},
        {"Coins < 1 (missing)", new IfPropertyLessThan(u"Coins", 1), false},
        {"Name (text) reads as 0: < 1", new IfPropertyLessThan(u"Name", 1), true},
        {"Name (text) reads as 0: > -1", new IfPropertyGreaterThan(u"Name", -1), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.decision->Check(), c.holds) << c.name;
        delete c.decision;
    }
    // Setting a property overwrites it, or adds the member when it is missing.
    DoSetProperty(u"PlayerData.Level", 6).Run();
    // Level > 5 was false in the table, where Level was 5, so it can hold now only if the 6 was
    // written.
    EXPECT_TRUE(IfPropertyGreaterThan(u"Level", 5).Check());
    // The action names the container as well, PlayerData.Seen, while the decisions take the bare
    // property name and look in the player record.
    DoSetProperty(u"PlayerData.Seen", 1).Run();
    EXPECT_TRUE(IfHasProperty(u"Seen").Check());
}

TEST_F(ScriptRunnerTest, ValueDecisionsAndActionsWorkThroughTheScriptsOwnFields) {
    int32_t count = 1;
    bool flag = false;
    // A typed null pointer, so that IfEquals can tell it is meant to compare a bool.
    const bool* noFlag = nullptr;
    EXPECT_TRUE(IfEquals(&count, 1).Check());
    EXPECT_FALSE(IfEquals(&count, 2).Check());
    EXPECT_TRUE(IfEquals(&flag, false).Check());
    EXPECT_FALSE(IfEquals(noFlag, false).Check()) << "no pointer never holds";
    // The actions write through the pointer: 1 plus 2 gives the 3 expected below. The field has to
    // outlive any rule that uses it.
    DoAddValue(&count, 2).Run();
    DoSetValue(&flag, true).Run();
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(flag);
}

TEST_F(ScriptRunnerTest, RaisedEventsGoToTheEngineServerFirstWhenTheScriptLivesThere) {
    ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
    // A script whose own server is the engine's, as the in-game one.
    class EngineScript : public ScriptingManagerBase {
    public:
        // The action asks the script for its server, so this override is what sends its messages
        // to the engine's server as well.
        Zazi::Messaging::Server* GetServer() override { return Zazi::RivoriCore::EngineMessaging::GetServer(); }
    };
    TestSupport::RecordingHandler engineHeard;
    TestSupport::RecordingHandler gameHeard;
    Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&engineHeard, 1119);
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&gameHeard, 1119);
    {
        EngineScript engineScript;
        // Reaches both servers. The two raises below, from a script on the game's server and with
        // no script, reach the game's alone, which gives 1 call against 3.
        DoRaiseEvent(1119, nullptr, &engineScript).Run();
        ScriptingManagerBase gameScript;
        DoRaiseEvent(1119, nullptr, &gameScript).Run();
        DoRaiseEvent(1119, nullptr, nullptr).Run();
    }
    EXPECT_EQ(engineHeard.GetCallCount(), 1) << "only the engine script's message reaches the engine server";
    EXPECT_EQ(gameHeard.GetCallCount(), 3) << "every raise reaches the game server";
    // Both handlers are locals and have to be taken off before they go out of scope. The game's
    // server lives until TearDown.
    Zazi::RivoriCore::EngineMessaging::GetServer()->RemoveHandlerFromAll(&engineHeard);
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandlerFromAll(&gameHeard);
}

} // namespace

namespace {

using namespace Zazi::RivoriApp::Scripting;

TEST_F(ScriptRunnerTest, PointerAndNodeActionsPlaceTheNodeInDesignUnitsOfTheScreen) {
    // The display is twice the design size each way, so the position scales by 2: 160 becomes 320
    // and 240 becomes 480.
    Zazi::RivoriApp::DeviceInfo::SetDisplaySize(640, 960);
    palo2d::Node* node = palo2d::Node::create();
    // Takes a reference for the test itself, so the node stays alive until the matching release at
    // the end.
    node->retain();
    // Starts hidden, so the node can be visible at the end only because ShowNode ran after
    // HideNode.
    node->setVisible(false);
    ScriptingManagerBase runner;
    // Opens a rule that holds at the first update. The actions added after it all belong to it and
    // run in one go.
    runner.IfTrue();
    // (160, 240) of the 320 by 480 design screen is the middle of a 640 by 960 display.
    runner.MovePointer(node, 160.0f, 240.0f);
    runner.HideNode(node);
    runner.ShowNode(node);
    runner.AddAction(new DoFTUERotate(node, 270.0f));
    runner.UpdateScript();
    EXPECT_FLOAT_EQ(node->getPositionX(), 320.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 480.0f);
    EXPECT_TRUE(node->isVisible()) << "hidden, then shown, in the order added";
    EXPECT_FLOAT_EQ(node->getRotation(), 270.0f);
    // A missing node is passed over.
    DoFTUEMove(nullptr, 1.0f, 2.0f).Run();
    // Neither null call may touch a node; reaching the lines below is the check.
    DoFTUEHideShow(nullptr, true).Run();
    node->release();
    // The display size is static state, so it is set back for the tests that follow.
    Zazi::RivoriApp::DeviceInfo::SetDisplaySize(0, 0);
}

TEST_F(ScriptRunnerTest, APopupActionHandsItselfToTheInGameScript) {
    TestSupport::RecordingHandler heard;
    heard.SetAction([](TestSupport::RecordingHandler&, uint32_t, void* data) {
        // The payload of this message is the action itself. The cast is right for this id alone,
        // and the pointer is good for the length of the send.
        const auto* popup = static_cast<const DoFTUEShowPopup*>(data);
        EXPECT_EQ(popup->GetTextId(), "STRID_CORE_FTUE_LC");
        EXPECT_EQ(popup->GetTag(), 1002);
        EXPECT_EQ(popup->GetPlacement(), 10);
        EXPECT_EQ(popup->GetBoxAnimation(), 9);
    });
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&heard, DoFTUEShowPopup::kMsgShowTutorialPopup);
    // The action is a temporary that lasts to the end of this statement, which covers the send,
    // since handlers are called during Run.
    DoFTUEShowPopup("", "STRID_CORE_FTUE_LC", {}, true, 1002, 10, 9).Run();
    // The expectations above sit inside the handler. Without this count the test would pass even
    // if the message never came.
    EXPECT_EQ(heard.GetCallCount(), 1);
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandlerFromAll(&heard);
}

} // namespace
