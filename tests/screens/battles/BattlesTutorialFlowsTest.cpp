// The battles' tutorials over the shipped registry and scene files, on the test's clock, each
// played on its screen as the tutorial manager hands the steps over: the main menu's announcement
// and the login report; the lobby's bot battle with the player going on to the power-up selection,
// going back, or finding no bot; the find-opponents steps through the lobby's own button and
// reply; the battles leaderboard's steps; and screens whose nodes are missing.
#include "BattleLobbyScreensFixture.h"

#include "../../server/UpdateCommandsFixture.h"
#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Text.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/BattlesTutorialFlows.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloSceneBattlesLB.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "data/json/JsonUtil.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "support/TutorialFlowDriver.h"

#include <gtest/gtest.h>

namespace BattleFlowTesting {
namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::Scripting;
using BattleLobbyTesting::BattleLobbyScreensTest;
using TestSupport::TutorialFlowDriver;

// These strings serve three lookups at once: the scene manager's ChangeScene and current scene
// name, the screen cast of Screen<>, and the key under which the tutorial driver reports a
// screen's step. A spelling that differs from the registered scene leaves the waits in StartOn
// running to their limit.
constexpr const char* kLobby = "PaloSceneBattlesLobby";
constexpr const char* kMenu = "CoverFlow";
constexpr const char* kBoard = "PaloSceneBattlesLeaderboard";

// A running battle of the player's turn against the opponent.
std::string FlowBattle(const std::string& opponent) {
    // The opponent id is spliced in unescaped, so it must hold no quote or backslash. It also
    // builds the battle id and the name, which keeps two battles in one list apart: "7" gives
    // battle "b-7" against "Opp7", "bot-1" gives "b-bot-1" against "Oppbot-1".
    return R"({"battleId":"b-)" + opponent + R"(","myBattleRecord":{"rivoriId":"42","battleAction":"PLAY","canTaunt":true},)"
           R"("oppBattleRecord":{"rivoriId":")" + opponent + R"(","avatarName":"Opp)" + opponent +
           R"(","tier":"BRONZE-2"},"playTimeout":4000000000000,"resultTimeout":4000000000000})";
}

