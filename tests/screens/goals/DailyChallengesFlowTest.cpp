// The daily-challenge tutorial on the main menu over the shipped scene files, on the test's clock:
// the menu's steps with the panel's ready message (the introduction, the tap on the overlay, the
// pop-out, the tutorial marked as seen and the menu given back), and without it (the time limit
// lets the menu go); and when the tutorial starts at all.
#include "DailyChallengeScreensFixture.h"

#include "app/KillSwitches.h"
#include "palo/widgets/Widget.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/goals/DailyChallengesFlow.h"
#include "screens/menus/PaloSceneFTUE.h"

#include <memory>

#include <gtest/gtest.h>

namespace DailyChallengeScreens {
namespace {

using Zazi::RivoriApp::PaloSceneFTUE;
using Zazi::RivoriApp::Scripting::DailyChallengesFlow;
using View = Zazi::RivoriApp::PaloLayerDailyChallengeView;

class DailyChallengesFlowTest : public DailyChallengeScreensTest {
protected:
    DailyChallengesFlowTest() { (void)PaloSceneFTUE::IsRegistered(); }
    ~DailyChallengesFlowTest() override {
        if (Menu()) Menu()->StopScripts();
        mFlow.reset();
    }
    // The menu shown with the tutorial's overlay over it and the flow's menu steps queued, as the
    // tutorial manager starts it.
    void StartFlow() {
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
        // As the tutorial manager shows it: over the screens, outside the popups.
        mScenes->ShowViewOverlay(PaloSceneFTUE::kViewName);
        mFlow = std::make_unique<DailyChallengesFlow>();
        for (auto* step : mFlow->GetScriptsFor(DailyChallengesFlow::kMenuScreen)) Menu()->QueueScript(step);
        mSent.Take();
        Menu()->RunNextScript();
    }
    palo2d::ui::Widget* Overlay() const { return Screen<palo2d::ui::Widget>(PaloSceneFTUE::kViewName); }
    int CurrentStep() const { return Menu()->GetCurrentScript() ? Menu()->GetCurrentScript()->GetId() : 0; }