// Each test brings its screen up with StartOn, feeds the messages and replies its flow waits for,
// and reads the result from the step number, the overlay, the player's unlocks and the recorded
// events. The waits are bounded by ticks, so a flow that hangs fails its test and does not block
// the run.
class BattlesTutorialFlowsTest : public BattleLobbyScreensTest {
protected:
    BattlesTutorialFlowsTest() {
        (void)PaloSceneCoverFlow::IsRegistered();
        SetOnline(true);
        Player()->AddUnlock(1123);
        Player()->SetPlayerDataInt(u"Energy", 5);
        Store()->AddContainer(new JsonSettingsStore::Container(uR"({"BattleGlobalEnergyCost":3})", u"CoreMechanicsCoefficients"));
    }
    // Runs before the base fixture is torn down, so the driver can still end a flow while the
    // scenes exist. The active battle, the bot id and the leaderboard manager are reset as well,
    // so that a later test does not start with this one's lobby or ranking.
    ~BattlesTutorialFlowsTest() override {
        mDriver.End();
        ClearActiveBattle();
        FtueBotId.clear();
        BattleLeaderBoardManager::DestroyInstance();
    }
    // Idle does not tell which scene is current, so waits pair it with a comparison of the scene
    // name.
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    // The screen shows; the tutorial manager starts the flow on its show.
    template <typename Flow>
    Flow* StartOn(const char* screen) {
        // A failed wait here is an EXPECT because googletest's fatal assertions need a function
        // returning void. After such a failure the flow still starts, and later failures in the
        // same test may only be its consequence.
        mScenes->ChangeScene(screen, false);
        EXPECT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == screen; }));
        // Cleared after the scene change and before the flow starts, so the event lists the tests
        // compare in full hold what the flow reported and nothing from entering the screen. Events
        // sent by the flow's very first steps are kept.
        mEvents.events.clear();
        return mDriver.Start<Flow>(screen);
    }
    PaloSceneBattlesLobby* Lobby() const { return Screen<PaloSceneBattlesLobby>(kLobby); }
    static PaloSceneFTUE* Overlay() { return TutorialFlowDriver::Overlay(); }
    static int StepOn(const char* screen) { return TutorialFlowDriver::CurrentStep(screen); }
    std::string PopupText() const {
        palo2d::ui::Text* text = Overlay() && Overlay()->mPopup ? Overlay()->mPopup->GetDescription() : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    static std::string English(const char* id) { return GetLocalizedText(id).c_str(); }
    std::vector<std::string> FtueEvents() const { return TutorialFlowDriver::FtueLines(mEvents.events); }
    // The answer lives on this function's stack, and its node is good only until MessageSend
    // returns. The helper therefore suits receivers that read the reply during the call.
    void Reply(unsigned id, const std::string& text) {
        ServerTesting::AnswerNode reply(text);
        Game()->MessageSend(id, reply.Get());
    }
    // The lobby's current battles, one against the tutorial bot when asked.
    void ReplyBattles(bool withBot) {
        // The battle against "7" is in both variants, so the list is never empty: false gives one
        // ordinary battle, true adds "bot-1" as the second and names it as the bot. The tests can
        // thus tell a missing bot from a missing list.
        Reply(PaloSceneBattlesLobby::kMsgCurrentBattles, std::string(R"({"ftueBotId":")") + (withBot ? "bot-1" : "") +
                                                             R"(","currentBattles":[)" + FlowBattle("7") + (withBot ? "," + FlowBattle("bot-1") : "") + "]}");
    }
    FTUEMenuController* Controller() const { return Overlay() ? Overlay()->mMenuController : nullptr; }
    std::vector<palo2d::ui::Widget*> LiftedSources() const {
        std::vector<palo2d::ui::Widget*> sources;
        // The holder's children are copies of the lifted widgets, so each is traced back to its
        // source before comparing. The order of the children is kept, which lets the tests check
        // which widget was lifted first. The controller is not checked for null here: call this
        // only once a flow has brought up the overlay.
        for (palo2d::Node* copy : Controller()->GetHolder()->getChildren()) sources.push_back(Controller()->GetSourceOf(dynamic_cast<palo2d::ui::Widget*>(copy)));
        return sources;
    }
    // The console expands again, as the menu asks it after the daily-challenge panel.
    static void Send926Expand() { Game()->MessageSend(926, nullptr); }
    // The ticks after the touch let the flow move on to the steps behind it before the test looks.
    // The result says whether the overlay took the touch; where a test ignores it, the step
    // checked next shows whether the touch had its effect.
    bool Touch(int ticks = 2) {
        const bool touched = TutorialFlowDriver::TouchOverlay();
        Tick(ticks);
        return touched;
    }

    TutorialFlowDriver mDriver;
    // Refers to the driver's own list, so it must stay declared below mDriver: members are
    // initialised in the order of their declaration.
    std::vector<std::string>& mMisses = mDriver.mMisses;
};

// The flow rests at step 3 for the console, step 4 for the player's touch and step 8 for the
// profile save, and the step reads 0 once it is through. The second run uses the same player,
// whose unlock from the first run is what keeps the login from being reported again.
TEST_F(BattlesTutorialFlowsTest, TheMenuAnnouncesBattlesPointsAtTheirEntryAndReportsTheFirstProfileSaveOnce) {
    StartOn<BattlesCoverflowFlow>(kMenu);
    EXPECT_TRUE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(mScenes->IsViewVisible(PaloSceneFTUE::kViewName));
    ASSERT_EQ(StepOn(kMenu), 3) << "waiting for the console's expansion";
    // The 400 is an upper limit in ticks, not the expected duration: the wait returns as soon as
    // the step is reached.
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) == 4; }, 400));
    EXPECT_EQ(FtueEvents(), std::vector<std::string>{TutorialFlowDriver::FtueLine(22, 0)});
    EXPECT_EQ(PopupText(), English(BattlesCoverflowFlow::kAnnouncementText));
    EXPECT_FALSE(Player()->IsUnlocked(BattlesCoverflowFlow::kUnlockAnnounced)) << "not before the player read it";
    // A long stretch without input has to leave the flow at step 4, which shows that the text
    // waits for the touch and does not run out by itself.
    Tick(200);
    EXPECT_EQ(StepOn(kMenu), 4);
    ASSERT_TRUE(Touch());
    EXPECT_TRUE(Player()->IsUnlocked(BattlesCoverflowFlow::kUnlockAnnounced));
    auto* menu = Screen<palo2d::Node>(kMenu);
    auto* battles = dynamic_cast<palo2d::ui::Widget*>(FTUESteps::FindDescendant(menu, BattlesCoverflowFlow::kBattlesPanel));
    auto* energy = dynamic_cast<palo2d::ui::Widget*>(FTUESteps::FindDescendant(menu, BattlesCoverflowFlow::kEnergyPanel));
    ASSERT_NE(battles, nullptr);
    EXPECT_EQ(LiftedSources(), (std::vector<palo2d::ui::Widget*>{battles, energy})) << "the battle entry first, the energy panel beside it";
    EXPECT_TRUE(Controller()->IsDismissingMascotOnTap());
    EXPECT_FALSE(mScenes->ArePopupsBlocked()) << "step 5";
    // The pointer stays two seconds, then the menu is the player's.
    EXPECT_TRUE(Controller()->isVisible());
    ASSERT_TRUE(TickUntil([&] { return !Controller()->isVisible(); }, 80));
    Tick(2);
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    ASSERT_EQ(StepOn(kMenu), 8) << "waiting for a profile save";
    // No tick follows: the event, the unlock and the end of the steps are all expected by the time
    // the send returns.
    Game()->MessageSend(NetworkUserProfile::kMessageProfileEdited);
    EXPECT_EQ(FtueEvents().back(), TutorialFlowDriver::FtueLine(23, FTUESteps::kReportActionAvatar, "Ana"));
    EXPECT_TRUE(Player()->IsUnlocked(FTUESteps::kUnlockFeatureLoginReported));
    EXPECT_EQ(StepOn(kMenu), 0);
    // A later run (its pointing step missed once) reports no second login.
    mDriver.End();
    StartOn<BattlesCoverflowFlow>(kMenu);
    // The menu is already the current scene in this run, so the expansion the flow waits for at
    // step 3 is sent by hand.
    Send926Expand();
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) == 4; }, 400));
    Touch();
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) == 8; }, 80));
    // The flow's earlier events are dropped, so the empty list below speaks for the profile save
    // alone.
    mEvents.events.clear();
    Game()->MessageSend(NetworkUserProfile::kMessageProfileEdited);
    EXPECT_TRUE(FtueEvents().empty());
    // The streamed front() is evaluated only when the expectation fails, that is when there is an
    // entry; on an empty list it would be undefined. The same form closes the other tests.
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// ---- The bot battle ------------------------------------------------------------------------------