    std::unique_ptr<DailyChallengesFlow> mFlow;
};

TEST_F(DailyChallengesFlowTest, WithThePanelReadyTheTutorialRunsToThePlayButton) {
    LoadSet();
    Player()->RemoveUnlock(View::kUnlockTutorialSeen);
    StartFlow();
    // Steps 1 to 3 at once; the fourth waits for the panel's ready message.
    EXPECT_TRUE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(Player()->IsUnlocked(DailyChallengesFlow::kUnlockProgressB));
    ASSERT_TRUE(TickUntil([&] { return CurrentStep() >= 6; }, 400)) << "the panel's ready message (967) came and the introduction ran";
    EXPECT_FALSE(mScenes->ArePopupsBlocked()) << "step 5";
    EXPECT_FALSE(mFlow->WasReleasedByTimeLimit());
    // Step 6 waits for a tap on the overlay, however long.
    Tick(600);
    EXPECT_EQ(CurrentStep(), 6);
    Menu()->ClearDelay();
    Tick(2);
    EXPECT_EQ(CurrentStep(), 7) << "waiting for the panel to pop out";
    EXPECT_FALSE(Player()->IsUnlocked(View::kUnlockTutorialSeen));
    Send(DailyChallengesFlow::kMsgPoppedOut);
    EXPECT_TRUE(Player()->IsUnlocked(View::kUnlockTutorialSeen)) << "step 7 marks the tutorial as seen";
    ASSERT_TRUE(TickUntil([&] { return mFlow->GetEndScreen() == DailyChallengesFlow::kGameScreen; }, 200)) << "steps 8 to 11";
    EXPECT_EQ(CurrentStep(), 13) << "the collapse is the last step of the menu";
    EXPECT_TRUE(Menu()->IsTouchAllowed());
}

TEST_F(DailyChallengesFlowTest, WithoutTheReadyMessageATimeLimitGivesTheMenuBack) {
    LoadSet();
    Player()->RemoveUnlock(View::kUnlockTutorialSeen);
    StartFlow();
    // The panel's message is swallowed: the panel reports nothing.
    Panel()->OnViewHidden();
    ASSERT_EQ(CurrentStep(), 4);
    EXPECT_TRUE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Menu()->IsTouchAllowed());
    Tick(DailyChallengesFlow::kReadyTimeLimitMs / 30 - 5);
    EXPECT_FALSE(mFlow->WasReleasedByTimeLimit()) << "not before the limit";
    Tick(10);
    EXPECT_TRUE(mFlow->WasReleasedByTimeLimit());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(Menu()->IsTouchAllowed());
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_FALSE(Overlay()->isSwallowTouches());
    EXPECT_EQ(Menu()->GetCurrentScript(), nullptr) << "the menu's steps stopped";
    EXPECT_FALSE(Player()->IsUnlocked(View::kUnlockTutorialSeen)) << "so it starts again at the next show";
    EXPECT_TRUE(mFlow->GetEndScreen().empty());
}

// The back key over the introduction ends the tutorial there: it is recorded as seen, and the
// panel the introduction held still takes the player's touches again.
TEST_F(DailyChallengesFlowTest, TheBackKeyOverTheIntroductionRecordsTheTutorialAndFreesThePanel) {
    LoadSet();
    Player()->RemoveUnlock(View::kUnlockTutorialSeen);
    StartFlow();
    ASSERT_TRUE(TickUntil([&] { return CurrentStep() >= 6; }, 400)) << "the introduction";
    ASSERT_FALSE(Panel()->isEnabled()) << "the introduction holds the panel still";
    mFlow->OnLeftByTheBackKey();
    EXPECT_TRUE(Player()->IsUnlocked(View::kUnlockTutorialSeen));
    EXPECT_TRUE(Panel()->isEnabled());
}

// The flow's end is the screen the player's road reaches: the game, when its first step there
// runs; none before.
TEST_F(DailyChallengesFlowTest, TheGameScreensStepEndsTheFlowOnTheGame) {
    DailyChallengesFlow flow;
    EXPECT_TRUE(flow.GetEndScreen().empty());
    const auto steps = flow.GetScriptsFor(DailyChallengesFlow::kGameScreen);
    ASSERT_FALSE(steps.empty());
    steps.front()->GetAction()();
    EXPECT_EQ(std::string(flow.GetEndScreen().c_str()), DailyChallengesFlow::kGameScreen);
}

TEST_F(DailyChallengesFlowTest, TheTutorialStartsOnlyForAPlayerWhoUnlockedDailyChallengesAndHasNotSeenIt) {
    struct Row {
        const char* what;
        std::vector<int32_t> unlocks;
        bool killSwitch;
        int32_t levelToUnlock;
        bool starts;
    };
    const Row rows[] = {
        {"unlocked, not seen", {1023, 1145}, false, 0, true},
        {"already seen", {1023, 1145, 1146}, false, 0, false},
        {"not unlocked", {1023}, false, 0, false},
        {"the earlier tutorial not through", {1145}, false, 0, false},
        {"tutorial switches and a level too low", {1023, 1145}, true, 5, false},
        {"tutorial switches and level enough", {1023, 1145}, true, 0, true},
    };
    for (const Row& row : rows) {
        for (int32_t id : {1023, 1145, 1146}) Player()->RemoveUnlock(id);
        for (int32_t id : row.unlocks) Player()->AddUnlock(id);
        PutContainer(u"DeviceSettings", std::string("{\"ABTestingKillswitches\": {\"FTUE_3_5\": ") + (row.killSwitch ? "1" : "0") + "}}");
        ASSERT_EQ(Zazi::RivoriApp::KillSwitches::AnyFtueFlagSet(), row.killSwitch);
        PutContainer(u"Tutorial", "{\"FTUE_3_5\": {\"LevelToUnlockDC\": " + std::to_string(row.levelToUnlock) + "}}");
        EXPECT_EQ(DailyChallengesFlow::ShouldStart(), row.starts) << row.what;
    }
}

} // namespace
} // namespace DailyChallengeScreens