TEST_F(BattlesTutorialFlowsTest, TheBotBattleIsLiftedWithTheBackButtonAndThePowerUpSelectionEndsTheFlow) {
    // The pointer is kept to show, after the lobby has gone, that this same flow is still running
    // and was not replaced by a new one.
    BattlesBotBattleFlow* flow = StartOn<BattlesBotBattleFlow>(kLobby);
    EXPECT_TRUE(Player()->IsUnlocked(BattlesCoverflowFlow::kUnlockAnnounced)) << "step 1: the menu's announcement is never shown";
    EXPECT_TRUE(mScenes->ArePopupsBlocked());
    ASSERT_EQ(StepOn(kLobby), 3) << "waiting for the running battles";
    ReplyBattles(true);
    ASSERT_TRUE(TickUntil([&] { return StepOn(kLobby) == 5; }, 40));
    EXPECT_EQ(PopupText(), English(BattlesBotBattleFlow::kBotBattleText));
    ASSERT_TRUE(Touch());
    EXPECT_TRUE(Player()->IsUnlocked(BattlesBotBattleFlow::kUnlockBotBattlePointed));
    PaloLayerBattlesElement* bot = Lobby()->GetMainLayer()->FindFtueBotRow();
    ASSERT_NE(bot, nullptr);
    const std::vector<palo2d::ui::Widget*> lifted = LiftedSources();
    // Fatal, because the two elements are indexed right below.
    ASSERT_EQ(lifted.size(), 2u);
    EXPECT_EQ(lifted[0], bot);
    // The back button belongs to the header of the background scene, not to the lobby, so it has
    // to be looked up through "BG".
    auto* background = Screen<PaloSceneBG>("BG");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(lifted[1], background->GetHeader()->GetBackButtonNode()) << "the way out is lifted too";
    EXPECT_TRUE(Controller()->IsDismissingMascotOnTap());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled()) << "the lobby has its touches";
    // The final screen decides which closing ends the flow. With the power-up selection set here,
    // leaving the lobby for it keeps the flow alive, and leaving the selection ends it.
    EXPECT_EQ(flow->GetFinalScreen(), "PUSelection") << "step 8";
    ASSERT_EQ(StepOn(kLobby), 10) << "waiting in the lobby for a back step";
    // The player plays the bot battle: the lobby goes, and the power-up selection plays its step.
    mEvents.events.clear();
    // The test changes the scene itself where the player would start the battle; the flow has to
    // react to the new screen alone.
    mScenes->ChangeScene("PUSelection", false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "PUSelection"; }));
    ASSERT_EQ(mDriver.GetFlow(), flow) << "the lobby is no longer the final screen";
    EXPECT_EQ(FtueEvents(), std::vector<std::string>{TutorialFlowDriver::FtueLine(24, BattlesBotBattleFlow::kActionGameStarted)});
    mScenes->ChangeScene(kMenu, false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kMenu; }));
    EXPECT_EQ(mDriver.GetFlow(), nullptr) << "the selection closed: the flow ended";
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// The lobby's steps gave the touches back: the back key is the lobby's own again. It makes the
// lobby the flow's final screen (step 10) and leaves it, which ends the tutorial.
TEST_F(BattlesTutorialFlowsTest, TheBackKeyInTheLobbyLeavesItAndEndsTheTutorial) {
    // From the main menu, as the battle entry opens the lobby.
    mScenes->ChangeScene(kMenu, false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kMenu; }));
    StartOn<BattlesBotBattleFlow>(kLobby);
    ReplyBattles(true);
    ASSERT_TRUE(TickUntil([&] { return StepOn(kLobby) == 5; }, 40));
    Touch();
    ASSERT_EQ(StepOn(kLobby), 10) << "waiting in the lobby for a back step";
    // Only the way the flow ends matters from here: the scene, the overlay and the popup block are
    // checked after the key, not the events.
    mEvents.events.clear();
    Game()->MessageSend(PaloSceneManager::kMsgBackKey);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kMenu; }, 400)) << "the back key leaves the lobby";
    EXPECT_EQ(mDriver.GetFlow(), nullptr) << "and the tutorial with it";
    // The overlay outlives the flow and is merely hidden, which is why it can still be asked here.
    EXPECT_FALSE(TutorialFlowDriver::Overlay()->isVisible());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
}

// The lobby's list is on its way and no text shows yet: the screen is the player's, and its back
// button (which sends the back request) leaves it at once, ending the tutorial with it.
TEST_F(BattlesTutorialFlowsTest, TheBackButtonLeavesTheLobbyBeforeItsListHasCome) {
    mScenes->ChangeScene(kMenu, false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kMenu; }));
    StartOn<BattlesBotBattleFlow>(kLobby);
    // No battle list is sent in this test, so the flow is still waiting when the back key comes.
    ASSERT_NE(mDriver.GetFlow(), nullptr);
    EXPECT_TRUE(PopupText() == "<none>" || !Overlay()->mPopup->IsShowing()) << "no text yet";
    EXPECT_FALSE(Overlay()->isTouchEnabled()) << "no overlay stands between the player and the lobby";
    EXPECT_TRUE(Lobby()->IsTouchAllowed());
    Game()->MessageSend(PaloSceneManager::kMsgBackKey);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kMenu; }, 400)) << "one press leaves the lobby";
    EXPECT_EQ(mDriver.GetFlow(), nullptr);
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
}

// No battle against the tutorial bot in the list: no text says a rival waits, on this opening of
// the lobby or the next, and nothing takes the lobby's taps.
TEST_F(BattlesTutorialFlowsTest, WithoutABotBattleNoRivalIsAnnouncedAndTheLobbyIsThePlayers) {
    mScenes->ChangeScene(kMenu, false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kMenu; }));
    // The second visit matters because the first must leave no mark: with the bot battle unlock
    // still missing, the flow starts again and has to give up in the same way.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        StartOn<BattlesBotBattleFlow>(kLobby);
        ReplyBattles(false);
        // A fixed number of ticks, since a text that must not appear gives nothing to wait for.
        Tick(40);
        EXPECT_FALSE(Overlay()->mPopup && Overlay()->mPopup->IsShowing()) << "no text";
        EXPECT_FALSE(Player()->IsUnlocked(BattlesBotBattleFlow::kUnlockBotBattlePointed));
        EXPECT_EQ(mDriver.GetFlow(), nullptr) << "the flow gave up";
        EXPECT_FALSE(mScenes->ArePopupsBlocked());
        EXPECT_FALSE(Overlay()->isTouchEnabled());
        EXPECT_TRUE(Lobby()->IsTouchAllowed());
        EXPECT_FALSE(Controller()->isVisible()) << "no dimmed scrim is left to take the lobby's taps";
        // Ends the driver's run and returns to the menu, so that the next round opens the lobby
        // anew and does not find it already showing.
        mDriver.End();
        mScenes->ChangeScene(kMenu, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kMenu; }));
    }
}

// ---- Finding opponents ---------------------------------------------------------------------------

TEST_F(BattlesTutorialFlowsTest, TheFindOpponentsButtonIsPointedAtAndTheOpponentsFoundAreExplained) {
    Player()->AddUnlock(BattlesMarkPlayedFirstBattleFlow::kUnlockFirstBattlePlayed);
    StartOn<BattlesFindOpponentsFlow>(kLobby);
    ASSERT_EQ(StepOn(kLobby), 3) << "waiting for the lobby's entry animation";
    // The wait goes from step 3 straight to 6: the steps between pass on their own, so a check for
    // one of them could miss it between two ticks.
    ASSERT_TRUE(TickUntil([&] { return StepOn(kLobby) == 6; }, 400)) << "932, 0.5 s, then steps 4 and 5";
    EXPECT_EQ(FtueEvents(), std::vector<std::string>{TutorialFlowDriver::FtueLine(25, 0)});
    EXPECT_EQ(Overlay()->mBuddy->GetShownStateName(), FTUEFBuddyView::kMenuArrow) << "placed at once, no glide";
    EXPECT_FALSE(Overlay()->mBuddy->IsGliding());
    EXPECT_FALSE(Overlay()->isSwallowTouches()) << "the player's touch reaches the button below";
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    // The touch that taps the button first ends the pointer's wait, then the lobby sends 933.
    ASSERT_TRUE(Touch());
    EXPECT_EQ(Overlay()->mBuddy->GetShownStateName(), FTUEFBuddyView::kDisappear);
    ASSERT_EQ(StepOn(kLobby), 7);
    ASSERT_NE(Lobby()->GetFindOpponentsButton(), nullptr);
    // Touch and Release together stand for one tap. The overlay's part has to come first: it
    // brings the flow to step 7, where it listens for the message the button sends on release.
    Release(Lobby(), Lobby()->GetFindOpponentsButton());
    EXPECT_EQ(FtueEvents().back(), TutorialFlowDriver::FtueLine(26, 0));
    EXPECT_TRUE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(Overlay()->isSwallowTouches());
    ASSERT_EQ(StepOn(kLobby), 8) << "waiting for the opponents";
    EXPECT_FALSE(Player()->IsUnlocked(BattlesFindOpponentsFlow::kUnlockFindOpponentsDone));
    // An empty list is enough to go on: the flow waits for the reply, not for an opponent in it.
    // The unlock is checked on both sides of this line, so it is the reply that records the step
    // as done, not the tap.
    Reply(PaloSceneBattlesLobby::kMsgOpponents, R"({"opponents":[]})");
    ASSERT_TRUE(TickUntil([&] { return StepOn(kLobby) == 9; }, 40));
    EXPECT_TRUE(Player()->IsUnlocked(BattlesFindOpponentsFlow::kUnlockFindOpponentsDone));
    EXPECT_EQ(PopupText(), English(BattlesFindOpponentsFlow::kSelectText));
    EXPECT_TRUE(mScenes->ArePopupsBlocked()) << "from step 7 to step 13";
    ASSERT_TRUE(Touch());
    EXPECT_EQ(StepOn(kLobby), 0);
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// The lobby is loaded whole, its button renamed, and the members looked up again by name, which
// leaves the button pointer null. The flow must start only after that, so this test changes the
// scene itself and does not use StartOn.
TEST_F(BattlesTutorialFlowsTest, ALobbyWithoutItsFindOpponentsButtonLetsTheFlowGoUnrecorded) {
    mScenes->ChangeScene(kLobby, false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kLobby; }));
    // The button taken out of the lobby's scene, as a scene file without it would load.
    Lobby()->GetFindOpponentsButton()->setName("Elsewhere");
    Lobby()->LoadMembers();
    ASSERT_EQ(Lobby()->GetFindOpponentsButton(), nullptr);
    mDriver.Start<BattlesFindOpponentsFlow>(kLobby);
    mEvents.events.clear();
    // The lobby was entered before the flow started, so the message that ends step 3 is sent by
    // the test.
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgEntryAnimationDone);
    // Waits for any step other than 3, so that the next line can tell a flow that stopped (0) from
    // one that went on to point at nothing.
    ASSERT_TRUE(TickUntil([&] { return StepOn(kLobby) != 3; }, 40));
    EXPECT_EQ(StepOn(kLobby), 0) << "the lobby's steps stopped";
    EXPECT_TRUE(FtueEvents().empty());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    EXPECT_FALSE(Player()->IsUnlocked(BattlesFindOpponentsFlow::kUnlockFindOpponentsDone));
}

// ---- The battles leaderboard ---------------------------------------------------------------------

TEST_F(BattlesTutorialFlowsTest, TheLeaderboardIsExplainedThenTheTierInformationButtonPointedAt) {
    // The manager must be ready before the board opens; the fixture's destructor destroys it
    // again.
    BattleLeaderBoardManager::GetInstance()->Init();
    StartOn<BattlesLeaderboardFlow>(kBoard);
    EXPECT_EQ(FtueEvents(), std::vector<std::string>{TutorialFlowDriver::FtueLine(27, 0)});
    ASSERT_EQ(StepOn(kBoard), 3) << "waiting for the tier board's data";
    EXPECT_FALSE(Overlay()->isTouchEnabled()) << "the board and its back button are the player's while its data is on its way";
    const std::string reply = R"({"leaderboardType":"TIER","topRankings":50,"surroundRange":5,"leaderboardRecords":[)"
                              R"({"rivoriId":"42","trophies":20,"tier":"BRONZE-2","rank":1,"userName":"Ana"}]})";
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, reply.data(), reply.size(), true);
    // The parsed reply goes straight to the manager, without a request. Its single record is the
    // player's own, id "42" at rank 1, and that is enough for the flow to leave step 3.
    BattleLeaderBoardManager::GetInstance()->ParseLeaderboard(BattleLeaderBoardManager::kTier, Zazi::GameFoundation::JsonUtil::GetRootObject(&document), false);
    ASSERT_TRUE(TickUntil([&] { return StepOn(kBoard) == 5; }, 40));
    EXPECT_EQ(PopupText(), English(BattlesLeaderboardFlow::kTopText));
    ASSERT_TRUE(Touch());
    // The unlock is the lobby's constant, not one of this flow's: both screens share the mark that
    // the tier information was pointed out.
    EXPECT_TRUE(Player()->IsUnlocked(PaloSceneBattlesLobby::kUnlockTierInfo));
    EXPECT_FALSE(Controller()->isVisible()) << "nothing lifted: the player taps the button itself";
    // Two ticks after the touch the buddy may already be gliding or still have the glide queued;
    // both mean that it is on its way to the button.
    EXPECT_TRUE(Overlay()->mBuddy->IsGliding() || Overlay()->mBuddy->GetQueuedGlideCount() == 1u);
    EXPECT_FALSE(Overlay()->isSwallowTouches()) << "step 6";
    ASSERT_EQ(StepOn(kBoard), 7);
    ASSERT_TRUE(Touch());
    EXPECT_EQ(StepOn(kBoard), 0);
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

} // namespace
} // namespace BattleFlowTesting
